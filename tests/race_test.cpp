// Racing a ghost: a raced run records, dumps and screenshots as the same input played alone, the
// ghost shows only in the shown picture and between frames, the splits tell the frames between the
// two runs, and the track's dog stands where the ghost's own replay puts it, the player's record
// put back after.
#include <regex>

#include "app/race/ghost_track.h"
#include "app/shell.h"
#include "app/state_dump.h"
#include "core/globals.h"
#include "game/game_picture.h"
#include "tests/test_support.h"

namespace {

// Seed 16's level 1 (LEVEL 1 tapped in frame 5): a bone taken, a poison, steps around.
const fs::path GhostScript = MURKO_SOURCE_DIR "/tests/scenarios/level1_pickups.txt";
constexpr int FirstMazeFrame = 7;  // frame 6 takes the tap, frame 7 is the first in the maze

// The ghost's script with every walk (frame 10 on) moved by delay frames.
std::string Delayed(int delay) {
    std::istringstream lines(ReadFile(GhostScript));
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const int frame = std::stoi(line);
        out += std::to_string(frame >= 10 ? frame + delay : frame) + line.substr(line.find(' '));
        out += "\n";
    }
    return out;
}

// The race's lines on stderr, without "murko: race: ".
std::string RaceLines(const std::string& errors) {
    std::string lines;
    const std::regex race("murko: race: (.*)\n");
    for (std::sregex_iterator m(errors.begin(), errors.end(), race), end; m != end; ++m)
        lines += (*m)[1].str() + "\n";
    return lines;
}

}  // namespace

TEST(Race, ARacedRunIsTheRunAloneAndItsSplitsTellTheGap) {
    struct Case {
        const char* ghost;   // the ghost's recording: "" for a damaged one
        int ghostFrames;     // ... made of its script's first frames
        int delay;           // frames the player's walk starts after the ghost's
        bool shown;          // the ghost shows over the last frame
        const char* splits;  // the race's lines
    };
    const Case cases[] = {
        {"ghost", 60, 10, true, "level 1, bone 1: 0.3 s behind\n"},
        {"ghost", 60, -3, true, "level 1, bone 1: 0.1 s ahead\n"},
        {"ghost", 60, 0, true, "level 1, bone 1: level with the ghost\n"},
        {"ghost", 30, 10, false,
         "the ghost is gone: its recording stops on level 1 with 100 points\nlevel 1, bone 1: 0.3 "
         "s behind\n"},
        {"", 0, 0, false, ""},
    };
    TestFolder t("race", true);
    for (const Case& c : cases) {
        std::string errors;
        t.Write("g.txt", Delayed(0));
        t.Write("p.txt", Delayed(c.delay));
        if (c.ghost[0])
            ASSERT_EQ(t.Run("--seed 16 --input @g.txt --record @g.rec --frames " +
                            std::to_string(c.ghostFrames)),
                      0);
        else
            t.Write("g.rec", "murko-recording 2\nrules 1\nseed x\n");
        const std::string outputs =
            " --input @p.txt --frames 50 --dump-state @d.json --screenshot "
            "@s.png --record @r.rec --screenshot-shown @shown.png --screenshot-between @b.png";
        ASSERT_EQ(t.Run("--seed 16" + outputs), 0);
        const std::string alone[] = {t["r.rec"], WithoutTick(t["d.json"]), t["s.png"], t["b.png"]};
        // A ghost brings its seed; a damaged one brings none, and the run goes on without it.
        ASSERT_EQ(t.Run((c.ghost[0] ? "" : "--seed 16 ") + std::string("--race @g.rec") + outputs,
                        &errors),
                  0);
        const std::string raced[] = {t["r.rec"], WithoutTick(t["d.json"]), t["s.png"]};
        for (int i = 0; i < 3; i++) EXPECT_EQ(raced[i], alone[i]) << i << " delay " << c.delay;
        EXPECT_EQ(t["shown.png"] != t["s.png"], c.shown) << c.delay << " " << c.ghostFrames;
        EXPECT_EQ(t["b.png"] != alone[3], c.shown) << "between frames, delay " << c.delay;
        EXPECT_EQ(RaceLines(errors), c.splits);
        EXPECT_EQ(errors.find("no ghost to race") != std::string::npos, !c.ghost[0]) << errors;
    }
}

// The track's dog, frame by frame, where the ghost's replay dumps the hero before that frame (the
// last in a fight, under the cloud); the record the track was made beside is as it was.
TEST(Race, TheTracksDogStandsWhereTheReplayPutsIt) {
    TestFolder t("track", true);
    t.Write("g.txt", Delayed(0));
    ASSERT_EQ(t.Run("--seed 16 --input @g.txt --record @g.rec --frames 60"), 0);
    const std::string rec = (t.path / "g.rec").string(), dump = (t.path / "d.json").string();
    IN_CHILD({
        const char* argv[] = {"murko",   "--headless", "--audio",
                              "nosound", "--data",     MURKO_BINARY_DIR};
        CHECK(GameStart(int(std::size(argv)), const_cast<char**>(argv), nullptr) < 0);
        static Script ghost;
        static GhostTrack track;
        char message[ScriptMessageSize];
        const char* why = nullptr;
        CHECK(LoadScriptFile(rec.c_str(), true, &ghost, message, sizeof message));
        CHECK(WriteStateDump(dump.c_str()));
        const std::string before = ReadFile(dump);
        CHECK(MakeGhostTrack(ghost, &track, &why));
        CHECK(WriteStateDump(dump.c_str()) && ReadFile(dump) == before);
        CHECK(track.stepCount == 60 - FirstMazeFrame && !track.ended);
        for (int frame : {FirstMazeFrame, 12, 20, 27, 33, 45, 59}) {
            CHECK(t.Run("--play @g.rec --dump-state @d.json --frames " + std::to_string(frame)) ==
                  0);
            const GhostStep& step = track.steps[frame - FirstMazeFrame];
            const int inset = step.flags & GhostCloud ? 0 : DogInset;  // the cloud fills his box
            CHECK(step.x == Field(t["d.json"], "HeroX") + inset);
            CHECK(step.y == Field(t["d.json"], "HeroY") + inset);
            CHECK(step.level == Field(t["d.json"], "Level"));
        }
    });
}
