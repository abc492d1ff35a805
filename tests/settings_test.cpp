// The settings screen's items: each change is the setting it names and the settings file holds
// it at the next start, with the player's own lines kept; bindings taken twice ask and move.
#include <sys/stat.h>

#include "app/input_events.h"
#include "app/settings/config.h"
#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "app/settings/settings_screen.h"
#include "app/table/player_key.h"
#include "app/table/transfer_code.h"
#include "core/globals.h"
#include "platform/host.h"
#include "tests/test_support.h"

namespace {

constexpr int UsbW = 26, UsbSpace = 44, UsbEscape = 41, UsbF1 = 58;  // keys by their USB usage ids
constexpr int PadSouth = 0, PadEast = 1;  // pad buttons by their standard numbers

// The setting name as a fresh start reads it from the file.
std::string AtNextStart(const std::string& file, const char* name) {
    LaunchOptions next;
    testing::internal::CaptureStderr();  // the player's own line the game does not know
    LoadConfigFile(file, true, &next);
    testing::internal::GetCapturedStderr();
    return SettingValue(name, next);
}

}  // namespace

// One change after another on a file of the player's: each is applied and read back at the next
// start; a key or pad button another binding has is asked about, then moves (the other keeps its
// other keys, or takes the old ones; pad buttons swap). The player's lines stay as they were.
TEST(Settings, EachItemIsKeptInTheFileWithThePlayersOwnLines) {
    const TestFolder t("settings");
    const std::string file = (t.path / "murko.conf").string();
    t.Write("murko.conf", "# mine\nscale = 3   # laptop\r\nmystery = 1\nmotion=");
    HostUse(HeadlessBackend());
    Settings = LaunchOptions{};
    Settings.configFile = file;
    G.SoundOn = 1;
    const struct {
        SettingsItem item;
        ItemStep step;
        const char* setting;
        const char* value;
    } changes[] = {
        {ItemSound, StepRound, "mute", "yes"},
        {ItemMusicVolume, StepBack, "music-volume", "9"},
        {ItemMusicVolume, StepRound, "music-volume", "10"},
        {ItemBark, StepOn, "bark", "no"},
        {ItemMotion, StepRound, "motion", "classic"},
        {ItemGhost, StepBack, "ghost-opacity", "40"},
        {ItemSplits, StepRound, "splits", "no"},
        {ItemScale, StepBack, "scale", "2"},
        {ItemFullscreen, StepRound, "fullscreen", "yes"},
        {ItemPanel, StepBack, "display", "gray4"},
        {ItemRenderer, StepBack, "renderer", "opengles2"},
        {ItemGamepad, StepRound, "gamepad", "no"},
        {ItemTouchSide, StepRound, "touch-side", "right"},
        {ItemTouchSize, StepOn, "touch-size", "large"},
        {ItemTouchShown, StepRound, "touch-buttons", "no"},
    };
    Settings.host.scale = 3;
    for (const auto& c : changes) {
        const ItemChange made = ChangeItem(c.item, c.step);
        if (made == ChangeMute) G.SoundOn = 0, NoteSoundSwitched();
        ASSERT_NE(made, ChangeNothing) << c.setting;
        EXPECT_EQ(AtNextStart(file, c.setting), c.value) << c.setting;
    }
    const struct {
        SettingsItem item;
        bool pad;
        int code;
        BindOutcome outcome;
        SettingsItem owner;  // asked about, for BindTaken
        const char* setting;
        const char* value;
    } binds[] = {
        {ItemBindUp, false, UsbW, BindMade, ItemBindUp, "key-up", "W"},
        {ItemBindUp, false, UsbF1, BindRefused, ItemBindUp, "key-up", "W"},
        {ItemBindUp, false, UsbEscape, BindCancelled, ItemBindUp, "key-up", "W"},
        {ItemBindDown, false, UsbSpace, BindTaken, ItemBindA, "key-a", "Return, Z, Left Ctrl"},
        {ItemBindPause, false, UsbW, BindTaken, ItemBindUp, "key-up", "P"},
        {ItemBindA, true, PadEast, BindMade, ItemBindA, "pad-a", "Pad East"},
        {ItemBindPause, true, PadEast, BindTaken, ItemBindA, "pad-a", "Pad Start"},
        {ItemBindUp, true, PadSouth, BindMade, ItemBindUp, "pad-up", "Pad South"},
    };
    for (const auto& b : binds) {
        SettingsItem owner = ItemBindUp;
        EXPECT_EQ(BindPressed(b.item, b.pad, b.code, &owner), b.outcome) << b.setting;
        if (b.outcome == BindTaken) {
            EXPECT_EQ(owner, b.owner) << b.setting;
            BindAnyway(b.item, b.pad, b.code);
        }
        EXPECT_EQ(AtNextStart(file, b.setting), b.value) << b.setting << " " << b.code;
    }
    EXPECT_EQ(AtNextStart(file, "key-down"), "Space");
    EXPECT_EQ(AtNextStart(file, "key-pause"), "W");
    EXPECT_EQ(ChangeItem(ItemDefaultControls, StepRound), ChangeMade);
    EXPECT_EQ(t["murko.conf"],
              "# mine\nscale = 2   # laptop\r\nmystery = 1\nmotion= classic\nmute = yes\n"
              "music-volume = 10\nbark = no\nghost = yes\nghost-opacity = 40\nsplits = no\n"
              "fullscreen = yes\ndisplay = gray4\n"
              "renderer = opengles2\ngamepad = yes\ntouch-side = right\ntouch-size = large\n"
              "touch-buttons = no\nkey-up = Up\nkey-down = Down\nkey-a = Space, Return, Z, "
              "Left Ctrl\nkey-pause = P\npad-a = Pad South\npad-pause = Pad Start\n"
              "pad-up = Pad Up\npad-down = Pad Down\nkey-left = Left\npad-left = Pad Left\n"
              "key-right = Right\npad-right = Pad Right\n");
}

// A file that cannot be kept whole is left alone, and said so; a link of the player's stays a link.
TEST(Settings, AFileThatCannotBeKeptWholeIsLeftAlone) {
    const TestFolder t("settings-safe");
    t.Write("long.conf", std::string(70000, '#'));
    t.Write("target.conf", "bark = yes\n");
    fs::create_symlink(t.path / "target.conf", t.path / "link.conf");
    mkfifo((t.path / "fifo.conf").c_str(), 0600);
    Settings = LaunchOptions{};
    Settings.bark = false;
    const char* bark = "bark";
    const struct {
        const char* file;
        bool saved;
    } files[] = {{"long.conf", false}, {"fifo.conf", false}, {"link.conf", true}};
    for (const auto& f : files) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveSettingsFile((t.path / f.file).string(), &bark, 1, Settings), f.saved);
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), f.saved) << f.file;
    }
    EXPECT_EQ(t["long.conf"], std::string(70000, '#'));
    EXPECT_TRUE(fs::is_fifo(t.path / "fifo.conf"));
    EXPECT_TRUE(fs::is_symlink(t.path / "link.conf"));
    EXPECT_EQ(t["target.conf"], "bark = no\n");
}

// The key's transfer code typed on another game's settings screen makes that game's key the same;
// case, O for 0 and I or L for 1 do not matter; a code one digit wrong, or cut short, is refused
// and the key stays as it was.
TEST(Settings, TheKeysTransferCodeTypedMovesTheKey) {
    const TestFolder t("settings-code");
    HostUse(HeadlessBackend());
    LoadKeyList();
    G.ScoreFolder = t.path.string() + "/";
    unsigned char theirs[TransferSeedBytes], before[TransferSeedBytes], after[TransferSeedBytes];
    for (int i = 0; i < TransferSeedBytes; i++) theirs[i] = uint8_t(i * 37 + 11);
    char code[TransferShownChars + 1];
    TransferCodeOf(theirs, code);
    std::string loose = code, wrong = code;
    for (char& c : loose) c = c == '0' ? 'o' : c == '1' ? 'l' : char(tolower(c));
    wrong[7] = wrong[7] == 'A' ? 'B' : 'A';
    const struct {
        std::string typed;
        bool taken;
    } cases[] = {{wrong, false}, {loose.substr(0, 60), false}, {loose, true}};
    SettingsItem rows[SettingsItemCount];
    const int row = int(std::find(rows, rows + OfferedItems(rows), ItemKeyCode) - rows);
    for (const auto& c : cases) {
        ASSERT_TRUE(KeySeed(before));  // made on first use
        OpenSettings(false, true);
        std::vector<HostEvent> events(row, HostEvent{HostEventKeyDown, HostKeyDown, 0, 0});
        events.push_back({HostEventKeyDown, HostKeyA, 0, 0});
        for (char ch : c.typed + "\r") events.push_back({HostEventTyped, int16_t(ch), 0, 0});
        for (HostEvent& e : events) SettingsTakeEvent(&e);
        CloseSettings();
        ASSERT_TRUE(KeySeed(after));
        EXPECT_EQ(memcmp(after, c.taken ? theirs : before, TransferSeedBytes), 0) << c.typed;
    }
}
