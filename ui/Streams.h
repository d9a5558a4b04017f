// Byte streams over files and over resources of the program. Every failure
// raises a FileError (or ResourceError) naming the file and the system's reason.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/Handles.h"

namespace ui {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes all count bytes or raises an error.
    virtual void Write(const void* buffer, size_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Size() = 0;
    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    // Reads exactly count bytes or raises an error.
    void ReadBuffer(void* buffer, size_t count);
};

enum class FileMode { OpenRead, OpenWrite, OpenReadWrite, Create };

class FileStream : public Stream {
public:
    // Create makes a new empty file (replacing one that exists).
    FileStream(const std::wstring& fileName, FileMode mode);
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    const std::wstring& FileName() const { return fileName_; }

private:
    std::wstring fileName_;
    FileHandle file_;
};

// The bytes of a resource of a module, read-only.
class ResourceStream : public Stream {
public:
    ResourceStream(HINSTANCE module, const wchar_t* name, const wchar_t* type);
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(size_); }
    const std::uint8_t* Data() const { return data_; }

private:
    const std::uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
};

}  // namespace ui
