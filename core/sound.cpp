// Sound while the game runs: the music switch, the bark and the mute toggle, through libmikmod.
#include "core/sound.h"

#include <mikmod.h>

#include "core/globals.h"

constexpr uint32_t DriverBlockBytes = 32768;  // the silent driver and the file writers mix this
                                              // much at every call, however little time passed

// Drivers that need no device: the silent one and those writing a file, a pipe or stdout.
static const char* const DevicelessDrivers[] = {"nosound", "wav", "raw", "aiff", "stdout", "pipe"};

static bool Started = false;          // MikMod_Init succeeded: every other library call is safe
static bool GameTimeDriver = false;   // a deviceless driver: fed only as the game's time passes
static bool SelfFedDriver = false;    // SDL's driver mixes on SDL's audio thread: nothing to feed
static uint64_t GameMs = 0;           // the game's own time since the sound started
static uint64_t MixedSamples = 0;     // what a deviceless driver has mixed since then
static int MusicLevel = MusicLevels;  // the player's music volume
static bool BarkOn = true;            // the player lets the dog bark

bool SoundStarted() { return Started; }
bool SoundNeedsFeeding() { return Started && !SelfFedDriver && !GameTimeDriver; }

bool DriverNeedsDevice(int driver) {
    for (const char* alias : DevicelessDrivers)
        if (driver == MikMod_DriverFromAlias(alias)) return false;
    return true;
}

void SetSoundStarted(bool started) {
    Started = started;
    GameTimeDriver = started && !DriverNeedsDevice(md_device);
    SelfFedDriver = started && md_device == MikMod_DriverFromAlias("sdl");
    GameMs = MixedSamples = 0;
}

void AdvanceSoundTime(uint32_t ms) { GameMs += ms; }

// Samples in one block of a deviceless driver: 8192 (186 ms at 44.1 kHz) in 16-bit stereo.
static uint32_t BlockSamples() {
    uint32_t sampleBytes = md_mode & DMODE_FLOAT ? 4 : md_mode & DMODE_16BITS ? 2 : 1;
    return DriverBlockBytes / (sampleBytes * (md_mode & DMODE_STEREO ? 2 : 1));
}

// A deviceless driver mixes a whole block at every call. It is called only when what it mixed so
// far does not yet cover the game's time, so a file holds the run's sound, no more, and a headless
// run does not spend its time mixing what nobody hears.
void UpdateSound() {
    if (!Started) return;
    if (GameTimeDriver) {
        if (MixedSamples > GameMs * md_mixfreq / 1000) return;
        MixedSamples += BlockSamples();
    }
    MikMod_Update();
}

// Full volume as the design sets it; a lower level is its share of the library's 128.
int MusicLevelVolume() {
    return MusicLevel >= MusicLevels ? MusicVolumeOn : 128 * MusicLevel / MusicLevels;
}

// The playing module's volume from SoundOn and the player's level.
static void ApplyMusicVolume() {
    if (Started) Player_SetVolume(int16_t(G.SoundOn == 1 ? MusicLevelVolume() : 0));
}

void SetMusicLevel(int level) {
    MusicLevel = level < 0 ? 0 : level > MusicLevels ? MusicLevels : level;
    ApplyMusicVolume();
}

void SetBarkOn(bool on) { BarkOn = on; }

void SwitchMusic(MODULE* music) {
    if (!Started) return;
    Player_Stop();
    if (music) Player_Start(music);
    ApplyMusicVolume();
}

void PauseMusic(bool paused) {
    if (Started && (Player_Paused() != 0) != paused) Player_TogglePause();
}

void Bark() {
    if (G.SoundOn == 1 && BarkOn && Started && G.BarkSample) Sample_Play(G.BarkSample, 0, 0);
}

void ToggleMute() {
    G.SoundOn = int8_t(1 - G.SoundOn);
    ApplyMusicVolume();
}
