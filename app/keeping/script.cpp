// Input scripts and recordings: the parser, the writer and the conversion to host events.
#include "app/keeping/script.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "core/files.h"
#include "core/globals.h"
#include "core/ticket.h"
#include "core/typed_keys.h"

Script LoadedScript;  // the game's script or recording, in zeroed BSS until read

static const char VersionWord[] = "murko-recording";  // first word of a recording
constexpr int RecordingVersion = 2;  // the recording format this build writes (and 1 it reads)

// Button names as scripts write them, with their KeyList index; a code is written by its first
// match.
static const struct {
    const char* name;  // as a script writes it
    int8_t button;     // KeyList index
} ButtonNames[] = {
    {"up", KeyUp}, {"down", KeyDown}, {"left", KeyLeft}, {"right", KeyRight}, {"a", KeyA},
};

static const char ButtonChoice[] = "expected up, down, left, right or a";  // said after a bad key

// Only the counts and header fields are reset, not the event or resume arrays. Every reader goes
// by eventCount and resumeSize, so bytes past them are never looked at. Rules start at this
// build's RulesVersion, so a plain script plays by the current rules.
void ClearScript(Script* script) {
    script->eventCount = 0;
    script->hasSeed = false;
    script->seed = 0;
    script->rules = RulesVersion;
    script->scoreCount = 0;
    script->ticket[0] = 0;
    script->resumeSize = 0;
    script->endedAfter = 0;
}

// Events are stored in frame order, because ParseEventLine refuses a frame lower than the one
// before it. So the last stored event also holds the highest frame.
int32_t LastEventFrame(const Script& script) {
    return script.eventCount ? script.events[script.eventCount - 1].frame : StartUpFrame;
}

// Strict decimal: an optional '-', digits only, inside low..high.
static bool ParseInteger(const char* text, long long low, long long high, long long* out) {
    const char* p = text;
    bool negative = *p == '-';
    if (negative) p++;
    if (!*p) return false;
    long long v = 0;
    for (; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // This runs after every digit, so v never exceeds about 10^11 and the multiply cannot
        // overflow long long. For example, "99999999999" stops at its eleventh digit.
        if (v > 10000000000LL) return false;  // far beyond every range asked for
    }
    if (negative) v = -v;
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

// Everything one line of text is worth while reading a file.
struct LineReader {
    Script* script;     // what the lines read so far hold
    const char* name;   // file name for messages
    int line;           // number of the current line, from 1
    char* message;      // where an error goes
    int messageSize;    // its room
    bool recording;     // reading a recording
    bool sawVersion;    // the version line was read
    bool sawRules;      // the rules line was read
    // Starts at StartUpFrame. ParseResumeLine takes that value as a sign that no event has been
    // read yet.
    int32_t lastFrame;  // frame of the previous event
    // Starts at ScriptBytesMax. ReadLine takes one off for every byte it reads, newlines included,
    // across the whole file.
    long bytesLeft;     // bytes the file may still give
};

// First writes "NAME:LINE: " and then the text. If the prefix alone fills the buffer, the text is
// left off. It always returns false, so callers can write "return Fail(...)".
static bool Fail(LineReader* r, const char* format, ...) {
    int n = snprintf(r->message, size_t(r->messageSize), "%s:%d: ", r->name, r->line);
    if (n < 0 || n >= r->messageSize) return false;
    va_list args;
    va_start(args, format);
    vsnprintf(r->message + n, size_t(r->messageSize - n), format, args);
    va_end(args);
    return false;
}

// Splits a line at blanks, up to max words; returns the count, or max + 1 when more follow.
static int SplitWords(char* line, char** words, int max) {
    // Works in place: a NUL goes after each word and the pointers aim into line. "3 tap 10 20"
    // gives 4 words. With max 5, a sixth word returns 6 and the rest of the line is not split.
    int count = 0;
    char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) return count;
        if (count == max) return max + 1;
        words[count++] = p;
        while (*p && *p != ' ' && *p != '\t') p++;
        if (*p) *p++ = 0;
    }
}

// ParseLine calls this for the first line of a recording even when that line is blank or only a
// comment, so such a line fails as "not a recording". The count it gets is capped at 5, so extra
// words fail the "count != 2" test.
static bool ParseVersionLine(LineReader* r, char** words, int count) {
    long long version = 0;
    if (count < 1 || strcmp(words[0], VersionWord) != 0)
        return Fail(r, "not a recording (the first line must be \"%s %d\")", VersionWord,
                    RecordingVersion);
    if (count != 2 || !ParseInteger(words[1], 0, 1000000, &version))
        return Fail(r, "bad version line (expected \"%s %d\")", VersionWord, RecordingVersion);
    if (version < 1 || version > RecordingVersion)
        return Fail(r, "recording version %lld is not supported (this build reads 1 to %d)",
                    version, RecordingVersion);
    r->sawVersion = true;
    r->script->rules = OldestRules;  // until its rules line, if it has one, says otherwise
    return true;
}

static bool ParseSeedLine(LineReader* r, char** words, int count) {
    // The order is enforced across functions: ParseRulesLine refuses to run once hasSeed is set,
    // so a rules line must come before the seed line. The range covers every uint32_t.
    long long seed = 0;
    if (!r->recording) return Fail(r, "a seed line belongs in a recording (play it with --play)");
    if (r->script->hasSeed) return Fail(r, "a second seed line");
    if (count != 2) return Fail(r, "the seed line is \"seed N\"");
    if (!ParseInteger(words[1], 0, 4294967295LL, &seed))
        return Fail(r, "bad seed \"%s\" (expected 0..4294967295)", words[1]);
    r->script->hasSeed = true;
    r->script->seed = uint32_t(seed);
    return true;
}

// "rules N": the version of the game's rules the recording was played by, before its seed line.
static bool ParseRulesLine(LineReader* r, char** words, int count) {
    long long rules = 0;
    if (!r->recording || r->script->hasSeed || r->sawRules)
        return Fail(r, "one rules line belongs in a recording, before its seed line");
    if (count != 2 || !ParseInteger(words[1], 1, 65535, &rules))
        return Fail(r, "the rules line is \"rules N\" (N from 1 to 65535)");
    r->sawRules = true;
    r->script->rules = int(rules);
    return true;
}

// Gives -1 for any character that is not a hex digit, including the NUL at the end of a word.
static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// "score SCORE HEX": an entry of the table the run started with, after the seed line.
static bool ParseScoreLine(LineReader* r, char** words, int count) {
    long long score = 0;
    Script& s = *r->script;
    // Score lines must follow the seed and come before any event or resume line. ParseTicketLine
    // in turn refuses to run once a score line is read, so the ticket comes before the scores.
    if (!r->recording || !s.hasSeed || s.eventCount || s.resumeSize)
        return Fail(r, "score lines belong in a recording, between its seed and resume lines");
    if (s.scoreCount == HighScoreEntries)
        return Fail(r, "more than %d score lines", HighScoreEntries);
    size_t digits = count == 3 ? strlen(words[2]) : 0;
    // When the word count is not 3, "" is passed in, which ParseInteger rejects. So a wrong shape
    // and a bad score give the same message. The name needs an even number of digits, from 2 up to
    // twice the name's size.
    if (!ParseInteger(count == 3 ? words[1] : "", -2147483648LL, 2147483647LL, &score) ||
        digits < 2 || digits > 2 * sizeof s.scores[0].name || digits % 2)
        return Fail(r, "a score line is \"score SCORE HEX\" (a name of 1 to 12 bytes in hex)");
    // The name starts zeroed, so a shorter name ends in zero bytes. For example, "4142" gives 'A',
    // 'B' and then zeros, the form WriteRecordingScores trims back off.
    HighScoreEntry entry = {{}, int32_t(score), 0};
    for (size_t i = 0; i < digits; i += 2) {
        int high = HexValue(words[2][i]), low = HexValue(words[2][i + 1]);
        if (high < 0 || low < 0) return Fail(r, "bad hex digits in the name \"%s\"", words[2]);
        entry.name[i / 2] = char(high * 16 + low);
    }
    s.scores[s.scoreCount++] = entry;
    return true;
}

// "ticket T": the world table's ticket of the run's seed, between the seed and the score lines.
static bool ParseTicketLine(LineReader* r, char** words, int count) {
    Script& s = *r->script;
    // A nonzero ticket[0] means a ticket line was already read, so a second one fails here.
    if (!r->recording || !s.hasSeed || s.scoreCount || s.eventCount || s.resumeSize || s.ticket[0])
        return Fail(r, "one ticket line belongs in a recording, after its seed line");
    if (count != 2 || !TicketWellFormed(words[1]))
        return Fail(r, "the ticket line is \"ticket T\" (T: %d digits of URL-safe base 64)",
                    TicketChars);
    snprintf(s.ticket, sizeof s.ticket, "%s", words[1]);
    return true;
}

// The standard alphabet. Its index is the digit's value, and '=' is absent, so Base64Value returns
// -1 for it.
static const char Base64Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";  // value = index
// 54 bytes is 18 groups of three, so only the final resume line can hold a partial group. "resume
// " plus 72 digits is 79 characters, well under ScriptLineMax.
constexpr int ResumeLineBytes = 54;  // bytes a resume line carries: 72 base-64 digits

static int Base64Value(char c) {
    // The NUL test is needed because strchr finds the terminator when asked for '\0', which would
    // otherwise decode as 64.
    const char* at = c ? strchr(Base64Digits, c) : nullptr;
    return at ? int(at - Base64Digits) : -1;
}

// One group of four digits ('=' pads the last) to up to three bytes of the script's resume.
static bool TakeBase64Group(const char* group, Script* script) {
    int v[4], bytes = 3;
    for (int i = 0; i < 4; i++) {
        // '=' counts as padding only in the third or fourth place. In the first two places it
        // reaches Base64Value and fails. Example: "QUJD" gives 16, 20, 9 and 3, so all is
        // 0x414243, which is the bytes "ABC".
        v[i] = group[i] == '=' && i >= 2 ? 0 : Base64Value(group[i]);
        // bytes ends as the first padded place minus one. "QQ==" yields 1 byte and "QUI=" yields
        // 2.
        if (group[i] == '=' && i >= 2) bytes = bytes < i - 1 ? bytes : i - 1;
        if (v[i] < 0) return false;
    }
    // The room check comes before any write, so resume never grows past ScriptResumeMax. Overflow
    // is reported as "bad or too many resume digits".
    if (script->resumeSize + size_t(bytes) > ScriptResumeMax) return false;
    uint32_t all = uint32_t(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    for (int i = 0; i < bytes; i++)
        script->resume[script->resumeSize++] = uint8_t(all >> (16 - 8 * i));
    return true;
}

// "resume DIGITS": base-64 bytes of the suspend file of the run the recording starts from.
static bool ParseResumeLine(LineReader* r, char** words, int count) {
    const Script& s = *r->script;
    // Several resume lines may follow one another, each adding its bytes in order. They must
    // follow the seed and any score lines, and come before the first event.
    if (!r->recording || !s.hasSeed || r->lastFrame != StartUpFrame || s.eventCount)
        return Fail(r, "resume lines belong in a recording, after its seed line");
    size_t length = count == 2 ? strlen(words[1]) : 0;
    if (length == 0 || length % 4) return Fail(r, "a resume line is \"resume DIGITS\"");
    for (size_t at = 0; at < length; at += 4)
        if (!TakeBase64Group(words[1] + at, r->script))
            return Fail(r, "bad or too many resume digits");
    return true;
}

static bool ParseKey(LineReader* r, char** words, int count, ScriptEvent* e) {
    if (count < 3) return Fail(r, "missing key (%s)", ButtonChoice);
    // A key event is exactly "F down KEY" or "F up KEY": three words.
    if (count > 3) return Fail(r, "unexpected \"%s\" after the event", words[3]);
    for (const auto& b : ButtonNames) {
        if (strcmp(words[2], b.name) == 0) {
            e->button = b.button;
            return true;
        }
    }
    return Fail(r, "unknown key \"%s\" (%s)", words[2], ButtonChoice);
}

static bool ParseTap(LineReader* r, char** words, int count, ScriptEvent* e) {
    long long x = 0, y = 0;
    if (count < 4) return Fail(r, "a tap needs X and Y");
    if (count > 4) return Fail(r, "unexpected \"%s\" after the event", words[4]);
    // Both coordinates are bounded to the screen, so the int16_t casts below keep their values.
    if (!ParseInteger(words[2], 0, ScreenWidth - 1, &x))
        return Fail(r, "bad tap x \"%s\" (expected 0..%d)", words[2], ScreenWidth - 1);
    if (!ParseInteger(words[3], 0, ScreenHeight - 1, &y))
        return Fail(r, "bad tap y \"%s\" (expected 0..%d)", words[3], ScreenHeight - 1);
    e->x = int16_t(x);
    e->y = int16_t(y);
    return true;
}

static bool ParseTyped(LineReader* r, char** words, int count, ScriptEvent* e) {
    long long code = 0;
    if (count < 3) return Fail(r, "a typed key needs its CODE");
    if (count > 3) return Fail(r, "unexpected \"%s\" after the event", words[3]);
    // The 0..255 range only keeps the cast into int32_t small. IsTypedCode then narrows it to the
    // codes a script may hold.
    if (!ParseInteger(words[2], 0, 255, &code) || !IsTypedCode(int32_t(code)))
        return Fail(r,
                    "bad typed key \"%s\" (expected a character code %d..%d, %d Backspace or %d "
                    "Enter)",
                    words[2], TypedFirst, TypedLast, TypedBackspace, TypedEnter);
    e->character = int16_t(code);
    return true;
}

static bool ParseEventLine(LineReader* r, char** words, int count) {
    long long frame = 0;
    // The wide lower bound lets a value such as "-3" parse, so the next check can name it as
    // before the start. Values beyond -10^10 already stop at ParseInteger's cap and fail as a bad
    // frame number.
    if (!ParseInteger(words[0], -1000000000000LL, 2147483647LL, &frame))
        return Fail(r, "bad frame number \"%s\"", words[0]);
    if (frame < StartUpFrame)
        return Fail(r, "frame %lld is before the start (frames count from 0; -1 is start-up)",
                    frame);
    // Equal frames are allowed, so several events may share one frame; only a step down fails.
    if (frame < r->lastFrame)
        return Fail(r, "frame %lld comes after frame %d (events must be in frame order)", frame,
                    r->lastFrame);
    // A plain script has no seed, so its events need none.
    if (r->recording && !r->script->hasSeed) return Fail(r, "an event before the seed line");
    if (count < 2) return Fail(r, "missing event after the frame number");
    ScriptEvent e = {int32_t(frame), HostEventNone, 0, 0, 0, 0};
    const char* what = words[1];
    if (strcmp(what, "down") == 0 || strcmp(what, "up") == 0) {
        e.type = what[0] == 'd' ? HostEventKeyDown : HostEventKeyUp;
        if (!ParseKey(r, words, count, &e)) return false;
    } else if (strcmp(what, "tap") == 0) {
        e.type = HostEventPenDown;
        if (!ParseTap(r, words, count, &e)) return false;
    } else if (strcmp(what, "type") == 0) {
        e.type = HostEventTyped;
        if (!ParseTyped(r, words, count, &e)) return false;
    } else if (strcmp(what, "quit") == 0 || strcmp(what, "mute") == 0) {
        e.type = what[0] == 'q' ? HostEventQuit : HostEventMute;
        if (count > 2) return Fail(r, "unexpected \"%s\" after the event", words[2]);
    } else {
        return Fail(r, "unknown event \"%s\" (expected down, up, tap, type, quit or mute)", what);
    }
    Script& s = *r->script;
    // The capacity test comes after parsing, so a malformed line reports its own fault even when
    // the table is full.
    if (s.eventCount == ScriptCapacity)
        return Fail(r, "too many events (at most %d)", ScriptCapacity);
    s.events[s.eventCount++] = e;
    r->lastFrame = e.frame;
    return true;
}

// One line, without its end: strips the comment and reads what is left.
static bool ParseLine(LineReader* r, char* text) {
    // A '#' anywhere ends the words of a line. Before the cut, a comment that matches RunEndedLine
    // sets endedAfter; a later such line overrides an earlier one.
    char* hash = strchr(text, '#');
    unsigned ended = 0;
    if (hash && sscanf(hash, RunEndedLine, &ended) == 1) r->script->endedAfter = ended;
    if (hash) *hash = 0;
    char* words[5];
    int count = SplitWords(text, words, 5);
    // A recording's first line goes to the version check before the blank-line test, so a
    // recording cannot begin with a blank or comment line.
    if (r->recording && !r->sawVersion) return ParseVersionLine(r, words, count > 5 ? 5 : count);
    if (count == 0) return true;
    if (count > 5) return Fail(r, "unexpected text after the event");
    if (strcmp(words[0], "seed") == 0) return ParseSeedLine(r, words, count);
    if (strcmp(words[0], "resume") == 0) return ParseResumeLine(r, words, count);
    if (strcmp(words[0], "rules") == 0) return ParseRulesLine(r, words, count);
    if (strcmp(words[0], "score") == 0) return ParseScoreLine(r, words, count);
    if (strcmp(words[0], "ticket") == 0) return ParseTicketLine(r, words, count);
    if (strcmp(words[0], VersionWord) == 0)
        return Fail(r, "a version line belongs only at the top of a recording");
    // Any other first word is taken as a frame number. An unknown keyword therefore fails as a bad
    // frame number.
    return ParseEventLine(r, words, count);
}

// What stops a file at its first bad line.
enum LineProblem { LineFine, LineHasNul, LineTooLong, FileTooLarge };

// Where a script's bytes come from: a file, or text in memory.
struct ByteSource {
    FILE* file;        // read with getc, or nullptr
    const char* text;  // else these bytes
    size_t size, at;   // how many, and the next one's place
    int Next() { return file ? getc(file) : at < size ? uint8_t(text[at++]) : EOF; }
};

// Reads one line into text; 0 at the end of the file, 1 for a line, -1 at the first byte that
// makes the line bad (nothing after it is read: /dev/zero or a huge file ends at once).
static int ReadLine(ByteSource* f, char* text, long* bytesLeft, LineProblem* problem) {
    int length = 0, c = 0;
    bool any = false;
    *problem = LineFine;
    // The order of the checks picks the message: file size first, then NUL, then length. A line
    // may hold exactly ScriptLineMax characters; the next one that is not a newline fails.
    while ((c = f->Next()) != EOF) {
        any = true;
        if (--*bytesLeft < 0)
            *problem = FileTooLarge;
        else if (c == 0)
            *problem = LineHasNul;
        else if (c != '\n' && length == ScriptLineMax)
            *problem = LineTooLong;
        if (*problem != LineFine) return -1;
        if (c == '\n') break;
        text[length++] = char(c);
    }
    // A '\r' before the newline is dropped, but it still counted toward the length limit.
    if (length > 0 && text[length - 1] == '\r') length--;
    text[length] = 0;
    // A last line with no newline still returns 1. After a final newline, the next call reads
    // nothing and returns 0.
    return any ? 1 : 0;
}

static bool FailLine(LineReader* r, LineProblem problem) {
    if (problem == LineHasNul) return Fail(r, "a NUL byte in the line");
    if (problem == LineTooLong) return Fail(r, "line longer than %d characters", ScriptLineMax);
    return Fail(r, "the file is larger than %ld bytes", ScriptBytesMax);
}

static bool ReadFrom(ByteSource* f, const char* name, bool recording, Script* out, char* message,
                     int messageSize) {
    // out is cleared both at the start and on failure, so a caller never gets a half-read script.
    ClearScript(out);
    LineReader r = {out,       name,  0,     message,      messageSize,
                    recording, false, false, StartUpFrame, ScriptBytesMax};
    char text[ScriptLineMax + 1];
    LineProblem problem = LineFine;
    int got = 0;
    bool ok = true;
    while (ok && (got = ReadLine(f, text, &r.bytesLeft, &problem)) != 0) {
        r.line++;
        ok = got < 0 ? FailLine(&r, problem) : ParseLine(&r, text);
    }
    if (ok && f->file && ferror(f->file)) ok = Fail(&r, "read error");
    if (ok && recording && !r.sawVersion) {
        r.line = r.line ? r.line : 1;
        ok = Fail(&r, "empty file (a recording begins with \"%s %d\")", VersionWord,
                  RecordingVersion);
    }
    // A recording needs both a version line and a seed line; a plain script needs neither.
    if (ok && recording && !out->hasSeed) ok = Fail(&r, "the recording has no seed line");
    if (!ok) ClearScript(out);
    return ok;
}

bool ReadScript(FILE* f, const char* name, bool recording, Script* out, char* message,
                int messageSize) {
    ByteSource source = {f, nullptr, 0, 0};
    return ReadFrom(&source, name, recording, out, message, messageSize);
}

bool ReadScriptText(const char* text, size_t size, const char* name, bool recording, Script* out,
                    char* message, int messageSize) {
    ByteSource source = {nullptr, text, size, 0};
    return ReadFrom(&source, name, recording, out, message, messageSize);
}

bool LoadScriptFile(const char* path, bool recording, Script* out, char* message, int messageSize) {
    // Clearing first means a file that cannot be opened still leaves *out empty. That message has
    // no line number.
    ClearScript(out);
    FILE* f = OpenForReading(path);
    if (!f) {
        snprintf(message, size_t(messageSize), "%s: cannot read it: %s", path, ReadFailure(errno));
        return false;
    }
    bool ok = ReadScript(f, path, recording, out, message, messageSize);
    fclose(f);
    return ok;
}

// Key events take the code of the G.KeyList entry at their index when they are replayed. Typed
// events carry their character as the key.
HostEvent HostEventFromScript(const ScriptEvent& event) {
    HostEvent h = {event.type, 0, event.x, event.y};
    if (event.type == HostEventKeyDown || event.type == HostEventKeyUp)
        h.key = G.KeyList[event.button].code;
    if (event.type == HostEventTyped) h.key = event.character;
    return h;
}

// This is the reverse of HostEventFromScript. A key is matched to the first ButtonNames entry
// whose KeyList code equals it, and anything left unmatched returns false.
bool ScriptEventFromHost(const HostEvent& event, int32_t frame, ScriptEvent* out) {
    *out = ScriptEvent{frame, event.type, 0, 0, 0, 0};
    switch (event.type) {
        case HostEventKeyDown:
        case HostEventKeyUp:
            for (const auto& b : ButtonNames) {
                if (G.KeyList[b.button].code == event.key) {
                    out->button = b.button;
                    return true;
                }
            }
            return false;
        case HostEventPenDown:
            if (event.x < 0 || event.x >= ScreenWidth || event.y < 0 || event.y >= ScreenHeight)
                return false;
            out->x = int16_t(event.x);
            out->y = int16_t(event.y);
            return true;
        case HostEventQuit:
        case HostEventMute: return true;
        case HostEventTyped: out->character = event.key; return IsTypedCode(event.key);
        default: return false;
    }
}

void WriteRecordingHeader(TextOut* f, uint32_t seed) {
    Print(f,
          "%s %d\n"
          "# Input of one murko run; murko --play FILE plays it back.\n"
          "# Each line: FRAME down KEY | FRAME up KEY | FRAME tap X Y | FRAME type CODE | FRAME "
          "quit\n"
          "# | FRAME mute (the speaker corner tapped while the game was paused)\n"
          "# CODE: a key typed on the keyboard, a character code %d..%d, %d Backspace or %d Enter\n"
          "# An event of frame F reached the game in the message pump after frame F was shown,\n"
          "# so frame F + 1 saw it first. Frame -1 holds what came in the pumps before the first\n"
          "# frame (while sound started and while start-up taps were discarded); a replay hands\n"
          "# it to the game before the first frame.\n"
          "rules %d\n"
          "seed %u\n",
          VersionWord, RecordingVersion, TypedFirst, TypedLast, TypedBackspace, TypedEnter,
          G.Rules ? G.Rules : RulesVersion, seed);
}

void WriteRecordingTicket(TextOut* f, const char* ticket) {
    // A null or empty ticket writes nothing, so a recording without one reads back with ticket[0]
    // == 0.
    if (ticket && ticket[0]) Print(f, "ticket %s\n", ticket);
}

void WriteRecordingScores(TextOut* f, const HighScoreEntry* table, int count) {
    Put(f, "# The high-score table the run started with: score, name bytes in hex\n");
    for (int i = 0; i < count; i++) {
        int length = int(sizeof table[i].name);
        while (length > 1 && table[i].name[length - 1] == 0) length--;
        Print(f, "score %d ", table[i].score);
        for (int at = 0; at < length; at++) Print(f, "%02x", uint8_t(table[i].name[at]));
        Put(f, "\n");
    }
}

void WriteRecordingResume(TextOut* f, const uint8_t* bytes, size_t size) {
    Put(f, "# The run this recording starts from, as its suspend file (base 64):\n");
    // Each line carries up to 54 bytes. For 55 bytes, the first line holds 72 digits and a second
    // line holds one group padded with "==".
    for (size_t line = 0; line < size; line += ResumeLineBytes) {
        Put(f, "resume ");
        for (size_t at = line; at < size && at < line + ResumeLineBytes; at += 3) {
            size_t n = size - at < 3 ? size - at : 3;
            uint32_t all = uint32_t(bytes[at]) << 16;
            if (n > 1) all |= uint32_t(bytes[at + 1]) << 8;
            if (n > 2) all |= bytes[at + 2];
            for (size_t i = 0; i < 4; i++)
                Put(f, i <= n ? &Base64Digits[(all >> (18 - 6 * i)) & 63] : "=", 1);
        }
        Put(f, "\n");
    }
}

// "F type CODE", with what the code stands for as a comment.
static void WriteTypedKey(TextOut* f, const ScriptEvent& event) {
    if (event.character == TypedBackspace)
        Print(f, "%d type %d  # Backspace\n", event.frame, TypedBackspace);
    else if (event.character == TypedEnter)
        Print(f, "%d type %d  # Enter\n", event.frame, TypedEnter);
    else
        Print(f, "%d type %d  # %c\n", event.frame, event.character, char(event.character));
}

void WriteScriptEvent(TextOut* f, const ScriptEvent& event) {
    // Each button appears once in ButtonNames, so the loop finds its one name. Key events always
    // match one, since ParseKey and ScriptEventFromHost only set listed buttons.
    const char* key = "a";
    for (const auto& b : ButtonNames)
        if (b.button == event.button) key = b.name;
    switch (event.type) {
        case HostEventKeyDown: Print(f, "%d down %s\n", event.frame, key); break;
        case HostEventKeyUp: Print(f, "%d up %s\n", event.frame, key); break;
        case HostEventPenDown: Print(f, "%d tap %d %d\n", event.frame, event.x, event.y); break;
        case HostEventQuit: Print(f, "%d quit\n", event.frame); break;
        case HostEventMute: Print(f, "%d mute\n", event.frame); break;
        case HostEventTyped: WriteTypedKey(f, event); break;
        // Types a script cannot hold write no line at all.
        default: break;
    }
}
