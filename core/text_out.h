// Text written line by line into a fixed buffer in memory, or through to a file: the recordings'
// writer, the same on every system (the C library's memory streams are not everywhere).
#pragma once

#include <cstddef>
#include <cstdio>

// Where the text goes: a file when file is set, else the buffer.
struct TextOut {
    FILE* file = nullptr;  // the file written through to, or null
    char* text = nullptr;  // the buffer (the text is kept NUL-terminated) ...
    size_t room = 0;       // ... its bytes
    size_t size = 0;       // bytes written so far
    bool failed = false;   // a write did not fit or failed: the text is not whole
};

TextOut TextToFile(FILE* file);                 // writes through to file
TextOut TextToBuffer(char* text, size_t room);  // fills text, at most room - 1 bytes of it

void Print(TextOut* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Put(TextOut* out, const char* bytes, size_t size);  // size bytes as they are
void Put(TextOut* out, const char* text);                // a NUL-terminated text
