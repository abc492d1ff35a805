// The three help pages: rules and controls, the legend of pictures, and the closing page.
#include "screens/help.h"

#include <cstring>
#include <string>

#include "core/globals.h"
#include "core/random.h"
#include "core/sound.h"
#include "game/run_state.h"
#include "gfx/blit.h"
#include "gfx/font.h"
#include "screens/highlight.h"
#include "screens/items.h"

constexpr int HelpTextX = 4;          // left edge of the lines of pages 0 and 2
constexpr int HelpFirstRow = 30;      // row of the first line of pages 0 and 2
constexpr int HelpLineRows = 15;      // rows from one line to the next
constexpr int LegendTextX = 50;       // left edge of the legend texts on page 1
constexpr uint16_t HelpInk = 0xFFFF;  // white text
constexpr int NormalWidth = 1;        // the raster font at 8 pixels a character

constexpr int HelpLineChars = 29;     // characters a line of pages 0 and 2 holds at most
constexpr int FarewellLineCount = 7;  // page 2's lines before those on this edition's controls

#ifdef MURKO_WEB_EDITION
constexpr bool BrowserEdition = true;  // the page in a browser: its own keys, and touch
#else
constexpr bool BrowserEdition = false;  // the desktop program
#endif

// Page 0: the rules and the controls, one line every 15 rows from row 30.
static constexpr const char* RulesLines[15] = {
    "Help murko-dog to collect all",
    "the bones in the spider maze.",
    "Fight the spiders on your way",
    "but save your energy as well.",
    "Eat the dog food to increase",
    "your energy.",
    "Use poison on the spiders to",
    "reduce their strength.",
    "",
    "CONTROLS:",
    "*Use the joypad to move",
    " Murko-Dog up/down/left/right",
    "*Press button A to display a",
    " small map of the surrounding",
    " maze",
};

// Page 2, rows 30 to 120: the farewell.
static constexpr const char* FarewellLines[FarewellLineCount] = {
    "",                            // row 30
    "",                            // row 45
    "      ENJOY THE GAME !",      // row 60
    "     Look out for more",      // row 75
    "   Murko-Dog adventures !!",  // row 90
    "",                            // row 105
    "",                            // row 120
};

// Page 2, from row 135: ten lines on the desktop program's controls.
static constexpr const char* DesktopLines[10] = {
    "   - THE DESKTOP EDITION -",    // row 135
    "*Arrow keys move Murko-Dog",    // row 150
    "*Space or Enter is button A:",  // row 165
    " it shows the small map",       // row 180
    "*P or Esc pauses the game;",    // row 195
    " P, Esc or A goes on",          // row 210
    "*F11 switches full screen",     // row 225
    "*F12 saves a picture",          // row 240
    "*Click or tap the menus",       // row 255
    "*Free to share: MIT licence",   // row 270
};

// Page 2, from row 135: ten lines on the browser's controls.
static constexpr const char* BrowserLines[10] = {
    "   - THE BROWSER EDITION -",     // row 135
    "*Arrow keys or the touch pad",   // row 150
    " move Murko-Dog",                // row 165
    "*Space, Enter or the A button",  // row 180
    " shows the small map",           // row 195
    "*P or Esc pauses the game;",     // row 210
    " P, Esc or A goes on",           // row 225
    "*F switches full screen",        // row 240
    "*Click or tap the menus",        // row 255
    "*Free to share: MIT licence",    // row 270
};

// Whether every line fits the page's width.
template <size_t N>
constexpr bool LinesFit(const char* const (&lines)[N]) {
    for (const char* line : lines)
        if (std::char_traits<char>::length(line) > HelpLineChars) return false;
    return true;
}
static_assert(LinesFit(RulesLines) && LinesFit(FarewellLines) && LinesFit(DesktopLines) &&
              LinesFit(BrowserLines));

// One legend line of page 1: a text at x 50 and row y.
struct LegendLine {
    int y;             // its row
    const char* text;  // what it says
};
// The legend's lines beside each picture of page 1: bone, food, poison, spider, hero.
static const LegendLine BoneLines[] = {{50, "Collect all 6 bones."}};
static const LegendLine FoodLines[] = {{90, "Food that will boost"}, {105, "your energy."}};
static const LegendLine PoisonLines[] = {
    {130, "Poison that will make"}, {145, "a spider weaker when"}, {160, "fighting with him."}};
static const LegendLine SpiderLines[] = {{190, "Nasty spiders."}};
static const LegendLine HeroLines[] = {{230, "Murko-Dog the hero."}};

template <int N>
static void DrawLegendLines(const LegendLine (&lines)[N]) {
    for (const LegendLine& line : lines)
        DrawFontText(line.text, LegendTextX, line.y, NormalWidth, HelpInk);
}

// Lines at x 4, one every 15 rows, the first one first lines down from row 30.
template <int N>
static void DrawPageLines(const char* const (&lines)[N], int first = 0) {
    for (int i = 0; i < N; i++) {
        int y = HelpFirstRow + HelpLineRows * (first + i);
        DrawFontText(lines[i], HelpTextX, y, NormalWidth, HelpInk);
    }
}

// Page 2: the farewell, then this edition's controls.
static void DrawClosingPage() {
    DrawPageLines(FarewellLines);
    DrawPageLines(BrowserEdition ? BrowserLines : DesktopLines, FarewellLineCount);
}

// Page 1: each picture, then its lines; the spider and the dog take a fresh random frame every
// frame.
static void DrawLegendPage() {
    DrawTile(CellBone, 15, 50);
    DrawLegendLines(BoneLines);
    DrawTile(CellFood, 15, 90);
    DrawLegendLines(FoodLines);
    DrawTile(CellPoison, 15, 130);
    DrawLegendLines(PoisonLines);
    DrawSpiderSprite(Rand() % 5, 16, 190);
    DrawLegendLines(SpiderLines);
    DrawDogSprite(Rand() % 2, 16, 230, 0);
    DrawLegendLines(HeroLines);
}

static const ScreenItem NextPageButton[] = {BottomButton("NEXT PAGE", 48)};  // pages 0 and 1

// The bottom button turns the page; on the last page it reads OK and leads back to the menu.
static void HandleHelpTap(std::span<const ScreenItem> button) {
    ScreenTap tap;
    if (!TakeScreenTap(button, &tap)) return;
    if (tap.item >= 0) {
        Bark();
        if (G.HelpPage == HelpPages - 1) G.ScreenState = ScreenMainMenu;
        G.HelpPage = int16_t(G.HelpPage == HelpPages - 1 ? 0 : G.HelpPage + 1);
    } else if (InSpeakerCorner(tap.x, tap.y)) {
        ToggleMute();
    }
}

const char* HelpFault(const GameGlobals& g) {
    return Within(g.HelpPage, 0, HelpPages - 1) ? nullptr : "the help page is out of range";
}

void HelpScreen() {
    memcpy(G.BackBuffer, G.BackdropImage, sizeof G.BackdropImage);
    DrawRedText("HELP", 80, 4);
    if (G.HelpPage == 0) DrawPageLines(RulesLines);
    if (G.HelpPage == 1) DrawLegendPage();
    if (G.HelpPage == 2) DrawClosingPage();
    std::span<const ScreenItem> button = G.HelpPage == HelpPages - 1 ? OkButton : NextPageButton;
    DrawBottomButton(button[0]);
    HandleHelpTap(button);
}
