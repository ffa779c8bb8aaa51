// The two report lines, each one formatted write to standard output.
#pragma once

namespace quellnet {

void write_success_line(const char* stamp, const char* address, const char* extension);
void write_failure_line(const char* stamp, const char* address, const char* error);

} // namespace quellnet
