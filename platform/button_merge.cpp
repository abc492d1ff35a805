// Direction and button merging across keyboard and gamepads, and the stick's dead zone.
#include "platform/button_merge.h"

constexpr int32_t StickPress = 16000;    // a stick further out than this presses its direction
constexpr int32_t StickRelease = 11000;  // and lets go only once back inside this

static bool Valid(int button, int source) {
    return button >= 0 && button < ButtonCount && source >= 0 && source < MergeSources;
}

// Drained after every host event, so never full in play.
static void Queue(ButtonMerge* m, HostEventType type, int button) {
    HostEvent e = {};
    e.type = type;
    e.key = m->keys[button];
    RingPush(&m->queue, e);
}

void MergeReset(ButtonMerge* m) {
    *m = ButtonMerge{};
    HostGetDefaultKeys(m->keys);
}

void MergePress(ButtonMerge* m, int button, int source) {
    if (!Valid(button, source)) return;
    m->holders[button] |= uint64_t(1) << source;
    Queue(m, HostEventKeyDown, button);
}

void MergeRelease(ButtonMerge* m, int button, int source) {
    if (!Valid(button, source)) return;
    uint64_t bit = uint64_t(1) << source;
    if (!(m->holders[button] & bit)) return;
    m->holders[button] &= ~bit;
    if (m->holders[button] == 0) Queue(m, HostEventKeyUp, button);
}

void MergeReleaseSource(ButtonMerge* m, int source) {
    if (source < 0 || source >= MergeSources) return;
    for (int b = 0; b < ButtonCount; b++) MergeRelease(m, b, source);
    for (int8_t& state : m->sticks[source]) state = 0;
}

void MergeReleaseAll(ButtonMerge* m) {
    for (int source = 0; source < MergeSources; source++) MergeReleaseSource(m, source);
}

bool MergeTake(ButtonMerge* m, HostEvent* event) { return RingTake(&m->queue, event); }

// One axis's next state, -1, 0 or +1: pressed past StickPress, held until back inside
// StickRelease.
static int8_t StickStep(int8_t state, int32_t value) {
    if (value > StickPress) return 1;
    if (value < -StickPress) return -1;
    if (state > 0 && value > StickRelease) return 1;
    if (state < 0 && value < -StickRelease) return -1;
    return 0;
}

void MergeStick(ButtonMerge* m, int source, int axis, int32_t value) {
    if (source < 0 || source >= MergeSources || axis < 0 || axis >= StickAxes) return;
    const int negative = axis == 0 ? ButtonLeft : ButtonUp;
    const int positive = axis == 0 ? ButtonRight : ButtonDown;
    int8_t& state = m->sticks[source][axis];
    int8_t next = StickStep(state, value);
    if (next == state) return;
    if (state < 0) MergeRelease(m, negative, source);
    if (state > 0) MergeRelease(m, positive, source);
    if (next < 0) MergePress(m, negative, source);
    if (next > 0) MergePress(m, positive, source);
    state = next;
}
