// The player's settings as the settings screen shows them: the items each host offers, their
// values, and every change applied at once (sound, the host's picture and controls) and kept in
// the settings file, where only the lines of what changed are rewritten.
#include "app/settings/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/settings/config.h"
#include "app/settings/options.h"
#include "core/globals.h"
#include "core/sound.h"
#include "platform/bindings.h"
#include "platform/panel.h"

LaunchOptions Settings;  // the options the run began with, then each change the player made

bool SmoothMotion() { return Settings.motion == MotionSmooth; }

// Which hosts show an item.
enum ItemOffer : int8_t { OfferEvery, OfferPicture, OfferTouch };

// What the settings screen knows of an item.
struct ItemRow {
    const char* label;    // the row's name of it
    ItemOffer offer;      // which hosts show it
    const char* setting;  // the settings file's name of what it changes (a binding's keys)
};
static const ItemRow Rows[SettingsItemCount] = {
    {"SOUND", OfferEvery, "mute"},
    {"MUSIC VOLUME", OfferEvery, "music-volume"},
    {"BARK", OfferEvery, "bark"},
    {"MOTION", OfferEvery, "motion"},
    {"RACE GHOST", OfferEvery, "ghost"},
    {"RACE SPLITS", OfferEvery, "splits"},
    {"KEY CODE", OfferEvery, nullptr},
    {"WINDOW SCALE", OfferPicture, "scale"},
    {"FULLSCREEN", OfferPicture, "fullscreen"},
    {"PANEL", OfferPicture, "display"},
    {"RENDERER", OfferPicture, "renderer"},
    {"UP", OfferEvery, "key-up"},
    {"DOWN", OfferEvery, "key-down"},
    {"LEFT", OfferEvery, "key-left"},
    {"RIGHT", OfferEvery, "key-right"},
    {"A", OfferEvery, "key-a"},
    {"PAUSE", OfferEvery, "key-pause"},
    {"GAMEPAD", OfferEvery, "gamepad"},
    {"DEFAULT CONTROLS", OfferEvery, nullptr},
    {"D-PAD SIDE", OfferTouch, "touch-side"},
    {"BUTTON SIZE", OfferTouch, "touch-size"},
    {"TOUCH BUTTONS", OfferTouch, "touch-buttons"},
};
// The settings of the bindings' pad buttons, in key list order.
static const char* const PadSettings[HostBoundButtons] = {"pad-up",    "pad-down", "pad-left",
                                                          "pad-right", "pad-a",    "pad-pause"};
static const char* const MotionNames[] = {"SMOOTH", "CLASSIC"};       // MotionMode order
static const char* const SizeNames[] = {"SMALL", "MEDIUM", "LARGE"};  // HostTouchSize order
constexpr int RendererCount = RendererAuto + 1;                       // software .. auto

static int BoundOf(SettingsItem item) { return item - ItemBindUp; }
static SettingsItem BindingItem(int bound) { return SettingsItem(ItemBindUp + bound); }
bool ItemBinds(SettingsItem item) { return item >= ItemBindUp && item <= ItemBindPause; }
const char* ItemLabel(SettingsItem item) { return Rows[item].label; }

int OfferedItems(SettingsItem items[SettingsItemCount]) {
    HostOffers offers = HostOffersNow();
    int n = 0;
    for (int i = 0; i < SettingsItemCount; i++) {
        ItemOffer offer = Rows[i].offer;
        if (offer == OfferEvery || (offer == OfferPicture && offers.picture) ||
            (offer == OfferTouch && offers.touch))
            items[n++] = SettingsItem(i);
    }
    return n;
}

void TakeWindowState() {
    HostOffers offers = HostOffersNow();
    if (offers.picture) Settings.host.fullscreen = offers.fullscreen;
}

static const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// A name as the rows show it: in capitals.
static void Capitals(const char* name, char* text, size_t size) {
    snprintf(text, size, "%s", name);
    for (char* c = text; *c; c++) *c = char(toupper(uint8_t(*c)));
}

// A binding's first key, and how many more it has ("Space+3"), cut to fit size.
static void KeysValue(int bound, char* text, size_t size) {
    int16_t keys[HostKeysPerButton];
    int n = BoundKeys(Settings.host, bound, keys);
    char more[12] = "";
    if (n > 1) snprintf(more, sizeof more, "+%d", n - 1);
    int room = std::max(0, int(size) - 1 - int(strlen(more)));
    snprintf(text, size, "%.*s%s", room, n ? InputName(false, keys[0]) : "", more);
}

void ItemValue(SettingsItem item, char* text, size_t size) {
    const HostConfig& h = Settings.host;
    const char* word = "";
    switch (item) {
        case ItemSound: word = OnOff(G.SoundOn == 1); break;
        case ItemMusicVolume: snprintf(text, size, "%d%%", Settings.musicVolume * 10); return;
        case ItemBark: word = OnOff(Settings.bark); break;
        case ItemMotion: word = MotionNames[Settings.motion]; break;
        case ItemGhost:
            if (!Settings.ghostShown) return void(snprintf(text, size, "OFF"));
            return void(snprintf(text, size, "%d%%", Settings.ghostOpacity));
        case ItemSplits: word = OnOff(Settings.splitsShown); break;
        case ItemKeyCode: word = "SHOW"; break;
        case ItemScale:
            if (h.scale) return void(snprintf(text, size, "%dX", h.scale));
            word = "AUTO";
            break;
        case ItemFullscreen: word = OnOff(h.fullscreen && !h.windowed); break;
        case ItemPanel: return Capitals(PanelModeName(h.display), text, size);
        case ItemRenderer: return Capitals(HostRendererName(h.renderer), text, size);
        case ItemGamepad: word = OnOff(h.gamepad); break;
        case ItemTouchSide: word = h.touchRight ? "RIGHT" : "LEFT"; break;
        case ItemTouchSize: word = SizeNames[h.touchSize]; break;
        case ItemTouchShown: word = h.touchShown ? "SHOWN" : "HIDDEN"; break;
        default:
            if (ItemBinds(item)) return KeysValue(BoundOf(item), text, size);
    }
    snprintf(text, size, "%s", word);
}

void ItemPadValue(SettingsItem item, char* text, size_t size) {
    const char* name = ItemBinds(item) ? HostPadName(BoundPad(Settings.host, BoundOf(item))) : "";
    snprintf(text, size, "%s", name ? name : "");
}

// The named settings kept in the settings file.
static void Keep(const char* const* names, int count) {
    SaveSettingsFile(Settings.configFile, names, count, Settings);
}

void NoteSoundSwitched() {
    Settings.mute = G.SoundOn != 1;
    Keep(&Rows[ItemSound].setting, 1);
}

// value stepped among count values: a range stops at its ends under the d-pad; A goes round.
static int Stepped(int value, int count, ItemStep step, bool range) {
    if (step == StepRound) return (value + 1) % count;
    if (range) return std::clamp(value + step, 0, count - 1);
    return (value + step + count) % count;
}

// The largest window scale the host offers; all of them when it cannot tell.
static int LargestScale() {
    int largest = HostOffersNow().largestScale;
    return largest > 0 ? largest : HostScaleMax;
}

// The usual keys and pad buttons of every button and of the pause, gamepads on.
static ItemChange DefaultControls() {
    HostConfig& h = Settings.host;
    memset(h.keys, 0, sizeof h.keys);
    std::fill(std::begin(h.pads), std::end(h.pads), int8_t(-1));
    h.gamepad = true;
    HostConfigure(h);
    const char* names[2 * HostBoundButtons + 1] = {Rows[ItemGamepad].setting};
    for (int bound = 0; bound < HostBoundButtons; bound++) {
        names[1 + 2 * bound] = Rows[BindingItem(bound)].setting;
        names[2 + 2 * bound] = PadSettings[bound];
    }
    Keep(names, int(std::size(names)));
    return ChangeMade;
}

// A race's ghost: A or a tap shows it or not; left and right show it, its opacity a tenth less or
// more.
static ItemChange ChangeGhost(ItemStep step) {
    static const char* const names[] = {"ghost", "ghost-opacity"};
    if (step == StepRound) {
        Settings.ghostShown = !Settings.ghostShown;
    } else {
        Settings.ghostOpacity =
            std::clamp(Settings.ghostOpacity + 10 * step, GhostOpacityLeast, 100);
        Settings.ghostShown = true;
    }
    Keep(names, 2);
    return ChangeMade;
}

// Sound and motion: the game's own, applied here.
static ItemChange ChangeGameItem(SettingsItem item, ItemStep step) {
    if (item == ItemMusicVolume) {
        Settings.musicVolume = Stepped(Settings.musicVolume, MusicLevels + 1, step, true);
        SetMusicLevel(Settings.musicVolume);
    } else if (item == ItemSplits) {
        Settings.splitsShown = !Settings.splitsShown;
    } else if (item == ItemBark) {
        Settings.bark = !Settings.bark;
        SetBarkOn(Settings.bark);
        Bark();  // heard at once, as it sounds from now on
    } else {
        Settings.motion = MotionMode(1 - Settings.motion);
    }
    Keep(&Rows[item].setting, 1);
    return ChangeMade;
}

ItemChange ChangeItem(SettingsItem item, ItemStep step) {
    HostConfig& h = Settings.host;
    const HostConfig before = h;
    switch (item) {
        case ItemSound: return ChangeMute;
        case ItemMusicVolume:
        case ItemBark:
        case ItemMotion:
        case ItemSplits: return ChangeGameItem(item, step);
        case ItemGhost: return ChangeGhost(step);
        case ItemKeyCode: return step == StepRound ? ChangeKeyCode : ChangeNothing;
        case ItemScale: h.scale = Stepped(h.scale, LargestScale() + 1, step, true); break;
        case ItemFullscreen:
            h.fullscreen = !(h.fullscreen && !h.windowed);
            h.windowed = false;  // asked for here: the command line's --windowed gives way
            break;
        case ItemPanel:
            h.display = HostDisplayMode(Stepped(h.display, PanelModes, step, false));
            break;
        case ItemRenderer:
            h.renderer = HostRenderer(Stepped(h.renderer, RendererCount, step, false));
            break;
        case ItemGamepad: h.gamepad = !h.gamepad; break;
        case ItemDefaultControls: return step == StepRound ? DefaultControls() : ChangeNothing;
        case ItemTouchSide: h.touchRight = !h.touchRight; break;
        case ItemTouchSize: h.touchSize = HostTouchSize(Stepped(h.touchSize, 3, step, true)); break;
        case ItemTouchShown: h.touchShown = !h.touchShown; break;
        default: return ItemBinds(item) && step == StepRound ? ChangeBind : ChangeNothing;
    }
    if (!HostConfigure(h)) {  // told by the host; what it kept stands
        h = before;
        HostConfigure(h);
        return ChangeNothing;
    }
    Keep(&Rows[item].setting, 1);
    return h.display != before.display ? ChangePanel : ChangeMade;
}

const char* InputName(bool pad, int code) {
    if (pad) return HostPadName(code);
    return code > 0 && code <= INT16_MAX ? HostKeyName(int16_t(code)) : nullptr;
}

// The other button (or the pause) that has key, or -1.
static int KeyOwner(int bound, int key) {
    for (int other = 0; other < HostBoundButtons; other++) {
        int16_t keys[HostKeysPerButton];
        int n = other == bound ? 0 : BoundKeys(Settings.host, other, keys);
        if (std::find(keys, keys + n, key) != keys + n) return other;
    }
    return -1;
}

// The other button (or the pause) that has the pad button, or -1.
static int PadOwner(int bound, int pad) {
    for (int other = 0; other < HostBoundButtons; other++)
        if (other != bound && BoundPad(Settings.host, other) == pad) return other;
    return -1;
}

BindOutcome BindPressed(SettingsItem item, bool pad, int code, SettingsItem* owner) {
    if (!pad && code == UsageEscape) return BindCancelled;
    if (!InputName(pad, code) || (!pad && code == UsageF1)) return BindRefused;
    int other = pad ? PadOwner(BoundOf(item), code) : KeyOwner(BoundOf(item), code);
    if (other >= 0) {
        *owner = BindingItem(other);
        return BindTaken;
    }
    BindAnyway(item, pad, code);
    return BindMade;
}

// key leaves the other button's keys; one left with none takes the old keys of bound.
static void MoveKey(int bound, int other, int key) {
    int16_t keys[HostKeysPerButton];
    int n = BoundKeys(Settings.host, other, keys);
    n = int(std::remove(keys, keys + n, key) - keys);
    if (n == 0)
        n = int(std::remove(keys, keys + BoundKeys(Settings.host, bound, keys), key) - keys);
    if (n == 0) return;  // nothing to give it instead: it keeps the key too
    std::fill(std::begin(Settings.host.keys[other]), std::end(Settings.host.keys[other]), 0);
    std::copy(keys, keys + n, Settings.host.keys[other]);
}

// The settings file's name of a binding's keys, or of its pad button.
static const char* BindingSetting(int bound, bool pad) {
    return pad ? PadSettings[bound] : Rows[BindingItem(bound)].setting;
}

void BindAnyway(SettingsItem item, bool pad, int code) {
    HostConfig& h = Settings.host;
    int bound = BoundOf(item);
    int other = pad ? PadOwner(bound, code) : KeyOwner(bound, code);
    if (pad && other >= 0) h.pads[other] = int8_t(BoundPad(h, bound));  // the two swap
    if (!pad && other >= 0) MoveKey(bound, other, code);
    if (pad) h.pads[bound] = int8_t(code);
    if (!pad) std::fill(std::begin(h.keys[bound]), std::end(h.keys[bound]), 0);
    if (!pad) h.keys[bound][0] = int16_t(code);
    HostConfigure(h);
    const char* names[2] = {BindingSetting(bound, pad),
                            other < 0 ? "" : BindingSetting(other, pad)};
    Keep(names, other < 0 ? 1 : 2);
}
