// Files as the Windows tests use them: whole files in and out, and
// recognisable contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wintest {

// Throws std::runtime_error when the file cannot be read or written.
std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
bool IsFile(const std::wstring& path);

// A folder for tests' files, created if missing, under the Windows temporary
// folder: every Wine session has its own, so tests that run side by side in
// separate sessions never write into each other's files.
std::wstring TestFolder(const std::wstring& name);

// Recognisable bytes, so a shifted or cut copy shows.
std::vector<std::uint8_t> MovieBytes(std::size_t size);

}  // namespace wintest
