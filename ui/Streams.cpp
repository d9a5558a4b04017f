#include "ui/Streams.h"

#include <algorithm>
#include <cstring>

#include "ui/Exception.h"

namespace ui {

void Stream::ReadBuffer(void* buffer, size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        size_t n = Read(bytes, count);
        if (n == 0) throw ReadError(L"", ERROR_HANDLE_EOF);
        bytes += n;
        count -= n;
    }
}

FileStream::FileStream(const std::wstring& fileName, FileMode mode) : fileName_(fileName) {
    DWORD access = 0, disposition = OPEN_EXISTING;
    switch (mode) {
        case FileMode::OpenRead:
            access = GENERIC_READ;
            break;
        case FileMode::OpenWrite:
            access = GENERIC_WRITE;
            break;
        case FileMode::OpenReadWrite:
            access = GENERIC_READ | GENERIC_WRITE;
            break;
        case FileMode::Create:
            access = GENERIC_READ | GENERIC_WRITE;
            disposition = CREATE_ALWAYS;
            break;
    }
    HANDLE file = CreateFileW(fileName.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (mode == FileMode::Create) throw FileCreateError(fileName, code);
        throw FileOpenError(fileName, code);
    }
    file_.Reset(file);
}

size_t FileStream::Read(void* buffer, size_t count) {
    DWORD read = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 0x40000000));
    if (!ReadFile(file_.Get(), buffer, chunk, &read, nullptr))
        throw ReadError(fileName_, GetLastError());
    return read;
}

void FileStream::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 0x40000000));
        if (!WriteFile(file_.Get(), bytes, chunk, &written, nullptr) || written == 0)
            throw WriteError(fileName_, GetLastError());
        bytes += written;
        count -= written;
    }
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                   : origin == SeekOrigin::Current ? FILE_CURRENT
                                                   : FILE_END;
    if (!SetFilePointerEx(file_.Get(), distance, &result, method))
        throw ReadError(fileName_, GetLastError());
    return result.QuadPart;
}

std::int64_t FileStream::Size() {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.Get(), &size)) throw ReadError(fileName_, GetLastError());
    return size.QuadPart;
}

ResourceStream::ResourceStream(HINSTANCE module, const wchar_t* name, const wchar_t* type) {
    HRSRC info = FindResourceW(module, name, type);
    HGLOBAL handle = info != nullptr ? LoadResource(module, info) : nullptr;
    const void* data = handle != nullptr ? LockResource(handle) : nullptr;
    if (data == nullptr) {
        std::wstring label = IS_INTRESOURCE(name)
                                 ? L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(name))
                                 : std::wstring(name);
        throw ResourceError(L"Resource " + label + L" not found");
    }
    data_ = static_cast<const std::uint8_t*>(data);
    size_ = SizeofResource(module, info);
}

size_t ResourceStream::Read(void* buffer, size_t count) {
    size_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

void ResourceStream::Write(const void*, size_t) {
    throw ResourceError(L"Stream write error: resources are read-only");
}

std::int64_t ResourceStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = origin == SeekOrigin::Begin     ? 0
                        : origin == SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                        : static_cast<std::int64_t>(size_);
    std::int64_t target =
        std::clamp<std::int64_t>(base + offset, 0, static_cast<std::int64_t>(size_));
    position_ = static_cast<size_t>(target);
    return target;
}

}  // namespace ui
