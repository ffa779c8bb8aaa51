// Address mask expansion: a mask in any of its short forms becomes a full zone:net/node.point
// pattern.
#pragma once

#include <array>
#include <cstddef>

namespace quellnet {

inline constexpr std::size_t pattern_size = 40; // 39 characters and the terminator
using pattern_buffer = std::array<char, pattern_size>;

// Writes the pattern of mask into pattern, from its first byte on. An exclusion mask's pattern
// starts with "!". Returns false, leaving an empty pattern, when the pattern would not fit: such a
// mask is refused and matches nothing.
[[nodiscard]] bool expand_mask(pattern_buffer& pattern, const char* mask);

} // namespace quellnet
