#include "common/ScreenSaverName.h"

namespace tss {

namespace {

constexpr wchar_t kSeparators[] = L"\\/:";

}  // namespace

std::wstring WithTrailingBackslash(const std::wstring& directory) {
    // UTF-16 text has no double-byte characters whose second half could pose
    // as a backslash, so the last character alone decides.
    if (!directory.empty() && directory.back() == L'\\') return directory;
    return directory + L'\\';
}

std::wstring FileNamePart(const std::wstring& path) {
    std::size_t separator = path.find_last_of(kSeparators);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring ChangeFileExtension(const std::wstring& path, const std::wstring& extension) {
    std::size_t separator = path.find_last_of(kSeparators);
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
        return path + extension;
    return path.substr(0, dot) + extension;
}

std::wstring WantedScreenSaverPath(const std::wstring& windowsDirectory,
                                   const std::wstring& programPath) {
    return WithTrailingBackslash(windowsDirectory) +
           ChangeFileExtension(FileNamePart(programPath), L".scr");
}

std::wstring NumberedScreenSaverPath(const std::wstring& wantedPath, std::uint64_t n) {
    return ChangeFileExtension(wantedPath, L"[" + std::to_wstring(n) + L"].scr");
}

std::wstring FreeScreenSaverName(const std::wstring& wantedPath,
                                 const std::function<bool(const std::wstring&)>& fileExists) {
    std::wstring candidate = wantedPath;
    for (std::uint64_t n = 2; fileExists(candidate); ++n)
        candidate = NumberedScreenSaverPath(wantedPath, n);
    return candidate;
}

}  // namespace tss
