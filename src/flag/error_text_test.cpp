// Tests of the error texts and the Windows error-code mapping.
#include "flag/error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellnet {
namespace {

// Returns a string of its own, since the buffer ends with this function.
std::string text_of(int number) {
    error_text_buffer text;
    error_text(number, text);
    return text.data();
}

// The expected numbers are written out here and not taken from the map, so a slip in the rows of
// the table shows up. Ranges are written as single codes: 37 to 49 is tested at both ends and at
// 38, 43 and 48. The row for 19 lists codes that the table does not name, up to 298, the last one
// with a place in the map.
TEST(WindowsErrorNumber, MapsEveryListedCode) {
    struct row {
        int number;
        std::vector<std::uint32_t> codes;
    };
    const row rows[] = {
        {0, {0}},
        {2, {2, 3, 18, 53, 63, 64, 67, 123}},
        {4, {4, 113}},
        {5, {5, 12, 15, 16, 32, 33, 65, 145, 158, 167}},
        {6, {6, 114}},
        {8, {7, 8, 9}},
        {14, {14, 37, 38, 43, 48, 49, 73, 74, 78, 79, 81, 115}},
        {15, {50, 55, 66}},
        {17, {17}},
        {19, {1, 13, 87, 98, 102, 111, 161, 267, 298}},
        {20, {10}},
        {21, {11}},
        {22, {107}},
        {23, {35, 36, 68, 84}},
        {24, {128, 129, 184}},
        {27, {61}},
        {28, {62, 82, 112}},
        {29, {132}},
        {30, {19}},
        {32, {109, 230, 233}},
        {35, {52, 80, 85, 110, 183}},
        {37, {86}},
        {38, {127}},
        {40, {22, 23, 24, 25, 26, 29, 30, 31, 57, 58, 59, 69, 83, 88}},
        {41, {20, 27, 34}},
        {42, {56, 70, 72, 89, 100, 101, 108, 142, 231}},
        {44, {21, 28, 51, 54, 99}},
        {48, {206}},
    };
    for (const row& r : rows) {
        for (const std::uint32_t code : r.codes) {
            EXPECT_EQ(windows_error_number(code), r.number) << "code " << code;
        }
    }
}

TEST(WindowsErrorNumber, UsesTheLowSixteenBitsAndFoldsHighCodes) {
    // The first code above the map, which is folded to 1.
    EXPECT_EQ(windows_error_number(299), 19);
    EXPECT_EQ(windows_error_number(0xFFFF), 19);
    // 0x10002 is 65536 + 2, so dropping the upper half leaves code 2. A lookup of the whole value
    // would fold it and give 19.
    EXPECT_EQ(windows_error_number(0x10002), 2);
    EXPECT_EQ(windows_error_number(0x80070005), 5);
    EXPECT_EQ(windows_error_number(0x1012C), 19); // 300 in the low bits
    // Goes through both steps, as a failure message would: code 110 gives number 35, and that
    // number gives the text.
    EXPECT_EQ(text_of(windows_error_number(110)), "file already exists");
    EXPECT_EQ(text_of(windows_error_number(5000)), "invalid argument");
}

// The upper 16 bits do not affect the result, so these 65536 values stand for all possible codes.
TEST(WindowsErrorNumber, GivesEveryCodeAText) {
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const int number = windows_error_number(code);
        // Number 0 is reserved for code 0; if another code gave it, a real failure would be shown
        // as "error 0".
        ASSERT_TRUE(code == 0 || number != 0) << code;
        ASSERT_NE(stored_error_text(number), "") << code;
    }
}

// Numbers are looked up directly here, without a Windows code.
TEST(ErrorText, GivesTheStoredTextInSmallLetters) {
    EXPECT_EQ(text_of(0), "error 0");
    EXPECT_EQ(text_of(2), "no such file or directory");
    EXPECT_EQ(text_of(5), "permission denied");
    EXPECT_EQ(text_of(23), "too many open files");
    EXPECT_EQ(text_of(28), "no space left on device");
    EXPECT_EQ(text_of(30), "read-only file system");
    EXPECT_EQ(text_of(40), "input/output error");
    EXPECT_EQ(text_of(42), "resource temporarily unavailable");
    EXPECT_EQ(text_of(48), "filename too long");
    // The same number was shown in small letters above, so this confirms that the stored text
    // itself keeps its capital.
    EXPECT_EQ(stored_error_text(30), "Read-only file system");
    // This number and the 49 below lie just outside the range of 0 to 48 and must fall back to the
    // text of 0.
    EXPECT_EQ(text_of(-1), "error 0");
    EXPECT_EQ(text_of(49), "error 0");
}

} // namespace
} // namespace quellnet
