// Racing a ghost (--race FILE or ID): another run's dog walks the player's maze as it walked its
// own, a picture over the game's frame, and the splits tell the player's frames against its own
// at every bone, every level's end and the end.
#pragma once

#include <cstdint>

#include "app/race/ghost_track.h"

// At start-up, before the run's seed is decided: the ghost's recording read (a file, or a run of
// the world table's server). A ghost refused is told, and the run goes on without one.
void PrepareRace();
const uint32_t* RaceSeed();         // the seed of the ghost read, for the run to play; null: none
void FitRaceToSeed(uint32_t seed);  // the seed decided: a ghost of another seed is refused, told
void MakeRaceTrack();               // once loaded, before the first frame: the ghost's track made
bool Racing();                      // a ghost's track is ready

// After each frame (FrameCount counted, before the present): the ghost's step to show over it and
// the splits of what the frame did.
void FollowRace();

// A split's words ("level 1, bone 3: 2.4 s ahead"): the player's event against the ghost's track
// (the ghost's same event, or that it never got there).
void SplitText(const RunEvent& mine, const GhostTrack& ghost, char* text, int room);
