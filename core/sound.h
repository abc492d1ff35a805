// Sound while the game runs: what every screen may ask of the music and the bark.
#pragma once

#include <cstdint>

struct MODULE;

constexpr int MusicVolumeOn = 255;  // the library takes anything above 128 as its full volume
constexpr int MusicLevels = 10;     // the player's music volume: 0 (silent) .. 10 (full)

void UpdateSound();  // lets the library mix; called on every pass of the main loop
void SwitchMusic(
    MODULE* music);  // stops the current module and starts music at the volume SoundOn asks
void Bark();         // the bark, while sound is on
void ToggleMute();   // flips SoundOn and sets the music volume to match
void SetMusicLevel(int level);  // the player's music volume, 0 .. MusicLevels, applied at once
int MusicLevelVolume();         // the library's volume for the player's level, sound on
void SetBarkOn(bool on);        // the bark sounds (while sound is on), or never
void PauseMusic(bool paused);   // holds the playing module where it is, or lets it go on
bool SoundStarted();            // the library runs (on a real driver or the silent one)
// The driver plays a device and mixes only when UpdateSound is called, so the loop calls it every
// few ms (not SDL's, which feeds itself, nor one that needs no device, fed at the game's time).
bool SoundNeedsFeeding();
void SetSoundStarted(bool started);  // recorded by the start-up and the shut-down
// The game's time moved on by ms (31 at every frame): what a driver that needs no device is fed by.
void AdvanceSoundTime(uint32_t ms);
bool DriverNeedsDevice(int driver);  // false for the silent driver and the file writers
