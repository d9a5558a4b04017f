#pragma once
// How the builder names the package it writes: the name it proposes in the
// save dialog, and the name it settles on from the path the dialog returns.
#include <string>

namespace tss {

enum class PackageKind { ScreenSaver, Distribution };

// ".scr" or ".exe".
const wchar_t* PackageExtension(PackageKind kind);

// The movie's file name without its folder, its extension replaced by the
// kind's: C:\movies\intro.swf -> intro.scr; a name without a dot gets the
// extension appended.
std::wstring ProposedPackageName(const std::wstring& moviePath, PackageKind kind);

// The extension of a path's last component, from its last dot on (the dot
// included); empty when that component has no dot.
std::wstring PathExtension(const std::wstring& path);

// The chosen path unchanged when its extension, lower-cased, is the kind's;
// otherwise the chosen path with the kind's extension appended
// (Saver.txt -> Saver.txt.scr, Saver.SCR stays).
std::wstring SettledPackagePath(const std::wstring& chosenPath, PackageKind kind);

}  // namespace tss
