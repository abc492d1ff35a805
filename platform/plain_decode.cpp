// Plain RGB565 rows to 0xRRGGBB, eight pixels a step with SSE2, no per-pixel layout math.
#include "platform/plain_decode.h"

#include <cstddef>
#include <cstring>

#include "core/screen.h"
#include "platform/colour.h"

// SSE2 (every x86-64) widens eight pixels a step, as Rgb565ToRgb widens one; other machines, the
// web build and a MURKO_PORTABLE build call Rgb565ToRgb itself.
#if defined(__SSE2__) && !defined(MURKO_PORTABLE)
#include <emmintrin.h>
#define DECODE_SSE2 1
#endif

int PlainRowPitch(HostDisplayProperties p) {
    return p.bpp == 16 && p.xPitch == 2 && p.yPitch >= 2 * ScreenWidth ? p.yPitch : 0;
}

#ifdef DECODE_SSE2
// Eight parts of `bits` bits widened to eight by repeating their top bits below them.
static __m128i Widen(__m128i part, int bits) {
    return _mm_or_si128(_mm_sll_epi16(part, _mm_cvtsi32_si128(8 - bits)),
                        _mm_srl_epi16(part, _mm_cvtsi32_si128(2 * bits - 8)));
}

static void DecodeRow(const uint8_t* in, uint32_t* out) {
    const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
    for (int x = 0; x < ScreenWidth; x += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x));
        __m128i r = Widen(_mm_srli_epi16(p, 11), 5);
        __m128i g = Widen(_mm_and_si128(_mm_srli_epi16(p, 5), low6), 6);
        __m128i b = Widen(_mm_and_si128(p, low5), 5);
        __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r));
    }
}
#else
static void DecodeRow(const uint8_t* in, uint32_t* out) {
    uint16_t row[ScreenWidth];
    memcpy(row, in, sizeof row);
    for (int x = 0; x < ScreenWidth; x++) out[x] = Rgb565ToRgb(row[x]);
}
#endif

void DecodePlainRows(const uint8_t* panel, int pitch, uint32_t* rgb) {
    for (int y = 0; y < ScreenHeight; y++)
        DecodeRow(panel + ptrdiff_t(y) * pitch, rgb + y * ScreenWidth);
}
