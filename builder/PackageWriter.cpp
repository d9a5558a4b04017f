#include "builder/PackageWriter.h"

#include <windows.h>

#include "common/BlockCopy.h"
#include "ui/Control.h"
#include "ui/CopyEnds.h"
#include "ui/Exception.h"
#include "ui/Handles.h"
#include "ui/Streams.h"

namespace {

// The program images that the build embeds in the builder.
constexpr wchar_t kImageType[] = L"DATA";
constexpr wchar_t kInstallerImage[] = L"INSTALL";
constexpr wchar_t kRuntimeImage[] = L"SAVERSTUB";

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
        ui::FileSink sink(output.Get(), outputPath);
        if (kind == tss::PackageKind::Distribution) {
            ui::ResourceStream image(ui::ModuleInstance(), kInstallerImage, kImageType);
            ui::StreamSource installer(image);
            tss::copyInBlocks(installer, sink);
        }
        ui::ResourceStream image(ui::ModuleInstance(), kRuntimeImage, kImageType);
        ui::StreamSource runtime(image);
        tss::copyInBlocks(runtime, sink);
        // A failed read of the movie is an error, not its end: a package cut
        // short would install and then play a broken movie.
        ui::FileSource source(movie.Get(), moviePath, ui::ReadFailure::Raises);
        tss::copyInBlocks(source, sink);
        // Closing flushes what the system still holds; its failure is a failed write.
        if (!CloseHandle(output.Release())) throw ui::WriteError(outputPath, GetLastError());
    } catch (...) {
        output.Reset();
        DeleteFileW(outputPath.c_str());
        throw;
    }
}
