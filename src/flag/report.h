// The two report lines, each one formatted write to standard output.
#pragma once

namespace quellnet {

// Rewrites each control byte of a terminated text (below 0x20, and 0x7F) as '?', in place, so a
// remote's text can't break a report line or forge another. Bytes 128 to 255 are 8-bit text and
// stay.
void mask_controls(char* text);

void write_success_line(const char* stamp, const char* address, const char* extension);
void write_failure_line(const char* stamp, const char* address, const char* error);

} // namespace quellnet
