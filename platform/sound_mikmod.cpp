// The host's sound through libmikmod: the driver chosen and started (tried in a child process
// first), the tunes and samples loaded by id, played, fed and let go at the end.
#include <mikmod.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/files.h"
#include "core/sound.h"
#include "platform/host.h"
#include "platform/sound.h"

constexpr int32_t InitRetryMs = 1000;  // how long a driver that will not start is tried again
constexpr uint32_t RetryRestMs = 100;  // rest between two tries, with the messages pumped meanwhile
constexpr int EffectVoices = 4;        // voices kept for the bark
constexpr int ModuleVoices = 4;        // our modules have four channels
constexpr uint32_t DriverBlockBytes = 32768;  // the silent driver and the file writers mix this
                                              // much at every call, however little time passed

// Drivers that need no device: the silent one and those writing a file, a pipe or stdout.
static const char* const DevicelessDrivers[] = {"nosound", "wav", "raw", "aiff", "stdout", "pipe"};

static MODULE* Tunes[MusicCount] = {};     // the tunes loaded, by id (none for MusicNone)
static SAMPLE* Samples[SampleCount] = {};  // the samples loaded, by id (none for SampleNone)
static bool Started = false;         // MikMod_Init succeeded: every other library call is safe
static bool GameTimeDriver = false;  // a deviceless driver: fed only as the game's time passes
static bool SelfFedDriver = false;   // SDL's driver mixes on SDL's audio thread: nothing to feed
static uint64_t GameMs = 0;          // the game's own time since the sound started
static uint64_t MixedSamples = 0;    // what a deviceless driver has mixed since then
static uint32_t OpenTick = 0;        // HostTicks when the start began: the retries' second
static void (*PumpWhileWaiting)() = nullptr;  // keeps the window answering between two tries

static bool DriverNeedsDevice(int driver) {
    for (const char* alias : DevicelessDrivers)
        if (driver == MikMod_DriverFromAlias(alias)) return false;
    return true;
}

static void SetStarted(bool started) {
    Started = started;
    GameTimeDriver = started && !DriverNeedsDevice(md_device);
    SelfFedDriver = started && md_device == MikMod_DriverFromAlias("sdl");
    GameMs = MixedSamples = 0;
}

bool HostSoundNeedsFeeding() { return Started && !SelfFedDriver && !GameTimeDriver; }

void HostAdvanceSoundTime(uint32_t ms) { GameMs += ms; }

// Samples in one block of a deviceless driver: 8192 (186 ms at 44.1 kHz) in 16-bit stereo.
static uint32_t BlockSamples() {
    uint32_t sampleBytes = md_mode & DMODE_FLOAT ? 4 : md_mode & DMODE_16BITS ? 2 : 1;
    return DriverBlockBytes / (sampleBytes * (md_mode & DMODE_STEREO ? 2 : 1));
}

// A deviceless driver mixes a whole block at every call. It is called only when what it mixed so
// far does not yet cover the game's time, so a file holds the run's sound, no more, and a headless
// run does not spend its time mixing what nobody hears.
void HostUpdateSound() {
    if (!Started) return;
    if (GameTimeDriver) {
        if (MixedSamples > GameMs * md_mixfreq / 1000) return;
        MixedSamples += BlockSamples();
    }
    MikMod_Update();
}

void HostStartMusic(int8_t music, int volume) {
    if (!Started) return;
    Player_Stop();
    if (music > MusicNone && music < MusicCount && Tunes[music]) Player_Start(Tunes[music]);
    Player_SetVolume(int16_t(volume));  // it acts on the playing module only
}

void HostMusicVolume(int volume) {
    if (Started) Player_SetVolume(int16_t(volume));
}

void HostPauseMusic(bool paused) {
    if (Started && (Player_Paused() != 0) != paused) Player_TogglePause();
}

void HostPlaySample(int8_t sample) {
    if (Started && sample > SampleNone && sample < SampleCount && Samples[sample])
        Sample_Play(Samples[sample], 0, 0);
}

// The driver to ask for: named by alias, optionally with its options after a ':'
// ("wav:file=out.wav"); otherwise the silent driver without a window, SDL with one.
static int ChooseDriver(const std::string& name, bool window, std::string* driverOptions) {
    const char* fallback = window ? "sdl" : "nosound";
    std::string alias = name;
    size_t colon = alias.find(':');
    if (colon != std::string::npos) {
        *driverOptions = alias.substr(colon + 1);
        alias.resize(colon);
    }
    if (alias.empty()) return MikMod_DriverFromAlias(fallback);
    int device = MikMod_DriverFromAlias(alias.c_str());
    if (device > 0) return device;
    fprintf(stderr, "murko: unknown audio driver '%s', using %s\n", alias.c_str(), fallback);
    driverOptions->clear();
    return MikMod_DriverFromAlias(fallback);
}

static int32_t SinceOpenMs() { return int32_t(HostTicks() - OpenTick); }

// Pumps the messages and rests until the next try is due (or the time is up).
static void RestBeforeRetry() {
    uint32_t start = HostTicks();
    do {
        PumpWhileWaiting();
        HostIdle(RetryRestMs);
    } while (HostTicks() - start < RetryRestMs && SinceOpenMs() < InitRetryMs);
}

// The trial's work in the child process: 0 when the driver starts.
static int StartInTrial(const void* driverOptions) {
    return MikMod_Init(static_cast<const std::string*>(driverOptions)->c_str()) == 0 ? 0 : 1;
}

int HostAudioTrial(const char* driver, const char* options) {
    MikMod_RegisterAllDrivers();
    md_device = uint16_t(atoi(driver));
    if (MikMod_Init(options) != 0) return 1;
    MikMod_Exit();
    return 0;
}

// A driver that needs a device is tried in a child process first: a failed start may end the
// whole process (ALSA asserts on the device it never opened) and fills the terminal with the audio
// libraries' own error lines, which the child's silenced stderr swallows.
static bool TryDriver(const std::string& driverOptions, bool trial) {
    std::string driver = std::to_string(md_device);
    const char* const child[] = {AudioTrialOption, driver.c_str(), driverOptions.c_str(), nullptr};
    if (trial &&
        !HostTrialInChild(StartInTrial, &driverOptions, child, InitRetryMs - SinceOpenMs()))
        return false;
    return MikMod_Init(driverOptions.c_str()) == 0;
}

// MikMod_Init, tried again for up to a second while it fails.
static bool StartDriver(const std::string& driverOptions) {
    bool trial = DriverNeedsDevice(md_device);
    while (!TryDriver(driverOptions, trial)) {
        if (SinceOpenMs() >= InitRetryMs) return false;
        RestBeforeRetry();
    }
    return true;
}

// A driver that fails leaves the library unusable (loading a module would crash), so the
// silent driver takes over and the game carries on without sound.
static bool StartSilentDriver() {
    const char* why = MikMod_errno ? MikMod_strerror(MikMod_errno) : "it failed a trial start";
    fprintf(stderr, "murko: no audio output (%s), playing silent\n", why);
    md_device = MikMod_DriverFromAlias("nosound");
    return MikMod_Init("") == 0;
}

bool HostSoundOpen(const std::string& driver, bool window, void (*pump)()) {
    PumpWhileWaiting = pump;
    MikMod_RegisterAllDrivers();
    MikMod_RegisterAllLoaders();
    std::string driverOptions;
    md_device = uint16_t(ChooseDriver(driver, window, &driverOptions));
#ifdef __EMSCRIPTEN__
    // A browser's audio output takes float samples only, and SDL hands libmikmod's driver the
    // format it got instead of converting: the mixer must write floats there.
    md_mode |= DMODE_FLOAT;
#endif
    OpenTick = HostTicks();
    SetStarted(StartDriver(driverOptions) || StartSilentDriver());
    if (!Started) return false;
    MikMod_SetNumVoices(-1, EffectVoices);
    MikMod_EnableOutput();
    Player_Stop();
    return true;
}

// The library loads a WAV whose data is cut short and later crashes mixing it, so the file's
// chunks are walked first: its "data" chunk must be there whole. Leaves the file at its start.
static bool WaveIsWhole(FILE* file) {
    uint8_t head[12];
    bool whole = false;
    if (fread(head, 1, 12, file) == 12 && !memcmp(head, "RIFF", 4) &&
        !memcmp(head + 8, "WAVE", 4)) {
        fseek(file, 0, SEEK_END);
        long size = ftell(file);
        long long at = 12;  // 64 bits: a chunk length near 2^32 must not wrap it backwards
        uint8_t chunk[8];
        while (!whole && at + 8 <= size && !fseek(file, at, SEEK_SET) &&
               fread(chunk, 1, 8, file) == 8) {
            long long length = GetLe32(chunk + 4);
            if (!memcmp(chunk, "data", 4)) whole = length > 0 && at + 8 + length <= size;
            at += 8 + length + (length & 1);
        }
    }
    rewind(file);
    return whole;
}

// libmikmod opens by name with a plain fopen, which a FIFO would hang: it is handed the file.
bool HostLoadSample(int8_t sample, const std::string& path) {
    if (!Started || sample <= SampleNone || sample >= SampleCount) return false;
    FILE* file = OpenForReading(path.c_str());
    SAMPLE* loaded = file && WaveIsWhole(file) ? Sample_LoadFP(file) : nullptr;
    if (file) fclose(file);
    if (!loaded) {
        fprintf(stderr, "murko: %s is missing or damaged; the dog stays quiet\n", path.c_str());
        return false;
    }
    loaded->panning = PAN_CENTER;  // a WAV loads hard left
    Samples[sample] = loaded;
    return true;
}

bool HostLoadMusic(int8_t music, const std::string& path) {
    if (!Started || music <= MusicNone || music >= MusicCount) return false;
    FILE* file = OpenForReading(path.c_str());
    const char* why = file ? nullptr : ReadFailure(errno);
    MODULE* loaded = file ? Player_LoadFP(file, ModuleVoices, 0) : nullptr;
    if (file) fclose(file);
    if (!loaded) {
        fprintf(stderr, "murko: cannot load music %s (%s); that tune stays silent\n", path.c_str(),
                why ? why : MikMod_strerror(MikMod_errno));
        return false;
    }
    loaded->wrap = 1;
    Tunes[music] = loaded;
    return true;
}

// Besides stopping and freeing the music, the samples are freed and the library closed: that lets
// the driver finish cleanly (the wav writer completes its header, SDL lets go of the device).
void HostSoundClose() {
    if (!Started) return;
    Player_Stop();
    for (MODULE*& tune : Tunes) {
        if (tune) Player_Free(tune);
        tune = nullptr;
    }
    for (SAMPLE*& sample : Samples) {
        if (sample) Sample_Free(sample);
        sample = nullptr;
    }
    MikMod_Exit();
    SetStarted(false);
}
