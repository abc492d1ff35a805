// Taking part in the world table (--scores-server): the session's seed and ticket come from the
// server, a run whose name was entered goes to it in the background, runs it did not answer are
// kept and sent again at the next start, and its answer shows for a while (the window's title or
// the page's strip, and stderr). Without a server nothing here asks anything or writes any file.
#pragma once

#include <cstdint>
#include <string>

bool TakingPart();  // a server is set, the run is no replay, and this build can reach one

// At start-up, once a put-away run is found and before the start's seed is decided: the runs kept
// are sent again.
void StartWorldTable();
// The world table's seed for the start (the day's, or a fresh one), asked for and waited on; false
// when none came (the player is told), the game takes no part or a put-away run is taken up
// (it brings its own session). Asked for 2 s at most.
bool AskTableSeed(bool daily, uint32_t* seed, std::string* ticket);
// The session of the start's seed recorded, to be sent when it ends; own: the player's --seed,
// which the table does not rank.
void RecordTableSession(uint32_t seed, const std::string& ticket, bool own);

// After each frame: a name entered sends the run, answers are taken and told, the daily run is
// started for the player, and a new session begins on a new seed when one is due.
void WorldTableAfterFrame(int8_t screenBefore);

// At the end: a headless run waits (30 s at most) for its runs' answers; false when one was
// refused or went unanswered (the program's exit code then says so).
bool FinishWorldTable();
// The run kept in slot sent again under name (typed anew on its name entry, kept so in place of
// the old); false, with *why in a few words, when it cannot be. The name prompt's way to send.
bool SendKeptRunAs(int slot, const char* name, std::string* why);
int SendRecordingFile();  // --send FILE: sends it, waits for the answer; the exit code
void AskDailyRun();       // the day's run, started at the main menu once its seed has come
