// The same file is known by any of its names (the recording must never be written over the input
// it plays, however that is named); a chain of the player's links is followed so far and no
// further.
#include "core/files.h"
#include "tests/test_support.h"

TEST(Files, SameFileKnowsEveryNameOfAFile) {
    const TestFolder t("files");
    t.Write("x", "old");
    t.Write("y", "old");
    fs::create_hard_link(t.path / "x", t.path / "hard");
    fs::create_symlink(t.path / "x", t.path / "link");
    fs::create_directory(t.path / "sub");
    const struct {
        const char *a, *b;  // two names in the folder
        bool same;          // whether they name one file
    } names[] = {
        {"x", "sub/../x", true}, {"x", "hard", true},  {"x", "link", true},
        {"x", "y", false},       {"x", "gone", false}, {"sub", "x", false},
    };
    for (const auto& row : names)
        EXPECT_EQ(SameFile((t.path / row.a).c_str(), (t.path / row.b).c_str()), row.same)
            << row.a << " and " << row.b;
}

// Thirty-two links of the player's own are read through; a chain one longer counts as a loop.
TEST(Files, AChainOfLinksIsFollowedUpToThirtyTwo) {
    const TestFolder t("chain");
    t.Write("0", "end");
    for (int n = 1; n <= 33; n++)
        fs::create_symlink(std::to_string(n - 1), t.path / std::to_string(n));
    for (const auto& [links, read] : {std::pair{32, true}, std::pair{33, false}}) {
        FILE* file = OpenForReading((t.path / std::to_string(links)).c_str());
        EXPECT_EQ(file != nullptr, read) << links << " links";
        if (file) {
            fclose(file);
        } else {
            EXPECT_EQ(errno, ELOOP);
        }
    }
}
