/*
 * Adapts Win32 file handles to the block copy's source and sink, turning failures into exceptions
 * that name the file.
 */
#include "ui/CopyEnds.h"

#include "ui/Exception.h"

namespace ui {

std::size_t FileSource::read(void* buffer, std::size_t size) {
    DWORD got = 0;
    if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) {
        if (onFailure_ == ReadFailure::Raises) throw ReadError(name_, GetLastError());
        return 0;
    }
    return got;
}

void FileSink::write(const void* buffer, std::size_t size) {
    DWORD written = 0;
    if (!WriteFile(file_, buffer, static_cast<DWORD>(size), &written, nullptr))
        throw WriteError(name_, GetLastError());
    // WriteFile can succeed with fewer bytes, so no error code exists to pass on.
    if (written != size) throw WriteError(name_, ERROR_DISK_FULL);
}

}  // namespace ui
