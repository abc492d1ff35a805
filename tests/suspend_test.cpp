// Suspend and resume: a run put away at any moment and taken up again ends exactly as the run
// played straight through; a run that ends leaves no file; a bad file is never taken up.

#include "app/keeping/suspend.h"
#include "core/globals.h"
#include "tests/test_support.h"

namespace {

struct Straight {
    const char* moment;
    int seed;
    const char* before;  // events up to the suspend frame
    int suspendAt;       // the window closes after this frame
    const char* after;   // events after it
    int frames;          // the run's length
    const char* shows;   // what the suspended state shows, in the dump
};

// Level 1 walked and left by the exit icon; level 9 with the map shown; a fight on level 1
// (seed 2, the dog standing still: the first spider reaches him at frame 5000).
const Straight Runs[] = {
    {"level 1, walking", 9, "2 tap 100 200\n5 tap 100 40\n20 down right\n40 up right\n", 45,
     "50 down down\n70 up down\n100 tap 230 5\n", 130, "\"Level\": 0,"},
    {"level 9, the map shown", 3, "2 tap 100 200\n5 tap 100 300\n30 down a\n31 up a\n", 40,
     "60 down left\n80 up left\n", 120, "\"MapView\": 1,"},
    {"in a fight", 2, "2 tap 100 200\n5 tap 100 40\n", 4999, "5040 down a\n5041 up a\n", 5060,
     "\"FightPhase\": 3,"},
};

}  // namespace

TEST(Suspend, ARunTakenUpAgainEndsAsTheRunPlayedStraightThrough) {
    for (const Straight& r : Runs) {
        SCOPED_TRACE(r.moment);
        TestFolder t("suspend");
        const std::string seed = " --seed " + std::to_string(r.seed);
        const std::string frames = " --frames " + std::to_string(r.frames);
        t.Write("all.txt", std::string(r.before) + r.after);
        t.Write("before.txt", std::string(r.before) + std::to_string(r.suspendAt) + " quit\n");
        t.Write("after.txt", r.after);
        ASSERT_EQ(t.Run("--input @all.txt --mute --dump-state @a.json --screenshot @a.png" + seed +
                        frames),
                  0);
        ASSERT_EQ(
            t.Run("--input @before.txt --resume @s.dat --dump-state @s.json --screenshot @s.png" +
                  seed),
            0);
        EXPECT_NE(t["s.json"].find(r.shows), std::string::npos);
        EXPECT_LT(t["s.dat"].size(), 32u * 1024) << "the file is packed";
        // Taken up, the run shows the picture it was put away with; the command line wins over
        // the run's own sound switch (each start puts the run away again as it says).
        ASSERT_EQ(t.Run("--resume @s.dat --mute --frames 1 --screenshot @r.png"), 0);
        EXPECT_EQ(t["s.png"], t["r.png"]);
        ASSERT_EQ(t.Run("--resume @s.dat --no-mute --frames 1 --dump-state @n.json"), 0);
        EXPECT_NE(t["n.json"].find("\"SoundOn\": 1,"), std::string::npos);
        ASSERT_EQ(t.Run("--input @after.txt --resume @s.dat --mute --record @b.rec "
                        "--dump-state @b.json --screenshot @b.png --seed 1" +
                        frames),
                  0);
        EXPECT_EQ(WithoutTick(t["a.json"]), WithoutTick(t["b.json"]));
        EXPECT_EQ(t["a.png"], t["b.png"]);
        // The recording holds the run it resumed, so it replays the same.
        ASSERT_EQ(t.Run("--play @b.rec --dump-state @c.json" + frames), 0);
        EXPECT_EQ(WithoutTick(t["b.json"]), WithoutTick(t["c.json"]));
        // A run still going (on the name entry too) is put away again; one left by the exit icon
        // leaves no file.
        bool going = t["b.json"].find("\"ScreenState\": 2,") == std::string::npos;
        EXPECT_EQ(fs::exists(t.path / "s.dat"), going);
    }
}

// One valid run, then the ways a file can be wrong; each is turned down with a reason, and the
// game starts at the menu with one line on stderr, leaving the file as it was.
TEST(Suspend, ABadFileIsNeverTakenUp) {
    TestFolder t("suspend-bad");
    t.Write("go.txt", "2 tap 100 200\n5 tap 100 40\n25 down right\n30 quit\n");
    ASSERT_EQ(t.Run("--input @go.txt --resume @s.dat --seed 9"), 0);
    const std::string good = t["s.dat"];
    const char* why = nullptr;
    auto check = [&](const std::string& bytes) {
        return CheckRunBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why);
    };
    ASSERT_TRUE(check(good)) << why;
    const GameGlobals before = G;
    TakeUpRun();
    EXPECT_EQ(G.RightDown, 0) << "a key held when the run was put away is let go";
    const GameGlobals run = G;
    const std::string damaged = good.substr(0, good.size() - 1) + char(good.back() ^ 1);
    for (const std::string& bytes :
         {good.substr(0, 30), damaged, good.substr(0, 8) + '\x01' + good.substr(9)})
        EXPECT_FALSE(check(bytes)) << "short, damaged, another version";
    EXPECT_TRUE(check(good.substr(0, 8) + '\x02' + good.substr(9, 11) + good.substr(24)))
        << "the version before, with no table mark";
    // Each case spoils the run G holds (its hero walking right from x 88, spider 0 roaming).
    const struct {
        const char* name;
        void (*spoil)(GameGlobals& g);
    } cases[] = {
        {"hero on a wall",
         [](GameGlobals& g) {
             g.MazeGrid[g.HeroX / CellSize * MazeStride + g.HeroY / CellSize] = CellWall;
         }},
        {"spider on a wall",
         [](GameGlobals& g) {
             const SpiderRecord& s = g.SpiderTable[0];
             g.MazeGrid[(s.x + 19) / CellSize * MazeStride + s.y / CellSize] = CellWall;
         }},
        {"spider walking into a wall",  // a step to the right begun, a wall made there
         [](GameGlobals& g) {
             SpiderRecord& s = g.SpiderTable[0];
             s = {int16_t(s.x / CellSize * CellSize),
                  int16_t(s.y / CellSize * CellSize),
                  SpiderRight,
                  1,
                  10,
                  s.strength};
             g.MazeGrid[(s.x / CellSize + 1) * MazeStride + s.y / CellSize] = CellWall;
         }},
        {"screen out of range", [](GameGlobals& g) { g.ScreenState = 9; }},
        {"hero off his step grid", [](GameGlobals& g) { g.HeroX++; }},
        {"hero's picture", [](GameGlobals& g) { g.HeroFrame = 8; }},
        {"frame count", [](GameGlobals& g) { g.FrameCount = FrameCountMax + 1; }},
        {"another level's maze", [](GameGlobals& g) { g.Level = 5; }},
        {"spider strength", [](GameGlobals& g) { g.SpiderTable[0].strength = 70; }},
        {"camera", [](GameGlobals& g) { g.CameraX = g.HeroX; }},
        {"tap", [](GameGlobals& g) { g.TapPosY = ScreenHeight; }},
        // Each screen's own check, at the first value past its bound.
        {"menu chase", [](GameGlobals& g) { g.MenuChasePos = 400; }},
        {"key row", [](GameGlobals& g) { g.LastKeyRow = 4; }},
        {"key column", [](GameGlobals& g) { g.LastKeyRow = 0, g.LastKeyCode = 10; }},
        {"name", [](GameGlobals& g) { g.EnteredName[11] = 'a'; }},
        {"help page", [](GameGlobals& g) { g.HelpPage = 3; }},
        {"swing", [](GameGlobals& g) { g.TransitionAngle = 360; }},
        {"highlight", [](GameGlobals& g) { g.HighlightItem = -1; }},
    };
    std::vector<uint8_t> file(SuspendFileMax);
    auto packed = [&] {
        return std::string(reinterpret_cast<char*>(file.data()), PackRun(file.data()));
    };
    for (const auto& c : cases) {
        G = run;
        c.spoil(G);
        EXPECT_FALSE(check(packed())) << c.name;
    }
    G = run;
    G.FrameCount = G.HighlightFrame = FrameCountMax;  // played until the count stopped: kept
    EXPECT_TRUE(check(packed())) << why;
    G = before;
    t.Write("s.dat", damaged);
    std::string errors;
    ASSERT_EQ(t.Run("--resume @s.dat --frames 3 --dump-state @m.json", &errors), 0);
    EXPECT_NE(t["m.json"].find("\"ScreenState\": 2,"), std::string::npos);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(t["s.dat"], damaged);
}
