// Input scripts and recordings: input events by frame, as text, read before the first frame.
//
// A script is one event a line:
//     F down KEY      F up KEY      F tap X Y      F type CODE      F quit      F mute
// KEY is up, down, left, right or a; X is 0..239 and Y 0..319; CODE is a key typed on the
// desktop keyboard: a character code 32..126, 8 Backspace or 13 Enter (core/typed_keys.h). Blank
// lines and '#' comments are allowed. "mute" is the speaker corner tapped while the game was
// paused, which flips the sound at once. F counts frames from 0: an event of frame F arrives in the
// message pump that follows frame F's present, so frame F + 1 is the first to see it. F = -1 is
// start-up: the event arrives before the first frame (a recording writes there what came in the
// start-up pumps). Frames never go down from one line to the next.
//
// A recording is a script that begins with the line "murko-recording 2" (version 1, the same
// without rules and score lines, is still read) and then, before its first event, a line
// "rules N" naming the version of the game's rules it was played by (1 when it is missing) and a
// line "seed N" giving the random seed of the run. After the seed line come up to ten lines
// "score SCORE HEX", the high-score table the run started with, best first: each entry's score and
// its 12 name bytes in hex, trailing zero bytes left out (at least one byte: "00" for an empty
// name); a replay starts from that table instead of the score file, so it reaches the name entry
// exactly when the run did. A run played for the world table has a line "ticket T" after its seed
// line: the ticket the server gave out with the seed, which sends it (murko --send FILE). A
// recording of a resumed run follows them with "resume DIGITS" lines:
// together, in base 64, the bytes of the suspend file it resumed (app/keeping/suspend.cpp), so that
// it replays from the same state.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/globals.h"
#include "core/rules.h"
#include "core/text_out.h"
#include "platform/host.h"
#include "platform/network.h"

constexpr int ScriptCapacity = 262144;        // events a script may hold
constexpr int ScriptLineMax = 255;            // characters a line may hold
constexpr long ScriptBytesMax = 32L << 20;    // bytes a script or recording may hold (32 MiB)
constexpr int32_t StartUpFrame = -1;          // frame number of events before the first frame
constexpr int ScriptMessageSize = 512;        // room for one error message
constexpr size_t RecordingSentMax = 1 << 20;  // the largest recording the world table takes
constexpr size_t ScriptResumeMax = 1 << 20;   // bytes the resume lines may carry
constexpr char RunEndedLine[] = "# the run ended after %u frames";  // a recording's last line

// One scripted event.
struct ScriptEvent {
    int32_t frame;       // frame after whose present the event arrives; -1 = start-up
    HostEventType type;  // key down, key up, pen-down, typed key, quit or mute
    int8_t button;       // KeyList index (KeyUp, KeyDown, KeyLeft, KeyRight, KeyA) of key events
    int16_t x, y;        // screen position of a pen-down
    int16_t character;   // code of a typed key (no default: the 3 MB event table stays zeroed BSS,
                         // not built at start-up)
};

// A script or recording as read: its events and what a recording's lines before them say. No
// field has a default (a few MB, zeroed BSS for the game's own): ClearScript makes one empty.
struct Script {
    ScriptEvent events[ScriptCapacity];       // in frame order
    int eventCount;                           // events in events
    bool hasSeed;                             // a recording was read: seed holds its seed
    uint32_t seed;                            // its seed line
    int rules;                                // the rules it was played by
    HighScoreEntry scores[HighScoreEntries];  // the table it started with, best first
    int scoreCount;                           // its entries; 0: the score file's table
    char ticket[NetTicketMax];                // its ticket line's ticket; "" for none
    uint8_t resume[ScriptResumeMax];          // the suspend file it resumes
    size_t resumeSize;                        // its bytes, 0 for none
    uint32_t endedAfter;                      // frames its last line says the run ran; 0 unsaid
};

extern Script LoadedScript;  // the game's script or recording (--input, --play, --send)

void ClearScript(
    Script* script);  // no events, no seed, this build's rules, no scores, ticket nor resume

// The frame of a script's last event; StartUpFrame when it has none.
int32_t LastEventFrame(const Script& script);

// The frames a replay runs to see a recording's last event (of frame last) take effect.
constexpr int64_t FramesToSee(int64_t last) { return last + 2; }

// Reads a script (recording = false) or a recording (recording = true) from f into *out,
// stopping at the first bad line. On failure *out is cleared, message holds one line
// "NAME:LINE: what is wrong" and the result is false. It keeps nothing of its own: reads into
// different scripts may run at once.
bool ReadScript(FILE* f, const char* name, bool recording, Script* out, char* message,
                int messageSize);

// As ReadScript, from the size bytes at text.
bool ReadScriptText(const char* text, size_t size, const char* name, bool recording, Script* out,
                    char* message, int messageSize);

// Opens and reads a script or recording file into *out; message as ReadScript (also when it
// cannot be opened).
bool LoadScriptFile(const char* path, bool recording, Script* out, char* message, int messageSize);

// The host event a scripted event stands for, with the key codes of KeyList.
HostEvent HostEventFromScript(const ScriptEvent& event);

// The scripted form of a host event taken in a pump (frame = the frame it follows, -1 at
// start-up). False for events a script cannot hold and that change nothing: keys of no
// KeyList button, B, C and Start, pen-downs off the screen and typed codes outside CODE's range.
bool ScriptEventFromHost(const HostEvent& event, int32_t frame, ScriptEvent* out);

void WriteRecordingHeader(TextOut* f, uint32_t seed);       // version, format notes, rules, seed
void WriteRecordingTicket(TextOut* f, const char* ticket);  // its line, if any
void WriteRecordingScores(TextOut* f, const HighScoreEntry* table, int count);  // the score lines
void WriteRecordingResume(TextOut* f, const uint8_t* bytes, size_t size);       // the resume lines
void WriteScriptEvent(TextOut* f, const ScriptEvent& event);                    // one event line
