// The player's settings as the settings screen shows them: the items the host offers, one a row,
// the value of each, and each change applied at once and kept in the settings file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/settings/launch_options.h"

// The settings as the player has them now: the options the run began with (the start copies them),
// then each change made on the settings screen, which the settings file keeps.
extern LaunchOptions Settings;
bool SmoothMotion();  // the window shows in-between pictures (motion = smooth), or game frames only

// The items, in the order of their rows.
enum SettingsItem : int8_t {
    ItemSound,
    ItemMusicVolume,
    ItemBark,
    ItemMotion,
    ItemGhost,
    ItemSplits,
    ItemKeyCode,
    ItemScale,
    ItemFullscreen,
    ItemPanel,
    ItemRenderer,
    ItemBindUp,
    ItemBindDown,
    ItemBindLeft,
    ItemBindRight,
    ItemBindA,
    ItemBindPause,
    ItemGamepad,
    ItemDefaultControls,
    ItemTouchSide,
    ItemTouchSize,
    ItemTouchShown,
    SettingsItemCount,
};

int OfferedItems(SettingsItem items[SettingsItemCount]);     // the host's items in order; how many
const char* ItemLabel(SettingsItem item);                    // the row's name of it
void ItemValue(SettingsItem item, char* text, size_t size);  // its value as shown; "" for none
void ItemPadValue(SettingsItem item, char* text, size_t size);  // a binding's pad button, else ""
bool ItemBinds(SettingsItem item);  // up .. A and the pause: bound by pressing a key or pad button
void TakeWindowState();  // fullscreen as the window is now (the player may have switched it)

// How an item is changed: the d-pad's left and right step back and on (stopping at the ends of
// a range), A or a tap goes round.
enum ItemStep { StepBack = -1, StepOn = 1, StepRound = 2 };

// What a change comes to.
enum ItemChange {
    ChangeNothing,  // the item takes no such step
    ChangeMade,     // applied and kept
    ChangePanel,    // applied and kept: the panel's layout changed with it
    ChangeMute,     // the sound switch: a mute event goes the speaker corner's way
    ChangeBind,     // a binding: the next key or pad button pressed is asked for
    ChangeKeyCode,  // the player's key: its transfer code is shown, and another taken
};
ItemChange ChangeItem(SettingsItem item, ItemStep step);

void NoteSoundSwitched();  // the mute event reached the game: the sound switch is kept

// What a key or pad button pressed for a binding comes to.
enum BindOutcome {
    BindMade,       // bound, applied and kept
    BindRefused,    // one a binding cannot take (the settings key, a key with no name): still asked
    BindCancelled,  // Esc
    BindTaken,      // another button (or the pause) has it: *owner names which, and the player is
                    // asked
};
BindOutcome BindPressed(SettingsItem item, bool pad, int code, SettingsItem* owner);
void BindAnyway(SettingsItem item, bool pad, int code);  // it leaves its owner, which keeps its
                                                         // others or takes item's old ones
const char* InputName(bool pad, int code);               // a key's or pad button's name
