// Registry values as the settings store uses them: only a REG_DWORD reads as
// a number; anything else is unreadable, so the caller takes its default.
#include <gtest/gtest.h>

#include "ui/Exception.h"
#include "ui/Registry.h"

namespace {

// Everything under this key is deleted before and after each test, so nothing else may be kept
// there.
const wchar_t kKey[] = L"Software\\TamberUiTests";

class RegistryTest : public ::testing::Test {
protected:
    // Deleting first also clears what an interrupted run left behind. The result is ignored
    // because the key is usually absent.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

    // Goes straight to the Windows API, so a test can store a value of any type and length without
    // relying on the class it checks. The size is in bytes and, for text, includes the terminating
    // null.
    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
};

TEST_F(RegistryTest, OpeningWithCreateMakesTheKeyAndALeadingBackslashIsAllowed) {
    ui::Registry registry;
    // SetUp removed the key, so opening without the create flag has to fail; this shows that the
    // next call really makes it.
    EXPECT_FALSE(registry.OpenKey(std::wstring(L"\\") + kKey, false));
    ASSERT_TRUE(registry.OpenKey(std::wstring(L"\\") + kKey, true));
    HKEY key;
    // Opening the same path without the backslash proves the key was made at the expected place.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, OnlyADwordValueReadsAsANumber) {
    const DWORD five = 5, zero = 0;
    // With its terminator this text takes four bytes, as many as a DWORD, so only the type tells
    // the two apart.
    const wchar_t text[] = L"0";
    const BYTE bytes[8] = {1};
    SetRaw(L"Dword5", REG_DWORD, &five, sizeof five);
    SetRaw(L"Dword0", REG_DWORD, &zero, sizeof zero);
    SetRaw(L"Text", REG_SZ, text, sizeof text);
    // Four bytes again match the size of a DWORD; the eight of the next value do not. Both must be
    // refused.
    SetRaw(L"Binary", REG_BINARY, bytes, 4);
    SetRaw(L"Long", REG_BINARY, bytes, sizeof bytes);
    ui::Registry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    EXPECT_EQ(registry.ReadInteger(L"Dword5"), 5);
    EXPECT_TRUE(registry.ReadBool(L"Dword5"));
    EXPECT_FALSE(registry.ReadBool(L"Dword0"));
    for (const wchar_t* unreadable : {L"Text", L"Binary", L"Long", L"Missing"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_THROW(registry.ReadBool(unreadable), ui::RegistryError);
    }
    EXPECT_TRUE(registry.ValueExists(L"Text"));
    EXPECT_FALSE(registry.ValueExists(L"Missing"));
}

TEST_F(RegistryTest, WritesStoreDwordsAndStrings) {
    ui::Registry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    registry.WriteBool(L"On", true);
    registry.WriteBool(L"Off", false);
    registry.WriteString(L"Path", L"C:\\windows\\화면.scr");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The value starts at 7, so a query that fails cannot pass for a stored 1 or 0.
    DWORD type = 0, value = 7, size = sizeof value;
    RegQueryValueExW(key, L"On", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 1u);
    // The query overwrites the size with the length it found, so it is set again before the buffer
    // is reused.
    size = sizeof value;
    RegQueryValueExW(key, L"Off", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    EXPECT_EQ(value, 0u);
    RegCloseKey(key);
    EXPECT_EQ(registry.ReadString(L"Path"), L"C:\\windows\\화면.scr");
    // The type check works both ways: a DWORD is not turned into text.
    EXPECT_THROW(registry.ReadString(L"On"), ui::RegistryError);
}

TEST_F(RegistryTest, WritingWithoutAnOpenKeyRaisesARegistryError) {
    // OpenKey is deliberately not called, so both calls must fail for lack of a key.
    ui::Registry registry;
    EXPECT_THROW(registry.WriteBool(L"IsDate", true), ui::RegistryError);
    EXPECT_THROW(registry.ReadBool(L"IsDate"), ui::RegistryError);
}

}  // namespace
