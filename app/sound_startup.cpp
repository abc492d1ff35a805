// Sound's start-up and shut-down: the host's output started as the options ask, the two tunes and
// the bark loaded under the game's ids, the record told which of them loaded, and all of it let go
// at the end.
#include "app/sound_startup.h"

#include "app/frame_timer.h"
#include "app/settings/options.h"
#include "app/settings/settings.h"
#include "core/globals.h"
#include "core/sound.h"
#include "platform/sound.h"

// What the game asks of the sound, played by the host.
static const SoundOutput HostOutput = {HostStartMusic, HostMusicVolume, HostPauseMusic,
                                       HostPlaySample};

void InitSound(void (*pumpWhileWaiting)()) {
    SetBarkOn(Settings.bark);
    SetMusicLevel(Settings.musicVolume);
    StartFrameTimer();
    if (!HostSoundOpen(Options.audioDriver, !Options.headless, pumpWhileWaiting)) return;
    UseSoundOutput(&HostOutput);
    G.MenuMusic = HostLoadMusic(MusicMenu, G.SoundFolder + "music.mod") ? MusicMenu : MusicNone;
    G.GameMusic = HostLoadMusic(MusicGame, G.SoundFolder + "music1.mod") ? MusicGame : MusicNone;
    G.BarkSample = HostLoadSample(SampleBark, G.SoundFolder + "bark.wav") ? SampleBark : SampleNone;
    // SoundOn is not yet set here, so the start-up mute decides.
    HostStartMusic(G.MenuMusic, Settings.mute ? 0 : MusicLevelVolume());
}

// The output closes only after the tunes and the bark are freed: that lets it finish cleanly (the
// wav writer completes its header, SDL lets go of the device).
void ShutdownSound() {
    if (!SoundStarted()) return;
    UseSoundOutput(nullptr);
    HostSoundClose();
    G.MenuMusic = MusicNone;
    G.GameMusic = MusicNone;
    G.BarkSample = SampleNone;
}
