// Pattern matching: one forward pass with "*" and "?", no backtracking.
#pragma once

namespace quellnet {

// Zero exactly when pattern matches address. Otherwise the difference of the two bytes where the
// match stopped, the pattern's minus the address's, each as a signed 8-bit value, an end as 0.
[[nodiscard]] int match_mask(const char* pattern, const char* address);

} // namespace quellnet
