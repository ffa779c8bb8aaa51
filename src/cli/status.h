// The exit statuses: how the caller learns the outcome of a run.
#pragma once

namespace quellnet {

inline constexpr int status_created = 0;      // selected, hold flag created
inline constexpr int status_not_selected = 1; // no mask selected the address
inline constexpr int status_switch_off = 5;   // the switch was not "1"
inline constexpr int status_not_created = 77; // selected, but the hold flag was not created
inline constexpr int status_usage = 99;       // fewer than four arguments

} // namespace quellnet
