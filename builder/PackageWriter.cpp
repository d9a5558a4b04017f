#include "builder/PackageWriter.h"

#include <windows.h>

#include "common/BlockCopy.h"
#include "ui/Control.h"
#include "ui/Exception.h"
#include "ui/Handles.h"
#include "ui/Streams.h"

namespace {

// The program images that the build embeds in the builder.
constexpr wchar_t kImageType[] = L"DATA";
constexpr wchar_t kInstallerImage[] = L"INSTALL";
constexpr wchar_t kRuntimeImage[] = L"SAVERSTUB";

class ResourceSource : public tss::ByteSource {
public:
    explicit ResourceSource(const wchar_t* name)
        : stream_(ui::ModuleInstance(), name, kImageType) {}
    std::size_t read(void* buffer, std::size_t size) override { return stream_.Read(buffer, size); }

private:
    ui::ResourceStream stream_;
};

// A failed read of the movie is an error, not its end: a package cut short
// would install and then play a broken movie.
class MovieSource : public tss::ByteSource {
public:
    MovieSource(HANDLE file, const std::wstring& name) : file_(file), name_(name) {}
    std::size_t read(void* buffer, std::size_t size) override {
        DWORD got = 0;
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr))
            throw ui::ReadError(name_, GetLastError());
        return got;
    }

private:
    HANDLE file_;
    const std::wstring& name_;
};

// A short write (a full disk) is an error as much as a failed one.
class FileSink : public tss::ByteSink {
public:
    FileSink(HANDLE file, const std::wstring& name) : file_(file), name_(name) {}
    void write(const void* buffer, std::size_t size) override {
        DWORD written = 0;
        if (!WriteFile(file_, buffer, static_cast<DWORD>(size), &written, nullptr))
            throw ui::WriteError(name_, GetLastError());
        if (written != size) throw ui::WriteError(name_, ERROR_DISK_FULL);
    }

private:
    HANDLE file_;
    const std::wstring& name_;
};

}  // namespace

void WritePackage(const std::wstring& moviePath, const std::wstring& outputPath,
                  tss::PackageKind kind) {
    ui::FileHandle movie(CreateFileW(moviePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!movie) throw ui::FileOpenError(moviePath, GetLastError());

    ui::FileHandle output(CreateFileW(outputPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output) throw ui::FileCreateError(outputPath, GetLastError());
    try {
        FileSink sink(output.Get(), outputPath);
        if (kind == tss::PackageKind::Distribution) {
            ResourceSource installer(kInstallerImage);
            tss::copyInBlocks(installer, sink);
        }
        ResourceSource runtime(kRuntimeImage);
        tss::copyInBlocks(runtime, sink);
        MovieSource source(movie.Get(), moviePath);
        tss::copyInBlocks(source, sink);
        // Closing flushes what the system still holds; its failure is a failed write.
        if (!CloseHandle(output.Release())) throw ui::WriteError(outputPath, GetLastError());
    } catch (...) {
        output.Reset();
        DeleteFileW(outputPath.c_str());
        throw;
    }
}
