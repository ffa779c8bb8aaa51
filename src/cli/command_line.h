// Splitting a command line that arrives as one string into the argument vector.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quellnet {

inline constexpr std::size_t command_line_limit = 32767; // the longest line Windows passes

// Room for the words of any line of up to command_line_limit characters: each word takes at most
// its characters in the line and one terminator, and needs a character and a separator.
struct command_line_storage {
    std::array<char, command_line_limit + 1> text;
    std::array<char*, command_line_limit / 2 + 3> words; // the program, the words, a null
};

// Splits line into storage: the program's name first (up to the closing quote when the line
// starts with one, else up to the first blank or tab), then the words, then a null pointer.
// Blanks and tabs separate words; quotes group and are dropped; a backslash before a quote gives
// a quote; every other backslash stays; "*" and "?" are text. Returns the number of words with
// the program's name, or -1 (and no words) for a line longer than command_line_limit.
[[nodiscard]] int split_command_line(std::string_view line, command_line_storage& storage);

} // namespace quellnet
