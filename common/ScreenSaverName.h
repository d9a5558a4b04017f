#pragma once
// Where the installer puts a screen saver: the distribution file's own name
// with the extension ".scr", in the Windows directory, under a name that no
// file holds yet (Movie.scr, else Movie[2].scr, Movie[3].scr, ...).
#include <cstdint>
#include <functional>
#include <string>

namespace tss {

// The directory with one backslash at its end (none added when it has one).
std::wstring WithTrailingBackslash(const std::wstring& directory);

// The last component of a path, after the last backslash, slash or colon.
std::wstring FileNamePart(const std::wstring& path);

// The path with its extension (from the last dot of its last component)
// replaced by `extension`; a name without a dot gets `extension` appended.
std::wstring ChangeFileExtension(const std::wstring& path, const std::wstring& extension);

// The file a distribution file at `programPath` wants to install in
// `windowsDirectory`: Movie.exe wants <directory>\Movie.scr.
std::wstring WantedScreenSaverPath(const std::wstring& windowsDirectory,
                                   const std::wstring& programPath);

// The wanted path with the number n in brackets before ".scr": Movie[2].scr.
std::wstring NumberedScreenSaverPath(const std::wstring& wantedPath, std::uint64_t n);

// The first of wanted, wanted[2], wanted[3], ... for which `fileExists` says
// no. The suffix always goes onto the wanted name; there is no upper bound.
std::wstring FreeScreenSaverName(const std::wstring& wantedPath,
                                 const std::function<bool(const std::wstring&)>& fileExists);

}  // namespace tss
