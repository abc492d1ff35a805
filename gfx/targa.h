// Targa loading: 8-bit colour-mapped pictures into RGB565 image slots.
#pragma once

#include <cstdint>
#include <string>

// Fills dest (width x height pixels) from the file at path (UTF-8). The slot is cleared to
// black first, so whatever the file does not supply stays black. Returns 1 when the whole
// picture was read, 0 when the file is missing, unreadable or short (one line on stderr).
int LoadTarga(const std::string& path, int width, int height, uint16_t* dest);
