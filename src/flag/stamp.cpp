// The time stamp.
#include "flag/stamp.h"

namespace quellnet {
namespace {

// Writes a field of 0 to 99 as two digits; the clock never gives more.
char* put_two_digits(char* at, int value) {
    const int v = value < 0 ? 0 : value % 100;
    at[0] = static_cast<char>('0' + v / 10);
    at[1] = static_cast<char>('0' + v % 10);
    return at + 2;
}

} // namespace

void format_stamp(const platform::wall_clock& clock, stamp_text& stamp) {
    char* at = stamp.data();
    at = put_two_digits(at, clock.day);
    *at++ = '/';
    at = put_two_digits(at, clock.month);
    *at++ = ' ';
    at = put_two_digits(at, clock.hour);
    *at++ = ':';
    at = put_two_digits(at, clock.minute);
    *at++ = ':';
    at = put_two_digits(at, clock.second);
    *at = '\0';
}

void time_stamp(stamp_text& stamp) {
    format_stamp(platform::local_time(), stamp);
}

} // namespace quellnet
