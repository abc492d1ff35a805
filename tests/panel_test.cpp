// The emulated panel: PresentFrame into each kind of device memory and back to the window's
// colours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/picture/present.h"
#include "core/globals.h"
#include "platform/host.h"
#include "platform/panel.h"
#include "platform/plain_decode.h"

namespace {

// A back-buffer colour and what each kind of panel shows of it: the colour widened by repeating
// its top bits, the 2-bit panel's grey of red's top two bits, the 4-bit panel's grey of the sum of
// the three parts over eight.
struct Shade {
    uint16_t pixel;
    uint32_t colour, grey2, grey4;
};
const Shade Shades[] = {
    {0xFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0x0000, 0x000000, 0x000000, 0x000000},
    {0xF800, 0xFF0000, 0xFFFFFF, 0x333333}, {0x07E0, 0x00FF00, 0x000000, 0x777777},
    {0x8410, 0x848284, 0xAAAAAA, 0x888888},  // 16 of 31 is 132, 32 of 63 is 130
    {0x7BEF, 0x7B7D7B, 0x555555, 0x777777},
};

TEST(Panel, EveryModeByNameDecodesWhatWasPresented) {
    // A pattern no mirror, turn or shifted row of the picture keeps.
    for (int i = 0; i < 240 * 320; i++)
        G.BackBuffer[i] = Shades[(i % 240 + 3 * (i / 240)) % 6].pixel;
    HostUse(HeadlessBackend());
    std::vector<uint32_t> rgb(240 * 320);
    const char* const names[] = {"rgb565",  "rgb565-512", "rotated",
                                 "flipped", "gray2",      "gray4"};  // in mode order
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(names[i]);
        HostDisplayMode mode = HostDisplayMode((i + 1) % 6);
        ASSERT_TRUE(PanelParseMode(names[i], &mode));
        ASSERT_EQ(mode, i);
        PanelCreate(mode);
        HostDisplayProperties p = PanelProperties();
        EXPECT_TRUE(mode != DisplayRgb565Row512 || p.yPitch == 512) << "rows 512 bytes apart";
        G.DisplayBpp = p.bpp, G.DisplayXPitch = p.xPitch, G.DisplayYPitch = p.yPitch;
        PresentFrame();
        EXPECT_TRUE(PanelGuardsIntact());
        PanelDecode(rgb.data());
        for (int i = 0; i < 240 * 320; i++) {
            const Shade& s = Shades[(i % 240 + 3 * (i / 240)) % 6];
            ASSERT_EQ(rgb[i], p.bpp == 16  ? s.colour
                              : p.bpp == 2 ? s.grey2
                                           : s.grey4)
                << "pixel " << i;
        }
        // The window's fast decode of plain RGB565 rows gives the same, and is used on those panels
        // only.
        int pitch = PlainRowPitch(p);
        EXPECT_EQ(pitch != 0, mode == DisplayRgb565 || mode == DisplayRgb565Row512);
        std::vector<uint32_t> fast(240 * 320, 0xDEADBEEF);
        if (pitch) {
            DecodePlainRows(PanelAddress(), pitch, fast.data());
            EXPECT_TRUE(fast == rgb);
        }
        PanelMemory()[mode % 2 ? -1 : ptrdiff_t(PanelSize())] = 0;  // one byte just outside
        EXPECT_FALSE(PanelGuardsIntact());
    }
    HostDisplayMode untouched = DisplayFlipped;
    for (const char* bad : {"", "RGB565", "gray", "rgb565 ", "gray16"}) {
        EXPECT_FALSE(PanelParseMode(bad, &untouched)) << "'" << bad << "'";
        EXPECT_EQ(untouched, DisplayFlipped) << "'" << bad << "'";
    }
}

}  // namespace
