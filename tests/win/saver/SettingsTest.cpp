// The settings store: defaults, the key made by a reader, value types.
#include <gtest/gtest.h>

#include "SaverDriver.h"
#include "SaverStub/SettingsStore.h"

using namespace saver_test;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }
};

TEST_F(SettingsStoreTest, NoKeyGivesTheDefaultsAndCreatesTheKeyEmpty) {
    SaverSettings s = ReadSettings();
    EXPECT_TRUE(s.IsDate);
    EXPECT_FALSE(s.IsNoSound);
    EXPECT_TRUE(s.IsExitMouseMove);
    EXPECT_TRUE(s.IsExitMouseClick);
    EXPECT_TRUE(s.IsExitKeyDown);
    EXPECT_TRUE(SettingsKeyExists());
    EXPECT_EQ(SettingsValueCount(), 0u);
}

TEST_F(SettingsStoreTest, AnyNonZeroNumberIsTrueAndOtherTypesTakeTheDefault) {
    SetSettingDword(L"IsNoSound", 5);
    SetSettingString(L"IsDate", L"0");
    SetSettingDword(L"IsExitMouseMove", 0);
    // Longer than 4 bytes: unreadable as well.
    std::uint64_t wide = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"software\\TamberScreenSaver", L"IsExitKeyDown", REG_DWORD,
                    &wide, sizeof wide);
    SaverSettings s = ReadSettings();
    EXPECT_TRUE(s.IsNoSound);
    EXPECT_TRUE(s.IsDate);
    EXPECT_FALSE(s.IsExitMouseMove);
    EXPECT_TRUE(s.IsExitMouseClick);
    EXPECT_TRUE(s.IsExitKeyDown);
}

TEST_F(SettingsStoreTest, UnreadableValuesKeepTheReadersOwnState) {
    SetSettingString(L"IsExitMouseClick", L"1");
    SaverSettings base;
    base.IsExitMouseClick = false;
    EXPECT_FALSE(ReadSettings(base).IsExitMouseClick);
}

TEST_F(SettingsStoreTest, WritesAllFiveAsOneOrZero) {
    SaverSettings s;
    s.IsDate = false;
    s.IsNoSound = true;
    WriteSettings(s);
    EXPECT_EQ(SettingsValueCount(), 5u);
    DWORD value = 9, size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, L"software\\TamberScreenSaver", L"IsNoSound", RRF_RT_REG_DWORD,
                 nullptr, &value, &size);
    EXPECT_EQ(value, 1u);
    SaverSettings back = ReadSettings();
    EXPECT_FALSE(back.IsDate);
    EXPECT_TRUE(back.IsNoSound);
}

TEST_F(SettingsStoreTest, AScreenSaverStartedWithoutTheKeyCreatesItEmpty) {
    Program program(MakeScreenSaver(L"settings", {}), L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SettingsKeyExists());
    EXPECT_EQ(SettingsValueCount(), 0u);
    EXPECT_TRUE(program.CloseAndWait(window, 10000));
}

}  // namespace
