// Sound while the game runs: what every screen may ask of the music and the bark, by their ids.
#pragma once

#include <cstdint>

// The tunes by id, as the record holds them (MusicNone: silence, or a tune that did not load).
enum : int8_t { MusicNone, MusicMenu, MusicGame };
constexpr int MusicCount = 3;  // tune ids, MusicNone .. MusicGame
// The samples by id (SampleNone: one that did not load).
enum : int8_t { SampleNone, SampleBark };
constexpr int SampleCount = 2;  // sample ids, SampleNone .. SampleBark

constexpr int MusicVolumeOn = 255;  // the library takes anything above 128 as its full volume
constexpr int MusicLevels = 10;     // the player's music volume: 0 (silent) .. 10 (full)

// What the game asks of the host's sound, which plays it (platform/sound.h): the start-up hands
// it over once the output runs, and takes it back at the shut-down.
struct SoundOutput {
    void (*startMusic)(int8_t music, int volume);  // stops the tune playing, starts this one
    void (*musicVolume)(int volume);               // the playing tune's, 0 .. MusicVolumeOn
    void (*pauseMusic)(bool paused);               // holds the playing tune, or lets it go on
    void (*playSample)(int8_t sample);             // once, centred
};

void UseSoundOutput(const SoundOutput* output);  // null: no output (none started, or shut down)
bool SoundStarted();                             // an output runs (a real one or a silent one)
const SoundOutput* SoundOutputInUse();           // the output the game asks now, or null
void SwitchMusic(int8_t music);  // stops the current tune and starts music at the volume SoundOn
                                 // asks
void Bark();                     // the bark, while sound is on
void ToggleMute();               // flips SoundOn and sets the music volume to match
void SetMusicLevel(int level);   // the player's music volume, 0 .. MusicLevels, applied at once
int MusicLevelVolume();          // the output's volume for the player's level, sound on
void SetBarkOn(bool on);         // the bark sounds (while sound is on), or never
void PauseMusic(bool paused);    // holds the playing tune where it is, or lets it go on
