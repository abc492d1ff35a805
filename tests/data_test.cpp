// Data folders for every way of running: a build tree, an installed tree, --data, a user's own.

#include "app/data.h"
#include "core/globals.h"
#include "tests/test_support.h"

TEST(DataPaths, FoldersForEveryWayOfRunning) {
    const TestFolder t("paths");
    const fs::path& root = t.path;
    const std::string built = (root / "build").string() + "/";
    const std::string bin = (root / "prefix/bin").string() + "/";
    const std::string share = (root / "prefix/share/murko").string();
    const std::string data = (root / "Dåtä мурко").string();
    const std::string user = (root / "home/murko").string() + "/";
    for (const std::string& folder : {built + "Graph", bin, share + "/Graph", data + "/Graph"})
        fs::create_directories(folder);
    const struct {
        std::string exe, dataDir, install, user;
        bool beside;         // scores beside a program that holds its data
        std::string base;    // parent of Graph/ and Sound/
        std::string scores;  // folder of the score file
        bool complaint;      // a line on stderr
    } cases[] = {
        {built, "", share, user, true, built, built, false},
        {built, "", share, user, false, built, user, false},
        {built, "", share, "", false, built, built, false},
        {bin, "", share, user, true, share + "/", user, false},
        {bin, "", share, "", true, share + "/", bin, false},
        {bin, data, share, user, false, data + "/", data + "/", false},
        {built, data + "/", share, user, true, data + "/", data + "/", false},
        {built, bin, share, user, true, bin, bin, true},  // --data without Graph/
        {bin, "", (root / "none").string(), user, true, bin, bin, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe + " " + c.dataDir);
        testing::internal::CaptureStderr();
        BuildDataPathsFrom(c.exe, c.dataDir, c.install, c.user, c.beside);
        EXPECT_EQ(Said(testing::internal::GetCapturedStderr(), "Graph").second, c.complaint);
        EXPECT_EQ(G.GraphFolder, c.base + "Graph/");
        EXPECT_EQ(G.SoundFolder, c.base + "Sound/");
        EXPECT_EQ(G.ScoreFolder, c.scores);
    }
}
