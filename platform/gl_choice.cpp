// The renderer a window deserves: OpenGL's renderer name, judged, and kept for the session.
#include "platform/gl_choice.h"

#include <strings.h>

#include <cctype>

#include <cstdio>
#include <cstring>

#include "core/files.h"
#include "platform/host.h"

constexpr size_t GlNameMax = 200;  // bytes of a renderer name worth keeping

// Names of software rasterisers, as their renderer strings hold them (any case), and what a child
// that found no OpenGL at all keeps.
static const char* const SoftwareRasterisers[] = {
    "llvmpipe",    "softpipe",    "swrast",       "software rasterizer",
    "swiftshader", "gdi generic", "basic render", "software renderer",
    GlMissing,
};

bool GlRendererIsSoftware(const char* name) {
    for (const char* software : SoftwareRasterisers)
        for (const char* at = name; *at; at++)
            if (!strncasecmp(at, software, strlen(software))) return true;
    return false;
}

std::string GlNameFile(const std::string& display) {
    std::string folder = HostRuntimeFolder(), file = "murko-gl-";
    for (char c : display) file += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return folder.empty() ? "" : folder + file;
}

std::string KeptGlName(const std::string& display) {
    std::string path = GlNameFile(display);
    FILE* f = path.empty() ? nullptr : OpenForReading(path.c_str());
    if (!f) return "";
    char name[GlNameMax + 1] = "";
    size_t n = fread(name, 1, GlNameMax, f);
    fclose(f);
    name[n] = 0;
    return name;
}

void KeepGlName(const std::string& display, const char* name) {
    std::string path = GlNameFile(display);
    if (!path.empty()) SaveFileSafely(path, name, strnlen(name, GlNameMax));
}
