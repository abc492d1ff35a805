// Every field of GameGlobals: how a state dump shows it, and the block of the record it belongs
// to, which says how long it holds and whether a suspended run keeps it. The rows stand in the
// order the state dump writes the fields, which stored dumps rely on (the back buffer, which it
// leaves out, comes last: a suspend file keeps its fields in this order, the picture at the end);
// the record itself is laid out block by block. A field added to the record and not here stops the
// build: core/globals.cpp checks that the listed fields fill the record to its last byte, so the
// record keeps no hidden padding (the Unused fields fill what the compiler would otherwise pad),
// and that each block is one unbroken stretch of the record, the blocks in GameBlock's order.
//
//   DumpNone      pictures, the back buffer and the font tables: left out; so are the rules
//                 (the recording names them) and the keys typed behind TypedKey, which the
//                 dumps made before them never held
//   DumpNumber    a plain number
//   DumpText      a folder path
//   DumpLoaded    a sound's id: whether it loaded (not none)
//   DumpKeys      the key codes of KeyList
//   DumpMaze      MazeGrid, row by row as strings of cell digits
//   DumpOccupancy SpiderOccupancy, row by row
//   DumpSpiders   SpiderTable, one object a spider
//   DumpScores    HighScoreTable, one object a row
//   DumpName      a fixed character buffer, as a string
#pragma once

// The blocks of GameGlobals, in the record's order; a row names its block without the prefix.
enum GameBlock {
    BlockAssets,       // loaded from the data folders at every start, only read after
    BlockHost,         // what the host says: keys, panel, clock, directions held, a quit
    BlockScores,       // the high-score table, read from its own file and written back to it
    BlockInput,        // presses, taps and typed keys latched for the frames to come
    BlockBetweenRuns,  // the mute and the front-end screens' state, which outlast a run
    BlockRun,          // the run in play, which the game's rules move on every frame
    BlockPicture,      // the back buffer, repainted every frame
};
constexpr int GameBlockCount = BlockPicture + 1;  // blocks of the record

// The blocks a run carries: a suspended run takes them along, every start sets the others afresh.
constexpr bool RunCarries(GameBlock block) {
    return block == BlockInput || block == BlockBetweenRuns || block == BlockRun ||
           block == BlockPicture;
}

#define GAME_GLOBAL_FIELDS(X)                       \
    X(KeyList, DumpKeys, Host)                      \
    X(DisplayBpp, DumpNumber, Host)                 \
    X(DisplayXPitch, DumpNumber, Host)              \
    X(DisplayYPitch, DumpNumber, Host)              \
    X(FrameStartTick, DumpNumber, Host)             \
    X(ScreenState, DumpNumber, Run)                 \
    X(UnusedRun, DumpNone, Run)                     \
    X(QuitRequested, DumpNumber, Host)              \
    X(Rules, DumpNone, Host)                        \
    X(UnusedHost, DumpNone, Host)                   \
    X(RandomState, DumpNumber, Run)                 \
    X(FrameCount, DumpNumber, Run)                  \
    X(ALatch, DumpNumber, Input)                    \
    X(LeftDown, DumpNumber, Host)                   \
    X(RightDown, DumpNumber, Host)                  \
    X(UpDown, DumpNumber, Host)                     \
    X(DownDown, DumpNumber, Host)                   \
    X(TapConsumed, DumpNumber, Input)               \
    X(TypedAfter, DumpNone, Input)                  \
    X(TapPosX, DumpNumber, Input)                   \
    X(TapPosY, DumpNumber, Input)                   \
    X(TypedKey, DumpNumber, Input)                  \
    X(ScoreFolder, DumpText, Assets)                \
    X(SoundFolder, DumpText, Assets)                \
    X(GraphFolder, DumpText, Assets)                \
    X(FontGlyphs, DumpNone, Assets)                 \
    X(RedFontCharMap, DumpNone, Assets)             \
    X(HeroFrames, DumpNone, Assets)                 \
    X(SpiderFrames, DumpNone, Assets)               \
    X(TileImages, DumpNone, Assets)                 \
    X(MenuBackImage, DumpNone, Assets)              \
    X(BottomPanelImage, DumpNone, Assets)           \
    X(HudPanelImage, DumpNone, Assets)              \
    X(BackdropImage, DumpNone, Assets)              \
    X(RedFontImage, DumpNone, Assets)               \
    X(SpeakerImage, DumpNone, Assets)               \
    X(ExitImage, DumpNone, Assets)                  \
    X(MenuMusic, DumpLoaded, Assets)                \
    X(GameMusic, DumpLoaded, Assets)                \
    X(BarkSample, DumpLoaded, Assets)               \
    X(UnusedAssets, DumpNone, Assets)               \
    X(SoundOn, DumpNumber, BetweenRuns)             \
    X(MazeGrid, DumpMaze, Run)                      \
    X(MazeWidth, DumpNumber, Run)                   \
    X(MazeHeight, DumpNumber, Run)                  \
    X(Level, DumpNumber, Run)                       \
    X(Score, DumpNumber, Run)                       \
    X(Energy, DumpNumber, Run)                      \
    X(BonesNeeded, DumpNumber, Run)                 \
    X(BonesCollected, DumpNumber, Run)              \
    X(PoisonCarried, DumpNumber, Run)               \
    X(FightPhase, DumpNumber, Run)                  \
    X(FightSpider, DumpNumber, Run)                 \
    X(MapView, DumpNumber, Run)                     \
    X(SpiderCount, DumpNumber, Run)                 \
    X(PoisonCount, DumpNumber, Run)                 \
    X(HeroX, DumpNumber, Run)                       \
    X(HeroY, DumpNumber, Run)                       \
    X(HeroDirection, DumpNumber, Run)               \
    X(HeroMoving, DumpNumber, Run)                  \
    X(HeroFrame, DumpNumber, Run)                   \
    X(HeroFrameTimer, DumpNumber, Run)              \
    X(CameraX, DumpNumber, Run)                     \
    X(CameraY, DumpNumber, Run)                     \
    X(SpiderTable, DumpSpiders, Run)                \
    X(SpiderOccupancy, DumpOccupancy, Run)          \
    X(MenuChaseDirection, DumpNumber, BetweenRuns)  \
    X(MenuChasePos, DumpNumber, BetweenRuns)        \
    X(MenuDogFrame, DumpNumber, BetweenRuns)        \
    X(TransitionAngle, DumpNumber, Run)             \
    X(HelpPage, DumpNumber, BetweenRuns)            \
    X(HighScoreTable, DumpScores, Scores)           \
    X(EnteredName, DumpName, BetweenRuns)           \
    X(EnteredNameLength, DumpNumber, BetweenRuns)   \
    X(KeyFlashFrames, DumpNumber, BetweenRuns)      \
    X(ShiftOn, DumpNumber, BetweenRuns)             \
    X(CapsLockOn, DumpNumber, BetweenRuns)          \
    X(LastKeyRow, DumpNumber, BetweenRuns)          \
    X(LastKeyCode, DumpNumber, BetweenRuns)         \
    X(HighlightShown, DumpNumber, BetweenRuns)      \
    X(HighlightScreen, DumpNumber, BetweenRuns)     \
    X(HighlightItem, DumpNumber, BetweenRuns)       \
    X(HighlightHeld, DumpNumber, BetweenRuns)       \
    X(HighlightHoldFrames, DumpNumber, BetweenRuns) \
    X(HighlightFrame, DumpNumber, BetweenRuns)      \
    X(BackBuffer, DumpNone, Picture)
