// Keys typed for text, as every host hands them in and scripts hold them: a printable character
// code, Backspace or Enter.
#pragma once

#include <cstdint>

constexpr int32_t TypedBackspace = 8;  // the Backspace key
constexpr int32_t TypedEnter = 13;     // the Enter key
constexpr int32_t TypedFirst = 32;     // the lowest printable character code (space)
constexpr int32_t TypedLast = 126;     // the highest printable character code ('~')

// Whether code is a typed key the game takes.
constexpr bool IsTypedCode(int32_t code) {
    return (code >= TypedFirst && code <= TypedLast) || code == TypedBackspace ||
           code == TypedEnter;
}
