// The tool's own error texts, and the mapping of Windows error codes onto their numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quellnet {

inline constexpr int error_filename_too_long = 48;

inline constexpr std::size_t error_text_size = 40; // the longest text and the terminator
using error_text_buffer = std::array<char, error_text_size>;

// The error number of a Windows error code: low 16 bits, 110 as 80, above 298 as 1.
[[nodiscard]] int windows_error_number(std::uint32_t code);

// The text of an error number as stored, in mixed case; "Error 0" for a number without one.
[[nodiscard]] std::string_view stored_error_text(int number);

// The text of an error number in small letters, as the failure line shows it.
void error_text(int number, error_text_buffer& text);

} // namespace quellnet
