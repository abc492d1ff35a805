// The same file is known by any of its names (the recording must never be written over the input
// it plays, however that is named).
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
