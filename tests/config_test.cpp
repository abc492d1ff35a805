// Player options: the settings file line by line, the command line winning, and where F12's
// screenshots go.

#include <ctime>

#include "app/settings/config.h"
#include "app/settings/options.h"
#include "platform/gl_choice.h"
#include "platform/screenshot.h"
#include "tests/test_support.h"

namespace {

// Takes the words by value so each std::string can lend a writable char* as argv; any complaints
// on stderr are captured and dropped, and the parsed result lands in the global Options.
void Parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStderr();
    ParseOptions(int(argv.size()), argv.data());
    testing::internal::GetCapturedStderr();
}

// A temporary HOME (no XDG_* folders set) for one test.
struct Home : TestFolder {
    // Makes .config/murko so tests can write murko.conf there, points HOME at the folder, and
    // unsets the XDG variables so every lookup falls back to HOME.
    Home() : TestFolder("home") {
        fs::create_directories(path / ".config/murko");
        setenv("HOME", path.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
};

}  // namespace

// Each line between a comment and "scale = 2": a bad one is named with its line number and what is
// wrong, and reading goes on.
TEST(Config, EveryLineGoodOrToldAndSkipped) {
    // Each line with a fragment its complaint must contain, or nullptr for a good line; 510 spaces
    // pass while 511 are reported, and the NUL line is built with an explicit length of 19 so the
    // NUL and the text after it stay in.
    const std::pair<std::string, const char*> lines[] = {
        {"scale=16 # biggest", nullptr},
        {"key-up = keypad 8,right gui", nullptr},
        {"renderer = opengl", nullptr},
        {std::string(510, ' '), nullptr},
        {"scale = 17", "1..16"},
        {"fullscreen = maybe", "yes or no"},
        {"renderer = direct3d", "software"},
        {"scale", "name = value"},
        {"key-a = Space, Nope", "key names"},
        {"key-a = F12", "key names"},
        {"scores-server = https://scores.example.org/", nullptr},
        {"scores-server = ftp://scores.example.org", "http://HOST"},
        {std::string(511, ' '), "longer than 510"},
        {std::string("scale = 3\0 # a NUL", 19), "NUL"},
    };
    for (const auto& [line, why] : lines) {
        const std::string text = "# first\n" + line + "\nscale = 2\n";
        // fmemopen serves the string as a read-only FILE with no file on disk; the const_cast only
        // satisfies its char* parameter.
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        LaunchOptions o;
        testing::internal::CaptureStderr();
        // ReadConfig is expected to return 1 when the line was complained about and 0 when every
        // line was good.
        EXPECT_EQ(ReadConfig(f, "f", &o), why ? 1 : 0) << line;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("murko: f:2: ") == 0 && said.find(why ? why : "?") != said.npos, !!why)
            << said;
        EXPECT_EQ(o.host.scale, 2) << line;
        fclose(f);
    }
}

TEST(Config, TheCommandLineWinsOverTheFile) {
    Home home;
    // The default file says 5 and own.conf says 3, yet --scale 2 wins even though it comes before
    // --config on the command line.
    home.Write(".config/murko/murko.conf", "scale = 5\n");
    home.Write("own.conf",
               "scale = 3\nmute = yes\ndisplay = gray2\nkey-left = W, Left\nrenderer = opengl\n"
               "motion = smooth\n");
    const std::string own = (home.path / "own.conf").string();
    Parse({"murko", "--scale", "2", "--config", own, "--no-mute", "--renderer", "opengles2",
           "--motion", "classic"});
    EXPECT_EQ(Options.host.scale, 2);
    EXPECT_EQ(Options.motion, MotionClassic);
    EXPECT_EQ(Options.host.renderer, RendererOpenGles2);
    EXPECT_FALSE(Options.mute);
    EXPECT_EQ(Options.host.display, DisplayGray2)
        << "the file's, where the command line says nothing";
    EXPECT_EQ(Options.host.keys[2][0], 26) << "left on W, SDL's scancode 26";
    EXPECT_EQ(Options.host.keys[2][1], 80) << "and on the left arrow";
    // Each run parses afresh: a bare run reads the default file (5), --headless reads none (0)
    // unless --config names one (3), a dangling --config still leaves the default file's 5, and
    // /dev/zero yields 0.
    const std::pair<std::vector<std::string>, int> scales[] = {
        {{"murko"}, 5},
        {{"murko", "--headless"}, 0},
        {{"murko", "--headless", "--config", own}, 3},
        {{"murko", "--input", "--config"}, 5},
        {{"murko", "--config", "/dev/zero"}, 0},
    };
    for (const auto& [args, scale] : scales) {
        Parse(args);
        EXPECT_EQ(Options.host.scale, scale) << args.back();
    }
}

TEST(Config, ScreenshotsGoToPicturesOrData) {
    Home home;
    const struct {
        const char* userDirs;  // user-dirs.dirs
        const char* made;      // a folder made in HOME first
        const char* folder;    // expected, under HOME
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder", "Bilder/"},
        {"XDG_PICTURES_DIR=\"$HOME/Missing\"\n", "Pictures", "Pictures/"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ".config", ".local/share/murko/"},
    };
    for (const auto& c : cases) {
        // Pictures is removed each round so a folder made by an earlier case cannot satisfy a
        // later one; "$HOME/" itself is not taken, so the data folder is used.
        fs::remove_all(home.path / "Pictures");
        home.Write(".config/user-dirs.dirs", c.userDirs);
        fs::create_directories(home.path / c.made);
        EXPECT_EQ(ScreenshotFolder(), (home.path / c.folder).string()) << c.folder;
    }
    // A 240 by 320 picture of one colour; two calls leaving four files shows the second call found
    // fresh names rather than replacing the first call's.
    std::vector<uint32_t> picture(240 * 320, 0x123456);
    std::string saved;
    WriteScreenshots(ScreenshotFolder(), picture.data(), 3, &saved);
    WriteScreenshots(ScreenshotFolder(), picture.data(), 3, &saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(ScreenshotFolder()), fs::directory_iterator()),
              4)
        << "none overwritten";
    // Every name of this second and the next taken, the first by a link to nowhere.
    const std::string folder = ScreenshotFolder();
    const time_t now = time(nullptr);
    // Both this second and the next are filled so the write fails whichever second it runs in: the
    // plain name is a symlink to a missing file, and suffixes 2 to 99 are ordinary files.
    for (time_t second : {now, now + 1}) {
        char stamp[32];
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime(&second));
        fs::remove(folder + "murko-" + stamp + ".png");
        fs::create_symlink(home.path / "through-link", folder + "murko-" + stamp + ".png");
        for (int n = 2; n <= 99; n++)
            std::ofstream(folder + "murko-" + stamp + "-" + std::to_string(n) + ".png");
    }
    EXPECT_FALSE(WriteScreenshots(folder, picture.data(), 1, &saved)) << "no free name";
    EXPECT_FALSE(fs::exists(home.path / "through-link")) << "nothing written through a link";
}

// The renderer by what the machine has: OpenGL on a software rasteriser (or none) is left alone.
TEST(Config, OpenGlOnASoftwareRasteriserIsNotChosen) {
    // GlMissing counts as software, so OpenGL is not chosen when no renderer name is available.
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {GlMissing, true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
    };
    for (const auto& [name, software] : names)
        EXPECT_EQ(GlRendererIsSoftware(name), software) << name;
}
