// Taking part in the world table (--scores-server): the session's seed and ticket come from the
// server, a run whose name was entered goes to it in the background, runs it did not answer are
// kept and sent again at the next start, and its answer shows for a while (the window's title or
// the page's strip, and stderr). Without a server nothing here asks anything or writes any file.
#pragma once

#include <cstdint>

bool TakingPart();  // a server is set, the run is no replay, and this build can reach one

// At start-up, once a put-away run is found and before the recording starts: the runs kept are
// sent again, and the session's seed and ticket are asked for (2 s at most) unless --ticket names
// them or a put-away run brings its own; the session's recording begins.
void StartWorldTable();

// After each frame: a name entered sends the run, answers are taken and told, the daily run is
// started for the player, and a new session begins on a new seed when one is due.
void WorldTableAfterFrame(int8_t screenBefore);

// At the end: a headless run waits (30 s at most) for its runs' answers; false when one was
// refused or went unanswered (the program's exit code then says so).
bool FinishWorldTable();
int SendRecordingFile();  // --send FILE: sends it, waits for the answer; the exit code
void AskDailyRun();       // the day's run, started at the main menu once its seed has come
