// The high-score table: a name shown from its 12 bytes only, reading, insertion and safe
// saving.
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "core/files.h"
#include "core/globals.h"
#include "screens/high_scores.h"
#include "screens/score_file.h"
#include "tests/test_support.h"

namespace {

// A fresh score folder with the default table.
struct ScoreFolder : TestFolder {
    ScoreFolder() : TestFolder("scores") {
        G.ScoreFolder = path.string() + "/";
        SetDefaultHighScores();
    }
    std::string File() const { return (*this)["Mhighscore.dat"]; }
    long Files() const { return std::distance(fs::directory_iterator(path), {}); }
};

std::string TableBytes() {
    return std::string(reinterpret_cast<const char*>(G.HighScoreTable), sizeof G.HighScoreTable);
}

std::string Scores() {
    std::string text;
    for (const HighScoreEntry& e : G.HighScoreTable) text += std::to_string(e.score) + " ";
    return text;
}

}  // namespace

// Only 'A' has ink. Entry 9 fills its name with 'W' and its score bytes read "AAAA", as does the
// name buffer behind the table: a name read past its 12 bytes would show them.
TEST(HighScores, ANameIsShownFromItsTwelveBytesOnly) {
    std::fill_n(G.BackdropImage, std::size(G.BackdropImage), 0);
    std::fill_n(G.FontGlyphs, sizeof G.FontGlyphs, 0);
    std::fill_n(G.FontGlyphs + 16 * 'A', 16, 0xFF);
    SetDefaultHighScores();
    std::fill_n(G.HighScoreTable[9].name, 12, 'W');
    G.HighScoreTable[9].score = 0x41414141;
    G.HighScoreTable[9].reserved = 0x41414141;
    std::fill_n(G.EnteredName, sizeof G.EnteredName, 'A');
    G.HighScoreTable[0].name[0] = 'A';
    G.TapConsumed = 1;
    HighScoreScreen();
    const uint16_t* rows = G.BackBuffer + 30 * ScreenWidth;
    EXPECT_EQ(std::count(rows, rows + 250 * ScreenWidth, 0xFFFF), 8 * 16)
        << "one white 'A': entry 0's";
    std::fill_n(G.EnteredName, sizeof G.EnteredName, 0);
}

TEST(HighScores, TheFileIsReadOverTheDefaultsAsItIs) {
    ScoreFolder t;
    LoadHighScores();
    EXPECT_EQ(Scores(), "100 90 80 70 60 50 40 30 20 10 ") << "no file: the defaults";
    EXPECT_EQ(t.Files(), 0) << "and none is made";
    for (int i = 0; i < HighScoreEntries; i++) G.HighScoreTable[i].score = 1000 + i;
    std::fill_n(G.HighScoreTable[0].name, 12, 'Z');
    G.HighScoreTable[9].reserved = -1;
    const std::string whole = TableBytes();
    t.Write("Mhighscore.dat", whole.substr(0, 120));
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_EQ(Scores(), "1000 1001 1002 1003 1004 1005 40 30 20 10 ") << "120 bytes: entries 0..5";
    EXPECT_EQ(std::string(G.HighScoreTable[0].name, 12), "ZZZZZZZZZZZZ")
        << "a name without an end mark stays so";
    t.Write("Mhighscore.dat", whole);
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_EQ(TableBytes(), whole) << "200 bytes: every one";
}

// A score file: the defaults with each "NAMEscore" of the list inserted in turn.
static std::string Inserted(const char* list) {
    SetDefaultHighScores();
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        char name[20] = {};
        size_t digits = word.copy(name, word.find_first_of("0123456789"));
        InsertHighScore(std::stoi(word.substr(digits)), name);
    }
    return TableBytes();
}

// Two tabs' score files merged: "ours" is this game's file, "base" the file as it last read or
// wrote it, "theirs" the file as it stands now (nullptr: no file). Names other than the default
// one are shown before their scores.
TEST(HighScores, AMergeKeepsEveryGamesEntriesAndInventsNone) {
    const struct {
        const char *ours, *base, *theirs, *merged;
    } cases[] = {
        {"ME100 US55 US55", nullptr, nullptr, "100 ME100 90 80 70 60 US55 US55 50 40"},
        {"X25 ME100", "X25", "X25", "100 ME100 90 80 70 60 50 40 30 X25"},
        {"US95 US15", nullptr, "THEM95 THEM500", "THEM500 100 THEM95 US95 90 80 70 60 50 40"},
        {"AAA50", "", "AAA50", "100 90 80 70 60 50 AAA50 AAA50 40 30"},
        {"ME500", "", nullptr, "ME500 100 90 80 70 60 50 40 30 20"},  // above all of theirs
        {"US15", "", "T95", "100 T95 90 80 70 60 50 40 30 20"},       // below all of theirs
    };
    for (const auto& c : cases) {
        const std::string ours = Inserted(c.ours), base = c.base ? Inserted(c.base) : "",
                          theirs = c.theirs ? Inserted(c.theirs) : "";
        auto bytes = [](const std::string& s) {
            return reinterpret_cast<const uint8_t*>(s.data());
        };
        MergeHighScoreFiles(bytes(ours), ours.size(), bytes(base), base.size(), bytes(theirs),
                            theirs.size(), reinterpret_cast<uint8_t*>(G.HighScoreTable));
        std::string shown;
        for (const HighScoreEntry& e : G.HighScoreTable)
            shown += (strcmp(e.name, "Murko-Dog") ? e.name : "") + std::to_string(e.score) + " ";
        EXPECT_EQ(shown, std::string(c.merged) + " ") << c.ours;
    }
}

TEST(HighScores, InsertionPlacesBelowEqualScoresAndEverySaveWritesTheFile) {
    const struct {
        int32_t score;
        const char* scores;
        int at;  // where "ABCDEFGHIJ" goes, or -1
    } cases[] = {
        {55, "100 90 80 70 60 55 50 40 30 20 ", 5},
        {100, "100 100 90 80 70 60 50 40 30 20 ", 1},
        {101, "101 100 90 80 70 60 50 40 30 20 ", 0},
        {10, "100 90 80 70 60 50 40 30 20 10 ", -1},
    };
    for (const auto& c : cases) {
        ScoreFolder t;
        for (HighScoreEntry& e : G.HighScoreTable) memcpy(e.name + 10, "KL", 2);  // a foreign file
        const char name[20] = "ABCDEFGHIJKLMNO";  // only 10 characters are kept, ended by zeros
        InsertHighScore(c.score, name);
        SaveHighScores();
        EXPECT_EQ(Scores(), c.scores) << c.score;
        EXPECT_EQ(TableBytes().find(std::string("ABCDEFGHIJ\0\0", 12)),
                  c.at < 0 ? std::string::npos : 20u * c.at)
            << c.score;
        EXPECT_EQ(t.File(), TableBytes()) << c.score;
    }
}

// A file-size limit of 100 bytes fails the save, and stderr, a file at that limit, takes only part
// of the message: the game lives on, the old file whole, no temporary file left.
TEST(HighScores, AFileSizeLimitFailsTheSaveNotTheGame) {
    ScoreFolder t;
    SaveHighScores();
    const std::string old = t.File();
    pid_t child = fork();
    if (child == 0) {
        rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        dup2(creat((t.path / "err").c_str(), 0600), 2);
        G.HighScoreTable[0].score = 500;
        SaveHighScores();
        _exit(42);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 42) << "status " << status;
    EXPECT_EQ(t.File(), old);
    EXPECT_EQ(t["err"].substr(0, 26), "murko: cannot write high s");
    EXPECT_EQ(t.Files(), 2) << "the file and err";
}

// A score file linked by the player (through a second link of theirs) stays a link to a file that
// keeps its mode; what saves killed mid-write left goes with the next save, a running game's
// temporary file stays.
TEST(HighScores, ASaveKeepsTheLinkAndTheModeAndClearsWhatKilledSavesLeft) {
    ScoreFolder t;
    const fs::path real = t.path / "kept" / "scores";
    fs::create_directory(t.path / "kept");
    std::ofstream(real) << "old";
    fs::permissions(real, fs::perms(0640));
    fs::create_symlink("kept/scores", t.path / "middle");
    fs::create_symlink("middle", t.path / "Mhighscore.dat");
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const fs::path stale = real.string() + "." + std::to_string(gone) + ".tmp";
    const fs::path running = real.string() + "." + std::to_string(getppid()) + ".tmp";
    std::ofstream(stale) << "torn";
    std::ofstream(running) << "being written";
    SaveHighScores();
    EXPECT_TRUE(fs::is_symlink(t.path / "Mhighscore.dat"));
    EXPECT_EQ(t.File(), TableBytes());
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
}

// A chain with another user's link in it, first or further on, is neither read nor written
// through: a save puts a file of ours at the first name. Only root can give a link to another
// user; CI runs as root, anyone else sees this test skipped.
TEST(HighScores, AnotherUsersLinkIsNeitherReadNorWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    ScoreFolder t;
    const fs::path real = t.path / "scores";
    std::ofstream(real) << "old";
    fs::create_symlink("scores", t.path / "middle");
    for (const char* foreign : {"Mhighscore.dat", "middle"}) {
        fs::remove(t.path / "Mhighscore.dat");
        fs::create_symlink("middle", t.path / "Mhighscore.dat");
        ASSERT_EQ(lchown((t.path / foreign).c_str(), 12345, 12345), 0);
        const std::string kept = ReadFile(real);
        G.HighScoreTable[0].score = 7;
        testing::internal::CaptureStderr();
        LoadHighScores();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("(a link laid by another user)"),
                  std::string::npos);
        EXPECT_EQ(G.HighScoreTable[0].score, 7) << foreign << ": the table behind it was read";
        SaveHighScores();
        EXPECT_FALSE(fs::is_symlink(t.path / "Mhighscore.dat")) << foreign;
        EXPECT_EQ(ReadFile(real), kept) << foreign << ": written through";
    }
}
