// The session: the runs played from one seed, from the menu the game starts on. While the game
// takes part in the world table the session is recorded in memory, in the game's own recording
// format, so that a run whose name was entered can be sent whole, from its seed; a suspended run
// takes the recording along, and a new session may begin on a new seed at the main menu.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/keeping/script.h"

// The generator seeded, a new game set up (its first level's random numbers drawn) with the maze
// cleared again, and the main menu shown, the sound on unless --mute: how every session starts.
void StartSession(uint32_t seed);

// The recording begins: its header, the ticket (none: "") and the table the session starts with;
// events from the pump after this frame on count as its frame 0. server is where it goes.
void RecordSession(uint32_t seed, const char* ticket, const char* server);
void RecordSessionEvent(const ScriptEvent& event);  // one delivered event (quits are left out)
bool SessionRecorded();                             // a recording is under way
const char* SessionText(size_t* size);  // the recording so far; nullptr once it outgrew its room
const char* SessionTicket();            // its ticket; "" when the session is not ranked
const char* SessionServer();            // the server it goes to
bool SessionSpent();                    // its ticket went with a run already
void SpendSession();                    // ... as it does now

// A new session on seed, at a frame's end on the main menu with no input waiting: the game as a
// start leaves it (the sound as it was), the directions held written as start-up events. Then
// RecordSession, as at a start.
void RestartSession(uint32_t seed);

// Room for the suspend file's part: the recording, its header lines and the keys let go.
constexpr size_t SessionPartMax = RecordingSentMax + 2048;

// The suspend file's part: the session's recording, with the directions held let go (a taken-up
// run holds none). Its size, 0 when there is none or it does not fit room.
size_t PackSession(uint8_t* out, size_t room);
// A taken-up run's part: the recording goes on from it; false (told) when it is no such part.
bool TakeUpSession(const uint8_t* bytes, size_t size);
