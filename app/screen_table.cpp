// The screens: all the shell knows of each, one row a screen, in ScreenState order.
#include "app/screen_table.h"

#include "game/game_frame.h"
#include "screens/help.h"
#include "screens/high_scores.h"
#include "screens/level_screens.h"
#include "screens/main_menu.h"
#include "screens/name_entry.h"

// state, name, handler, pages, in a run, takes text
constexpr ScreenRow ScreenTable[ScreenCount] = {
    {ScreenGame, "game", GameFrame, 1, true, false},
    {ScreenHighScores, "high-scores", HighScoreScreen, 1, false, false},
    {ScreenMainMenu, "main-menu", MainMenuScreen, 1, false, false},
    {ScreenNewHighScore, "name-entry", NewHighScoreScreen, 1, false, true},
    {ScreenHelp, "help", HelpScreen, HelpPages, false, false},
    {ScreenLevelSelect, "level-select", LevelSelectScreen, 1, false, false},
    {ScreenLevelComplete, "level-complete", LevelCompleteScreen, 1, true, false},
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

void ListScreens(FILE* out) {
    for (const ScreenRow& row : ScreenTable)
        fprintf(out, "%d %s %d\n", row.state, row.name, row.pages);
}
