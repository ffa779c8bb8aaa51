// ASCII-only case conversion: A to Z and a to z change, every other byte stays.
#pragma once

#include <span>

namespace quellnet {

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

static_assert(ascii_lower('A') == 'a' && ascii_lower('Z') == 'z' && ascii_lower('[') == '[');
static_assert(ascii_upper('a') == 'A' && ascii_upper('z') == 'Z' && ascii_upper('{') == '{');
static_assert(ascii_lower('\xC4') == '\xC4' && ascii_upper('\xE4') == '\xE4');

// Converts a terminated text in place, stopping at its terminator or the area's end.
inline void lower_in_place(std::span<char> text) {
    for (char& c : text) {
        if (c == '\0') {
            return;
        }
        c = ascii_lower(c);
    }
}

inline void upper_in_place(std::span<char> text) {
    for (char& c : text) {
        if (c == '\0') {
            return;
        }
        c = ascii_upper(c);
    }
}

} // namespace quellnet
