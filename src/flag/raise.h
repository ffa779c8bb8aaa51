// Raising the hold flag of a selected address.
#pragma once

namespace quellnet {

// Cuts address in place, creates the empty hold flag in flagdir and writes one report line.
// Returns 0 when the flag was created, 77 when it was not.
[[nodiscard]] int raise_flag(char* address, const char* flagdir);

} // namespace quellnet
