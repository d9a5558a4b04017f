// A fixture for tests that build the screen saver window in this process:
// fresh settings, no player (so nothing keeps the window light), and a
// stand-in preview parent; everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "SaverDriver.h"
#include "SaverStub/RunMode.h"
#include "flash/ShockwaveFlash.h"

namespace saver_test {

class InProcessWindow : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSettingsKey();
        SetEnvironmentVariableW(flash::PlayerUnavailableVariable, L"1");
        preview_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 152, 112, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override {
        SetEnvironmentVariableW(flash::PlayerUnavailableVariable, nullptr);
        DeleteSettingsKey();
        DestroyWindow(preview_);
        RunMode = rmSettings;
        PreviewParent = nullptr;
    }
    // Sets the run mode the window is built in, with the preview parent in preview mode.
    void EnterMode(TRunMode mode) {
        RunMode = mode;
        PreviewParent = mode == rmPreview ? preview_ : nullptr;
    }

    HWND preview_ = nullptr;
};

}  // namespace saver_test
