// Unsent runs: runs for the world table that it has not answered yet, each in a file of its own
// beside the score file ("Mpending01.rec" .. "Mpending20.rec", the names the files have always
// had), saved safely before it is sent and removed once the server has answered for good, so a run
// the server never heard of is sent again at the next start. The last 20 are kept: a 21st takes
// the place of the oldest.
#pragma once

#include <cstddef>
#include <string>

constexpr int UnsentRunSlots = 20;  // runs kept at most

std::string UnsentRunName(int slot);  // the file's name for slot 0 .. 19: "Mpending01.rec" ..

// Keeps a run: where it goes, its ticket, its recording. The slot it is kept in, or -1 when it
// could not be saved (told on stderr).
int SaveUnsentRun(const char* server, const char* ticket, const char* text, size_t size);

// The run kept in slot; false when there is none (a damaged file is told and removed).
bool ReadUnsentRun(int slot, std::string* server, std::string* ticket, std::string* text);

// The server has answered for good: the run leaves slot, unless a later run has taken its place.
void ForgetUnsentRun(int slot, const char* ticket);

// A kept run's file as read (its bytes in *text): true, the recording left in *text, its server
// and ticket out of its head; false, *text untouched, when it is no kept run's file.
bool UnsentRunText(std::string* text, std::string* server, std::string* ticket);
