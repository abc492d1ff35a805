// The host's sound in a program that plays none (the server and its replays): the output starts
// at once, silent, loads nothing and is never fed; the game plays on without a sound library.
#include <cstdio>

#include "platform/sound.h"

// Only the silent output is here: any other name is refused with a line, as an unknown one is.
bool HostSoundOpen(const std::string& driver, bool, void (*)()) {
    std::string alias = driver.substr(0, driver.find(':'));
    if (!alias.empty() && alias != "nosound")
        fprintf(stderr, "murko: unknown audio driver '%s', using nosound\n", alias.c_str());
    return true;
}

bool HostLoadMusic(int8_t, const std::string&) { return false; }
bool HostLoadSample(int8_t, const std::string&) { return false; }
void HostSoundClose() {}
void HostStartMusic(int8_t, int) {}
void HostMusicVolume(int) {}
void HostPauseMusic(bool) {}
void HostPlaySample(int8_t) {}
void HostUpdateSound() {}
void HostAdvanceSoundTime(uint32_t) {}
bool HostSoundNeedsFeeding() { return false; }
int HostAudioTrial(const char*, const char*) { return 1; }
