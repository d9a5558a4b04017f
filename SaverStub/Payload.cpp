#include "SaverStub/Payload.h"

#include <windows.h>

#include "SaverStub/frmMain.h"
#include "common/BlockCopy.h"
#include "common/PackageLayout.h"
#include "ui/Exception.h"
#include "ui/Handles.h"
#include "ui/ProgramFile.h"

namespace {

// A read that fails counts as the end: the copy stops there.
class FileSource : public tss::ByteSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {}
    std::size_t read(void* buffer, std::size_t size) override {
        DWORD got = 0;
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
        return got;
    }

private:
    HANDLE file_;
};

class FileSink : public tss::ByteSink {
public:
    FileSink(HANDLE file, const std::wstring& name) : file_(file), name_(name) {}
    void write(const void* buffer, std::size_t size) override {
        DWORD written = 0;
        if (!WriteFile(file_, buffer, static_cast<DWORD>(size), &written, nullptr) ||
            written != size)
            throw ui::WriteError(name_, GetLastError());
    }

private:
    HANDLE file_;
    const std::wstring& name_;
};

}  // namespace

std::wstring MakeTempFileName(const std::wstring& extension) {
    std::wstring result;
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    if (GetTempFileNameW(folder, L"~", 0, name) != 0) {
        result = name;
        size_t dot = result.rfind(L'.');
        size_t slash = result.find_last_of(L"\\/");
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
            result.erase(dot);
        result += extension;
    }
    return result;
}

void LoadPayload(TMainForm& window) {
    // Read access, no sharing; an open that fails makes every read fail and
    // so leaves the temporary file empty.
    ui::FileHandle program(CreateFileW(ui::ProgramFileName().c_str(), GENERIC_READ, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(tss::RuntimePayloadOffset);
    if (program) SetFilePointerEx(program.Get(), offset, nullptr, FILE_BEGIN);

    window.TempFileName = MakeTempFileName(L".tmp");
    ui::FileHandle temp(CreateFileW(window.TempFileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temp) throw ui::FileCreateError(window.TempFileName, GetLastError());

    if (program) {
        FileSource source(program.Get());
        FileSink sink(temp.Get(), window.TempFileName);
        tss::copyInBlocks(source, sink);
    }
    program.Reset();
    temp.Reset();

    window.Flash->LoadMovie(0, window.TempFileName);
}
