// Keys and values of the registry. Reading a value that is missing or of
// another type raises RegistryError, so a caller's guarded block takes its default.
#pragma once

#include <windows.h>

#include <string>

#include "ui/Handles.h"

namespace ui {

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

    // Opens a key below the root (a leading backslash is allowed), creating it
    // when canCreate is set; full access. False when it cannot be opened.
    bool OpenKey(const std::wstring& path, bool canCreate);
    void CloseKey() { key_.Reset(); }
    bool KeyOpen() const { return static_cast<bool>(key_); }

    bool ValueExists(const std::wstring& name) const;
    // A REG_DWORD value; anything else is unreadable.
    int ReadInteger(const std::wstring& name) const;
    bool ReadBool(const std::wstring& name) const { return ReadInteger(name) != 0; }
    // A REG_SZ or REG_EXPAND_SZ value.
    std::wstring ReadString(const std::wstring& name) const;
    void WriteInteger(const std::wstring& name, int value);
    void WriteBool(const std::wstring& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteString(const std::wstring& name, const std::wstring& value);
    void DeleteValue(const std::wstring& name);

private:
    HKEY root_;
    RegKeyHandle key_;
};

}  // namespace ui
