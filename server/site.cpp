// The web edition's files: a path's segments checked one by one, the file read whole, its type by
// its extension.
#include "server/site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>

// The types of the files the web edition holds; others go as octet streams.
static const char* const SiteTypes[][2] = {
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"webmanifest", "application/manifest+json"},
    {"json", "application/json"},
    {"css", "text/css"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"txt", "text/plain; charset=utf-8"},
};

static const char* TypeOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const std::string extension = dot == path.npos ? "" : path.substr(dot + 1);
    for (const auto& [name, type] : SiteTypes)
        if (extension == name) return type;
    return "application/octet-stream";
}

static ApiResponse NotHere(const std::string& path) {
    return {404,
            "application/json",
            nlohmann::json{{"error", "nothing is at " + path.substr(0, 200)}}.dump() + "\n",
            {}};
}

// Whether every segment of relative is a plain name: no "..", ".", empty or hidden segment.
static bool PlainSegments(const std::string& relative) {
    size_t start = 0;
    for (;;) {
        const size_t end = relative.find('/', start);
        const std::string segment = relative.substr(start, end - start);
        if (segment.empty() || segment[0] == '.' || segment.find('\\') != segment.npos)
            return false;
        if (end == relative.npos) return true;
        start = end + 1;
    }
}

// The file's bytes; false when it is no regular file or too large.
static bool ReadWhole(const std::string& file, std::string* bytes) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat facts = {};
    bool ok = fd >= 0 && fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) &&
              size_t(facts.st_size) <= SiteFileBytesMax;
    if (ok) {
        bytes->resize(size_t(facts.st_size));
        size_t got = 0;
        while (got < bytes->size()) {
            const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == bytes->size();
    }
    if (fd >= 0) close(fd);
    return ok;
}

ApiResponse SiteAnswer(const std::string& site, const std::string& path) {
    if (path == "/play") return {301, "", "", {{"Location", "/play/"}}};
    std::string relative = path.substr(strlen("/play/"));
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    std::string bytes;
    if (!PlainSegments(relative) || !ReadWhole(site + "/" + relative, &bytes)) return NotHere(path);
    return {200,
            TypeOf(relative),
            std::move(bytes),
            {{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}}};
}
