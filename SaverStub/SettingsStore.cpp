#include "SaverStub/SettingsStore.h"

#include "ui/Exception.h"

namespace {

// The values in the order they are read and written.
struct SettingField {
    const wchar_t* name;
    bool SaverSettings::*field;
};
constexpr SettingField kFields[] = {
    {L"IsDate", &SaverSettings::IsDate},
    {L"IsNoSound", &SaverSettings::IsNoSound},
    {L"IsExitMouseMove", &SaverSettings::IsExitMouseMove},
    {L"IsExitMouseClick", &SaverSettings::IsExitMouseClick},
    {L"IsExitKeyDown", &SaverSettings::IsExitKeyDown},
};

}  // namespace

SettingsStore::SettingsStore() : registry_(HKEY_CURRENT_USER) {
    registry_.OpenKey(SettingsKey, true);
}

std::optional<bool> SettingsStore::Read(const std::wstring& name) const {
    try {
        return registry_.ReadBool(name);
    } catch (const ui::Exception&) {
        return std::nullopt;
    }
}

void SettingsStore::Write(const std::wstring& name, bool value) {
    registry_.WriteBool(name, value);
}

SaverSettings ReadSettings(const SaverSettings& base) {
    SettingsStore store;
    SaverSettings settings = base;
    for (const SettingField& f : kFields)
        if (std::optional<bool> value = store.Read(f.name)) settings.*f.field = *value;
    return settings;
}

void WriteSettings(const SaverSettings& settings) {
    SettingsStore store;
    for (const SettingField& f : kFields) store.Write(f.name, settings.*f.field);
}
