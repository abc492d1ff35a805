// Sound while the game runs: the music switch, the bark and the mute toggle, asked of the output
// the host plays them on.
#include "core/sound.h"

#include "core/globals.h"

static const SoundOutput* Output = nullptr;  // the host's sound, while one runs
static int MusicLevel = MusicLevels;         // the player's music volume
static bool BarkOn = true;                   // the player lets the dog bark

void UseSoundOutput(const SoundOutput* output) { Output = output; }

bool SoundStarted() { return Output != nullptr; }

const SoundOutput* SoundOutputInUse() { return Output; }

// Full volume as the design sets it; a lower level is its share of the library's 128.
int MusicLevelVolume() {
    return MusicLevel >= MusicLevels ? MusicVolumeOn : 128 * MusicLevel / MusicLevels;
}

// The playing tune's volume from SoundOn and the player's level.
static int MusicVolume() { return G.SoundOn == 1 ? MusicLevelVolume() : 0; }

void SetMusicLevel(int level) {
    MusicLevel = level < 0 ? 0 : level > MusicLevels ? MusicLevels : level;
    if (Output) Output->musicVolume(MusicVolume());
}

void SetBarkOn(bool on) { BarkOn = on; }

void SwitchMusic(int8_t music) {
    if (Output) Output->startMusic(music, MusicVolume());
}

void PauseMusic(bool paused) {
    if (Output) Output->pauseMusic(paused);
}

void Bark() {
    if (G.SoundOn == 1 && BarkOn && Output && G.BarkSample) Output->playSample(G.BarkSample);
}

void ToggleMute() {
    G.SoundOn = int8_t(1 - G.SoundOn);
    if (Output) Output->musicVolume(MusicVolume());
}
