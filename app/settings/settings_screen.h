// The settings screen: an overlay like the pause's, one item a row, worked with taps, the d-pad and
// A, the keyboard and a pad; opened from the pause or by F1 (a pad's Back) on every screen. It runs
// no game frame and leaves nothing in the game's picture; only its sound switch reaches the game,
// as the speaker corner's mute does.
#pragma once

#include "platform/host.h"

bool SettingsOpen();
// Opens the screen over the paused picture (fromPause) or over the game, which it holds; with the
// pad's highlight shown, for a player on keys or a pad.
void OpenSettings(bool fromPause, bool highlighted);
void CloseSettings();  // back to the paused picture, or the game goes on

// An event while the screen is open: true when it is taken; false passes it on to the game: the
// window closed, or a mute (*event becomes one) from the sound switch or the speaker corner.
bool SettingsTakeEvent(HostEvent* event);
void SettingsSoundSwitched();  // the mute reached the game: it is kept and shown
