// Tests of the time stamp's form.
#include "flag/stamp.h"

#include <gtest/gtest.h>

namespace quellnet {
namespace {

TEST(FormatStamp, PadsEveryFieldToTwoDigitsDayBeforeMonth) {
    struct row {
        platform::wall_clock clock;
        const char* stamp;
    };
    // The clock fields are given as day, month, hour, minute, second. The first row has a
    // different single digit in each, so a swapped field or a lost zero shows.
    const row rows[] = {
        {{5, 3, 7, 8, 9}, "05/03 07:08:09"},
        {{31, 12, 23, 45, 0}, "31/12 23:45:00"},
        {{1, 1, 0, 0, 0}, "01/01 00:00:00"},
        {{29, 2, 12, 59, 60}, "29/02 12:59:60"}, // a leap second
    };
    for (const row& r : rows) {
        stamp_text stamp;
        // The filler would show behind the seconds if the terminator were missing.
        stamp.fill('#');
        format_stamp(r.clock, stamp);
        EXPECT_STREQ(stamp.data(), r.stamp);
    }
}

TEST(TimeStamp, HasTheFixedForm) {
    stamp_text stamp;
    time_stamp(stamp);
    const std::string text = stamp.data();
    // Five fields of two digits and four separators make 14. The assertion must stop the test on a
    // shorter text, as indexes up to 13 are read below.
    ASSERT_EQ(text.size(), 14U);
    for (std::size_t i : {0U, 1U, 3U, 4U, 6U, 7U, 9U, 10U, 12U, 13U}) {
        EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
    }
    EXPECT_EQ(text[2], '/');
    EXPECT_EQ(text[5], ' ');
    EXPECT_EQ(text[8], ':');
    EXPECT_EQ(text[11], ':');
}

} // namespace
} // namespace quellnet
