// The flag name: the cut address and the eight hexadecimal digits derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quellnet {

using flag_name_text = std::array<char, 9>; // eight digits and the terminator

// Ends the address text at its first ".0", if it has one.
void cut_address(char* address);

// The CRC-32 register after text, started at all ones and not inverted at the end: the bitwise
// complement of the standard CRC-32 of the same bytes.
[[nodiscard]] std::uint32_t addr_crc(std::string_view text);

// Writes addr_crc of the cut address as eight lower-case hexadecimal digits, leading zeros kept.
void flag_name(std::string_view cut_address, flag_name_text& name);

} // namespace quellnet
