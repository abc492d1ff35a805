// Recordings: where the seed of a windowed run comes from, and the files a run must never spoil.

#include <set>
#include <sstream>

#include "tests/test_support.h"

TEST(Replay, BadFilesStopTheRunAndNoRecordingIsSpoilt) {
    TestFolder t("replay", true);
    std::string errors;
    t.Write("s.txt", "1 down left\n");
    ASSERT_EQ(t.Run("--input @s.txt --frames 3 --record @a.rec", &errors), 0) << errors;
    t.Write("bad.txt", "0 down a\n\n# fine so far\n3 jump\n");
    const struct {
        std::string args;
        int code;
        const char* said;
    } cases[] = {
        {"--input @bad.txt", 2, "bad.txt:4: unknown event \"jump\""},
        {"--play @a.rec --record /nonexistent/murko/r.rec", 2, "cannot create the recording"},
        {"--play @a.rec --record @a.rec", 2, "would overwrite the input being played"},
        {"--play @a.rec --seed 3", 2, "--seed cannot be combined with --play"},
        {"--windowed --record @keep.rec", 1, "cannot open the display"},
    };
    const std::string recording = t["a.rec"];
    t.Write("keep.rec", "precious");
    for (const auto& c : cases) {
        EXPECT_EQ(t.Run(c.args + " --dump-state @d.json", &errors, "SDL_VIDEODRIVER=nonexistent"),
                  c.code)
            << c.args;
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(t.path / "d.json")) << "stopped before the first frame";
    }
    EXPECT_EQ(t["a.rec"], recording) << "never recorded over the recording played";
    EXPECT_EQ(t["keep.rec"], "precious") << "no run, no recording written";
}

// The seed is the milliseconds since the machine started, so starts a moment apart differ.
TEST(Replay, WindowedStartsBeginDifferentGamesAndTheirRecordingsReplay) {
    TestFolder t("replay-seed", true);
    std::set<long> states;
    for (int run = 0; run < 4; run++) {
        ASSERT_EQ(t.Run("--windowed --frames 2 --record @w.rec --dump-state @w.json"), 0);
        states.insert(Field(t["w.json"], "RandomState"));
    }
    EXPECT_EQ(states.size(), 4u);
    ASSERT_EQ(t.Run("--play @w.rec --frames 2 --dump-state @p.json"), 0);
    EXPECT_EQ(Field(t["p.json"], "RandomState"), Field(t["w.json"], "RandomState"));
    const uint32_t bootMs = uint32_t(std::stod(ReadFile("/proc/uptime")) * 1000);
    const std::string rec = t["w.rec"];
    const uint32_t seed = uint32_t(std::stoul(rec.substr(rec.find("\nseed ") + 6)));
    EXPECT_LT(bootMs - seed, 10000u) << "seed " << seed << ", " << bootMs << " ms since boot";
}

// A recording carries the table its run started with: its replay reaches the name entry where the
// run did, whatever the score file beside it holds.
TEST(Replay, TheRecordedTableDecidesTheNameEntry) {
    std::string entry(20, '\0'), high;  // "x", 1000: ten of them, and the script earns no place
    entry[0] = 'x';
    entry[12] = char(1000 & 255);
    entry[13] = char(1000 >> 8);
    for (int i = 0; i < 10; i++) high += entry;
    const struct {
        std::string recordedWith, replayedWith, names;
    } cases[] = {
        {"", high, "6022 1 126 A@# #\n"},
        {high, "", ""},
    };
    const std::string script = MURKO_SOURCE_DIR "/tests/scenarios/name_keys.txt";
    for (const auto& c : cases) {
        TestFolder t("table", true), replay("table-replay", true);
        if (!c.recordedWith.empty()) t.Write("Mhighscore.dat", c.recordedWith);
        if (!c.replayedWith.empty()) replay.Write("Mhighscore.dat", c.replayedWith);
        ASSERT_EQ(t.Run("--seed 2 --input " + script +
                        " --frames 6030 --record @r.rec --entered-names @n"),
                  0);
        EXPECT_EQ(t["n"], c.names);
        replay.Write("r.rec", t["r.rec"]);
        ASSERT_EQ(replay.Run("--play @r.rec --frames 6030 --entered-names @n"), 0);
        EXPECT_EQ(replay["n"], c.names) << "the replay follows the recorded table";
    }
}

// The name entry takes every key typed, in order, however close together: a frame or a few
// apart, several between two frames, a Backspace among them, Enter straight after the last. The
// recording of each replays to the same name.
TEST(Replay, EveryKeyTypedIsEnteredHoweverFast) {
    const struct {
        const char* keys;  // typed in turn: '<' Backspace, '|' nothing (one gap more)
        int gap;           // frames from one key to the next (0: all between the same two frames)
        const char* name;
    } cases[] = {
        {"abcdef", 1, "ABCDEF"}, {"abcdef", 2, "ABCDEF"}, {"abcdef", 3, "ABCDEF"},
        {"abc", 0, "ABC"},       {"ab<c", 1, "AC"},       {"ab|<<x", 1, "X"},
    };
    std::istringstream lines(ReadFile(MURKO_SOURCE_DIR "/tests/scenarios/name_keys.txt"));
    std::string opening;  // the run to its name entry, Caps Lock on
    for (std::string line; std::getline(lines, line) && line.rfind("6004", 0) != 0;)
        opening += line + "\n";
    for (const auto& c : cases) {
        TestFolder t("typing", true);
        std::string script = opening;
        int frame = 6004;
        for (const char* k = c.keys; *k; k++, frame += c.gap)
            if (*k != '|')
                script += std::to_string(frame) + " type " +
                          (*k == '<' ? "8" : std::to_string(int(*k))) + "\n";
        t.Write("s.txt", script + std::to_string(frame) + " type 13\n");
        ASSERT_EQ(t.Run("--seed 2 --input @s.txt --frames 6100 --record @r.rec --entered-names @n"),
                  0);
        const std::string entered = t["n"];
        EXPECT_EQ(entered.substr(entered.rfind(' ') + 1), std::string(c.name) + "\n")
            << c.keys << " " << c.gap;
        ASSERT_EQ(t.Run("--play @r.rec --frames 6100 --entered-names @m"), 0);
        EXPECT_EQ(t["m"], entered) << c.keys << " " << c.gap;
    }
}

// One recording a version of the rules, its end fixed: a change that moves a replay shows here
// (and raises RulesVersion). A recording of rules this build does not have is refused.
TEST(Replay, EachRulesVersionKeepsItsRecordingsEnd) {
    TestFolder t("rules", true);
    std::string errors;
    for (int rules = 1;
         fs::exists(MURKO_SOURCE_DIR "/tests/rules/" + std::to_string(rules) + ".rec"); rules++) {
        const std::string rec = MURKO_SOURCE_DIR "/tests/rules/" + std::to_string(rules) + ".rec";
        const std::string text = ReadFile(rec);
        const std::string frames = text.substr(text.find("ended after ") + 12);
        ASSERT_EQ(t.Run("--play " + rec + " --entered-names @n --dump-state @d.json --frames " +
                            frames.substr(0, frames.find(' ')),
                        &errors),
                  0)
            << errors;
        ExpectGolden("rules/" + std::to_string(rules) + ".txt",
                     t["n"] + "state " + Hash(WithoutTick(t["d.json"])) + "\n");
    }
    t.Write("later.rec", "murko-recording 2\nrules 99\nseed 1\n");
    EXPECT_EQ(t.Run("--play @later.rec --dump-state @d2.json", &errors), 2);
    EXPECT_NE(errors.find("was played by rules 99; this build plays rules 1 to 2"),
              std::string::npos)
        << errors;
}
