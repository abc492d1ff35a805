// What the last frame drew that moves, kept for the pictures between two frames.
#include "game/drawn.h"

FrameDrawn Drawn;

// Stamps the frame and marks the dog and each spider undrawn with picture -1; the scroll and
// spidersBefore are left as they were.
void ForgetDrawn() {
    Drawn.frame = G.FrameCount;
    Drawn.scene = DrawnNothing;
    Drawn.cloud = 0;
    Drawn.takenCount = 0;
    Drawn.dog.picture = -1;
    for (DrawnPicture& spider : Drawn.spiders) spider.picture = -1;
}

// The values are narrowed to the record's fields, so x and y must fit in 16 bits and picture in 8.
void NoteDrawn(DrawnPicture* at, int x, int y, int picture, int mirrored) {
    *at = DrawnPicture{int16_t(x), int16_t(y), int8_t(picture), int8_t(mirrored), {0, 0}};
}

void NoteSpiderBefore(int slot) {
    const SpiderRecord& s = G.SpiderTable[slot];
    Drawn.spidersBefore[slot] = DrawnPlace{s.x, s.y};
}

void NoteTaken(int cell, int code) {
    // Past DrawnTakenMax, further taken items are dropped without notice.
    if (Drawn.takenCount < DrawnTakenMax)
        Drawn.taken[Drawn.takenCount++] = DrawnTaken{int16_t(cell), int8_t(code), 0};
}
