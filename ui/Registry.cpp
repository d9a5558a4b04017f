#include "ui/Registry.h"

#include <vector>

#include "ui/Exception.h"

namespace ui {

namespace {

std::wstring RelativePath(const std::wstring& path) {
    size_t start = 0;
    while (start < path.size() && path[start] == L'\\') ++start;
    return path.substr(start);
}

[[noreturn]] void Unreadable(const std::wstring& name) {
    throw RegistryError(L"Invalid data type for '" + name + L"'");
}

}  // namespace

bool Registry::OpenKey(const std::wstring& path, bool canCreate) {
    CloseKey();
    HKEY key = nullptr;
    std::wstring relative = RelativePath(path);
    LSTATUS status =
        canCreate ? RegCreateKeyExW(root_, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr)
                  : RegOpenKeyExW(root_, relative.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) return false;
    key_.Reset(key);
    return true;
}

bool Registry::ValueExists(const std::wstring& name) const {
    return key_ && RegQueryValueExW(key_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
}

int Registry::ReadInteger(const std::wstring& name) const {
    DWORD type = 0, value = 0, size = sizeof value;
    if (!key_ ||
        RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        Unreadable(name);
    return static_cast<int>(value);
}

std::wstring Registry::ReadString(const std::wstring& name) const {
    DWORD type = 0, size = 0;
    if (!key_ ||
        RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        Unreadable(name);
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        Unreadable(name);
    return std::wstring(buffer.data());
}

void Registry::WriteInteger(const std::wstring& name, int value) {
    DWORD data = static_cast<DWORD>(value);
    if (!key_ || RegSetValueExW(key_.Get(), name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&data), sizeof data) != ERROR_SUCCESS)
        throw RegistryError(L"Failed to set data for '" + name + L"'");
}

void Registry::WriteString(const std::wstring& name, const std::wstring& value) {
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    if (!key_ ||
        RegSetValueExW(key_.Get(), name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()), bytes) != ERROR_SUCCESS)
        throw RegistryError(L"Failed to set data for '" + name + L"'");
}

void Registry::DeleteValue(const std::wstring& name) {
    if (key_) RegDeleteValueW(key_.Get(), name.c_str());
}

}  // namespace ui
