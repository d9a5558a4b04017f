// The screen saver window's sound levels, watched through a stand-in for the
// volume component: saved at creation, silenced in saver mode only when the
// setting asks, set back at destruction in every mode.
#include <gtest/gtest.h>

#include <map>

#include "InProcessWindow.h"
#include "SaverStub/frmMain.h"

using namespace saver_test;

namespace {

// Records every call; a device without a level refuses all of them.
class RecordingVolume : public ui::SoundVolume {
public:
    RecordingVolume(std::vector<std::string>& log, std::map<ui::SoundDevice, std::uint8_t> levels)
        : log_(log), levels_(std::move(levels)) {}
    std::optional<std::uint8_t> Volume(ui::SoundDevice device) override {
        log_.push_back("get " + Name(device));
        auto it = levels_.find(device);
        if (it == levels_.end()) return std::nullopt;
        return it->second;
    }
    void SetVolume(ui::SoundDevice device, std::uint8_t level) override {
        log_.push_back("set " + Name(device) + " " + std::to_string(level));
    }

private:
    static std::string Name(ui::SoundDevice d) {
        return d == ui::SoundDevice::Cd ? "cd" : d == ui::SoundDevice::Midi ? "midi" : "wave";
    }
    std::vector<std::string>& log_;
    std::map<ui::SoundDevice, std::uint8_t> levels_;
};

using Log = std::vector<std::string>;
const std::map<ui::SoundDevice, std::uint8_t> kLevels{
    {ui::SoundDevice::Cd, 10}, {ui::SoundDevice::Midi, 20}, {ui::SoundDevice::Wave, 30}};

class SoundLevels : public InProcessWindow {
protected:
    void SetUp() override {
        InProcessWindow::SetUp();
        SetSettingDword(L"IsDate", 0);
    }

    // Creates and destroys the window in `mode`; returns the calls made at
    // creation and those made at destruction.
    std::pair<Log, Log> RunWindow(TRunMode mode,
                                  std::map<ui::SoundDevice, std::uint8_t> levels = kLevels) {
        EnterMode(mode);
        Log log;
        auto form =
            ui::Form::Create<TMainForm>(std::make_unique<RecordingVolume>(log, std::move(levels)));
        Log created = log;
        log.clear();
        form.reset();
        return {created, log};
    }
};

const Log kSaved{"get cd", "get midi", "get wave"};

TEST_F(SoundLevels, SaverModeSilencesInOrderAndRestoresAtDestruction) {
    SetSettingDword(L"IsNoSound", 5);
    auto [created, destroyed] = RunWindow(rmSaver);
    Log silenced = kSaved;
    silenced.insert(silenced.end(), {"set cd 0", "set midi 0", "set wave 0"});
    EXPECT_EQ(created, silenced);
    EXPECT_EQ(destroyed, (Log{"set cd 10", "set midi 20", "set wave 30"}));
}

TEST_F(SoundLevels, PreviewModeLeavesThemButSetsThemBackAtDestruction) {
    SetSettingDword(L"IsNoSound", 1);
    auto [created, destroyed] = RunWindow(rmPreview);
    EXPECT_EQ(created, kSaved);
    EXPECT_EQ(destroyed, (Log{"set cd 10", "set midi 20", "set wave 30"}));
}

TEST_F(SoundLevels, WithoutTheSettingOnlyReadsThem) {
    auto [created, destroyed] = RunWindow(rmSaver);
    EXPECT_EQ(created, kSaved);
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(SoundLevels, ALevelThatCouldNotBeReadIsNotWrittenBack) {
    SetSettingDword(L"IsNoSound", 1);
    auto [created, destroyed] =
        RunWindow(rmSaver, {{ui::SoundDevice::Cd, 10}, {ui::SoundDevice::Wave, 30}});
    EXPECT_EQ(destroyed, (Log{"set cd 10", "set wave 30"}));
}

TEST(SystemSoundVolume, FailingDevicesChangeNothingAndRaiseNothing) {
    ui::SystemSoundVolume volume;
    for (auto device : {ui::SoundDevice::Cd, ui::SoundDevice::Midi, ui::SoundDevice::Wave}) {
        std::optional<std::uint8_t> level = volume.Volume(device);
        EXPECT_NO_THROW(volume.SetVolume(device, level.value_or(0)));
        EXPECT_EQ(volume.Volume(device), level);
    }
}

}  // namespace
