// F12's screenshots: the PNG files, plain and scaled, under names no file has yet.
#include "platform/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/files.h"
#include "platform/host.h"
#include "platform/pointer_map.h"

constexpr int MaxScale = 16;      // the largest scale a window is given
constexpr int NameAttempts = 99;  // "-2" ... "-99" are tried after the plain name

// murko-DATE-TIME, with "-N" from the second try on, and the scale's "-xN" before ".png".
static std::string ShotName(const char* stamp, int attempt, int scale) {
    std::string name = std::string("murko-") + stamp;
    if (attempt > 1)
        name.append("-").append(
            std::to_string(attempt));  // appends: GCC 12 -O3 sees a false overlap in "-" + string
    if (scale > 1) name.append("-x").append(std::to_string(scale));
    return name + ".png";
}

// Makes the plain file and, when scale > 1, the scaled one under the first pair of free names.
static bool CreatePair(const std::string& folder, const char* stamp, int scale, std::string* plain,
                       std::string* scaled, FILE** plainFile, FILE** scaledFile) {
    for (int attempt = 1; attempt <= NameAttempts; attempt++) {
        *plain = folder + ShotName(stamp, attempt, 1);
        *scaled = folder + ShotName(stamp, attempt, scale);
        *plainFile = CreateNewFile(plain->c_str());
        if (*plainFile && scale == 1) return true;
        *scaledFile = *plainFile ? CreateNewFile(scaled->c_str()) : nullptr;
        if (*scaledFile) return true;
        int why = errno;
        if (*plainFile) {
            fclose(*plainFile);
            remove(plain->c_str());
        }
        errno = why;
        if (why != EEXIST) return false;
    }
    *plain = folder + "murko-" + stamp + "-*.png";  // every name taken
    return false;
}

bool WriteScreenshots(const std::string& folder, const uint32_t* rgb, int scale,
                      std::string* saved) {
    scale = scale < 1 ? 1 : (scale > MaxScale ? MaxScale : scale);
    char stamp[32];
    time_t now = time(nullptr);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime(&now));
    std::string plain, scaled;
    FILE *plainFile = nullptr, *scaledFile = nullptr;
    bool made = CreatePair(folder, stamp, scale, &plain, &scaled, &plainFile, &scaledFile);
    *saved = plain;
    if (!made) return false;
    if (!HostWritePngRgb(plainFile, rgb, ScreenWidth, ScreenHeight)) {
        if (scaledFile) fclose(scaledFile);
        return false;
    }
    if (scale == 1) return true;
    std::vector<uint32_t> big(size_t(ScreenWidth * scale) * ScreenHeight * scale);
    for (size_t i = 0; i < big.size(); i++) {
        size_t x = i % (ScreenWidth * scale) / scale, y = i / (ScreenWidth * scale) / scale;
        big[i] = rgb[y * ScreenWidth + x];
    }
    *saved = scaled;
    if (!HostWritePngRgb(scaledFile, big.data(), ScreenWidth * scale, ScreenHeight * scale))
        return false;
    *saved = plain + " and " + scaled;
    return true;
}
