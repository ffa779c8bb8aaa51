// Bounded text copies: nothing is ever written past an area, and the caller sees what did not fit.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace quellnet {

// Copies src into area, cut to fit and always terminated (unless area is empty). Returns
// src.size(), as strlcpy does, so a result of area.size() or more means the copy was cut.
inline std::size_t copy_bounded(std::span<char> area, std::string_view src) {
    if (!area.empty()) {
        const std::size_t n = src.size() < area.size() ? src.size() : area.size() - 1;
        if (n != 0) {
            std::memcpy(area.data(), src.data(), n);
        }
        area[n] = '\0';
    }
    return src.size();
}

// Writes src at offset at of area as copy_bounded does, and returns the length the whole text
// would have: at + src.size(). Texts built from several pieces chain it and compare the result
// with the area's size once at the end.
inline std::size_t append_bounded(std::span<char> area, std::size_t at, std::string_view src) {
    if (at < area.size()) {
        copy_bounded(area.subspan(at), src);
    }
    return at + src.size();
}

// The length of a terminated text, counted up to limit at most, so an over-long argument is
// never read further than its caller needs.
inline std::size_t bounded_length(const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') {
        ++n;
    }
    return n;
}

// The part of text from offset from, at most count characters long, clamped to the text. Unlike
// substr it never throws, so the tool links no exception support.
constexpr std::string_view slice(std::string_view text, std::size_t from,
                                 std::size_t count = std::string_view::npos) {
    const std::size_t start = from < text.size() ? from : text.size();
    const std::size_t room = text.size() - start;
    return {text.data() + start, count < room ? count : room};
}

static_assert(slice("abcdef", 2, 3) == "cde" && slice("abc", 1) == "bc" && slice("abc", 9) == "");

} // namespace quellnet
