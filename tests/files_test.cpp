// The file helpers the recording and F12 share: new files never take a name that exists (a link
// included), and the same file is known by any of its names.
#include "core/files.h"
#include "tests/test_support.h"

TEST(Files, NewFilesTakeNoNameThatExistsAndSameFileKnowsEveryName) {
    const TestFolder t("files");
    t.Write("x", "old");
    t.Write("y", "old");
    fs::create_hard_link(t.path / "x", t.path / "hard");
    fs::create_symlink(t.path / "x", t.path / "link");
    fs::create_symlink(t.path / "gone", t.path / "dangling");
    fs::create_directory(t.path / "sub");
    const struct {
        const char *a, *b;  // two names in the folder
        bool same;          // whether they name one file
    } names[] = {
        {"x", "x", true},  {"x", "sub/../x", true}, {"x", "hard", true}, {"x", "link", true},
        {"x", "y", false}, {"x", "gone", false},    {"sub", "x", false},
    };
    for (const auto& row : names)
        EXPECT_EQ(SameFile((t.path / row.a).c_str(), (t.path / row.b).c_str()), row.same)
            << row.a << " and " << row.b;
    const struct {
        const char* name;  // the file to create
        int err;           // 0 when it is made, else errno
    } creates[] = {{"new", 0}, {"x", EEXIST}, {"dangling", EEXIST}, {"sub", EEXIST}};
    for (const auto& row : creates) {
        FILE* file = CreateNewFile((t.path / row.name).c_str());
        EXPECT_EQ(file ? 0 : errno, row.err) << row.name;
        if (file) fclose(file);
    }
    EXPECT_FALSE(fs::exists(t.path / "gone")) << "nothing was made through the link";
    EXPECT_EQ(t["x"], "old");
}
