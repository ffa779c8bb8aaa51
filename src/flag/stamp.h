// The time stamp that heads each report line: day/month hour:minute:second.
#pragma once

#include "platform/platform.h"

#include <array>

namespace quellnet {

using stamp_text = std::array<char, 20>; // the stamp needs 15 bytes of it

// Formats the clock fields as "DD/MM HH:MM:SS", every field two digits.
void format_stamp(const platform::wall_clock& clock, stamp_text& stamp);

// The stamp of the present local time.
void time_stamp(stamp_text& stamp);

} // namespace quellnet
