// Writes pictures, RGB565 or 0xRRGGBB, as PNG files (screenshots).
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/colour.h"
#include "platform/host.h"

// Writes a width x height picture whose pixel i is 0xRRGGBB as rgb(pixels[i]) and closes file.
template <typename Pixel>
static bool WritePng(FILE* file, const Pixel* pixels, int width, int height,
                     uint32_t (*rgb)(Pixel)) {
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero; this one
    // branch handles a failed create and any later write error, and it closes the file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of 8-bit R, G, B bytes, reused for every row: a width of 240 gives 720 bytes.
    std::vector<png_byte> row(size_t(width) * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // For example, 0x123456 becomes the bytes 0x12, 0x34 and 0x56.
            uint32_t p = rgb(pixels[y * width + x]);
            row[x * 3 + 0] = png_byte(p >> 16);
            row[x * 3 + 1] = png_byte(p >> 8);
            row[x * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // An fclose that fails when it flushes the last bytes makes the write count as failed.
    return fclose(file) == 0;
}

static uint32_t FromRgb888(uint32_t p) { return p & 0xFFFFFF; }

bool HostWritePng(const char* path, const uint16_t* rgb565, int width, int height) {
    // A failed fopen passes null, and WritePng returns false for it without touching anything.
    return WritePng(fopen(path, "wb"), rgb565, width, height, Rgb565ToRgb);
}

bool HostWritePngRgb(FILE* file, const uint32_t* rgb, int width, int height) {
    return WritePng(file, rgb, width, height, FromRgb888);
}
