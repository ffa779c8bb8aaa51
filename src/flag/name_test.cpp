// Tests of the cut address, the CRC variant and the flag name.
#include "flag/name.h"

#include <gtest/gtest.h>
#ifdef QUELLNET_TEST_ZLIB
#include <zlib.h>
#endif

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quellnet {
namespace {

TEST(CutAddress, EndsTheTextAtItsFirstDotZero) {
    struct row {
        const char* address;
        const char* cut;
    };
    const row rows[] = {
        {"2:5020/123.0", "2:5020/123"},
        {"2:5020/123.4", "2:5020/123.4"},
        {"2:5020/123.05", "2:5020/123"},
        {"2:5020/1.10", "2:5020/1.10"},
        {"2:5020/10.0", "2:5020/10"},
        {"2:50.0/1.0", "2:50"},
        {".0", ""},
        {"2:5020/123.0 ", "2:5020/123"},
        {"", ""},
        {"2:5020/123.", "2:5020/123."},
    };
    for (const row& r : rows) {
        std::string text = r.address;
        cut_address(text.data());
        EXPECT_STREQ(text.c_str(), r.cut) << r.address;
    }
}

TEST(AddrCrc, GivesTheCheckValues) {
    EXPECT_EQ(addr_crc(""), 0xFFFFFFFFU);
    EXPECT_EQ(addr_crc("123456789"), 0x340BC6D9U);
    EXPECT_EQ(addr_crc("abc"), 0xCADBBE3DU);
}

// The bytes 1 to 255 in order, times times.
std::string every_byte(int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        for (int b = 1; b <= 255; ++b) {
            text += static_cast<char>(b);
        }
    }
    return text;
}

struct known_crc {
    std::string text;
    std::uint32_t crc32; // the standard CRC-32
};

// Computed once with Python's zlib, e.g. python3 -c 'import zlib; print(hex(zlib.crc32(
// b"2:5020/2")))', for builds whose unit tests have no zlib of their target (the cross builds).
// Bytes above 0x7F are in, since char is signed on x86 and unsigned on ARM.
const std::vector<known_crc>& known_crcs() {
    static const std::vector<known_crc> rows = {
        {"2:5020/2", 0xFFCDE3BAU}, // the README's 2:5020/2@fidonet: flag 00321c45
        {"2:5020/123", 0x361693FCU},
        {"2:5020/123.4", 0xBA65B53FU},
        {"1:1/1", 0xA39EC91EU},
        {"4095:65535/65535.65535", 0xA375EE3BU},
        {"2:5020/2@fidonet", 0x9B127CFFU},
        {"2:5020/\x80\xff", 0x02B85B4BU},
        {"\xe4\xf6\xfc", 0xA7475962U},
        {every_byte(1), 0xD0161F87U},
        {every_byte(4), 0x0363977CU},
    };
    return rows;
}

TEST(AddrCrc, IsTheComplementOfKnownStandardCrc32s) {
    const std::vector<known_crc>& rows = known_crcs();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(addr_crc(rows[i].text), ~rows[i].crc32) << "row " << i;
    }
}

#ifdef QUELLNET_TEST_ZLIB
// zlib's crc32 is an independent implementation of the standard CRC-32.
std::uint32_t standard_crc32(const std::string& text) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

TEST(AddrCrc, KnownValuesAreZlibs) {
    const std::vector<known_crc>& rows = known_crcs();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(standard_crc32(rows[i].text), rows[i].crc32) << "row " << i;
    }
}

TEST(AddrCrc, IsTheComplementOfTheStandardCrc32) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> byte(1, 255); // every byte but the terminator
    for (int i = 0; i < 2000; ++i) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text) {
            c = static_cast<char>(byte(random));
        }
        ASSERT_EQ(addr_crc(text), ~standard_crc32(text)) << i;
    }
}
#endif

TEST(FlagName, WritesEightLowerCaseDigitsWithLeadingZeros) {
    struct row {
        const char* address;
        const char* name;
    };
    const row rows[] = {
        {"2:5020/123.0", "c9e96c03"}, {"2:5020/123.05", "c9e96c03"}, {"2:5020/123.4", "459a4ac0"},
        {"2:5020/1.10", "9813b0ec"},  {"2:5020/10.0", "0b42e46c"},   {"2:50.0/1.0", "298d8295"},
        {".0", "ffffffff"},           {"2:5020/123.0 ", "c9e96c03"}, {"2:5020/2.0", "00321c45"},
    };
    for (const row& r : rows) {
        std::string text = r.address;
        cut_address(text.data());
        flag_name_text name;
        name.fill('#');
        flag_name(text.c_str(), name);
        EXPECT_STREQ(name.data(), r.name) << r.address;
    }
}

TEST(FlagName, DependsOnEveryByteBeforeTheCut) {
    flag_name_text plain;
    flag_name_text blank;
    flag_name_text upper;
    flag_name("2:5020/abc", plain);
    flag_name(" 2:5020/abc", blank);
    flag_name("2:5020/ABC", upper);
    EXPECT_STRNE(plain.data(), blank.data());
    EXPECT_STRNE(plain.data(), upper.data());
}

} // namespace
} // namespace quellnet
