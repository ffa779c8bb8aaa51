// The run of the tool over its argument vector.
#pragma once

namespace quellnet {

// One whole run: argument count, switch, selection by the masks, and the hold flag. argv[1] (the
// address) is cut in place when a flag is raised. Returns the exit status.
[[nodiscard]] int run(int argc, char** argv);

// Whether the masks select the address: the last mask that matches decides.
[[nodiscard]] bool selected(const char* address, char* const* masks, int count);

} // namespace quellnet
