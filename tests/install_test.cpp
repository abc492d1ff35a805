// The packages: cpack's .deb of the game unpacked into a throwaway root starts there, moved
// elsewhere it still finds its data; the server's holds its service, which systemd-analyze finds
// sound, and its configuration; lintian takes both.

#include <regex>
#include <set>

#include "tests/test_support.h"

namespace {

bool Have(const char* tool) {
    return system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The server's package unpacked into root: its files, its configuration read by the server (the
// command line winning), and its service, which systemd-analyze verifies (scripts/test.sh rates
// its sandbox).
void CheckServerPackage(const fs::path& package, const fs::path& root) {
    std::string said;
    ASSERT_EQ(Shell("dpkg -x '" + package.string() + "' '" + root.string() + "'", &said), 0);
    for (const char* file :
         {"usr/games/murko-server", "etc/murko-server.conf",
          "lib/systemd/system/murko-server.service", "usr/share/man/man6/murko-server.6.gz"})
        EXPECT_TRUE(fs::exists(root / file)) << file;
    EXPECT_EQ(Shell("dpkg-deb -I '" + package.string() + "' conffiles", &said), 0);
    EXPECT_EQ(said, "/etc/murko-server.conf\n");
    const std::string server = "'" MURKO_BINARY_DIR "/murko-server' --config '" +
                               (root / "etc/murko-server.conf").string() + "'";
    const std::string there = root.parent_path().string();
    EXPECT_EQ(Shell(server + " --database sqlite:" + there + "/db --secret-file " + there +
                        "/secret --check-config",
                    &said),
              0)
        << said;
    EXPECT_NE(said.find("listen: 127.0.0.1:8080\ndatabase: sqlite:" + there), std::string::npos)
        << said;
    EXPECT_NE(said.find("trusted proxies: 127.0.0.1\n"), std::string::npos) << said;
    if (!Have("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is missing";
    // verify looks for the targets the unit names, and its manual, in the root.
    ASSERT_EQ(Shell("cp -rn /lib/systemd/system/. '" + (root / "lib/systemd/system").string() + "'",
                    &said),
              0);
    EXPECT_EQ(
        Shell("MANPATH='" + root.string() + "/usr/share/man' systemd-analyze verify --root='" +
                  root.string() + "' /lib/systemd/system/murko-server.service",
              &said),
        0)
        << said;
}

}  // namespace

TEST(Install, TheDebUnpacksIntoAThrowawayRootAndStartsHeadlessThere) {
    TestFolder t("install");
    std::string said;
    const std::string cpack =
        std::string("cd '" MURKO_BINARY_DIR "' && '" MURKO_CPACK "' -G DEB -B '") +
        t.path.string() + "/deb'";
    ASSERT_EQ(Shell(cpack, &said), 0) << said;
    std::string arch;
    ASSERT_EQ(Shell("dpkg --print-architecture", &arch), 0);
    const fs::path package =
        t.path / "deb" / ("murko_" MURKO_VERSION "_" + arch.substr(0, arch.size() - 1) + ".deb");
    ASSERT_TRUE(fs::exists(package)) << said;
    const fs::path root = t.path / "root";
    ASSERT_EQ(Shell("dpkg -x '" + package.string() + "' '" + root.string() + "'", &said), 0)
        << said;
    const char* const files[] = {
        "share/games/murko/screenshots/maze.png",
        "share/applications/murko.desktop",
        "share/icons/hicolor/256x256/apps/murko.png",
        "share/metainfo/" MURKO_APP_ID ".metainfo.xml",
    };
    for (const char* file : files) EXPECT_TRUE(fs::exists(root / "usr" / file)) << file;
    const std::string home = "HOME='" + t.path.string() + "' XDG_DATA_HOME='" + t.path.string() +
                             "/data' '" + root.string();
    EXPECT_EQ(Shell(home + "/usr/games/murko' --headless --seed 1 --frames 5", &said), 0) << said;
    EXPECT_EQ(said, "") << "every picture, the font and the sounds were found in the root";
    // The same tree moved elsewhere as bin/ and share/murko/ still finds its data.
    fs::create_directories(root / "opt/share");
    fs::rename(root / "usr/games", root / "opt/bin");
    fs::rename(root / "usr/share/games/murko", root / "opt/share/murko");
    const std::string game = home + "/opt/bin/murko'";
    EXPECT_EQ(Shell(game + " --headless --seed 1 --frames 5", &said), 0) << said;
    EXPECT_EQ(said, "");
    EXPECT_EQ(Shell(game + " --version", &said), 0);
    EXPECT_EQ(said, "murko " MURKO_VERSION "\n");
    const fs::path server =
        t.path / "deb" /
        ("murko-server_" MURKO_VERSION "_" + arch.substr(0, arch.size() - 1) + ".deb");
    const bool serverBuilt = fs::exists(MURKO_BINARY_DIR "/murko-server");
    EXPECT_EQ(fs::exists(server), serverBuilt) << "the server's package when the server is built";
    if (serverBuilt) CheckServerPackage(server, t.path / "server-root");
    if (!Have("lintian")) GTEST_SKIP() << "scripts/setup.sh installs lintian";
    const std::string both =
        "'" + package.string() + "'" + (serverBuilt ? " '" + server.string() + "'" : "");
    EXPECT_EQ(Shell("lintian --fail-on error,warning " + both, &said), 0) << said;
}
