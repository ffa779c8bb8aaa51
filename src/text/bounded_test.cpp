// Tests of the bounded copies.
#include "text/bounded.h"

#include <gtest/gtest.h>

#include <array>

namespace quellnet {
namespace {

// Checks where the bounded helpers stop and what length they report: the copies give the full
// length even when they cut, bounded_length at most its limit.
TEST(CopyBounded, CutsToTheAreaAndReturnsTheSourceLength) {
    std::array<char, 6> area;
    area.fill('#');
    EXPECT_EQ(copy_bounded(area, "abc"), 3U);
    EXPECT_STREQ(area.data(), "abc");
    EXPECT_EQ(copy_bounded(area, "abcdefgh"), 8U);
    EXPECT_STREQ(area.data(), "abcde");
    EXPECT_EQ(copy_bounded(area, ""), 0U);
    EXPECT_STREQ(area.data(), "");
    EXPECT_EQ(copy_bounded(std::span<char>(), "abc"), 3U);
}

TEST(AppendBounded, WritesOnlyWhatFitsAndCountsTheWhole) {
    std::array<char, 8> storage;
    storage.fill('#');
    const std::span<char> area(storage.data(), 6); // the last two bytes must stay untouched
    std::size_t at = append_bounded(area, 0, "abc");
    // Three bytes are left here, so "de" and a terminator go in while the count moves on to 7; the
    // next call starts past the area and writes nothing.
    at = append_bounded(area, at, "defg");
    at = append_bounded(area, at, "hi");
    EXPECT_EQ(at, 9U);
    EXPECT_STREQ(storage.data(), "abcde");
    EXPECT_EQ(storage[6], '#');
    EXPECT_EQ(storage[7], '#');
}

TEST(BoundedLength, StopsAtTheLimit) {
    EXPECT_EQ(bounded_length("abc", 10), 3U);
    EXPECT_EQ(bounded_length("abcdef", 4), 4U);
    EXPECT_EQ(bounded_length("", 4), 0U);
}

} // namespace
} // namespace quellnet
