// The flag name.
#include "flag/name.h"

#include "flag/crc_table.h"

namespace quellnet {

void cut_address(char* address) {
    for (char* c = address; *c != '\0'; ++c) {
        // Looking one character ahead stays within the text, since after the last character comes
        // the terminator: "2:5020/123." keeps its dot.
        if (c[0] == '.' && c[1] == '0') {
            *c = '\0';
            return;
        }
    }
}

std::uint32_t addr_crc(std::string_view text) {
    std::uint32_t r = 0xFFFFFFFFU;
    for (const char c : text) {
        r = crc_table[(r ^ static_cast<unsigned char>(c)) & 0xFFU] ^ (r >> 8);
    }
    return r;
}

void flag_name(std::string_view cut_address, flag_name_text& name) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::uint32_t v = addr_crc(cut_address);
    // The lowest four bits go to the last place, so 0x00321c45 is written from the '5' at index 7
    // back to index 0.
    for (int i = 7; i >= 0; --i) {
        name[static_cast<std::size_t>(i)] = digits[v & 0xFU];
        v >>= 4;
    }
    name[8] = '\0';
}

} // namespace quellnet
