// The screens: all the shell knows of each, one row a screen, in ScreenState order.
#include "app/screen_table.h"

#include "core/input.h"
#include "game/game_frame.h"
#include "game/run_state.h"
#include "screens/help.h"
#include "screens/high_scores.h"
#include "screens/highlight.h"
#include "screens/level_screens.h"
#include "screens/main_menu.h"
#include "screens/name_entry.h"

// state, name, handler, check, pages, in a run, takes text, enters the score
constexpr ScreenRow ScreenTable[ScreenCount] = {
    {ScreenGame, "game", GameFrame, RunStateFault, 1, true, false, false},
    {ScreenHighScores, "high-scores", HighScoreScreen, nullptr, 1, false, false, false},
    {ScreenMainMenu, "main-menu", MainMenuScreen, ChaseFault, 1, false, false, false},
    {ScreenNewHighScore, "name-entry", NewHighScoreScreen, NameEntryFault, 1, true, true, true},
    {ScreenHelp, "help", HelpScreen, HelpFault, HelpPages, false, false, false},
    {ScreenLevelSelect, "level-select", LevelSelectScreen, nullptr, 1, false, false, false},
    {ScreenLevelComplete, "level-complete", LevelCompleteScreen, SwingFault, 1, true, false, false},
};

static_assert(
    [] {
        for (int s = 0; s < ScreenCount; s++)
            if (ScreenTable[s].state != s) return false;
        return true;
    }(),
    "the screen table stands in ScreenState order");

const ScreenRow* ScreenOf(int state) {
    return state >= 0 && state < ScreenCount ? &ScreenTable[state] : nullptr;
}

bool ScreenInRun(int state) {
    const ScreenRow* row = ScreenOf(state);
    return row && row->inRun;
}

bool ScreenTakesText() {
    const ScreenRow* row = ScreenOf(G.ScreenState);
    return row && row->takesText;
}

bool ScreenEntersScore() {
    const ScreenRow* row = ScreenOf(G.ScreenState);
    return row && row->entersScore;
}

int8_t ScreenMusic() {
    const ScreenRow* row = ScreenOf(G.ScreenState);
    return row && row->inRun && !row->entersScore ? G.GameMusic : G.MenuMusic;
}

void ListScreens(FILE* out) {
    for (const ScreenRow& row : ScreenTable)
        fprintf(out, "%d %s %d\n", row.state, row.name, row.pages);
}

// Every screen's fields are checked whichever is shown: a run carries them all along, with the
// input latched.
const char* StateFault(const GameGlobals& g) {
    for (const ScreenRow& screen : ScreenTable) {
        const char* fault = screen.check ? screen.check(g) : nullptr;
        if (fault) return fault;
    }
    const char* fault = HighlightFault(g);
    return fault ? fault : InputFault(g);
}
