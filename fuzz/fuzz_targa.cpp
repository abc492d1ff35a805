// Fuzz target: a Targa picture loaded at the size of each of the game's pictures, the first byte
// choosing which.
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "core/pictures.h"
#include "core/screen.h"
#include "fuzz/fuzz_input.h"
#include "gfx/targa.h"

static uint16_t Pixels[ScreenWidth * ScreenHeight];  // the largest slot, the backdrop

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const PictureFile& slot = PictureFiles[data[0] % std::size(PictureFiles)];
    std::string path = FuzzFile(data + 1, size - 1, "picture.tga");
    LoadTarga(path, slot.width, slot.height, Pixels);
    return 0;
}
