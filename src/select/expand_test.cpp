// Tests of address mask expansion.
#include "select/expand.h"

#include <gtest/gtest.h>

#include <string>

namespace quellnet {
namespace {

// Runs expand_mask over a table of masks and their patterns, then at the limits of its buffer. The
// later tests build masks on both sides of the 39-character limit, reuse a buffer and look at the
// caller's text. Patterns are compared as terminated strings, so bytes after the terminator are
// not examined.
struct expansion {
    const char* mask;
    const char* pattern;
};

constexpr expansion expansions[] = {
    {"2:5020/123.4", "2:5020/123.4"},
    {"2:5020/123", "2:5020/123.*"},
    {"2:5020/123.", "2:5020/123.*"},
    {"2:5020/*", "2:5020/*.*"},
    {"2:*", "2:*/*.*"},
    {"5020/123", "*:5020/123.*"},
    {"5020/*", "*:5020/*.*"},
    {"123", "*:*/123.*"},
    {".5", "*:*/*.5"},
    {"2:5020/.5", "2:5020/*.5"},
    {"2:5020", "2:*/5020.*"},
    {"2:5020.4", "2:*/5020.4"},
    {".", "*:*/*.*"},
    {":/.", "*:*/*.*"},
    {"*", "*:*/*.*"},
    {"all", "*:*/*.*"},
    {"ALL", "*:*/*.*"},
    {"All", "*:*/*.*"},
    {"allx", "*:*/allx.*"},
    {"all:1/2", "all:1/2.*"},
    {"2:5020/", "2:5020/.*"},
    {"5020/", "*:5020/.*"},
    {"2:", "2:*/.*"},
    {":", "*:*/.*"},
    {"/", "*:*/.*"},
    {"", "*:*/.*"},
    {"!2:5020/*", "!2:5020/*.*"},
    {"!all", "!*:*/*.*"},
    {"!ALL", "!*:*/*.*"},
    {"!", "!*:*/.*"},
    {"!!x", "!*:*/!x.*"},
    {"x!y", "*:*/x!y.*"},
    {"5020/123:2", "5020/123:*/2.*"},
    {"1.2:3/4", "1.2:3/4.*"},
    {"2:5020.1/123", "2:5020.1/123.*"},
    {"2::3", "2:*/:3.*"},
    {"2:5020//3", "2:5020//3.*"},
    {"1.2.3", "*:*/1.2.3"},
    {"2:5020/123.4:5", "2:5020/123.4:5"},
    {"2:5020/ABC", "2:5020/abc.*"},
    {"!2:50*/1?", "!2:50*/1?.*"},
    {"*0/*", "*:*0/*.*"},
    {"!ABC", "!*:*/abc.*"},
    {"2:5020/\xC4\xE4Z", "2:5020/\xC4\xE4z.*"},
};

TEST(ExpandMask, GivesTheFullPatternOfEveryShortForm) {
    for (const expansion& row : expansions) {
        pattern_buffer pattern;
        pattern.fill('#');
        ASSERT_TRUE(expand_mask(pattern, row.mask)) << row.mask;
        EXPECT_STREQ(pattern.data(), row.pattern) << "mask " << row.mask;
    }
}

TEST(ExpandMask, LeavesNothingOfAnEarlierLongerPattern) {
    pattern_buffer pattern;
    // This pattern has 31 characters and the next only 6, so the second terminator must land
    // inside the old text.
    ASSERT_TRUE(expand_mask(pattern, "2:5020/123456789.12345678901234"));
    ASSERT_TRUE(expand_mask(pattern, ""));
    EXPECT_STREQ(pattern.data(), "*:*/.*");
}

TEST(ExpandMask, KeepsPatternsOfUpToThirtyNineCharacters) {
    const std::string separatorless(33, '7'); // grows by six to 39
    pattern_buffer pattern;
    ASSERT_TRUE(expand_mask(pattern, separatorless.c_str()));
    EXPECT_EQ(std::string(pattern.data()), "*:*/" + separatorless + ".*");

    const std::string full = "12345678:12345678/1234567890.12345678"; // 37, nothing added
    const std::string full39 = full + "90";
    ASSERT_TRUE(expand_mask(pattern, full39.c_str()));
    EXPECT_EQ(std::string(pattern.data()), full39);

    const std::string exclusion = "!" + std::string(32, '7'); // 33 with the "!": 39
    ASSERT_TRUE(expand_mask(pattern, exclusion.c_str()));
    EXPECT_EQ(std::string(pattern.data()), "!*:*/" + std::string(32, '7') + ".*");
}

TEST(ExpandMask, RefusesMasksWhosePatternWouldNotFit) {
    // The first two pass the check of the raw length and fail on the expanded one; the other three
    // reach 40 raw characters, where counting stops.
    const std::string refused[] = {
        std::string(34, '7'),       // 40 after expansion
        "!" + std::string(33, '7'), // 40 with the "!"
        std::string(40, '1'),       "1:2/3." + std::string(40, '4'), std::string(100000, 'x'),
    };
    pattern_buffer pattern;
    for (const std::string& mask : refused) {
        // Refilling shows that the empty pattern comes from this call, not the one before.
        pattern.fill('#');
        EXPECT_FALSE(expand_mask(pattern, mask.c_str())) << mask.size();
        EXPECT_STREQ(pattern.data(), "") << mask.size();
    }
}

// The pattern is the mask and what the expansion adds: two characters for each separator the mask
// leaves out ("*:", "*/", ".*"), one "*" for each field that a separator leaves empty. A mask of up
// to 33 characters always fits in 39; a longer one fits when it adds little enough.
struct long_mask {
    std::string mask;
    std::size_t pattern_length; // 0: refused
};

TEST(ExpandMask, MeasuresLongMasksByWhatTheyLeaveOut) {
    const long_mask rows[] = {
        {"12345678:12345678/12345678.1234567", 34},        // 34, four fields
        {"2:5020/" + std::string(27, '7'), 36},            // 34, no point
        {"2:" + std::string(32, '7'), 38},                 // 34, no net and no point
        {"2:" + std::string(33, '7'), 39},                 // 35, no net and no point
        {"2:" + std::string(34, '7'), 0},                  // 36, no net and no point: 40
        {"5020/" + std::string(30, '7'), 39},              // 35, no zone and no point
        {"5020/" + std::string(31, '7'), 0},               // 36, no zone and no point: 40
        {"2:5020/" + std::string(30, '7'), 39},            // 37, no point
        {"2:5020/" + std::string(31, '7'), 0},             // 38, no point: 40
        {"1234567890:1234567890/1234567890.123456", 39},   // 39, four fields
        {":1234567890/1234567890.1234567890123456", 0},    // 39, the zone empty: 40
        {"1234567890:1234567890/1234567890.1234567", 0},   // 40, four fields
        {"1234567890:1234567890/1234567890.123456789", 0}, // 42, four fields
        {"!1234567890:1234567890/1234567890.12345", 39},   // 39 with the "!"
    };
    pattern_buffer pattern;
    for (const long_mask& row : rows) {
        pattern.fill('#');
        const bool fits = expand_mask(pattern, row.mask.c_str());
        EXPECT_EQ(fits, row.pattern_length != 0) << row.mask << " (" << row.mask.size() << ")";
        EXPECT_EQ(std::string(pattern.data()).size(), row.pattern_length) << row.mask;
    }
}

TEST(ExpandMask, NeverChangesTheMask) {
    // Lower-casing happens on the way into the pattern and the "!" is dropped from a view, so
    // neither step writes here.
    char mask[] = "!2:5020/ABC";
    pattern_buffer pattern;
    ASSERT_TRUE(expand_mask(pattern, mask));
    EXPECT_STREQ(mask, "!2:5020/ABC");
}

} // namespace
} // namespace quellnet
