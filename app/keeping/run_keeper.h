// Keeping the run: its suspend file written as the run goes on, so that a crash, a power cut or a
// killed game loses little, and forgotten once the run ends.
#pragma once

#include <string>

#include "app/frame_timer.h"

// 30 s of play between two put-aways (968 frames)
constexpr uint32_t KeepEveryFrames = (30000 + FrameStepMs - 1) / FrameStepMs;

// Runs are kept in path from now on ("" keeps none); onDisk when it holds the run just taken up.
void KeepRunsIn(const std::string& path, bool onDisk);

// Before a frame: a screen that may save the score table waits until the run is on the disk, so
// that no older run there could enter the same score again.
void SettleRunBeforeFrame();

// After a frame: the run put away when a level starts or ends, the name entry opens, the name
// changes, the game pauses or KeepEveryFrames passed since the last time; the file forgotten once
// the run has ended. The writing goes on beside the frames that follow.
void KeepRunAfterFrame();

// The run in progress put away now, on the disk when this returns (the host may be dropped).
void PutRunAwayNow();

void StopKeeping();  // waits for the last writing, then ends the writer
