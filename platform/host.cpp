// Forwards the host functions to the chosen backend.
#include "platform/host.h"
#include "platform/first_frame.h"

#include <cstring>

// Starts null; every call below except HostNote and HostShowBelow reads through it unchecked, so
// HostUse must run before any other host call.
static const HostBackend* Active = nullptr;  // the backend chosen at start-up

void HostUse(const HostBackend* backend) { Active = backend; }
// Backend entries without a null check (open through seedTicks) must be filled by every backend.
bool HostOpen(const HostConfig& config) { return Active->open(config); }
void HostClose() { Active->close(); }
uint32_t HostTicks() { return Active->ticks(); }
uint32_t HostSeedTicks() { return Active->seedTicks(); }
void HostIdle(uint32_t msUntilDue) { Active->idle(msUntilDue); }
bool HostPollEvent(HostEvent* event) { return Active->pollEvent(event); }
HostDisplayProperties HostGetDisplayProperties() { return Active->displayProperties(); }
uint8_t* HostBeginDraw() { return Active->beginDraw(); }
void HostEndDraw() {
    Active->endDraw();
    // Runs after the backend's endDraw, so a frame is noted only once the backend has shown it.
    NoteFrameShown();
}

// Indexed by HostRenderer, so the names must stay in the enum's order; HostParseRenderer scans up
// to RendererAuto, so a new renderer needs its name here too.
static const char* const RendererNames[] = {"software", "opengl", "opengles2",
                                            "auto"};  // enum order

// Matching is exact and case-sensitive ("OpenGL" fails), and *renderer is left untouched on
// failure.
bool HostParseRenderer(const char* name, HostRenderer* renderer) {
    for (int i = 0; i <= RendererAuto; i++)
        if (!strcmp(name, RendererNames[i])) {
            *renderer = HostRenderer(i);
            return true;
        }
    return false;
}

// No range check: renderer must be one of the four enum values.
const char* HostRendererName(HostRenderer renderer) { return RendererNames[renderer]; }

// Optional entries from here on: a backend that leaves one null makes its call do nothing or give
// a default.
void HostSetOverlay(bool on) {
    if (Active->overlay) Active->overlay(on);
}

bool HostShowsBetween() { return Active->showBetween != nullptr; }

void HostShowBetween(const BetweenScene& scene, double fraction) {
    if (Active->showBetween) Active->showBetween(scene, fraction);
}

HostDisplayTiming HostGetDisplayTiming() {
    // Without a displayTiming entry: 1000/60 ≈ 16.67 ms per refresh, and presents do not wait.
    return Active->displayTiming ? Active->displayTiming() : HostDisplayTiming{1000.0 / 60, false};
}

// HostOffers{} zeroes every field: no picture, no touch, largestScale 0, not fullscreen.
HostOffers HostOffersNow() { return Active->offers ? Active->offers() : HostOffers{}; }
bool HostConfigure(const HostConfig& config) {
    // A backend without configure counts as having applied the whole config.
    return !Active->configure || Active->configure(config);
}
void HostCapture(bool on) {
    if (Active->capture) Active->capture(on);
}

void HostNote(const char* text, const char* table) {
    // Also checks Active, so a note sent before HostUse is dropped rather than crashing.
    if (Active && Active->note) Active->note(text, table);
}

bool HostShowBelow(const uint16_t* rows) {
    // False with no backend chosen or no below entry; the rows are then shown nowhere.
    if (!Active || !Active->below) return false;
    Active->below(rows);
    return true;
}

void HostGetDefaultKeys(int16_t codes[8]) {
    static const int16_t keys[8] = {HostKeyUp, HostKeyDown, HostKeyLeft, HostKeyRight,
                                    HostKeyA,  HostKeyB,    HostKeyC,    HostKeyStart};
    for (int i = 0; i < 8; i++) codes[i] = keys[i];
}
