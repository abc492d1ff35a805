// The shown picture: the panel decoded (the fast way for plain RGB565 rows), game and overlay
// apart.
#include "platform/shown_picture.h"

#include "core/screen.h"
#include "platform/panel.h"
#include "platform/plain_decode.h"

static uint32_t Game[BackBufferPixels];     // the game's own picture as 0xRRGGBB
static uint32_t Overlay[BackBufferPixels];  // an overlay, decoded alike
static bool OverlayOn = false;              // frames are an overlay; Game keeps the game's
static int PlainPitch = 0;  // > 0: the panel holds plain RGB565 rows this many bytes apart

void PictureRelayout(HostDisplayMode mode) {
    PanelCreate(mode);
    PlainPitch = PlainRowPitch(PanelProperties());
}

void PictureOpen(HostDisplayMode mode) {
    PictureRelayout(mode);
    OverlayOn = false;
    for (uint32_t& pixel : Game) pixel = 0;
}

const uint32_t* PictureDecode() {
    uint32_t* picture = OverlayOn ? Overlay : Game;
    if (PlainPitch)
        DecodePlainRows(PanelAddress(), PlainPitch, picture);
    else
        PanelDecode(picture);
    return picture;
}

const uint32_t* PictureOfGame() { return Game; }
void PictureSetOverlay(bool on) { OverlayOn = on; }
