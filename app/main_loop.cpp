// One frame of the loop: the screen's handler, the speaker corner, the present and the input.
#include "app/main_loop.h"

#include "app/input_events.h"
#include "app/picture/present.h"
#include "app/race/race.h"
#include "app/screen_table.h"
#include "core/layout.h"
#include "game/drawn.h"
#include "gfx/draw.h"

int PumpMessages(uint8_t present) {
    if (present) PresentFrame();
    int any = 0;
    HostEvent event;
    while (TakeInputEvent(&event)) {
        HandleInputEvent(event);
        any = 1;
    }
    return any;
}

void RunScreenHandler() {
    const ScreenRow* screen = ScreenOf(G.ScreenState);
    if (screen) screen->handler();
}

void RunFrame() {
    ForgetDrawn();
    RunScreenHandler();
    DrawSpeakerIcon(SpeakerIconX, SpeakerIconY);
    DrawMuteCross();
    if (G.FrameCount < FrameCountMax) G.FrameCount++;
    FollowRace();
    PumpMessages(1);
}
