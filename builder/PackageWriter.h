// Writes a package: the installer image (distribution files only), the
// runtime image, then the movie, byte for byte through the 1024-byte copy.
#pragma once

#include <string>

#include "common/OutputName.h"

// The movie must be readable: it is opened (no sharing) before the output is
// created, and the output (created or truncated) is deleted again when a read
// of the movie or any write fails, so no broken package stays behind. Errors
// are ui::FileError kinds naming the file and the system's reason.
void WritePackage(const std::wstring& moviePath, const std::wstring& outputPath,
                  tss::PackageKind kind);
