// The player's settings file: read into the launch options, skipping (and naming) every bad line;
// saved with the settings changed on the settings screen, every other byte kept.
#include "app/settings/config.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/settings/launch_options.h"
#include "app/settings/server_address.h"
#include "core/files.h"
#include "platform/bindings.h"
#include "platform/panel.h"

constexpr int ConfigLineMax = 510;  // characters a line may hold, its newline left out
constexpr long ConfigBytesMax =
    65536;  // bytes read at most (a settings file is a few lines, /dev/zero is not)

static bool ParseYesNo(const char* value, bool* out) {
    static const char* const Yes[] = {"yes", "true", "on", "1"};
    static const char* const No[] = {"no", "false", "off", "0"};
    for (const char* word : Yes)
        if (!strcasecmp(value, word)) return *out = true, true;
    for (const char* word : No)
        if (!strcasecmp(value, word)) return *out = false, true;
    return false;
}

static std::string YesNo(bool on) { return on ? "yes" : "no"; }

// A whole number low..high.
static bool ParseWhole(const char* value, int low, int high, int* out) {
    char* end = nullptr;
    long n = strtol(value, &end, 10);
    if (end == value || *end || n < low || n > high) return false;
    *out = int(n);
    return true;
}

// One of a list of words, by its place in the list.
template <size_t N>
static bool ParseWord(const char* value, const char* const (&words)[N], int* out) {
    for (size_t i = 0; i < N; i++)
        if (!strcasecmp(value, words[i])) return *out = int(i), true;
    return false;
}

static const char* const MotionWords[] = {"smooth", "classic"};       // MotionMode order
static const char* const SideWords[] = {"left", "right"};             // where the touch d-pad is
static const char* const SizeWords[] = {"small", "medium", "large"};  // HostTouchSize order

static bool SetScale(const char* value, LaunchOptions* o) {
    if (!strcasecmp(value, "auto")) return o->host.scale = 0, true;
    return ParseWhole(value, 1, HostScaleMax, &o->host.scale);
}
static std::string ScaleOf(const LaunchOptions& o) {
    return o.host.scale ? std::to_string(o.host.scale) : "auto";
}
static bool SetFullscreen(const char* value, LaunchOptions* o) {
    return ParseYesNo(value, &o->host.fullscreen);
}
static std::string FullscreenOf(const LaunchOptions& o) { return YesNo(o.host.fullscreen); }
static bool SetDisplay(const char* value, LaunchOptions* o) {
    return PanelParseMode(value, &o->host.display);
}
static std::string DisplayOf(const LaunchOptions& o) { return PanelModeName(o.host.display); }
static bool SetRenderer(const char* value, LaunchOptions* o) {
    return HostParseRenderer(value, &o->host.renderer);
}
static std::string RendererOf(const LaunchOptions& o) { return HostRendererName(o.host.renderer); }
static bool SetMute(const char* value, LaunchOptions* o) { return ParseYesNo(value, &o->mute); }
static std::string MuteOf(const LaunchOptions& o) { return YesNo(o.mute); }
static bool SetGamepad(const char* value, LaunchOptions* o) {
    return ParseYesNo(value, &o->host.gamepad);
}
static std::string GamepadOf(const LaunchOptions& o) { return YesNo(o.host.gamepad); }
static bool SetMusicVolume(const char* value, LaunchOptions* o) {
    return ParseWhole(value, 0, MusicLevels, &o->musicVolume);
}
static std::string MusicVolumeOf(const LaunchOptions& o) { return std::to_string(o.musicVolume); }
static bool SetBark(const char* value, LaunchOptions* o) { return ParseYesNo(value, &o->bark); }
static std::string BarkOf(const LaunchOptions& o) { return YesNo(o.bark); }
static bool SetMotion(const char* value, LaunchOptions* o) {
    int word = 0;
    return ParseWord(value, MotionWords, &word) && (o->motion = MotionMode(word), true);
}
static std::string MotionOf(const LaunchOptions& o) { return MotionWords[o.motion]; }
static bool SetTouchSide(const char* value, LaunchOptions* o) {
    int word = 0;
    return ParseWord(value, SideWords, &word) && (o->host.touchRight = word == 1, true);
}
static std::string TouchSideOf(const LaunchOptions& o) { return SideWords[o.host.touchRight]; }
static bool SetTouchSize(const char* value, LaunchOptions* o) {
    int word = 0;
    return ParseWord(value, SizeWords, &word) && (o->host.touchSize = HostTouchSize(word), true);
}
static std::string TouchSizeOf(const LaunchOptions& o) { return SizeWords[o.host.touchSize]; }
static bool SetTouchButtons(const char* value, LaunchOptions* o) {
    return ParseYesNo(value, &o->host.touchShown);
}
static std::string TouchButtonsOf(const LaunchOptions& o) { return YesNo(o.host.touchShown); }

// Up to four key names, comma-separated; all must be known, or the button keeps its keys.
static bool SetKeys(const char* value, int16_t keys[HostKeysPerButton]) {
    int16_t found[HostKeysPerButton] = {};
    int n = 0;
    for (const char* at = value;;) {
        const char* comma = strchr(at, ',');
        size_t length = comma ? size_t(comma - at) : strlen(at);
        while (length && at[length - 1] == ' ') length--;
        char name[32] = "";
        if (n == HostKeysPerButton || length == 0 || length >= sizeof name) return false;
        memcpy(name, at, length);
        if (!(found[n++] = HostKeyByName(name))) return false;
        if (!comma) break;
        for (at = comma + 1; *at == ' ';) at++;
    }
    memcpy(keys, found, sizeof found);
    return true;
}

// The keys and the pad button of a button (or of the pause), Bound its place in the key list.
template <int Bound>
static bool SetKeysOf(const char* value, LaunchOptions* o) {
    return SetKeys(value, o->host.keys[Bound]);
}
template <int Bound>
static std::string KeysOf(const LaunchOptions& o) {
    int16_t keys[HostKeysPerButton];
    std::string names;
    for (int k = 0, n = BoundKeys(o.host, Bound, keys); k < n; k++)
        names += (k ? ", " : "") + std::string(HostKeyName(keys[k]) ? HostKeyName(keys[k]) : "?");
    return names;
}
template <int Bound>
static bool SetPadOf(const char* value, LaunchOptions* o) {
    int pad = HostPadByName(value);
    return pad >= 0 && (o->host.pads[Bound] = int8_t(pad), true);
}
template <int Bound>
static std::string PadOf(const LaunchOptions& o) {
    const char* name = HostPadName(BoundPad(o.host, Bound));
    return name ? name : "?";
}
static bool SetGhost(const char* value, LaunchOptions* o) {
    return ParseYesNo(value, &o->ghostShown);
}
static std::string GhostOf(const LaunchOptions& o) { return YesNo(o.ghostShown); }
static bool SetGhostOpacity(const char* value, LaunchOptions* o) {
    return ParseWhole(value, GhostOpacityLeast, 100, &o->ghostOpacity);
}
static std::string GhostOpacityOf(const LaunchOptions& o) { return std::to_string(o.ghostOpacity); }
static bool SetSplits(const char* value, LaunchOptions* o) {
    return ParseYesNo(value, &o->splitsShown);
}
static std::string SplitsOf(const LaunchOptions& o) { return YesNo(o.splitsShown); }
static bool SetScoresServer(const char* value, LaunchOptions* o) {
    return ParseServerAddress(value, &o->scoresServer);
}
static std::string ScoresServerOf(const LaunchOptions& o) { return o.scoresServer; }

constexpr char KeysWanted[] = "one to four key names, comma-separated";  // said after a bad key
constexpr char PadWanted[] = "a pad button: Pad South, Pad Up, Pad Start, ...";  // and pad

// Every setting: its name, what reads its value and what writes it, and what a good value looks
// like.
struct Setting {
    const char* name;                                          // as the file writes it
    bool (*apply)(const char* value, LaunchOptions* options);  // false for a bad value
    std::string (*format)(const LaunchOptions& options);       // the value as the file holds it
    const char* expected;                                      // said after a bad value
};
static const Setting Settings[] = {
    {"scale", SetScale, ScaleOf, "a whole number 1..16, or auto"},
    {"fullscreen", SetFullscreen, FullscreenOf, "yes or no"},
    {"display", SetDisplay, DisplayOf, "rgb565, rgb565-512, rotated, flipped, gray2 or gray4"},
    {"renderer", SetRenderer, RendererOf, "auto, software, opengl or opengles2"},
    {"mute", SetMute, MuteOf, "yes or no"},
    {"music-volume", SetMusicVolume, MusicVolumeOf, "a whole number 0..10"},
    {"bark", SetBark, BarkOf, "yes or no"},
    {"motion", SetMotion, MotionOf, "smooth or classic"},
    {"gamepad", SetGamepad, GamepadOf, "yes or no"},
    {"key-up", SetKeysOf<ButtonUp>, KeysOf<ButtonUp>, KeysWanted},
    {"key-down", SetKeysOf<ButtonDown>, KeysOf<ButtonDown>, KeysWanted},
    {"key-left", SetKeysOf<ButtonLeft>, KeysOf<ButtonLeft>, KeysWanted},
    {"key-right", SetKeysOf<ButtonRight>, KeysOf<ButtonRight>, KeysWanted},
    {"key-a", SetKeysOf<ButtonA>, KeysOf<ButtonA>, KeysWanted},
    {"key-pause", SetKeysOf<BindPause>, KeysOf<BindPause>, KeysWanted},
    {"pad-up", SetPadOf<ButtonUp>, PadOf<ButtonUp>, PadWanted},
    {"pad-down", SetPadOf<ButtonDown>, PadOf<ButtonDown>, PadWanted},
    {"pad-left", SetPadOf<ButtonLeft>, PadOf<ButtonLeft>, PadWanted},
    {"pad-right", SetPadOf<ButtonRight>, PadOf<ButtonRight>, PadWanted},
    {"pad-a", SetPadOf<ButtonA>, PadOf<ButtonA>, PadWanted},
    {"pad-pause", SetPadOf<BindPause>, PadOf<BindPause>, PadWanted},
    {"touch-side", SetTouchSide, TouchSideOf, "left or right"},
    {"touch-size", SetTouchSize, TouchSizeOf, "small, medium or large"},
    {"touch-buttons", SetTouchButtons, TouchButtonsOf, "yes or no"},
    {"ghost", SetGhost, GhostOf, "yes or no"},
    {"ghost-opacity", SetGhostOpacity, GhostOpacityOf, "a whole number 10..100 (percent)"},
    {"splits", SetSplits, SplitsOf, "yes or no"},
    {"scores-server", SetScoresServer, ScoresServerOf,
     "an address http://HOST[:PORT] or https://..."},
};

static const Setting* FindSetting(const std::string& name) {
    for (const Setting& s : Settings)
        if (name == s.name) return &s;
    return nullptr;
}

bool IsSettingName(const char* name) { return FindSetting(name) != nullptr; }

bool ApplySetting(const char* name, const char* value, LaunchOptions* options, const char** why) {
    const Setting* s = FindSetting(name);
    *why = s ? s->expected : "no such setting";
    return s && s->apply(value, options);
}

std::string SettingValue(const char* name, const LaunchOptions& options) {
    const Setting* s = FindSetting(name);
    return s ? s->format(options) : "";
}

std::string DefaultConfigPath() {
#ifdef __EMSCRIPTEN__
    // The browser keeps the folder of the scores in its storage, and the settings beside them.
    std::string folder = UserDataFolder();
#else
    std::string folder = UserConfigFolder();
#endif
    return folder.empty() ? "" : folder + SettingsFileName;
}

// The text between from and to without the spaces and tabs at either end.
static std::string Trimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t')) from++;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r' || to[-1] == '\n')) to--;
    return std::string(from, to);
}

// One line; false after telling what is wrong with it.
static bool ReadLine(char* line, const char* file, int number, LaunchOptions* options) {
    if (char* hash = strchr(line, '#')) *hash = 0;
    char* equals = strchr(line, '=');
    std::string name = Trimmed(line, equals ? equals : line + strlen(line));
    if (!equals && name.empty()) return true;
    const char* why = "expected name = value";
    std::string value = equals ? Trimmed(equals + 1, equals + strlen(equals)) : "";
    if (equals && ApplySetting(name.c_str(), value.c_str(), options, &why)) return true;
    fprintf(stderr, "murko: %s:%d: %s%s%s: line ignored\n", file, number, name.c_str(),
            name.empty() ? "" : ": ", why);
    return false;
}

// What keeps a line from being read as one.
enum LineFault {
    LineWhole,    // none
    LineTooLong,  // more than ConfigLineMax characters
    LineWithNul,  // a NUL byte, which the C strings the settings go through would cut short
};

// The next line of f into line, without its newline; false at the end of the file. A line that
// cannot be read as one is taken whole all the same, its fault in *fault.
static bool NextLine(FILE* f, char (&line)[ConfigLineMax + 1], long* left, LineFault* fault) {
    int length = 0, c = 0;
    *fault = LineWhole;
    while (*left > 0 && (c = fgetc(f)) != EOF && c != '\n') {
        --*left;
        if (c == 0) *fault = LineWithNul;
        if (length == ConfigLineMax && *fault == LineWhole) *fault = LineTooLong;
        if (*fault == LineWhole) line[length++] = char(c);
    }
    if (c == '\n') --*left;
    line[length] = 0;
    return c != EOF || length > 0 || *fault != LineWhole;
}

int ReadConfig(FILE* f, const char* name, LaunchOptions* options) {
    char line[ConfigLineMax + 1];
    int number = 0, skipped = 0;
    long left = ConfigBytesMax;
    LineFault fault = LineWhole;
    while (left > 0 && NextLine(f, line, &left, &fault)) {
        number++;
        if (fault == LineTooLong)
            fprintf(stderr, "murko: %s:%d: longer than %d characters: line ignored\n", name, number,
                    ConfigLineMax);
        if (fault == LineWithNul)
            fprintf(stderr, "murko: %s:%d: a NUL byte: line ignored\n", name, number);
        if (fault != LineWhole || !ReadLine(line, name, number, options)) skipped++;
    }
    if (left <= 0)
        fprintf(stderr, "murko: %s: longer than %ld bytes: the rest is ignored\n", name,
                ConfigBytesMax);
    return skipped;
}

int LoadConfigFile(const std::string& path, bool required, LaunchOptions* options) {
    FILE* f = path.empty() ? nullptr : OpenForReading(path.c_str());
    if (!f) {
        if (required || (errno != ENOENT && !path.empty()))
            fprintf(stderr, "murko: cannot read the settings %s: %s\n", path.c_str(),
                    ReadFailure(errno));
        return -1;
    }
    int skipped = ReadConfig(f, path.c_str(), options);
    bool failed = ferror(f);
    if (failed)
        fprintf(stderr, "murko: cannot read the settings %s: %s\n", path.c_str(), strerror(errno));
    fclose(f);
    return failed ? -1 : skipped;
}

// Where a line's value stands: from the first character after "name =" and its blanks, up to
// the blanks before a comment or the line's end.
struct ValueSpan {
    size_t from, to;  // byte offsets in the line
};

// The setting a line names and where its value stands; "" for a comment, a blank or a bad line.
static std::string LineSetting(const std::string& line, ValueSpan* span) {
    size_t equals = line.find('=');
    size_t hash = line.find('#');
    if (equals == std::string::npos || hash < equals) return "";
    std::string name = Trimmed(line.data(), line.data() + equals);
    size_t from = equals + 1, to = std::min(hash, line.size());
    while (from < to && (line[from] == ' ' || line[from] == '\t')) from++;
    while (to > from && std::string_view(" \t\r\n").find(line[to - 1]) != std::string::npos) to--;
    *span = {from, to};
    return name;
}

std::string RewriteSettings(const std::string& text, const char* const* names, int count,
                            const LaunchOptions& options) {
    std::string out;
    std::vector<bool> written(size_t(count), false);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        ValueSpan span = {0, 0};
        std::string name = LineSetting(line, &span);
        for (int i = 0; i < count && !name.empty(); i++) {
            if (name != names[i]) continue;
            // "name =value" stays apart; appends: GCC 12 -O3 sees a false overlap in " " + string
            std::string value = line[span.from - 1] == '=' ? " " : "";
            line.replace(span.from, span.to - span.from,
                         value.append(SettingValue(names[i], options)));
            written[size_t(i)] = true;
        }
        out += line;
    }
    if (text.empty()) out = "# Murko-Dog's settings, one \"name = value\" a line (murko --help)\n";
    if (out.back() != '\n') out += '\n';
    for (int i = 0; i < count; i++)
        if (!written[size_t(i)])
            out += std::string(names[i]) + " = " + SettingValue(names[i], options) + "\n";
    return out;
}

// The file's bytes into text; false (errno set, or EFBIG when it is too long to keep whole) when
// they cannot all be had. A missing file is an empty one.
static bool ReadWhole(const std::string& path, std::string* text) {
    FILE* f = OpenForReading(path.c_str());
    if (!f) return errno == ENOENT;
    char block[4096];
    for (size_t n = 1; n && long(text->size()) <= ConfigBytesMax;) {
        n = fread(block, 1, sizeof block, f);
        text->append(block, n);
    }
    int err = ferror(f) ? errno : long(text->size()) > ConfigBytesMax ? EFBIG : 0;
    fclose(f);
    errno = err;
    return err == 0;
}

bool SaveSettingsFile(const std::string& path, const char* const* names, int count,
                      const LaunchOptions& options) {
    std::string text;
    const char* why = path.empty() ? "no settings file (no home folder)" : nullptr;
    if (!why && !ReadWhole(path, &text))
        why = errno == EFBIG ? "it is too long to keep whole" : ReadFailure(errno);
    std::string out = why ? "" : RewriteSettings(text, names, count, options);
    const char* step = why ? nullptr : SaveFileSafely(path, out.data(), out.size());
    if (!why && !step) return true;
    if (step)
        TellSaveFailure("murko: cannot %s the settings %s: %s\n", step, path.c_str(),
                        strerror(errno));
    else
        TellSaveFailure("murko: the settings %s are not saved: %s\n", path.c_str(), why);
    return false;
}
