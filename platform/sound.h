// The host's sound: the game's tunes and samples, by their ids (core/sound.h), behind plain
// functions. The programs that play sound link libmikmod's (sound_mikmod.cpp); the server and its
// replays link the silent one (sound_none.cpp), which starts at once and plays nothing.
#pragma once

#include <cstdint>
#include <string>

constexpr char AudioTrialOption[] = "--audio-trial";  // a trial child's first argument

// Starts the output named "NAME[:OPTIONS]" ("": the silent one headless, SDL's in a window). One
// that will not start is tried again for a second, pump called between the tries, then the silent
// one takes over; false when not even that starts (every call below then does nothing).
bool HostSoundOpen(const std::string& driver, bool window, void (*pump)());
// A tune or a sample from its file under the game's id; false when it will not sound (libmikmod's
// says why on stderr, the silent one loads none).
bool HostLoadMusic(int8_t music, const std::string& path);
bool HostLoadSample(int8_t sample, const std::string& path);
void HostSoundClose();  // stops and frees every tune and sample, and closes the output
void HostStartMusic(int8_t music, int volume);  // stops the tune playing, starts this one
void HostMusicVolume(int volume);               // the playing tune's, 0 .. MusicVolumeOn
void HostPauseMusic(bool paused);               // holds the playing tune, or lets it go on
void HostPlaySample(int8_t sample);             // once, centred
void HostUpdateSound();                         // lets the output mix: every pass of the loop
void HostAdvanceSoundTime(uint32_t ms);  // the game's time moved on: what a file writer is fed by
// The output plays a device and mixes only when HostUpdateSound is called, so the loop calls it
// every few ms (not SDL's, which feeds itself, nor one that needs no device).
bool HostSoundNeedsFeeding();
// In a child process started as "murko --audio-trial DRIVER OPTIONS": starts that driver (as the
// parent numbered it) with OPTIONS; the exit code, 0 when it started.
int HostAudioTrial(const char* driver, const char* options);
