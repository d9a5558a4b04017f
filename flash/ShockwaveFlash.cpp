#include "flash/ShockwaveFlash.h"

#include <windowsx.h>

#include <vector>

#include "flash/WindowsHost.h"
#include "swf/Player.h"
#include "ui/Application.h"
#include "ui/Streams.h"

namespace flash {

namespace {

constexpr UINT_PTR kFrameTimerId = 1;
// Frames run in one timer message at most: a slow machine drops frames
// instead of holding the message loop.
constexpr int kMaxFramesPerTimer = 3;
// The timer also refills the sound buffers, so it ticks at least this often
// (in ms), well within what the queued sound lasts.
constexpr std::int64_t kMaxTimerInterval = 40;
enum MenuCommand : UINT { cmdPlay = 1, cmdLoop = 2 };

std::int64_t NowMicroseconds() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::int64_t>(now.QuadPart * 1'000'000.0 / frequency.QuadPart);
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
    ui::FileStream file(path, ui::FileMode::OpenRead);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(file.Size()));
    if (!bytes.empty()) file.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

ui::WinControl* TShockwaveFlash::CheckAvailable(ui::WinControl* owner) {
    wchar_t value[8];
    if (GetEnvironmentVariableW(PlayerUnavailableVariable, value, 8) > 0)
        throw PlayerUnavailable(L"The player control could not be created");
    if (owner == nullptr) throw PlayerUnavailable(L"The player control needs an owner");
    return owner;
}

TShockwaveFlash::TShockwaveFlash(ui::WinControl* owner)
    : ui::WinControl(CheckAvailable(owner)), host_(std::make_shared<WindowsHost>()) {
    SetColor(ui::clBlack);
}

TShockwaveFlash::~TShockwaveFlash() {
    sound_.Close();
    if (HandleAllocated()) KillTimer(Handle(), kFrameTimerId);
}

void TShockwaveFlash::StartSound() {
    if (!player_ || sound_.IsOpen()) return;
    swf::Player* player = player_.get();
    sound_.Open([player](std::span<std::int16_t> out) { player->mixAudio(out); });
}

void TShockwaveFlash::LoadMovie(int layer, const std::wstring& path) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    if (layer != 0) return;  // only the base layer is shown
    sound_.Close();
    player_.reset();
    try {
        player_ = std::make_unique<swf::Player>(swf::loadMovie(bytes, host_), host_);
        player_->setLoop(loop_);
    } catch (const std::exception&) {
        player_.reset();  // not a movie the engine can play: an empty stage
    }
    StartSound();
    if (HandleAllocated()) StartFrameTimer();
    DrawFrame();
}

void TShockwaveFlash::Play() {
    if (!player_) return;
    player_->play();  // one that ended without looping starts over
    StartSound();
    if (HandleAllocated()) StartFrameTimer();
    DrawFrame();
}

void TShockwaveFlash::Stop() {
    if (player_) player_->stop();
    sound_.Close();
}

bool TShockwaveFlash::IsPlaying() const { return player_ && player_->isPlaying(); }

void TShockwaveFlash::SetLoop(bool loop) {
    loop_ = loop;
    if (player_) player_->setLoop(loop);
}

void TShockwaveFlash::SetScaleMode(int mode) {
    if (mode < 0 || mode > 3) throw ui::ConvertError(L"Invalid scale mode");
    scaleMode_ = mode;
    DrawFrame();
}

void TShockwaveFlash::SetBackgroundColor(int color) {
    backgroundColor_ = color < 0 ? -1 : (color & 0xFFFFFF);
    DrawFrame();
}

void TShockwaveFlash::HandleCreated() {
    ui::WinControl::HandleCreated();
    StartFrameTimer();
    DrawFrame();
}

void TShockwaveFlash::BoundsChanged() {
    ui::WinControl::BoundsChanged();
    DrawFrame();
}

void TShockwaveFlash::StartFrameTimer() {
    if (!player_) {
        KillTimer(Handle(), kFrameTimerId);
        return;
    }
    clock_.Start(player_->info().frameRate, NowMicroseconds());
    UINT interval = static_cast<UINT>(
        std::clamp<std::int64_t>(clock_.FrameMicroseconds() / 1000, 1, kMaxTimerInterval));
    SetTimer(Handle(), kFrameTimerId, interval, nullptr);
}

void TShockwaveFlash::OnFrameTimer() {
    if (!player_ || !player_->isPlaying()) return;
    sound_.Pump();
    int due = clock_.Due(NowMicroseconds(), kMaxFramesPerTimer);
    if (due == 0) return;
    player_->advance(due * clock_.FrameMicroseconds());
    DrawFrame();
}

// Draws the current frame into the bitmap and asks the window to show it.
void TShockwaveFlash::DrawFrame() {
    if (!HandleAllocated()) return;
    RECT client;
    GetClientRect(Handle(), &client);
    surface_.Resize(client.right, client.bottom);
    if (surface_.Empty()) return;
    if (player_) {
        std::optional<swf::Rgba> background;
        if (backgroundColor_ >= 0)
            background =
                swf::Rgba{std::uint8_t(backgroundColor_ >> 16), std::uint8_t(backgroundColor_ >> 8),
                          std::uint8_t(backgroundColor_), 255};
        player_->render(surface_.Surface(), static_cast<swf::ScaleMode>(scaleMode_), background);
    } else {
        int rgb = backgroundColor_ >= 0 ? backgroundColor_ : 0;
        surface_.Fill(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TShockwaveFlash::Paint(ui::Canvas& canvas) {
    if (surface_.Empty()) DrawFrame();
    surface_.Blit(canvas.Handle());
}

void TShockwaveFlash::ShowMenu(POINT screenPoint) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_STRING | (IsPlaying() ? MF_CHECKED : 0) | (player_ ? 0 : MF_GRAYED),
                cmdPlay, L"재생");
    AppendMenuW(menu, MF_STRING | (loop_ ? MF_CHECKED : 0), cmdLoop, L"반복");
    UINT command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x,
                                  screenPoint.y, 0, Handle(), nullptr);
    DestroyMenu(menu);
    if (command == cmdPlay) IsPlaying() ? Stop() : Play();
    if (command == cmdLoop) SetLoop(!loop_);
}

void TShockwaveFlash::ForwardInput(const ui::Message& m) {
    const double x = GET_X_LPARAM(m.lParam), y = GET_Y_LPARAM(m.lParam);
    // Windows' virtual-key codes are the movie's key codes.
    const int key = int(m.wParam);
    switch (m.msg) {
        case WM_MOUSEMOVE:
            player_->mouseMove(x, y);
            break;
        case WM_LBUTTONDOWN:
            player_->mouseDown(x, y, swf::MouseButton::Left);
            break;
        case WM_LBUTTONUP:
            player_->mouseUp(x, y, swf::MouseButton::Left);
            break;
        case WM_MBUTTONDOWN:
            player_->mouseDown(x, y, swf::MouseButton::Middle);
            break;
        case WM_MBUTTONUP:
            player_->mouseUp(x, y, swf::MouseButton::Middle);
            break;
        case WM_MOUSEWHEEL:
            player_->mouseWheel(GET_WHEEL_DELTA_WPARAM(m.wParam) / WHEEL_DELTA * 3);
            break;
        case WM_KEYDOWN:
            player_->keyDown(key);
            break;
        case WM_KEYUP:
            player_->keyUp(key);
            break;
        case WM_CHAR: {
            const wchar_t unit = wchar_t(m.wParam);
            if (unit >= 0xD800 && unit < 0xDC00) {
                highSurrogate_ = unit;
                break;
            }
            char32_t character = unit;
            if (unit >= 0xDC00 && unit < 0xE000) {
                if (!highSurrogate_) break;
                character = 0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
            }
            highSurrogate_ = 0;
            player_->textInput(character);
            break;
        }
    }
}

void TShockwaveFlash::WndProc(ui::Message& m) {
    if (player_) ForwardInput(m);
    switch (m.msg) {
        case WM_TIMER:
            if (m.wParam == kFrameTimerId) {
                OnFrameTimer();
                return;
            }
            break;
        case WM_ERASEBKGND:
            m.result = 1;  // the frame covers the whole window
            return;
        case WM_SIZE:
            ui::WinControl::WndProc(m);
            DrawFrame();
            return;
        case WM_CONTEXTMENU:
            if (menu_) {
                POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                if (p.x == -1 && p.y == -1) {
                    p = {0, 0};
                    ::ClientToScreen(Handle(), &p);
                }
                ShowMenu(p);
            }
            return;
    }
    ui::WinControl::WndProc(m);
}

}  // namespace flash
