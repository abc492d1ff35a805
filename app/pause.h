// Pause: while the player looks away no frame runs, and the window shows the last one dimmed.
#pragma once

#include "platform/host.h"

void AllowPause(bool allowed);  // windowed runs may pause once started; headless runs never do
bool PauseAllowed();
bool GamePaused();
void PauseGame();         // holds the music and shows the dimmed picture with "PAUSED"
void HoldGame();          // no frame runs, the music plays on and nothing is shown (the settings)
void EndPause();          // the music goes on, the game's picture is back, the frame gate afresh
void ShowPauseOverlay();  // draws the paused picture again (the speaker corner changed)

// Shows what draw paints into the back buffer's place as an overlay; the back buffer is put back,
// so nothing of it stays in the game's picture.
void ShowOverlay(void (*draw)());

// What a key or a tap does on the paused picture (the speaker corner aside).
enum PauseChoice {
    PauseChoiceNone,      // nothing but the highlight moved
    PauseChoiceGoOn,      // the game goes on
    PauseChoiceSettings,  // the settings open
};
PauseChoice PauseChoose(const HostEvent& event);
