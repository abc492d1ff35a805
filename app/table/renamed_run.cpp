// A recording's names typed anew, for a run sent again under another name.
#include "app/table/renamed_run.h"

#include <cstdio>

#include "core/typed_keys.h"

constexpr int ClearKeys = 10;  // Backspaces that empty any name (names hold 10 characters)
constexpr int KeyGap = 6;      // frames between two keys: a lit key (4 frames) has gone dark
constexpr int NameChars = 10;  // characters a name may hold

// A line's frame and what follows it ("type 13"); false for a line that is no event.
static bool EventLine(const std::string& line, long* frame, std::string* rest) {
    int used = 0;
    if (sscanf(line.c_str(), "%ld %n", frame, &used) != 1 || used == 0) return false;
    *rest = line.substr(size_t(used));
    return true;
}

// The keys that type name anew, then Enter, from frame on; *frame is left at the Enter's.
static std::string NameKeys(const std::string& name, long* frame) {
    std::string keys;
    auto key = [&](int code) {
        keys += std::to_string(*frame) + " type " + std::to_string(code) + "\n";
        *frame += KeyGap;
    };
    for (int i = 0; i < ClearKeys; i++) key(TypedBackspace);
    for (char c : name) key(static_cast<unsigned char>(c));
    keys += std::to_string(*frame) + " type " + std::to_string(TypedEnter) + "\n";
    return keys;
}

std::string RenamedRun(const std::string& text, const std::string& name, std::string* why) {
    bool typeable = name.size() <= size_t(NameChars);
    for (char c : name) typeable = typeable && c >= 32 && c <= 126;
    if (!typeable) return *why = "a name is at most 10 characters a keyboard types", "";
    std::string out, rest;
    long shift = 0, frame = 0;
    int renamed = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == text.npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        if (!EventLine(line, &frame, &rest) || frame < 0) {
            out += line;
            continue;
        }
        frame += shift;
        int code = 0;
        if (sscanf(rest.c_str(), "type %d", &code) == 1 && code == TypedEnter) {
            const long before = frame;
            out += NameKeys(name, &frame);
            shift += frame - before;
            renamed++;
            continue;
        }
        out += std::to_string(frame) + " " + rest;
    }
    if (renamed == 0) *why = "its name was not entered with Enter on the keyboard";
    return renamed ? out : "";
}
