// The image button's picture swapping, driven by real pointer moves and
// presses: the picture held and the picture on screen after each step, the
// pressed flag, and the events with the picture their handlers saw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitDriver.h"
#include "kit/SURLImage.h"

namespace {

using namespace kittest;

// Letter and OnScreen tell pictures apart by exact colour, so these must differ from one another
// and from the form's clSilver. Letter has no case for kPlain and would answer '?' for it.
const COLORREF kNormal = RGB(0, 160, 0), kDown = RGB(200, 0, 0), kEnter = RGB(0, 0, 200),
               kRewritten = RGB(200, 200, 0), kPlain = RGB(90, 90, 90);

enum class Act { Over, Away, Down, Up, Enable };

// One input and the state expected once it has been handled. Run reads only act and button; Check
// compares the rest. The button counts for Down and Up alone, so the helpers for the other acts
// fill in Left.
struct Step {
    Act act;
    Button button;
    char shown;  // 'N', 'D', 'E', 'X' (written after loading) or '-' (no picture)
    bool pressed;
    std::vector<std::string> events;
};

Step Over(char shown, bool pressed, std::vector<std::string> events) {
    return {Act::Over, Button::Left, shown, pressed, events};
}
Step Away(char shown, bool pressed, std::vector<std::string> events) {
    return {Act::Away, Button::Left, shown, pressed, events};
}
Step Down(Button b, char shown, bool pressed, std::vector<std::string> events) {
    return {Act::Down, b, shown, pressed, events};
}
Step Up(Button b, char shown, bool pressed, std::vector<std::string> events) {
    return {Act::Up, b, shown, pressed, events};
}
// Enabling is expected to fire no event, hence the empty list.
Step Enable(char shown, bool pressed) { return {Act::Enable, Button::Left, shown, pressed, {}}; }

// Bits that Build tests one by one, so they can be combined; kLoaded is simply none of them.
enum Setup : unsigned {
    kLoaded = 0,
    kDisabled = 1,  // disabled from the start
    kDisableOnFirstClick = 2,
    kMadeAfterLoading = 4,  // never loaded from the form: no normal picture
    kRewrittenAfterLoading = 8,
};

struct Case {
    const char* name;
    const char* pictures;  // which of N, D, E the image has
    unsigned setup;
    std::vector<Step> steps;
};

// Judges by the top-left pixel alone, which is enough for one-colour pictures. An unexpected
// colour gives '?', which no step expects, so it shows up as a mismatch.
char Letter(const ui::Picture& picture) {
    auto c = PictureColor(picture);
    if (!c) return '-';
    if (*c == kNormal) return 'N';
    if (*c == kDown) return 'D';
    if (*c == kEnter) return 'E';
    if (*c == kRewritten) return 'X';
    return '?';
}

COLORREF ColorOf(char letter) {
    switch (letter) {
        case 'N':
            return kNormal;
        case 'D':
            return kDown;
        case 'E':
            return kEnter;
        case 'X':
            return kRewritten;
        default:
            // With no picture held, the image is expected to let the form's own colour through.
            return ui::ColorToRgb(ui::clSilver);  // the form beneath
    }
}

const char* ButtonName(ui::MouseButton b) {
    return b == ui::MouseButton::Left ? "L" : b == ui::MouseButton::Right ? "R" : "M";
}

class SpeedImageTest : public ::testing::Test, protected KitTest {
protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override {
        ResetInput();
        form_.reset();
        PumpFor(30);
    }

    // The pictures are exactly as large as the 40 by 40 bounds, so the centre pixel that OnScreen
    // reads belongs to the picture.
    void Make(ui::WinControl* parent, const std::string& pictures) {
        image_ = std::make_unique<kit::TSURLImage>(parent);
        image_->SetBounds(60, 60, 40, 40);
        if (pictures.find('N') != std::string::npos)
            image_->SetPicture(SolidPicture(40, 40, kNormal));
        if (pictures.find('D') != std::string::npos)
            image_->SetMouseDownPicture(SolidPicture(40, 40, kDown));
        if (pictures.find('E') != std::string::npos)
            image_->SetMouseEnterPicture(SolidPicture(40, 40, kEnter));
        // Adds the letter of the picture held at the moment the handler runs, which pins the order
        // of event and swap: "down L(E)" followed by a shown 'D' means OnMouseDown ran before the
        // down picture went in. Each handler keeps its own copy of the lambda, so they outlive
        // this function.
        auto log = [this](const std::string& what) {
            events_.push_back(what + "(" + Letter(image_->GetPicture()) + ")");
        };
        image_->OnMouseEnter = [log](ui::Component&) { log("enter"); };
        image_->OnMouseLeave = [log](ui::Component&) { log("leave"); };
        image_->OnMouseDown = [log](ui::Component&, ui::MouseButton b, ui::ShiftState, int, int) {
            log(std::string("down ") + ButtonName(b));
        };
        image_->OnMouseUp = [log](ui::Component&, ui::MouseButton b, ui::ShiftState, int, int) {
            log(std::string("up ") + ButtonName(b));
        };
        image_->OnClick = [this, log](ui::Component&) {
            log("click");
            // Works once, so a later click in the same case finds the image staying enabled.
            // Disabled inside the click, the image keeps 'D' and its pressed flag through the
            // release. Enabling changes neither, moves swap nothing while the flag is set, and
            // only the next full click brings back 'E' and clears it.
            if (disableOnClick_) {
                disableOnClick_ = false;
                image_->SetEnabled(false);
            }
        };
    }

    // The order decides what counts as the normal picture. An image made inside the ShowForm
    // callback exists before the Loaded hooks run; one made after ShowForm returns has missed
    // them. A rewrite must also come after ShowForm, so that N stays the normal picture while X is
    // the one held.
    void Build(const Case& c) {
        disableOnClick_ = (c.setup & kDisableOnFirstClick) != 0;
        form_ = ShowForm(RECT{200, 150, 500, 400}, [&](HostForm& f) {
            if (!(c.setup & kMadeAfterLoading)) Make(&f, c.pictures);
        });
        if (c.setup & kMadeAfterLoading) Make(form_.get(), c.pictures);
        if (c.setup & kRewrittenAfterLoading) image_->SetPicture(SolidPicture(40, 40, kRewritten));
        if (c.setup & kDisabled) image_->SetEnabled(false);
    }

    void Run(const Step& s) {
        // Leaves only this step's events for Check to compare.
        events_.clear();
        switch (s.act) {
            case Act::Over:
                // The centre of the 40 by 40 image.
                MoveMouseTo(ScreenPointOf(*image_, 20, 20));
                break;
            case Act::Away:
                // Still on the form, but well below the image, which ends at y 100.
                MoveMouseTo(ScreenPointOf(*form_, 10, 200));
                break;
            case Act::Down:
                SendButton(s.button, true);
                break;
            case Act::Up:
                SendButton(s.button, false);
                break;
            case Act::Enable:
                image_->SetEnabled(true);
                break;
        }
        // Gives messages still queued a chance to be handled before the state is read.
        PumpFor(30);
    }

    // Takes the bounds as client coordinates of the form, so the control must sit directly on the
    // form. An image at 60 to 100 both ways is read at the single pixel (80, 80).
    COLORREF OnScreen(ui::Control& control) {
        RECT r = control.BoundsRect();
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        auto pixels =
            CaptureClient(form_->Handle(), RECT{centre.x, centre.y, centre.x + 1, centre.y + 1});
        // The capture holds 0x00RRGGBB while a COLORREF holds red in the low byte, so the channels
        // are taken apart and rebuilt: kDown arrives as 0x00C80000 and becomes 0x000000C8.
        return RGB((pixels[0] >> 16) & 0xFF, (pixels[0] >> 8) & 0xFF, pixels[0] & 0xFF);
    }

    void Check(const Case& c) {
        Build(c);
        // Follows the moves alone, since the inside flag is expected to change even while the
        // image is disabled or a button is held.
        bool inside = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i));
            Run(s);
            if (s.act == Act::Over) inside = true;
            if (s.act == Act::Away) inside = false;
            EXPECT_EQ(Letter(image_->GetPicture()), s.shown);
            EXPECT_EQ(image_->IsPressed(), s.pressed);
            EXPECT_EQ(image_->IsMouseInside(), inside);
            EXPECT_EQ(events_, s.events);
            // The picture held and the pixel shown are checked apart, because a swap without a
            // repaint would pass the first check only.
            EXPECT_EQ(OnScreen(*image_), ColorOf(s.shown));
        }
        // All cases run within one test, so the pointer, buttons and form are reset by hand before
        // the next Build.
        TearDown();
        SetUp();
    }

    ui::FormPtr<HostForm> form_{nullptr, &ui::Form::Free<HostForm>};
    std::unique_ptr<kit::TSURLImage> image_;
    std::vector<std::string> events_;
    bool disableOnClick_ = false;
};

const Button L = Button::Left, R = Button::Right, M = Button::Middle;
const bool T = true, F = false;

TEST_F(SpeedImageTest, PictureSwapsFollowThePointerAndTheLeftButton) {
    // In each row the letter after an event is the picture before the swap, and the shown letter
    // the one after it. A release over the image in the "NDE" case logs click(D), then up L(D),
    // and only then shows 'E'.
    const std::vector<Case> cases = {
        {"enter picture only: press, move off, release outside",
         "E",
         kLoaded,
         {
             Over('E', F, {"enter(-)"}),
             Down(L, 'E', T, {"down L(E)"}),
             Away('E', T, {"leave(E)"}),  // held: the leave swaps nothing
             Up(L, 'E', F, {"up L(E)"}),  // no down picture: the release swaps nothing
             Over('E', F, {"enter(E)"}),
             Away('-', F, {"leave(E)"}),
         }},
        {"down picture: press, move off, release outside",
         "NDE",
         kLoaded,
         {
             Over('E', F, {"enter(N)"}),
             Down(L, 'D', T, {"down L(E)"}),
             Away('D', T, {"leave(D)"}),
             Up(L, 'N', F, {"up L(D)"}),
         }},
        {"down picture without enter picture: press, move off, release outside",
         "ND",
         kLoaded,
         {
             Over('N', F, {"enter(N)"}),
             Down(L, 'D', T, {"down L(N)"}),
             Away('D', T, {"leave(D)"}),
             Up(L, 'N', F, {"up L(D)"}),
         }},
        {"down picture: press and release over",
         "NDE",
         kLoaded,
         {
             Over('E', F, {"enter(N)"}),
             Down(L, 'D', T, {"down L(E)"}),
             Up(L, 'E', F, {"click(D)", "up L(D)"}),
             Away('N', F, {"leave(E)"}),
         }},
        {"down picture without enter picture: press and release over",
         "ND",
         kLoaded,
         {
             Over('N', F, {"enter(N)"}),
             Down(L, 'D', T, {"down L(N)"}),
             Up(L, 'N', F, {"click(D)", "up L(D)"}),
         }},
        {"right and middle buttons swap nothing and leave the pressed flag",
         "NDE",
         kLoaded,
         {
             Over('E', F, {"enter(N)"}),
             Down(R, 'E', F, {"down R(E)"}),
             Up(R, 'E', F, {"up R(E)"}),
             Down(M, 'E', F, {"down M(E)"}),
             Up(M, 'E', F, {"up M(E)"}),
             Down(L, 'D', T, {"down L(E)"}),
             Down(R, 'D', T, {"down R(D)"}),
             Up(R, 'D', T, {"up R(D)"}),
             Away('D', T, {"leave(D)"}),
             Up(L, 'N', F, {"up L(D)"}),
         }},
        {"disabled: no swap, but enter and leave fire and the inside flag follows",
         "NDE",
         kDisabled,
         {
             Over('N', F, {"enter(N)"}),
             Down(L, 'N', F, {}),
             Up(L, 'N', F, {}),
             Away('N', F, {"leave(N)"}),
         }},
        {"the pressed flag outlives a disabling in OnClick",
         "NDE",
         kDisableOnFirstClick,
         {
             Over('E', F, {"enter(N)"}),
             Down(L, 'D', T, {"down L(E)"}),
             Up(L, 'D', T, {"click(D)", "up L(D)"}),
             Enable('D', T),
             Away('D', T, {"leave(D)"}),
             Over('D', T, {"enter(D)"}),
             Down(L, 'D', T, {"down L(D)"}),
             Up(L, 'E', F, {"click(D)", "up L(D)"}),
             Away('N', F, {"leave(E)"}),
         }},
        {"made in code and never loaded: the first leave blanks it",
         "NE",
         kMadeAfterLoading,
         {
             Over('E', F, {"enter(N)"}),
             Away('-', F, {"leave(E)"}),
         }},
        {"a picture written after loading is not the normal picture",
         "NE",
         kRewrittenAfterLoading,
         {
             Over('E', F, {"enter(X)"}),
             Away('N', F, {"leave(E)"}),
         }},
    };
    for (const Case& c : cases) Check(c);
}

// The builder's start and stop buttons: only a 20 by 20 enter picture each,
// over a plain 52 by 24 image that covers both.
TEST_F(SpeedImageTest, StartAndStopButtonsOverAPlainImage) {
    // Destroyed when the test body ends, before TearDown frees the form they sit on.
    std::unique_ptr<ui::Image> plain;
    std::unique_ptr<kit::TSSpeedImage> start, stop;
    form_ = ShowForm(RECT{200, 150, 500, 400}, [&](HostForm& f) {
        // Made first, so that the two buttons made after it lie above it.
        plain = std::make_unique<ui::Image>(&f);
        plain->SetBounds(100, 100, 52, 24);
        plain->SetPicture(SolidPicture(52, 24, kPlain));
        start = std::make_unique<kit::TSSpeedImage>(&f);
        // Start covers x 102 to 122 and stop 128 to 148, both inside the plain image's 100 to 152.
        start->SetBounds(102, 102, 20, 20);
        start->SetMouseEnterPicture(SolidPicture(20, 20, kEnter));
        stop = std::make_unique<kit::TSSpeedImage>(&f);
        stop->SetBounds(128, 102, 20, 20);
        stop->SetMouseEnterPicture(SolidPicture(20, 20, kEnter));
    });
    // Without a normal picture the buttons hold nothing until the pointer enters, so the plain
    // image shows through.
    EXPECT_EQ(OnScreen(*start), kPlain);
    EXPECT_EQ(OnScreen(*stop), kPlain);

    MoveMouseTo(ScreenPointOf(*start, 10, 10));
    EXPECT_EQ(Letter(start->GetPicture()), 'E');
    EXPECT_EQ(OnScreen(*start), kEnter);
    EXPECT_EQ(OnScreen(*stop), kPlain);

    // Press and release change no picture.
    SendButton(Button::Left, true);
    EXPECT_EQ(Letter(start->GetPicture()), 'E');
    SendButton(Button::Left, false);
    EXPECT_EQ(Letter(start->GetPicture()), 'E');
    EXPECT_EQ(OnScreen(*start), kEnter);

    // Straight onto the other button: the first shows nothing again.
    MoveMouseTo(ScreenPointOf(*stop, 10, 10));
    // One move causes both the leave and the enter. The leave goes back to the normal picture,
    // which here is none.
    EXPECT_EQ(Letter(start->GetPicture()), '-');
    EXPECT_EQ(Letter(stop->GetPicture()), 'E');
    EXPECT_EQ(OnScreen(*start), kPlain);
    EXPECT_EQ(OnScreen(*stop), kEnter);

    MoveMouseTo(ScreenPointOf(*form_, 10, 200));
    EXPECT_EQ(Letter(stop->GetPicture()), '-');
    EXPECT_EQ(OnScreen(*stop), kPlain);
}

// The link image opens its address while the pressed picture is still shown.
TEST_F(SpeedImageTest, LinkImageOpensWhileThePressedPictureIsShown) {
    // Stays '?' if the shell is never called, so the check for 'D' cannot pass by accident.
    char shownAtOpen = '?';
    // Must be in place before the click, or the address would go to the system's shell.
    ShellRecorder shell(
        [&](const ShellRecorder::Call&) { shownAtOpen = Letter(image_->GetPicture()); });
    // No steps are listed because the test calls Run itself; Run ignores the expected values
    // passed below, so the events there can stay empty.
    Build({"", "NDE", kLoaded, {}});
    image_->SetURL(L"www.example.org");
    Run(Over('E', F, {}));
    Run(Down(L, 'D', T, {}));
    Run(Up(L, 'E', F, {}));
    ASSERT_EQ(shell.Calls().size(), 1u);
    // The address is opened before the release swaps the picture, and the next check sees 'E' once
    // the release is done.
    EXPECT_EQ(shownAtOpen, 'D');
    EXPECT_EQ(Letter(image_->GetPicture()), 'E');
}

}  // namespace
