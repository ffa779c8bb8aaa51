// Tests of what the report lines show of an address.
#include "flag/report.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace quellnet {
namespace {

TEST(MaskControls, ControlBytesBecomeQuestionMarksOtherBytesStay) {
    struct row {
        const char* text;
        const char* shown;
    };
    // One row holds the edges of the ranges: 0x1F and 0x7F are replaced, while their neighbours
    // 0x20 and 0x7E stay.
    const row rows[] = {
        {"2:5020/1.1", "2:5020/1.1"},
        {"2:5020/1.1\n22/12 04:00:00 QUELLNET: x", "2:5020/1.1?22/12 04:00:00 QUELLNET: x"},
        {"2:5020/1\r.1", "2:5020/1?.1"},
        {"\x1b[2J2:5020/1", "?[2J2:5020/1"},
        {"\x01\x1f\x20\x7e\x7f", "?? ~?"},
        {"2:5020/\x80\xe4\xff.1", "2:5020/\x80\xe4\xff.1"}, // 8-bit text
        {"", ""},
    };
    for (const row& r : rows) {
        std::array<char, 64> text{};
        // std::string::copy adds no terminator. The array starts zeroed and its last byte is left
        // out of the copy, so the text always ends.
        std::string(r.text).copy(text.data(), text.size() - 1);
        mask_controls(text.data());
        EXPECT_STREQ(text.data(), r.shown);
    }
}

} // namespace
} // namespace quellnet
