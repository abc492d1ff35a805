#!/usr/bin/env python3
"""The mutation check: does the suite catch each fault of a list?

The list is the hand-written rows below (one plain text edit of one source file each) and the
mutations scripts/mutants_generate.py finds in the source text: every named integer constant of
core/, gfx/, game/ and screens/ one up and one down, every relational operator of game/ and
screens/ turned to its neighbour. A mutation that changes no behaviour stands in
scripts/mutants_equivalent.txt, its id and why on one line; it is not run.

The script copies the tree once into a scratch folder (by default /tmp/murko-mutants/, updated on
later runs so its build stays warm), configures one build there like scripts/test.sh's GCC build
(benchmarks off, no debugging information), runs the suite once to learn each test's time, and
then for each mutation: edits the copy, builds with ninja, runs the tests two at a time up to the
first failure (first those that caught a mutation of the same file or folder before, then the
rest, fastest first; a test taking five times its usual time fails), puts the file back, and notes
the first failing test, "compiler" when the mutated tree does not build ("static assertion" when
one of the code's own checks refused it), "not built here" for a file only another edition
compiles, or "survived" (the mutations of headers, which cost the most to build, come last). It
ends with a table and a count per folder, and exits non-zero when a mutation survived, a
hand-written row does not build for another reason (a broken row) or the list of equivalent
mutations is stale.

  scripts/mutants.py              every mutation
  scripts/mutants.py --quick      a fixed sample of twenty
  scripts/mutants.py --only ID..  the mutations named (shell patterns: 'game/hero.cpp:*')
  scripts/mutants.py --list       the list, checked against the tree, nothing built
  --resume        skip the mutations a run before this one caught (its record is in --work)
  --equivalent    run the equivalent mutations too: one the suite catches is listed wrongly
  --sanitize      build with ASan and UBSan (in its own build folder), as CI runs the suite too:
                  `--sanitize --resume` after a plain run tries again what survived it
  --tree PATH     the tree to mutate (default: the repository holding this script)
  --work PATH     the scratch folder (default /tmp/murko-mutants)
  --jobs N        build and test jobs (default: the machine's cores)
  --markdown      the tables in Markdown
  --exclude RE    tests left out of every suite run
"""

import argparse
import fnmatch
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from mutants_generate import Mutation, generate  # noqa: E402

FOLDERS = ("core", "gfx", "game", "screens", "app", "platform", "tools")  # every code folder
EQUIVALENT = "scripts/mutants_equivalent.txt"  # the mutations that change no behaviour, and why

# id, file, text to find (exactly once in the file), its replacement, what the fault is.
MUTATIONS = [
    ("rand-multiplier", "core/random.cpp", "214013u", "214015u", "the random generator's multiplier is wrong"),
    ("rand-bits", "core/random.cpp", "(G.RandomState >> 16)", "(G.RandomState >> 15)", "random results come from the wrong bits"),
    ("a-latch-kept", "core/input.cpp", "G.ALatch = 0;", "(void)0;", "reading A does not clear its latch"),
    ("tap-latch-kept", "core/input.cpp", "G.TapConsumed = 1;", "(void)0;", "reading a tap does not consume it"),
    ("typed-latch-kept", "core/input.cpp", "G.TypedKey = G.TypedAfter[0];", "(void)0;", "reading a typed key does not clear it"),
    ("typed-keys-replaced", "core/input.cpp", "G.Rules < RulesEveryTypedKey || G.TypedKey == 0", "true", "a key typed before the next frame takes the place of an unread one"),
    ("typed-keys-once", "screens/name_entry.cpp", "typed && G.ScreenState == ScreenNewHighScore; typed = KeyTyped()", "typed && G.ScreenState == ScreenNewHighScore; typed = 0", "only the first key typed between two frames is taken"),
    ("speaker-corner", "core/layout.h", "SpeakerHotY = 303;", "SpeakerHotY = 304;", "the speaker corner answers one row lower (header)"),
    ("read-not-regular", "core/files.cpp", "!S_ISREG(info.st_mode)) {\n        close(fd);", "false) {\n        close(fd);", "a read opens a folder or device as a file"),
    ("foreign-link-followed", "core/files.cpp", "link.st_uid == geteuid() ? readlink(at.c_str(), to, sizeof to) : -1", "readlink(at.c_str(), to, sizeof to)", "a read or a save follows a link laid by another user"),
    ("link-chain-unchecked", "core/files.cpp", "if (!S_ISLNK(info.st_mode)) return at;", "if (!S_ISLNK(info.st_mode) || links > 0) return at;", "a link's own link is followed without a look at its owner"),
    ("save-in-place", "core/files_common.cpp", "std::string temp = TempFileFor(target, SavingProcess());", "std::string temp = target;", "a save writes the file in place, no temporary file renamed over it"),
    ("save-mode-lost", "core/files.cpp", "fchmod(fd, old.st_mode & 07777)", "fchmod(fd, 0600)", "a save loses the mode of the file it replaces"),
    ("killed-save-kept-at-start", "screens/score_file.cpp", "ClearKilledSaves(path);", "(void)0;", "what a killed save left stays at the next start"),
    ("killed-suspend-kept-when-forgotten", "app/keeping/suspend.cpp", "    ClearKilledSaves(path);\n    if (remove", "    if (remove", "what a killed suspend left stays when the run ends"),
    ("size-signal-on-message", "core/files.cpp", "IgnoreFileSizeSignal(&previous);\n    va_list", "va_list", "a failed save's message under a file-size limit ends the game"),
    ("stale-temp-of-live-game", "core/files.cpp", "if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;", "if (false) continue;", "a save removes the temporary file of a game still saving"),
    ("clip-right", "gfx/blit.cpp", "if (x + w > maxX) clip.c1 = maxX - x;", "if (x + w > maxX) clip.c1 = maxX - x + 1;", "the right clip bound lets one column more through"),
    ("clip-top", "gfx/blit.cpp", "if (y < 0) clip.r0 = -y;", "if (y < 0) clip.r0 = 1 - y;", "the top clip bound drops one row too many"),
    ("spider-view-bottom", "gfx/blit.cpp", "18, 18, 18, 1, x, y, 0, ScreenWidth, MazeViewSize", "18, 18, 18, 1, x, y, 0, ScreenWidth, MazeViewSize - 1", "a spider is cut a row short of the maze view's bottom"),
    ("mirror-off-by-one", "gfx/blit.cpp", "srcWidth - 1 - c : c * step", "srcWidth - c : c * step", "a mirrored sprite reads one column off"),
    ("first-tile-negative", "gfx/blit.cpp", "scroll / TileSide - (scroll < 0 ? 1 : 0)", "scroll / TileSide", "the first tile of a view left of or above the maze is wrong"),
    ("half-tile-sample", "gfx/blit.cpp", "[2 * r * TileSide + 2 * c]", "[2 * r * TileSide + 2 * c + 1]", "the half-scale map samples the wrong pixel of each block"),
    ("red-font-digits", "gfx/font.cpp", "0123456789:;", "1023456789:;", "the red font swaps the pictures of 0 and 1"),
    ("font-shadow", "gfx/font.cpp", "x + i * advance + 1, y + 1, 0", "x + i * advance + 1, y, 0", "the raster font's lower shadow is a row too high"),
    ("targa-green-bits", "gfx/targa.cpp", "((green & 0xFC) << 3)", "((green & 0xF8) << 3)", "a picture's green loses its lowest bit"),
    ("targa-upside-down", "gfx/targa.cpp", "uint16_t* out = dest + y * width;", "uint16_t* out = dest + (height - 1 - y) * width;", "pictures load upside down"),
    ("deviceless-fed-every-pass", "platform/sound_mikmod.cpp", "if (MixedSamples > GameMs * md_mixfreq / 1000) return;", "(void)0;", "the wav writer mixes a block at every pass, far more than the run"),
    ("mute-cross-inverted", "gfx/draw.cpp", "if (G.SoundOn != 0) return;", "if (G.SoundOn == 0) return;", "the mute cross shows while the sound is on"),
    ("carve-order", "game/maze.cpp", "{-2, 0, BackRight},\n    {+2, 0, BackLeft},", "{+2, 0, BackLeft},\n    {-2, 0, BackRight},", "the carve tries right before left"),
    ("carve-extra-draw", "game/maze.cpp", "            continue;\n        }\n        const CarveStep", "            Rand();\n            continue;\n        }\n        const CarveStep", "a random draw added at every step back of the carve"),
    ("maze-rooms-off-by-one", "game/maze.cpp", "int total = (G.MazeHeight / 2) * (G.MazeWidth / 2);", "int total = (G.MazeHeight / 2) * (G.MazeWidth / 2) - 1;", "the carve stops one room early"),
    ("uncarved-bound", "game/maze.cpp", "x >= width || y >= height) return false;", "x > width || y >= height) return false;", "a room right of the level counts as uncarved"),
    ("hero-step", "game/hero.h", "HeroStep = 2;", "HeroStep = 4;", "the hero walks 4 pixels a frame (header)"),
    ("bone-score", "game/hero.h", "BoneScore = 100;", "BoneScore = 10;", "a bone scores 10 (header)"),
    ("food-at-full-energy", "game/hero.cpp", "cell == CellFood && G.Energy < MaxEnergy", "cell == CellFood && G.Energy <= MaxEnergy", "food is eaten at full energy"),
    ("second-poison", "game/hero.cpp", "cell == CellPoison && G.PoisonCarried == 0", "cell == CellPoison", "poison is taken while one is carried"),
    ("camera-near", "game/hero.h", "CameraNear = 80;", "CameraNear = 81;", "the camera keeps the hero 81 pixels inside the view"),
    ("walk-frame-timer", "game/hero.cpp", "G.HeroFrameTimer < FrameChangeTimer ||", "G.HeroFrameTimer <= FrameChangeTimer ||", "the walk picture changes every fifth frame"),
    ("map-key-latch", "game/hero.cpp", "if (ButtonAPressed()) G.MapView = 1;", "if (G.ALatch) G.MapView = 1;", "the map key reads A without clearing its latch"),
    ("contact-reach", "game/spiders.h", "ContactReach = 20;", "ContactReach = 19;", "a spider 20 pixels away starts no fight (header)"),
    ("spider-way-draw", "game/spiders.cpp", "s.direction = ways[Rand() % n];", "s.direction = ways[(Rand() + 1) % n];", "a spider picks the wrong one of its open ways"),
    ("spider-step-frames", "game/spiders.cpp", "s.stepsLeft = SpiderStepFrames;", "s.stepsLeft = SpiderStepFrames - 1;", "a spider stops two pixels short of the next cell"),
    ("fight-odds", "game/spiders.cpp", "Rand() % (G.PoisonCarried + 2) != 0", "Rand() % (G.PoisonCarried + 3) != 0", "the dog wins two rounds in three without poison"),
    ("fight-bite", "game/spiders.cpp", "int bite = Rand() % 3 + 1;", "int bite = Rand() % 3;", "the dog's bite is 0 to 2"),
    ("poison-never-used", "game/spiders.cpp", "if (G.PoisonCarried > 0) G.PoisonCarried--;", "(void)0;", "a won fight does not use up the poison"),
    ("fight-round-phase", "game/spiders.cpp", "if (++G.FightPhase <= FightRoundPhase) return 0;", "if (++G.FightPhase < FightRoundPhase) return 0;", "fight rounds come a frame early"),
    ("spider-view-span", "game/spiders.cpp", "ViewSpan = 240;", "ViewSpan = 220;", "spiders near the view's far edges are not drawn"),
    ("level-size", "game/level.cpp", "int side = (level + 2) * 10;", "int side = (level + 1) * 10;", "every level past the first is 10 cells too small"),
    ("spider-count", "game/level.cpp", "* 0.025);", "* 0.026);", "a spider for every 38 cells"),
    ("poison-count", "game/level.cpp", "int16_t(G.SpiderCount / 2);", "int16_t(G.SpiderCount / 3);", "a third as many poison items as spiders"),
    ("random-cell-column-0", "game/level.cpp", "c.x = Rand() % (G.MazeWidth - 1) + 1;", "c.x = Rand() % (G.MazeWidth - 1);", "column 0 can be drawn for an item, spider or hero"),
    ("niche-one-side-less", "game/level.cpp", "OpenNeighbour(c.x, c.y + 1) || OpenNeighbour(c.x, c.y - 1);", "OpenNeighbour(c.x, c.y + 1);", "a wall open only above is no niche"),
    ("poison-kept-next-level", "game/level.cpp", "G.PoisonCarried = 0;", "(void)0;", "a new level keeps the poison carried"),
    ("level-score", "game/game_frame.cpp", "AddScore(LevelScore);", "AddScore(LevelScore / 2);", "a finished level scores 500"),
    ("score-screen-tie", "game/game_frame.cpp", "if (G.Score <= G.HighScoreTable[HighScoreEntries - 1].score) {", "if (G.Score < G.HighScoreTable[HighScoreEntries - 1].score) {", "a score equal to the last entry asks for a name"),
    ("exit-tap-column", "game/game_frame.cpp", "x > ExitTapLeft && y < ExitTapBottom", "x >= ExitTapLeft && y < ExitTapBottom", "a tap on column 224 leaves the run"),
    ("energy-bar-end", "game/game_picture.cpp", "size_t(MaxEnergy + 1 - energy)", "size_t(MaxEnergy - energy)", "the energy bar's last column is never blacked"),
    ("cloud-draw-skipped", "game/game_picture.cpp", "NoteDrawn(&Drawn.dog, x, y, CloudTile + Rand() % CloudPictures, 0);", "NoteDrawn(&Drawn.dog, x, y, CloudTile, 0);", "the fight cloud draws no random number"),
    ("spider-pictures", "game/game_picture.cpp", "              Rand() % SpiderPictures, 0);", "              Rand() % 4, 0);", "a spider shows one of four pictures"),
    ("map-reach", "game/game_picture.h", "MapReach = 250;", "MapReach = 240;", "the map shows less around the hero (header)"),
    ("score-file-offset", "screens/score_file.cpp", "table[i].score = int32_t(GetLe32(record + 12));", "table[i].score = int32_t(GetLe32(record + 16));", "the score is read from the wrong offset of a record"),
    ("score-file-endian", "core/bytes.h", "bytes[i] = uint8_t(value >> (8 * i));", "bytes[i] = uint8_t(value >> (8 * (3 - i)));", "the score and suspend files are written big-endian"),
    ("score-not-saved", "screens/name_entry.cpp", "SaveHighScores();", "(void)0;", "a new entry is not saved"),
    ("merge-places-again", "screens/score_file.cpp", "if (MatchRow(known, matched, entry)) continue;", "if (false && MatchRow(known, matched, entry)) continue;", "a merge places again the entries the stored file already holds"),
    ("merge-over-zeros", "screens/score_file.cpp", "FillDefaultHighScores(table);", "memset(table, 0, HighScoreFileBytes);", "a short or missing file merges as zeros, not over the defaults"),
    ("insert-tie-order", "screens/high_scores.cpp", "!(table[at].score < score)", "!(table[at].score <= score)", "an equal score goes above the older entry"),
    ("name-field-unterminated", "screens/high_scores.cpp", "memset(G.HighScoreTable[at].name + NameKept, 0, NameField - NameKept);", "(void)0;", "a new entry keeps the old name's last bytes"),
    ("default-scores", "screens/high_scores.cpp", "= 100 - 10 * i;", "= 100 - 9 * i;", "the default table counts down by 9"),
    ("table-line-pitch", "screens/high_scores.cpp", "TableLineRows = 24;", "TableLineRows = 25;", "the table's lines are 25 rows apart"),
    ("menu-help-band", "screens/main_menu.cpp", "RedBand(\"HELP\", 90, 264, 260, 291, 2, MenuHelp)", "RedBand(\"HELP\", 90, 264, 262, 291, 2, MenuHelp)", "HELP answers from row 262, not 260"),
    ("chase-random-skipped", "screens/main_menu.cpp", "ChaseSpiderY, Rand() % SpiderPictures, 0);", "ChaseSpiderY, 0, 0);", "the menu's spider draws no random number"),
    ("level-select-off-by-one", "screens/level_screens.cpp", "G.Level = LevelItems[tap.item].action;", "G.Level = LevelItems[tap.item].action + 1;", "LEVEL n starts level n + 1"),
    ("swing-step", "screens/level_screens.cpp", "SwingStep = 3;", "SwingStep = 2;", "PREPARE FOR swings 2 degrees a frame"),
    ("key-lit-frames", "screens/name_entry.cpp", "if (++G.KeyFlashFrames <= LitLast)", "if (++G.KeyFlashFrames < LitLast)", "a key stays lit a frame less"),
    ("name-eleven-characters", "screens/name_entry.cpp", "if (G.EnteredNameLength < NameMax)\n        TypeCharacter", "if (G.EnteredNameLength <= NameMax)\n        TypeCharacter", "a tapped name takes an eleventh character"),
    ("shift-latch-kept", "screens/name_entry.cpp", "    G.LastKeyRow = r;\n    G.ShiftOn = 0;", "    G.LastKeyRow = r;", "the one-shot shift is not used up"),
    ("key-hit-size", "screens/name_entry.cpp", "HitSize = 10;", "HitSize = 12;", "a key answers on 12 x 12 pixels"),
    ("highlight-repeat", "screens/highlight.cpp", "RepeatDelay = 12;", "RepeatDelay = 11;", "a held direction repeats a frame early"),
    ("highlight-a-latch", "screens/highlight.cpp", "bool confirm = ButtonAPressed() &&", "bool confirm = G.ALatch &&", "the menus read A without clearing its latch"),
    ("item-bottom-row", "screens/items.cpp", "y <= item.hotBottom", "y < item.hotBottom", "an item does not answer on its bottom row"),
    ("seed-source", "app/shell.cpp", "StartSession(TheStartSeed().seed);", "StartSession(HostSeedTicks());", "--seed is ignored: the clock seeds every run"),
    ("seed-fixed", "app/start_seed.cpp", "Decided = {HostSeedTicks(), SeedFromClock, \"\"};", "Decided = {1, SeedFromClock, \"\"};", "a run without --seed always plays seed 1"),
    ("seed-option-ignored", "app/start_seed.cpp", "else if (Options.haveSeed)", "else if (false)", "--seed is ignored when no server gives one"),
    ("suspend-check-dropped", "app/keeping/suspend.cpp", "? StateFault(Pending)", "? nullptr", "a suspended run is taken up without checking its state"),
    ("suspend-check-sum-ignored", "app/keeping/suspend.cpp", "inflate(&z, Z_FINISH) == Z_STREAM_END", "inflate(&z, Z_FINISH) != Z_STREAM_ERROR", "a suspend file that fails zlib's check sum is taken up"),
    ("suspend-keys-held", "core/global_fields.h", "return block == BlockInput ||", "return block == BlockHost || block == BlockInput ||", "a resumed run keeps what the host said when it was put away: the keys held, the quit"),
    ("suspend-picture-dropped", "core/global_fields.h", " ||\n           block == BlockPicture;", ";", "a resumed run is shown paused with a black picture"),
    ("session-restart-keeps-state", "app/keeping/session.cpp", "memset(reinterpret_cast<char*>(&G) + FirstCarried(), 0, sizeof G - FirstCarried());", "(void)0;", "a new session keeps the last one's front-end state (caps lock), which its replay has not"),
    ("session-part-dropped", "app/keeping/run_keeper.cpp", "WriteRunFile(Path, WritingFile, size + WritingSessionSize);", "WriteRunFile(Path, WritingFile, size);", "a put-away run loses its session's recording: taken up, it is no longer sent"),
    ("pending-forgotten-early", "app/table/world_table.cpp", "a.status >= 200 && a.status < 500 && a.status != 408", "a.status >= 0 && a.status < 500 && a.status != 408", "a run the server never answered is forgotten, not sent at the next start"),
    ("ticket-line-dropped", "app/keeping/recording.cpp", "WriteRecordingTicket(&out, TheStartSeed().ticket.c_str());", "(void)0;", "--record leaves out the world table's ticket: --send cannot send the run"),
    ("suspend-unpacked", "app/keeping/suspend.cpp", "PackLevel = Z_BEST_SPEED;", "PackLevel = Z_NO_COMPRESSION;", "the suspend file holds its state unpacked"),
    ("suspend-not-forgotten", "app/keeping/run_keeper.cpp", "Ask(JobForget);", "(void)0;", "a finished run's suspend file is left behind"),
    ("walk-off-step-grid", "game/run_state.cpp", "g.HeroX % HeroStep || g.HeroY % HeroStep", "false", "a suspended hero walking off his step grid is taken up"),
    ("score-wraps", "game/hero.cpp", "G.Score > ScoreMax - points ? ScoreMax :", "false ? ScoreMax :", "the score wraps past 2,147,483,647"),
    ("level-wraps", "game/game_frame.cpp", "if (G.Level < LevelMax) G.Level++;", "G.Level++;", "the level wraps past 32,767"),
    ("frame-count-wraps", "app/main_loop.cpp", "if (G.FrameCount < FrameCountMax) G.FrameCount++;", "G.FrameCount++;", "the frame counter passes what scripts can name"),
    ("mute-not-on-resume", "app/shell.cpp", "if ((Options.mute || Options.muteSaid) && G.SoundOn != !Options.mute)", "if (Options.mute && G.SoundOn)", "--no-mute leaves a resumed muted run silent"),
    ("mute-not-recorded", "app/shell.cpp", "DeliverInputEvent(HostEvent{HostEventMute, 0, 0, 0});", "ToggleMute();", "the command line's sound switch at a take-up is not recorded: the replay differs"),
    ("name-entry-not-kept", "app/screen_table.cpp", "NameEntryFault, 1, true, true, true}", "NameEntryFault, 1, false, true, true}", "the name entry is no run: a kill there loses the score"),
    ("no-beat", "app/keeping/run_keeper.cpp", "G.FrameCount - KeptFrame >= KeepEveryFrames", "false", "a run is put away only when its screen changes"),
    ("score-entered-twice", "screens/name_entry.cpp", "if (entry.score == G.Score) G.ScreenState", "if (entry.score == G.Score && false) G.ScreenState", "a name entry taken up after its score was saved enters it again"),
    ("play-with-seed", "app/settings/options.cpp", "if (Parsed.haveSeed)\n        return Fail", "if (false)\n        return Fail", "--play is accepted with --seed"),
    ("config-nul-kept", "app/settings/config.cpp", "if (c == 0) *fault = LineWithNul;", "(void)0;", "a NUL byte in a settings line cuts it short unsaid"),
    ("key-left-binds-right", "app/settings/config.cpp", "{\"key-left\", SetKeysOf<ButtonLeft>", "{\"key-left\", SetKeysOf<ButtonRight>", "key-left binds the right button"),
    ("settings-comment-lost", "app/settings/config.cpp", "to = std::min(hash, line.size());", "to = line.size();", "a setting rewritten on the settings screen loses the line's comment"),
    ("settings-long-file-cut", "app/settings/config.cpp", "> ConfigBytesMax ? EFBIG : 0;", "> ConfigBytesMax ? 0 : 0;", "a settings file too long to read whole is rewritten from its start"),
    ("bind-twice-unasked", "app/settings/settings.cpp", "    if (other >= 0) {\n        *owner", "    if (false) {\n        *owner", "a key another button has is bound without asking"),
    ("capture-presses", "platform/sdl_input.cpp", "    if (Capturing) return SdlInputNothing;\n", "", "a key pressed for a binding also presses its button"),
    ("recording-in-place", "app/keeping/recording.cpp", "RecordFile = IsStream(path) ? fopen", "RecordFile = IsStream(path) || true ? fopen", "a recording is written in place, not renamed over its name"),
    ("pause-keeps-keys", "app/input_events.cpp", "ReleaseHeldButtons();\n    if (settings)", "if (false) ReleaseHeldButtons();\n    if (settings)", "a pause keeps the directions held"),
    ("grey4-nibbles", "app/picture/present.cpp", "_mm_slli_epi16(GreySums(lower), 1)", "_mm_slli_epi16(GreySums(lower - ScreenWidth), 1)", "the 4-bit panel's vector path puts one pixel in both halves of a byte"),
    ("pause-dim", "app/pause.cpp", "uint16_t((pixel >> 1) & HalfBrightness)", "uint16_t(pixel >> 1)", "the pause dims with bits bleeding between channels"),
    ("script-negative", "app/keeping/script.cpp", "if (negative) v = -v;", "(void)0;", "a script's negative number reads as positive"),
    ("spider-before-unnoted", "game/spiders.cpp", "        NoteSpiderBefore(slot);", "        (void)0;", "a spider coming into view between frames starts from nowhere"),
    ("taken-cells-gone", "app/picture/motion.cpp", "        CellsDrawn[Drawn.taken[i].cell] = Drawn.taken[i].code;", "        (void)0;", "the pictures between frames lose an item taken before the frame drew it"),
    ("panel-pitch-512", "platform/panel.cpp", "{\"rgb565-512\", {16, 2, int32_t(Row512)}", "{\"rgb565-512\", {16, 2, int32_t(Row16)}", "the 512-byte-row panel reports a 480-byte pitch"),
    ("panel-rotated-origin", "platform/panel.cpp", "Column16 * (ScreenWidth - 1);", "Column16 * (ScreenWidth - 2);", "the rotated panel's address is a column off"),
    ("window-centre", "platform/pointer_map.cpp", "r.x = (drawableW - r.w) / 2;", "r.x = (drawableW - r.w) / 2 + 1;", "the picture sits a pixel right of the window's centre"),
    ("pointer-right-edge", "platform/pointer_map.cpp", "sx >= ScreenWidth", "sx > ScreenWidth", "a click right of the picture maps to column 240"),
    ("merge-early-release", "platform/button_merge.cpp", "if (m->holders[button] == 0) Queue(m, HostEventKeyUp, button);", "Queue(m, HostEventKeyUp, button);", "a button is released while another source still holds it"),
    ("stick-hysteresis", "platform/button_merge.cpp", "if (state > 0 && value > StickRelease) return 1;", "if (state > 0 && value > StickPress) return 1;", "the stick lets go at the press threshold"),
    ("key-name-left", "platform/key_names.cpp", "{\"Left\", 80},", "{\"Left\", 79},", "the key name Left binds the right arrow"),
    ("usual-arrows-swapped", "platform/bindings.h", "{UsageLeft, ButtonLeft},", "{UsageLeft, ButtonRight},", "the usual arrow keys are bound the wrong way round"),
    ("instance-lock-link", "platform/instance.cpp", "O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK", "O_RDWR | O_CREAT | O_NONBLOCK", "the instance lock is opened through a link"),
    ("runtime-folder-open", "platform/folders.cpp", "(info.st_mode & 077) == 0", "(info.st_mode & 070) == 0", "a runtime folder others may enter counts as private"),
    ("screenshot-overwrite", "core/files.cpp", "open(path, O_WRONLY | O_CREAT | O_EXCL", "open(path, O_WRONLY | O_CREAT | O_TRUNC", "a screenshot or recording overwrites a file of the same name"),
    ("art-targa-palette", "tools/art/targa.cpp", "file[18 + 3 * i] = picture->palette[i][2];", "file[18 + 3 * i] = picture->palette[i][0];", "the art tool writes red where blue belongs"),
    ("art-targa-type", "tools/art/targa.cpp", "header[2] = 1;", "header[2] = 2;", "the art tool marks its pictures as true colour"),
    ("art-grid-mirrored", "tools/art/sources.cpp", "picture->pixels[y * picture->width + x] = uint8_t(index);", "picture->pixels[y * picture->width + picture->width - 1 - x] = uint8_t(index);", "grid pictures are drawn mirrored"),
    ("sound-module-tag", "tools/sound/score.cpp", "std::fwrite(\"M.K.\", 1, 4, file);", "std::fwrite(\"XXXX\", 1, 4, file);", "the music loses its four-channel module tag"),
    ("sound-note-semitone", "tools/sound/score.cpp", "return Periods[(text[2] - '1') * 12 + i];", "return Periods[(text[2] - '1') * 12 + i + (i == 11 ? 0 : 1)];", "every note but B plays a semitone sharp"),
    ("bark-stereo", "tools/sound/score.cpp", "PutLittle(file, 1, 2);   // mono", "PutLittle(file, 2, 2);   // mono", "the bark's WAV header says stereo"),
]

# --quick: ten hand-written rows, one or two a folder, each caught by a test that runs early, and
# ten generated ones, the first ids in the order of their hashes that are not equivalent.
QUICK = ("rand-multiplier", "save-in-place", "clip-right", "fight-odds", "level-size",
         "score-file-offset", "suspend-check-dropped", "merge-early-release", "usual-arrows-swapped",
         "art-targa-palette")
QUICK_GENERATED = 10  # generated mutations in the --quick sample


def folder_of(path):
    return path.split("/")[0]


def hand_rows(tree):
    """The hand-written rows as mutations, and one line for each broken row: a duplicate id, an
    unknown folder, text not found exactly once."""
    problems, seen, rows = [], set(), []
    for mid, path, find, replace, what in MUTATIONS:
        if mid in seen:
            problems.append(f"{mid}: the id is used twice")
        seen.add(mid)
        if folder_of(path) not in FOLDERS:
            problems.append(f"{mid}: {path} is in no code folder")
        try:
            text = (tree / path).read_text()
        except OSError as e:
            problems.append(f"{mid}: cannot read {path}: {e.strerror}")
            continue
        count = text.count(find)
        if count != 1:
            problems.append(f"{mid}: the text occurs {count} times in {path}, not once")
        if find == replace:
            problems.append(f"{mid}: the replacement changes nothing")
        rows.append(Mutation(mid, path, text.find(find), find, replace, what))
    missing = [f for f in FOLDERS if not any(folder_of(r[1]) == f for r in MUTATIONS)]
    if missing:
        problems.append("no mutation in " + ", ".join(missing))
    return rows, problems


def mutated_text(tree, m):
    text = (tree / m.path).read_text()
    assert text[m.start:m.start + len(m.old)] == m.old, m.id
    return text[:m.start] + m.new + text[m.start + len(m.old):]


def every_mutation(tree):
    """The hand-written rows, then the generated mutations that no row already makes."""
    rows, problems = hand_rows(tree)
    if problems:
        return rows, problems
    made = {(m.path, mutated_text(tree, m)) for m in rows}
    generated = [m for m in generate(tree) if (m.path, mutated_text(tree, m)) not in made]
    clash = set(m.id for m in rows) & set(m.id for m in generated)
    problems += [f"{mid}: a hand-written row takes a generated id" for mid in sorted(clash)]
    return rows + generated, problems


def read_equivalent(tree, known):
    """The equivalent mutations, id to reason, and one line for each broken entry."""
    equivalent, problems = {}, []
    for number, line in enumerate((tree / EQUIVALENT).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        mid, _, why = line.partition(" ")
        where = f"{EQUIVALENT}:{number}"
        if not why.strip():
            problems.append(f"{where}: {mid} says not why it is equivalent")
        elif mid in equivalent:
            problems.append(f"{where}: {mid} is listed twice")
        elif mid not in known:
            problems.append(f"{where}: {mid} is no mutation of the tree (stale)")
        equivalent[mid] = why.strip()
    return equivalent, problems


def quick_sample(mutations, equivalent):
    hand = [m for m in mutations if m.id in QUICK]
    generated = [m for m in mutations if ":" in m.id and m.id not in equivalent]
    generated.sort(key=lambda m: hashlib.sha1(m.id.encode()).hexdigest())
    return hand + generated[:QUICK_GENERATED]


def skipped(name):
    return name == ".git" or name.startswith("build") or name == "__pycache__"


def sync_tree(source, copy):
    """Makes copy hold source's files (build folders and .git left out), writing only the files
    that differ, so that the build in the scratch folder stays warm."""
    wanted = set()
    for folder, dirs, files in os.walk(source):
        rel = Path(folder).relative_to(source)
        dirs[:] = [d for d in dirs if not (rel == Path(".") and skipped(d)) and d != ".git"]
        (copy / rel).mkdir(parents=True, exist_ok=True)
        for name in files:
            src, dst = Path(folder) / name, copy / rel / name
            wanted.add(rel / name)
            if src.is_symlink() or dst.is_symlink():
                continue
            data = src.read_bytes()
            if not dst.exists() or dst.read_bytes() != data:
                dst.write_bytes(data)
            shutil.copymode(src, dst)
    for folder, _, files in os.walk(copy):
        rel = Path(folder).relative_to(copy)
        for name in files:
            if rel / name not in wanted:
                (Path(folder) / name).unlink()


def run(cmd, cwd=None, timeout=None):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=timeout)


# Read by CMake at the project's start: the tests and the soak's driver, which take most of the
# time a mutated header costs, are built unoptimised.
TESTS_UNOPTIMISED = """file(GLOB murko_test_sources ${CMAKE_SOURCE_DIR}/tests/*.cpp)
set_source_files_properties(${murko_test_sources} ${CMAKE_SOURCE_DIR}/fuzz/soak.cpp
                            PROPERTIES COMPILE_OPTIONS -O0)
"""


def configure(copy, build, sanitize):
    if (build / "build.ninja").exists():
        return True
    include = build.parent / "tests_unoptimised.cmake"
    include.write_text(TESTS_UNOPTIMISED)
    # No debugging information, the game at -O1: a mutated header builds in a third of the time.
    flags = ["-DCMAKE_BUILD_TYPE=Mutants", "-DCMAKE_CXX_FLAGS=-O1", "-DMURKO_TESTS=ON",
             "-DMURKO_BENCH=OFF", "-DMURKO_WERROR=ON", f"-DCMAKE_PROJECT_INCLUDE={include}",
             f"-DMURKO_SANITIZE={'ON' if sanitize else 'OFF'}"]
    result = run(["cmake", "-S", str(copy), "-B", str(build), "-G", "Ninja"] + flags)
    if result.returncode:
        print(result.stdout, file=sys.stderr)
    return result.returncode == 0


BUILD_LIMIT = 1800  # seconds a build may take: a tool the build runs may hang once mutated
LEFT_OUT = ("murko_screenshots",)  # targets not built: the store's pictures play the game


def build_copy(build, jobs, whole=False):
    """Builds what the suite needs (whole: everything); (True, log) when it built, else (False,
    what went wrong)."""
    # The build file first, so a changed CMakeLists.txt's new targets are in the list read here.
    run(["nice", "-n", "19", "ninja", "-C", str(build), "build.ninja"])
    everything = re.search(r"^build all: phony (.*)$", (build / "build.ninja").read_text(), re.M)
    targets = [t for t in everything.group(1).split() if whole or t not in LEFT_OUT]
    cmd = ["nice", "-n", "19", "ninja", "-C", str(build), "-j", str(jobs)] + targets
    process = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               start_new_session=True)
    try:
        log, _ = process.communicate(timeout=BUILD_LIMIT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        return False, "the build hung"
    return process.returncode == 0, log


class Suite:
    """The suite's tests as ctest knows them, each run by itself, at most `jobs` at a time."""

    def __init__(self, build, jobs, exclude):
        listing = json.loads(run(["ctest", "--show-only=json-v1"], cwd=build).stdout)
        self.tests = {}
        for test in listing["tests"]:
            if exclude and re.search(exclude, test["name"]):
                continue
            props = {p["name"]: p["value"] for p in test.get("properties", [])}
            env = dict(os.environ)
            env.update(v.split("=", 1) for v in props.get("ENVIRONMENT", []))
            self.tests[test["name"]] = (test["command"], props.get("WORKING_DIRECTORY", build), env)
        self.jobs, self.times = jobs, {}

    def limit(self, name):
        """Seconds a test may take: five times its time in the unmutated suite, and 20 at least."""
        return max(20.0, 5 * self.times.get(name, 60.0))

    def run(self, order, stop=True):
        """Runs the tests in order; the first failure as "NAME" or "NAME (timeout)", and "" when
        all pass. Each passing test's time is kept."""
        waiting, running, failed = list(order), [], ""
        while waiting or running:
            while waiting and len(running) < self.jobs and not (failed and stop):
                name = waiting.pop(0)
                command, cwd, env = self.tests[name]
                process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True)
                running.append((name, process, time.monotonic()))
            time.sleep(0.02)
            for entry in list(running):
                name, process, began = entry
                seconds = time.monotonic() - began
                code = process.poll()
                if code is None and seconds < self.limit(name):
                    continue
                if code is None:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
                running.remove(entry)
                if code == 0:
                    self.times.setdefault(name, seconds)
                elif not failed:
                    failed = name + (" (timeout)" if code is None else "")
                if failed and stop:
                    for _, other, _ in running:
                        os.killpg(other.pid, signal.SIGKILL)
                        other.wait()
                    return failed
        return failed

    def order_for(self, path, catches):
        """The tests that caught mutations of this file before, most first; then those that caught
        mutations of its folder; then the rest, fastest first."""
        by_file = catches.get(path, {})
        by_folder = Counter()
        for other, tests in catches.items():
            if folder_of(other) == folder_of(path):
                by_folder.update(tests)

        def key(name):
            return (-by_file.get(name, 0), -by_folder[name], self.times.get(name, 60.0))
        return sorted(self.tests, key=key)


def remove_strays(build, kept):
    """A mutated game may leave files in the build folder (a score or suspend file beside the
    program) that the next runs would read: whatever the unmutated suite left not there goes."""
    for name in os.listdir(build):
        path = build / name
        if name in kept:
            continue
        if path.is_dir() and not path.is_symlink():
            shutil.rmtree(path)
        else:
            path.unlink()


def built_here(copy, build, path):
    """Whether this host's build compiles the file: core/files_windows.cpp, for one, is the
    Windows edition's alone, and its mutations are left to that edition."""
    listed = re.compile(re.escape(str(copy / path)) + r"(\s|$)", re.M)
    return not path.endswith(".cpp") or bool(listed.search((build / "build.ninja").read_text()))


def try_mutation(m, copy, build, args, suite, catches, kept):
    if not built_here(copy, build, m.path):
        return "not built here"
    target = copy / m.path
    original = target.read_text()
    target.write_text(mutated_text(copy, m))
    try:
        built, log = build_copy(build, args.jobs)
        if not built:
            if log == "the build hung":
                return "build hung"
            return "static assertion" if "static assertion failed" in log else "compiler"
        caught = suite.run(suite.order_for(m.path, catches))
        if caught:
            test = caught.split(" ")[0]
            catches.setdefault(m.path, {})[test] = catches.get(m.path, {}).get(test, 0) + 1
        if caught and args.sanitize:
            caught += " (sanitizers)"
        return caught or "survived"
    finally:
        target.write_text(original)
        remove_strays(build, kept)


def kind_of(result):
    if result in ("survived", "equivalent", "not built here"):
        return result
    return "build" if result in ("compiler", "build hung", "static assertion") else "test"


def table(results, markdown):
    rows = [("id", "mutation", "caught by")]
    rows += [(m.id, m.what, result) for m, result, _ in results]
    return render(rows, markdown)


def summary(results, markdown):
    """Per folder: caught by a test, by the build (the compiler, or a tool the build runs),
    equivalent, not built on this host, survived."""
    kinds = ("test", "build", "equivalent", "not built here", "survived")
    counts = Counter((folder_of(m.path), kind_of(result)) for m, result, _ in results)
    folders = [f for f in FOLDERS if any(counts[(f, k)] for k in kinds)]
    rows = [("folder", "caught by a test", "by the build", "equivalent", "not built here",
             "survived", "all")]
    for f in folders + ["all"]:
        n = [sum(counts[(g, k)] for g in (folders if f == "all" else [f])) for k in kinds]
        rows.append((f, *map(str, n), str(sum(n))))
    return render(rows, markdown)


def render(rows, markdown):
    if markdown:
        lines = ["| " + " | ".join(row) + " |" for row in rows]
        lines.insert(1, "|" + "---|" * len(rows[0]))
        return "\n".join(lines)
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    return "\n".join(" | ".join(c.ljust(w) for c, w in zip(row, widths)).rstrip() for row in rows)


def load_record(work):
    try:
        return json.loads((work / "record.json").read_text())
    except (OSError, ValueError):
        return {"results": {}, "catches": {}}


def save_record(work, record):
    temp = work / "record.json.tmp"
    temp.write_text(json.dumps(record, indent=1, sort_keys=True))
    temp.replace(work / "record.json")


def choose(args, mutations, equivalent):
    """The mutations this run tries, or None when a name matches nothing."""
    if args.quick:
        return quick_sample(mutations, equivalent)
    if not args.only:
        return mutations
    chosen = [m for m in mutations if any(fnmatch.fnmatchcase(m.id, p) for p in args.only)]
    unmatched = [p for p in args.only if not any(fnmatch.fnmatchcase(m.id, p) for m in mutations)]
    if unmatched:
        print("mutants: no mutation named " + ", ".join(unmatched), file=sys.stderr)
        return None
    return chosen


def main():
    parser = argparse.ArgumentParser(description="Checks that the suite catches each mutation.")
    parser.add_argument("--quick", action="store_true", help="a fixed sample of twenty")
    parser.add_argument("--only", nargs="+", metavar="ID", help="only these mutations (patterns)")
    parser.add_argument("--list", action="store_true", help="list the mutations and stop")
    parser.add_argument("--resume", action="store_true", help="skip what an earlier run caught")
    parser.add_argument("--equivalent", action="store_true", help="run the equivalent ones too")
    parser.add_argument("--sanitize", action="store_true", help="under ASan and UBSan")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--tree", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--work", type=Path, default=Path("/tmp/murko-mutants"))
    parser.add_argument("--markdown", action="store_true", help="the tables in Markdown")
    parser.add_argument("--exclude", metavar="REGEX", help="tests left out")
    args = parser.parse_args()

    tree = args.tree.resolve()
    mutations, problems = every_mutation(tree)
    equivalent, stale = read_equivalent(tree, {m.id for m in mutations})
    for problem in problems + stale:
        print(f"mutants: {problem}", file=sys.stderr)
    if problems or stale:
        return 2
    chosen = choose(args, mutations, equivalent)
    if chosen is None:
        return 2
    if args.list:
        print(table([(m, equivalent.get(m.id, ""), 0) for m in chosen], args.markdown))
        generated = [m for m in chosen if ":" in m.id]
        print(f"{len(chosen)} mutations: {len(chosen) - len(generated)} hand-written, "
              f"{len(generated)} generated, {len(equivalent)} equivalent", file=sys.stderr)
        return 0

    start = time.monotonic()
    copy, build = args.work / "tree", args.work / ("build-sanitize" if args.sanitize else "build")
    copy.mkdir(parents=True, exist_ok=True)
    sync_tree(tree, copy)
    if not configure(copy, build, args.sanitize):
        return 2
    built, log = build_copy(build, args.jobs, whole=True)
    if not built:
        print(log, file=sys.stderr)
        print("mutants: the unmutated tree does not build", file=sys.stderr)
        return 2
    suite = Suite(build, args.jobs, args.exclude)
    failed = suite.run(sorted(suite.tests), stop=False)
    if failed:
        print(f"mutants: the unmutated tree fails {failed}", file=sys.stderr)
        return 2
    kept = set(os.listdir(build))
    print(f"mutants: unmutated build and suite: {time.monotonic() - start:.0f} s", file=sys.stderr)

    record = load_record(args.work)
    results = []
    # A header is built into many files: mutations of sources first, so most results come early.
    for i, m in enumerate(sorted(chosen, key=lambda m: m.path.endswith(".h")), 1):
        began = time.monotonic()
        earlier = record["results"].get(m.id)
        if m.id in equivalent and not args.equivalent:
            result = "equivalent"
        elif args.resume and earlier and kind_of(earlier) in ("test", "build"):
            result = earlier
        else:
            result = try_mutation(m, copy, build, args, suite, record["catches"], kept)
            if m.id in equivalent and result != "survived":
                print(f"mutants: {m.id} is listed as equivalent, yet {result} catches it",
                      file=sys.stderr)
                result += " (listed as equivalent)"
            elif m.id in equivalent:
                result = "equivalent"
            record["results"][m.id] = result
            save_record(args.work, record)
        seconds = time.monotonic() - began
        results.append((m, result, seconds))
        print(f"mutants: {i}/{len(chosen)} {m.id}: {result} ({seconds:.0f} s)", file=sys.stderr)
    build_copy(build, args.jobs, whole=True)  # the copy's build back to the tree as it is
    results.sort(key=lambda r: chosen.index(r[0]))
    print(table(results, args.markdown))
    print()
    print(summary(results, args.markdown))
    survived = sum(result == "survived" for _, result, _ in results)
    # A hand-written row the compiler refuses is broken, unless a check of the code refused it.
    broken = sum(result in ("compiler", "build hung") and ":" not in m.id
                 for m, result, _ in results)
    wrong = sum(result.endswith("(listed as equivalent)") for _, result, _ in results)
    print(f"mutants: {len(results)} mutations, {survived} survived, {broken} hand-written rows "
          f"did not build, {wrong} listed as equivalent wrongly, "
          f"{time.monotonic() - start:.0f} s in all", file=sys.stderr)
    return 1 if survived or broken or wrong else 0


if __name__ == "__main__":
    sys.exit(main())
