// The table of the reflected CRC-32 with polynomial 0xEDB88320, built at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace quellnet {

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t value = n;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1U) != 0 ? (value >> 1) ^ 0xEDB88320U : value >> 1;
        }
        table[n] = value;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

static_assert(crc_table[0] == 0x00000000U);
static_assert(crc_table[1] == 0x77073096U);
static_assert(crc_table[128] == 0xEDB88320U);
static_assert(crc_table[255] == 0x2D02EF8DU);

} // namespace quellnet
