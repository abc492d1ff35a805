// Pictures between frames: the step a frame leaves ends where the next frame draws, its start is
// the frame's own picture, half-way the maze and the runners have gone half their way, and nothing
// moves across a jump or in classic motion.
#include <set>
#include <utility>

#include "app/pause.h"
#include "app/picture/motion.h"
#include "app/settings/settings_screen.h"
#include "app/shell.h"
#include "core/globals.h"
#include "game/drawn.h"
#include "game/game_frame.h"
#include "gfx/blit.h"
#include "platform/colour.h"
#include "platform/host.h"
#include "tests/test_support.h"

namespace {

using Picture = std::vector<uint32_t>;
using Places = std::set<std::pair<int, int>>;

// A headless run of a script in this process, up to its first frame to check.
void Start(const std::string& script, const char* seed, const char* motion) {
    const std::string path =
        fs::temp_directory_path() / ("murko-between-" + std::to_string(getpid()));
    std::ofstream(path) << script;
    const char* argv[] = {"murko",   "--headless",     "--audio",  "nosound",
                          "--data",  MURKO_BINARY_DIR, "--seed",   seed,
                          "--input", path.c_str(),     "--motion", motion};
    CHECK(GameStart(int(std::size(argv)), const_cast<char**>(argv), nullptr) < 0);
    fs::remove(path);
}

void RunTo(uint32_t frame) {
    while (G.FrameCount < frame && GameStep()) GameRest();
}

Picture Compose(double fraction, int scale = 1) {
    const int pitch = ScreenWidth * scale;
    Picture out(BackBufferPixels * scale * scale);
    const BetweenScene& scene = SceneAfterFrame();
    const uint32_t* colours = BetweenColours(DisplayRgb565, BetweenRgb);
    ComposeFrame(scene.picture, colours, scale, out.data(), pitch);
    ComposeBetween(scene, fraction, colours, scale, BetweenViewIn(scene, scale, out.data(), pitch),
                   pitch);
    return out;
}

Picture FramePicture() {
    Picture out(BackBufferPixels);
    for (int i = 0; i < BackBufferPixels; i++) out[i] = Rgb565ToRgb(G.BackBuffer[i]);
    return out;
}

// Layer units of a picture as the last frame drew it: halved in the map, the view's scroll added.
std::pair<int, int> Drawn(const DrawnPicture& p) {
    const int unit = ::Drawn.scene == DrawnMap ? 2 : 1;
    if (::Drawn.scene != DrawnMaze && unit == 1) return {p.x, p.y};  // the screen's own pixels
    return {p.x / unit + ::Drawn.scrollX / unit, p.y / unit + ::Drawn.scrollY / unit};
}

// Everything the last frame drew that moves, in layer units.
Places DrawnPlaces() {
    Places places;
    if (::Drawn.dog.picture >= 0) places.insert(Drawn(::Drawn.dog));
    for (const DrawnPicture& p : ::Drawn.spiders)
        if (p.picture >= 0) places.insert(Drawn(p));
    return places;
}

const std::string Walk =  // level 1 (seed 9) walked up, down, left and right
    "2 tap 100 200\n5 tap 100 40\n20 down up\n70 up up\n71 down down\n120 up down\n"
    "121 down left\n170 up left\n171 down right\n230 up right\n";

// Whether screen pixel (x, y) lies within a pixel of a sprite of the step, at frame N or N + 1.
bool NearSprite(const BetweenScene& s, int x, int y) {
    for (int i = 0; i < s.spriteCount; i++) {
        const BetweenSprite& p = s.sprites[i];
        for (auto [px, py] : {std::pair(p.x0 - s.scrollX0, p.y0 - s.scrollY0),
                              std::pair(p.x1 - s.scrollX1, p.y1 - s.scrollY1)})
            if (x >= px - 1 && x <= px + p.w && y >= py - 1 && y <= py + p.h) return true;
    }
    return false;
}

bool Overlay = false;  // the host shows an overlay
int Shown = 0;         // pictures between frames it was given

}  // namespace

// Frame by frame: the step that frame N leaves starts as frame N's picture and ends where frame
// N + 1 draws its scroll and every picture; still names the steps that must not move (a new
// screen or level, the fight cloud come or gone, the map shown), and classic motion moves none.
constexpr int RunnerStepMax = 4;  // screen pixels a runner moves in a step of the maze, the
                                  // camera's with it

TEST(Between, EachStepEndsWhereTheNextFrameDraws) {
    const std::string level1 = "2 tap 100 200\n5 tap 100 40\n";
    const struct {
        const char* name;
        std::string script;
        const char* seed;
        char how;                  // s: smooth motion; c: classic; l: smooth, level complete opened
        uint32_t from, to;         // frames whose steps are checked
        std::set<uint32_t> still;  // those whose steps do not move
    } cases[] = {
        {"the menu's chase, both ways and the turn", "", "5", 's', 1, 420, {}},
        {"the chase in classic motion", "", "5", 'c', 1, 30, {}},
        {"the level-complete lines, a whole swing", "", "1", 'l', 1, 125, {}},
        {"menu, level list, level 1 four ways, out",
         Walk + "230 tap 230 5\n",
         "9",
         's',
         1,
         234,
         {4, 5, 6, 7, 232}},
        {"a fight, the map", level1 + "2830 down a\n", "2", 's', 2805, 2960, {2813, 2944, 2945}},
        {"a bone and a poison taken",
         level1 +
             "10 down right\n15 up right\n15 down down\n22 up down\n23 down left\n28 up left\n",
         "16",
         's',
         6,
         30,
         {6, 7}},
        {"level 9's map", "2 tap 100 200\n5 tap 100 300\n30 down a\n", "3", 's', 8, 60, {32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IN_CHILD({
            Start(c.script, c.seed, c.how == 'c' ? "classic" : "smooth");
            if (c.how == 'l') G.ScreenState = ScreenLevelComplete;
            for (uint32_t n = c.from; n < c.to; n++) {
                RunTo(n);
                const BetweenScene& scene = SceneAfterFrame();
                CHECK(scene.moves == !(c.how == 'c' || c.still.count(n)));
                if (!scene.moves) continue;
                CHECK(Compose(0) == FramePicture());
                const std::pair<int, int> scroll = {scene.scrollX1, scene.scrollY1};
                Places next;
                const bool maze = ::Drawn.scene == DrawnMaze || ::Drawn.scene == DrawnMap;
                for (int i = 0; i < scene.spriteCount; i++) {
                    const BetweenSprite& s = scene.sprites[i];
                    next.insert({s.x1, s.y1});
                    // in the maze no runner jumps, one coming into view included
                    CHECK(!maze ||
                          (abs(s.x1 - s.x0) <= RunnerStepMax && abs(s.y1 - s.y0) <= RunnerStepMax));
                }
                RunTo(n + 1);
                Places drawn = DrawnPlaces();
                CHECK(std::includes(next.begin(), next.end(), drawn.begin(), drawn.end()));
                const int unit = ::Drawn.scene == DrawnMap ? 2 : 1;
                if (::Drawn.scene == DrawnMaze || ::Drawn.scene == DrawnMap)
                    CHECK(scroll == std::make_pair(::Drawn.scrollX / unit, ::Drawn.scrollY / unit));
            }
        });
    }
}

// Half-way through a step of level 1, the maze has gone half the camera's step and a runner half
// of its own on the screen: the dog walking four ways with the camera following him, then the dog
// and a spider across a view that stands.
TEST(Between, HalfWayTheMazeAndTheRunnersHaveGoneHalfTheirStep) {
    const struct {
        const char* name;
        uint32_t frame;  // the step after this frame
        int dx, dy;      // the maze's half step: the picture shows frame N's pixel this far on
        int slot;        // the runner: a spider's slot, or -1 for the dog
        int hx, hy;      // its half step on the screen
    } cases[] = {
        {"up", 60, 0, -1, -1, 0, 0},      {"down", 115, 0, 1, -1, 0, 0},
        {"left", 155, -1, 0, -1, 0, 0},   {"right", 225, 1, 0, -1, 0, 0},
        {"the dog", 25, 0, 0, -1, 0, -1}, {"spider 5", 25, 0, 0, 5, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IN_CHILD({
            Start(Walk, "9", "smooth");
            RunTo(c.frame);
            const BetweenScene& scene = SceneAfterFrame();
            const Picture half = Compose(0.5), frame = FramePicture(), twice = Compose(0.5, 2);
            for (size_t i = 0; i < twice.size(); i++)  // whole steps: the same at twice the scale
                CHECK(twice[i] == half[i / 960 * ScreenWidth + i % 480 / 2]);
            auto at = [](const Picture& p, int x, int y) { return p[y * ScreenWidth + x]; };
            for (int y = 2; y < MazeViewSize - 2; y++)
                for (int x = 2; x < ExitIconX - 2; x++)
                    CHECK(NearSprite(scene, x, y) ||
                          at(half, x, y) == at(frame, x + c.dx, y + c.dy));
            const DrawnPicture& runner = c.slot < 0 ? ::Drawn.dog : ::Drawn.spiders[c.slot];
            const int side = c.slot < 0 ? 16 : 18;
            const uint16_t* pixels =
                c.slot < 0 ? G.HeroFrames[runner.picture] : G.SpiderFrames[runner.picture];
            for (int r = 0; r < side; r++)
                for (int k = 0; k < side; k++) {
                    int x = runner.x + k, y = runner.y + r;
                    CHECK(pixels[r * side + (runner.mirrored ? side - 1 - k : k)] ==
                              SpriteKeyColour ||
                          at(half, x + c.hx, y + c.hy) == at(frame, x, y));
                }
        });
    }
}

// A window that keeps what was drawn: the frame's picture at a scale, then at each fraction only
// the parts that changed since, which must leave it as the whole picture at that fraction would.
// Steps where the view stands must draw less than all of it.
TEST(Between, DrawingWhatChangedLeavesTheWholePicture) {
    const struct {
        const char* name;
        std::string script;
        const char* seed;
        char how;                 // s: smooth motion; l: smooth, level complete opened
        uint32_t from, to, step;  // frames whose steps are drawn
    } cases[] = {
        {"the menu's chase", "", "5", 's', 1, 200, 7},
        {"the level-complete lines", "", "1", 'l', 1, 60, 5},
        {"level 1 walked and standing", Walk, "9", 's', 8, 234, 9},
        {"level 9's map", "2 tap 100 200\n5 tap 100 300\n30 down a\n", "3", 's', 8, 60, 4},
    };
    const double fractions[] = {0.3, 0.2, 0.6, 1.5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IN_CHILD({
            Start(c.script, c.seed, "smooth");
            if (c.how == 'l') G.ScreenState = ScreenLevelComplete;
            bool less = false;  // some step drew less than the whole view
            for (uint32_t n = c.from; n < c.to; n += c.step) {
                RunTo(n);
                const BetweenScene& scene = SceneAfterFrame();
                if (!scene.moves) continue;
                for (int scale : {1, 2, 3}) {
                    const int pitch = ScreenWidth * scale;
                    Picture window = Compose(0, scale);
                    uint32_t* view = BetweenViewIn(scene, scale, window.data(), pitch);
                    double upTo = 0;
                    for (double f : fractions) {
                        upTo = std::max(upTo, f);
                        BetweenRect parts[BetweenPartsMax];
                        const int count = BetweenChangedParts(scene, upTo, scale, parts);
                        for (int i = 0; i < count; i++) {
                            const BetweenRect& p = parts[i];
                            ComposeBetweenPart(scene, f, BetweenColours(DisplayRgb565, BetweenRgb),
                                               scale, p, view + p.y * pitch + p.x, pitch);
                            less = less || p.w * p.h < scene.view.w * scene.view.h * scale * scale;
                        }
                        CHECK(window == Compose(f, scale));
                    }
                }
            }
            CHECK(less);
        });
    }
}

// While the pause or the settings show, no picture between frames is shown, on the desktop's
// loop or the page's; once they go, the game's own picture is back and so are they.
TEST(Between, NoneOverThePauseOrTheSettings) {
    IN_CHILD({
        Start(Walk, "9", "smooth");
        RunTo(60);
        static HostBackend host = *HeadlessBackend();
        host.overlay = [](bool on) { Overlay = on; };
        host.showBetween = [](const BetweenScene& scene, double) {
            CHECK(!Overlay && !memcmp(scene.picture, G.BackBuffer, sizeof G.BackBuffer));
            Shown++;
        };
        HostUse(&host);
        double now = 1000;
        for (bool settings : {false, true}) {
            settings ? OpenSettings(false, false) : PauseGame();
            for (int pass = 0; pass < 20; pass++, now += 8) GameAnimationFrame(now, 1), GameStep();
            CHECK(Overlay && Shown == 0);
            settings ? CloseSettings() : EndPause();
            CHECK(!Overlay);
            GameAnimationFrame(now += 40, 1);
            CHECK(Shown == 1);
            Shown = 0;
        }
    });
}
