// Fuzz target: a suspend file as anyone may have left it. The bytes are read as a whole file, and
// again as the state itself, packed behind a header of their own (zero past their end, so a short
// input has a black picture), so they reach the unpacking and the checks. A run that is taken up
// then plays on, recorded as --record would record it, with fuzzed input through the pump (key
// downs and ups, taps, typed keys, a pause), now and then put away and taken up again; the game's
// invariants are checked after every frame, and the recording must read back.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/input_events.h"
#include "app/keeping/script.h"
#include "app/keeping/suspend.h"
#include "app/pause.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/headless_run.h"
#include "fuzz/invariants.h"
#include "platform/headless.h"

constexpr int PlayedFrames = 60;      // frames a run taken up plays
constexpr uint32_t ReloadOneIn = 16;  // a frame puts the run away and takes it up again this often

// The next fuzzed number of a run.
static uint32_t Next(uint32_t* seed) {
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 8;
}

// One event as a host gives it: a key down or up, a tap, a typed key, a pause that A ends at once,
// or none.
static void PushEvent(uint32_t roll) {
    const int16_t button = G.KeyList[roll / 8 % 5].code;
    const int16_t typed = int16_t(roll / 8 % 97 < 95 ? 32 + roll / 8 % 97 : roll % 2 ? 8 : 13);
    switch (roll % 6) {
        case 0: HeadlessPushEvent({HostEventKeyDown, button, 0, 0}); break;
        case 1: HeadlessPushEvent({HostEventKeyUp, button, 0, 0}); break;
        case 2:
            HeadlessPushEvent(
                {HostEventPenDown, 0, int32_t(roll / 8 % 240), int32_t(roll / 2048 % 320)});
            break;
        case 3: HeadlessPushEvent({HostEventTyped, typed, 0, 0}); break;
        case 4:
            HeadlessPushEvent({HostEventPause, 27, 0, 0});
            HeadlessPushEvent({HostEventKeyDown, G.KeyList[KeyA].code, 0, 0});
            break;
        default: break;
    }
}

// A run in progress put away and taken up again, as the next start would: it passes its check.
static void SaveAndReload() {
    static std::vector<uint8_t> file(SuspendFileMax);
    const char* why = nullptr;
    if (!RunInProgress()) return;
    const size_t size = PackRun(file.data());
    if (!CheckRunBytes(file.data(), size, &why)) fprintf(stderr, "invariant broken: %s\n", why);
    MURKO_REQUIRE(why == nullptr);
    TakeUpRun();
}

static void PlayOn(uint32_t seed, const uint8_t* bytes, size_t size) {
    RestartRun(seed);
    TakeUpRun();
    AllowPause(true);
    const std::string recording = FuzzFolder() + "run.rec";
    FILE* record = fopen(recording.c_str(), "w");
    MURKO_REQUIRE(record != nullptr);
    TextOut out = TextToFile(record);
    WriteRecordingHeader(&out, seed);
    WriteRecordingResume(&out, bytes, size);
    RecordInputTo(record);
    for (int frame = 0; frame < PlayedFrames; frame++) {
        PushEvent(Next(&seed));
        if (Next(&seed) % ReloadOneIn == 0) SaveAndReload();
        if (!RunOneFrame()) break;
        CheckInvariants();
    }
    RecordInputTo(nullptr);
    fclose(record);
    AllowPause(false);
    static const auto script = std::make_unique<Script>();  // the recording read back
    char message[ScriptMessageSize];
    const bool read =
        LoadScriptFile(recording.c_str(), true, script.get(), message, sizeof message);
    if (!read) fprintf(stderr, "invariant broken: %s\n", message);
    MURKO_REQUIRE(read);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!StartState) {
        const char* folder = getenv("MURKO_FUZZ_DATA");
        StartHeadless(folder ? folder : ".", FuzzFolder());
    }
    static std::vector<uint8_t> file(SuspendFileMax);
    const char* why = nullptr;
    if (CheckRunBytes(data, size, &why)) PlayOn(size, data, size);
    size_t packed = PackState(data, size, 0, file.data());
    if (packed && CheckRunBytes(file.data(), packed, &why)) PlayOn(size, file.data(), packed);
    return 0;
}
