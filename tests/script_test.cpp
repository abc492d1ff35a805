// Reading input scripts and recordings: what is accepted, and the message for every bad line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/keeping/script.h"
#include "core/globals.h"
#include "core/ticket.h"

namespace {

Script Got;  // what the last Read read into, unless it was given a script of its own

// Reads text as s.txt into *into: the message of a bad file, else the events as the recorder
// writes them.
std::string Read(const std::string& text, bool recording, Script* into = &Got) {
    char message[ScriptMessageSize] = "";
    bool ok =
        ReadScriptText(text.data(), text.size(), "s.txt", recording, into, message, sizeof message);
    static char events[1 << 20];
    TextOut out = TextToBuffer(events, sizeof events);
    for (int i = 0; i < into->eventCount; i++) WriteScriptEvent(&out, into->events[i]);
    return ok ? std::string(events, out.size) : message;
}

}  // namespace

TEST(Script, ReadsEveryKindOfEvent) {
    EXPECT_EQ(
        Read("#\n\n-1 down left\r\n  0\tup   a  # note\n3 tap 0 319\n3 down right\n2147483647 quit",
             false),
        "-1 down left\n0 up a\n3 tap 0 319\n3 down right\n2147483647 quit\n");
    EXPECT_EQ(Read("1 type 8\n1 type 32\n2 type 126\n", false),
              "1 type 8  # Backspace\n1 type 32  #  \n2 type 126  # ~\n");
    EXPECT_EQ(Read("murko-recording 1\n# notes\nseed 4294967295\n5 tap 1 2\n", true),
              "5 tap 1 2\n");
    EXPECT_TRUE(Got.hasSeed);
    EXPECT_EQ(Got.seed, 4294967295u);
    EXPECT_EQ(Got.rules, 1) << "a recording without a rules line was played by the first rules";
    EXPECT_EQ(Read("murko-recording 2\nrules 7\nseed 1\nscore -5 41\nscore 9 " +
                       std::string(24, 'F') + "\n1 quit\n",
                   true),
              "1 quit\n");
    auto other = std::make_unique<Script>();
    const std::string ticket = "T-_0" + std::string(TicketChars - 4, 'a');
    EXPECT_EQ(Read("murko-recording 2\nseed 2\nticket " + ticket + "\n1 quit\n", true, other.get()),
              "1 quit\n");
    EXPECT_EQ(other->ticket, ticket);
    EXPECT_NE(Read("murko-recording 2\nseed 3\n1 jump\n", true, other.get()), "");
    EXPECT_EQ(other->ticket[0], 0) << "a bad file leaves no ticket behind";
    EXPECT_EQ(Got.rules, 7) << "reads into other scripts leave this one as it was";
    ASSERT_EQ(Got.scoreCount, 2);
    EXPECT_EQ(Got.scores[0].score, -5);
    EXPECT_EQ(std::string(Got.scores[0].name, 12), "A" + std::string(11, '\0'));
    EXPECT_EQ(std::string(Got.scores[1].name, 12), std::string(12, '\xff'));
    EXPECT_EQ(Got.ticket[0], 0);
}

TEST(Script, NamesTheFileLineAndFaultOfABadLine) {
    std::string many;
    for (int i = 0; i <= ScriptCapacity; i++) many += "1 down a\n";
    std::string eleven = "murko-recording 2\nseed 1\n";
    for (int i = 0; i < 11; i++) eleven += "score 1 00\n";
    const std::tuple<bool, std::string, std::string> cases[] = {
        // recording, text, how the message begins
        {false, "2147483648 down a\n", "1: bad frame number"},
        {false, "-2 down a\n", "1: frame -2 is before the start"},
        {false, "5 down a\n\n4 up a\n", "3: frame 4 comes after frame 5"},
        {false, "3\n", "1: missing event"},
        {false, "3 up B\n", "1: unknown key \"B\""},
        {false, "3 tap 4\n", "1: a tap needs X and Y"},
        {false, "3 tap 240 4\n", "1: bad tap x \"240\" (expected 0..239)"},
        {false, "1 tap 1 2 3 4 5\n", "1: unexpected text"},
        {false, "1 type 127\n",
         "1: bad typed key \"127\" (expected a character code 32..126, 8 Backspace or 13 Enter)"},
        {false, "1 type 31\n", "1: bad typed key \"31\""},
        {false, many, "262145: too many events"},
        {true, "", "1: empty file"},
        {false, "seed 5\n", "1: a seed line belongs in a recording"},
        {true, "seed 5\n", "1: not a recording"},
        {true, "murko-recording 3\n", "1: recording version 3 is not supported"},
        {true, "murko-recording 2\nseed 1\nrules 2\n", "3: one rules line belongs in a recording"},
        {true, "murko-recording 2\nrules 0\n", "2: the rules line is"},
        {true, "murko-recording 2\nscore 5 00\n", "2: score lines belong in a recording"},
        {true, "murko-recording 2\nseed 1\n0 down a\nscore 5 00\n", "4: score lines belong"},
        {true, "murko-recording 2\nseed 1\nscore 5 abc\n", "3: a score line is"},
        {true, "murko-recording 2\nseed 1\nscore 2147483648 00\n", "3: a score line is"},
        {true, "murko-recording 2\nseed 1\nscore 5 " + std::string(26, '0') + "\n", "3: a score"},
        {true, "murko-recording 2\nseed 1\nscore 5 0g\n", "3: bad hex digits"},
        {true, "murko-recording 2\nseed 1\nticket AAAA\n",
         "3: the ticket line is \"ticket T\" (T: 80"},
        {true, eleven, "13: more than 10 score lines"},
        {true, "murko-recording 1\n1 down a\n", "2: an event before the seed line"},
        {true, "murko-recording 1\nseed 4294967296\n",
         "2: bad seed \"4294967296\" (expected 0..4294967295)"},
        {true, "murko-recording 1\nseed 1\nseed 2\n", "3: a second seed line"},
    };
    for (const auto& [recording, text, message] : cases) {
        EXPECT_EQ(Read(text, recording).rfind("s.txt:" + message, 0), 0u) << text.substr(0, 40);
        EXPECT_EQ(Got.eventCount, 0) << "a bad file leaves nothing behind";
        EXPECT_FALSE(Got.hasSeed) << "a bad file leaves nothing behind";
    }
}

// Nothing after the first bad byte is read, nor past the size limit: /dev/zero, an endless line
// or a huge recording ends at once.
TEST(Script, ReadingStopsAtTheFirstBadByte) {
    const struct {
        std::string text;
        long stop;            // bytes read
        const char* message;  // what follows "s.txt:LINE: "
    } cases[] = {
        {"1 down a\n2 do" + std::string(1 << 20, '\0'), 14, "a NUL byte in the line"},
        {"1 tap 1 1 " + std::string(1 << 20, ' '), ScriptLineMax + 1, "line longer than 255"},
        {std::string(ScriptBytesMax + 9, '\n'), ScriptBytesMax + 1, "the file is larger than"},
    };
    for (auto c : cases) {
        FILE* f = fmemopen(c.text.data(), c.text.size(), "r");
        char message[ScriptMessageSize] = "";
        EXPECT_FALSE(ReadScript(f, "s.txt", false, &Got, message, sizeof message));
        EXPECT_EQ(ftell(f), c.stop) << message;
        EXPECT_NE(strstr(message, c.message), nullptr) << message;
        fclose(f);
    }
}

// The recordings' writer into memory (the world table's session): text that fills its room but the
// NUL is kept whole; a write that does not fit fails the text, and nothing after it is kept.
TEST(Script, TheWriterInMemoryKeepsNoTextCutShort) {
    const struct {
        bool raw;                         // written by Put (else by Print)
        std::vector<std::string> writes;  // in turn into 8 bytes
        std::string kept;                 // the text left
        bool failed;                      // the text is not whole
    } cases[] = {
        {false, {"abc", "defg"}, "abcdefg", false},
        {false, {"abc", "defgh", "i"}, "abc", true},
        {true, {"abc", "defg"}, "abcdefg", false},
        {true, {"abcdefgh", "i"}, "", true},
    };
    for (const auto& c : cases) {
        char room[8];
        TextOut out = TextToBuffer(room, sizeof room);
        for (const std::string& w : c.writes)
            c.raw ? Put(&out, w.c_str()) : Print(&out, "%s", w.c_str());
        EXPECT_EQ(std::string(room), c.kept) << c.writes[1];
        EXPECT_EQ(out.size, c.kept.size()) << c.writes[1];
        EXPECT_EQ(out.failed, c.failed) << c.writes[1];
    }
}
