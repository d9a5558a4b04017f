// The runtime's five on-off settings, kept in the current user's registry and
// shared by every screen saver the system makes, by the screen saver window
// and by the settings dialog.
#pragma once

#include <optional>
#include <string>

#include "ui/Registry.h"

struct SaverSettings {
    bool IsDate = true;
    bool IsNoSound = false;
    bool IsExitMouseMove = true;
    bool IsExitMouseClick = true;
    bool IsExitKeyDown = true;
};

inline constexpr wchar_t SettingsKey[] = L"\\software\\TamberScreenSaver";

class SettingsStore {
public:
    // Opens the key with full access, creating it when it is missing, so the
    // key exists even when it is only read. A key that cannot be opened makes
    // every read unreadable and every write fail.
    SettingsStore();

    // The value, or nothing when it is missing, longer than 4 bytes or not a REG_DWORD.
    std::optional<bool> Read(const std::wstring& name) const;
    // Stores 1 or 0; raises ui::RegistryError when the write fails.
    void Write(const std::wstring& name, bool value);

private:
    ui::Registry registry_;
};

// Reads the five values in order; each unreadable one keeps its value from `base`.
SaverSettings ReadSettings(const SaverSettings& base = {});
// Writes all five values in order; the first failure stops it.
void WriteSettings(const SaverSettings& settings);
