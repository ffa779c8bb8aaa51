// Path split and join, and the composition of the flag path from the flag directory text.
#pragma once

#include "flag/path_style.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace quellnet {

inline constexpr std::size_t path_size = 256; // 255 characters and the terminator
using path_text = std::array<char, path_size>;

struct path_pieces {
    std::array<char, 3> drive; // a character and a colon, or empty
    path_text directory;       // keeps its separators
    path_text name;
    path_text extension; // keeps its leading dot
};

// Takes text apart into drive, directory, name and extension. Leading blanks are skipped, at most
// 260 characters after them are looked at, and each piece keeps at most what its area holds.
void path_split(std::string_view text, path_style style, path_pieces& pieces);

// Joins the pieces into out, writing only what fits; returns the length of the whole join, so a
// result of out.size() or more means it was cut.
[[nodiscard]] std::size_t path_join(const path_pieces& pieces, path_style style,
                                    std::span<char> out);

// Composes the flag path for flagdir and the flag name, and its extension (leading dot, lower
// case, ".hat" unless flagdir ends in a dot-extension component). Returns false when the flag
// directory text is longer than 254 characters or the flag path longer than 255.
[[nodiscard]] bool flag_path(const char* flagdir, std::string_view name, path_style style,
                             path_text& path, path_text& extension);

} // namespace quellnet
