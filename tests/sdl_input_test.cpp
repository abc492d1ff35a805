// The desktop's keys, gamepads, mouse and touch through the SDL backend's own poll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "platform/host.h"
#include "tests/sdl_inject.h"
#include "tests/test_support.h"

namespace {

// Keys by their USB usage ids, which SDL's scancodes are.
constexpr int UsbW = 26, UsbX = 27, UsbEnter = 40, UsbEscape = 41, UsbSpace = 44, UsbF1 = 58;
constexpr int UsbF12 = 69, UsbLeft = 80, UsbUp = 82;
// SDL's game controller buttons and axes.
constexpr int PadSouth = 0, PadEast = 1, PadBack = 4, PadUp = 11, PadDown = 12, PadLeft = 13;
constexpr int PadRight = 14, StickX = 0, StickY = 1;

// The host events one poll round gives, as text ("down 38", "up 193", "tap 17 30", "settings",
// "bind-pad 0"); typed characters are the name entry's business and left out.
std::string Polled() {
    static const char* const Names[] = {
        "",      "down", "up", "tap",      "",         "",
        "pause", "",     "",   "settings", "bind-key", "bind-pad"};  // by HostEventType
    std::string out;
    HostEvent e;
    while (HostPollEvent(&e)) {
        if (!*Names[e.type]) continue;
        out += std::string(" ") + Names[e.type];
        if (e.type == HostEventPenDown)
            out += " " + std::to_string(e.x) + " " + std::to_string(e.y);
        else if (e.type != HostEventSettings)
            out += " " + std::to_string(e.key);
    }
    return out;
}

}  // namespace

// A 240 x 320 window at scale 1 on SDL's invisible display.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        HostUse(SdlBackend());
        ASSERT_TRUE(HostOpen(HostConfig{DisplayRgb565, 1, false, true}));
        Polled();
    }
    void TearDown() override {
        HostClose();
        HostUse(HeadlessBackend());
    }
};

TEST_F(SdlInput, KeysPressTheirButtons) {
    const struct {
        int usb;
        bool alt;
        const char* events;
    } keys[] = {
        {UsbSpace, false, " down 193 up 193"},
        {UsbEnter, false, " down 193 up 193"},
        {UsbUp, false, " down 38 up 38"},
        {UsbLeft, false, " down 37 up 37"},
        {UsbEnter, true, ""},  // Alt+Enter switches fullscreen
        {UsbX, false, ""},
    };
    for (const auto& k : keys) {
        SdlInjectKey(k.usb, true, k.alt);
        SdlInjectKey(k.usb, false, k.alt);
        EXPECT_EQ(Polled(), k.events) << "USB key " << k.usb << (k.alt ? " with Alt" : "");
    }
}

TEST_F(SdlInput, PadDpadStickAndSouthButtonPressTheirButtons) {
    const int pad = SdlInjectPad();
    ASSERT_GE(pad, 0);
    Polled();
    const struct {
        int button;
        const char* events;
    } buttons[] = {
        {PadUp, " down 38 up 38"},    {PadDown, " down 40 up 40"},    {PadLeft, " down 37 up 37"},
        {PadRight, " down 39 up 39"}, {PadSouth, " down 193 up 193"},
    };
    for (const auto& b : buttons) {
        SdlInjectPadButton(pad, b.button, true);
        SdlInjectPadButton(pad, b.button, false);
        EXPECT_EQ(Polled(), b.events) << "pad button " << b.button;
    }
    const struct {
        int axis;
        int16_t value;
        const char* events;
    } stick[] = {
        {StickX, -20000, " down 37"},
        {StickX, 0, " up 37"},
        {StickY, 20000, " down 40"},
        {StickY, 0, " up 40"},
    };
    for (const auto& s : stick) {
        SdlInjectPadAxis(pad, s.axis, s.value);
        EXPECT_EQ(Polled(), s.events) << "stick axis " << s.axis << " at " << s.value;
    }
}

// The player's bindings take effect at once; while the settings wait for a binding, the keys and
// pad buttons come as they are; gamepads switched off press nothing.
TEST_F(SdlInput, BindingsTakeEffectAtOnceAndCaptureGivesWhatIsPressed) {
    const int pad = SdlInjectPad();
    HostConfig config = {DisplayRgb565, 1, false, true};
    config.keys[0][0] = UsbW;  // up
    config.pads[4] = PadEast;  // A
    ASSERT_TRUE(HostConfigure(config));
    Polled();
    const struct {
        bool capture;
        bool pad;
        int code;  // key, or SDL's pad button
        const char* events;
    } presses[] = {
        {false, false, UsbW, " down 38 up 38"},     {false, false, UsbUp, ""},
        {false, false, UsbF1, " settings"},         {false, false, UsbEscape, " pause 27"},
        {false, true, PadEast, " down 193 up 193"}, {false, true, PadSouth, ""},
        {false, true, PadBack, " settings"},        {true, false, UsbW, " bind-key 26"},
        {true, true, PadSouth, " bind-pad 0"},      {true, true, PadBack, " bind-pad 8"},
    };
    for (const auto& p : presses) {
        HostCapture(p.capture);
        if (p.pad) SdlInjectPadButton(pad, p.code, true), SdlInjectPadButton(pad, p.code, false);
        if (!p.pad) SdlInjectKey(p.code, true, false), SdlInjectKey(p.code, false, false);
        EXPECT_EQ(Polled(), p.events) << (p.capture ? "captured " : "") << p.code;
    }
    HostCapture(false);
    config.gamepad = false;
    HostConfigure(config);
    SdlInjectPadButton(pad, PadEast, true);
    EXPECT_EQ(Polled(), "");
}

// The window widened to 340: the picture keeps its size in the middle, black bars 50 wide beside
// it.
TEST_F(SdlInput, MouseAndTouchTapThePictureOnceAndTheBarsNever) {
    SdlInjectWindowSize(340, 320);
    Polled();
    SdlInjectClick(67, 30, false);
    EXPECT_EQ(Polled(), " tap 17 30");
    SdlInjectClick(20, 30, false);
    EXPECT_EQ(Polled(), "") << "a click on the left bar";
    SdlInjectTouch(67.5f / 340, 30.5f / 320);
    SdlInjectClick(67, 30, true);
    EXPECT_EQ(Polled(), " tap 17 30") << "a touch, and the mouse press SDL makes of it";
}

TEST_F(SdlInput, FocusLossReleasesHeldButtonsAndKeepsRealReleases) {
    SdlInjectKey(UsbLeft, true, false);
    SdlInjectKey(UsbLeft, false, false);
    SdlInjectFocusLoss();
    EXPECT_EQ(Polled(), " down 37 up 37") << "released just before the window lost focus";
    SdlInjectKey(UsbUp, true, false);
    SdlInjectFocusLoss();
    EXPECT_EQ(Polled(), " down 38 up 38") << "held while the window lost focus";
}

// F12's plain picture of a frame on the usual panel is the very PNG --screenshot writes of it.
TEST_F(SdlInput, F12SavesWhatTheScreenshotOptionSaves) {
    TestFolder home("f12");
    fs::create_directory(home.path / "Pictures");
    setenv("HOME", home.path.c_str(), 1);
    std::vector<uint16_t> frame(240 * 320);
    std::iota(frame.begin(), frame.end(), 0);                 // every colour
    memcpy(HostBeginDraw(), frame.data(), frame.size() * 2);  // the panel's plain rows
    HostEndDraw();
    SdlInjectKey(UsbF12, true, false);
    Polled();
    HostWritePng((home.path / "option.png").c_str(), frame.data(), 240, 320);
    const fs::directory_iterator shot(home.path / "Pictures");
    ASSERT_NE(shot, fs::directory_iterator());
    EXPECT_EQ(ReadFile(shot->path()), ReadFile(home.path / "option.png"));
}
