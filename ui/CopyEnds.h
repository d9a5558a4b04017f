#pragma once
// The two ends of the block copy (common/BlockCopy.h) over Windows files and
// the framework's streams.
#include <windows.h>

#include <string>

#include "common/BlockCopy.h"
#include "ui/Streams.h"

namespace ui {

// What a failed read of a file means to the copy.
enum class ReadFailure {
    EndsCopy,  // the copy stops there, as at the end of the file
    Raises,    // a ReadError naming the file
};

class FileSource : public tss::ByteSource {
public:
    FileSource(HANDLE file, std::wstring name, ReadFailure onFailure)
        : file_(file), name_(std::move(name)), onFailure_(onFailure) {}
    std::size_t read(void* buffer, std::size_t size) override;

private:
    HANDLE file_;
    std::wstring name_;
    ReadFailure onFailure_;
};

// Writes all bytes or raises a WriteError naming the file; a short write (a
// full disk) is an error as much as a failed one.
class FileSink : public tss::ByteSink {
public:
    FileSink(HANDLE file, std::wstring name) : file_(file), name_(std::move(name)) {}
    void write(const void* buffer, std::size_t size) override;

private:
    HANDLE file_;
    std::wstring name_;
};

// Reads a framework stream; its errors propagate.
class StreamSource : public tss::ByteSource {
public:
    explicit StreamSource(Stream& stream) : stream_(stream) {}
    std::size_t read(void* buffer, std::size_t size) override { return stream_.Read(buffer, size); }

private:
    Stream& stream_;
};

}  // namespace ui
