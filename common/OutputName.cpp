#include "common/OutputName.h"

#include "common/ScreenSaverName.h"

namespace tss {

const wchar_t* PackageExtension(PackageKind kind) {
    return kind == PackageKind::ScreenSaver ? L".scr" : L".exe";
}

std::wstring ProposedPackageName(const std::wstring& moviePath, PackageKind kind) {
    return ChangeFileExtension(FileNamePart(moviePath), PackageExtension(kind));
}

std::wstring PathExtension(const std::wstring& path) {
    std::wstring name = FileNamePart(path);
    std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

std::wstring SettledPackagePath(const std::wstring& chosenPath, PackageKind kind) {
    std::wstring extension = PathExtension(chosenPath);
    // Only ASCII letters matter: the kind's extensions are ASCII.
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (extension == PackageExtension(kind)) return chosenPath;
    return chosenPath + PackageExtension(kind);
}

}  // namespace tss
