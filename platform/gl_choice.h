// Which renderer a window deserves: OpenGL where it runs on a graphics card, SDL's software
// renderer where OpenGL would run on a software rasteriser. OpenGL's own renderer name says which;
// it is asked once a session by a short-lived child and kept in the runtime folder.
#pragma once

#include <string>

constexpr char GlMissing[] = "no OpenGL";  // kept when a display has no OpenGL at all

// Whether an OpenGL renderer name ("llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa Intel(R) UHD 620")
// is a software rasteriser's.
bool GlRendererIsSoftware(const char* name);

// The file that keeps the renderer name of OpenGL on the display named display ("" when there is
// no runtime folder).
std::string GlNameFile(const std::string& display);

// The renderer name kept for the display; "" when none is kept (not yet asked, or no OpenGL).
std::string KeptGlName(const std::string& display);

void KeepGlName(const std::string& display, const char* name);  // kept for the next start
