// Fuzz target: input scripts and recordings, read and then written back.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/keeping/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    bool recording = data[0] & 1;
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!f) return 0;
    static const auto script = std::make_unique<Script>();  // each input is read into it afresh
    char message[ScriptMessageSize];
    bool ok = ReadScript(f, "fuzz", recording, script.get(), message, sizeof message);
    fclose(f);
    if (!ok) return 0;
    static char text[1 << 16];
    for (int i = 0; i < script->eventCount; i++) {
        HostEvent event = HostEventFromScript(script->events[i]);
        ScriptEvent again;
        TextOut sink = TextToBuffer(text, sizeof text);
        if (ScriptEventFromHost(event, script->events[i].frame, &again))
            WriteScriptEvent(&sink, again);
    }
    return 0;
}
