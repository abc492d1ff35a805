// Text written into a fixed buffer, or through to a file.
#include "core/text_out.h"

#include <cstdarg>
#include <cstring>

TextOut TextToFile(FILE* file) {
    TextOut out;
    out.file = file;
    return out;
}

TextOut TextToBuffer(char* text, size_t room) {
    TextOut out;
    out.text = text;
    out.room = room;
    // An empty buffer has no byte even for the terminating NUL, so it starts failed and Print and
    // Put never write to text; any other buffer is made an empty string at once.
    out.failed = room == 0;
    if (room) text[0] = 0;
    return out;
}

void Print(TextOut* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (out->file) {
        // For a file, a failed write only sets failed: later writes are still tried, and size
        // counts just the bytes vfprintf reports.
        const int n = vfprintf(out->file, format, args);
        if (n < 0) out->failed = true;
        if (n > 0) out->size += size_t(n);
    } else if (!out->failed) {
        const size_t left = out->room - out->size;
        const int n = vsnprintf(out->text + out->size, left, format, args);
        // vsnprintf returns the full length of the text, and left includes the byte for the NUL,
        // so n equal to left means a cut: with room 10 and size 6, a 4-character text gives n 4,
        // left 4, and fails.
        if (n < 0 || size_t(n) >= left) {
            out->failed = true;
            out->text[out->size] = 0;  // what did fit of it is no line
        } else {
            out->size += size_t(n);
        }
    }
    va_end(args);
}

void Put(TextOut* out, const char* bytes, size_t size) {
    if (out->file) {
        const size_t n = fwrite(bytes, 1, size, out->file);
        out->size += n;
        if (n != size) out->failed = true;
    } else if (!out->failed) {
        // The same rule as Print: the bytes plus their NUL must fit, so size must be below what is
        // left.
        if (size >= out->room - out->size) {
            out->failed = true;
            return;
        }
        memcpy(out->text + out->size, bytes, size);
        out->size += size;
        out->text[out->size] = 0;
    }
}

void Put(TextOut* out, const char* text) { Put(out, text, strlen(text)); }
