// What the tool needs of the operating system; one implementation file per platform.
#pragma once

#include "flag/path_style.h"

namespace quellnet::platform {

struct wall_clock {
    int day;    // 1 to 31
    int month;  // 1 to 12
    int hour;   // 0 to 23
    int minute; // 0 to 59
    int second; // 0 to 59 (60 in a leap second)
};

struct arg_list {
    int count;
    char** values; // values[0] names the program
};

// Makes a write to an output whose reader has gone fail instead of ending the process, so the
// exit status stays the tool's whatever becomes of the report line.
void ignore_broken_pipe();

// The arguments exactly as typed, with no wildcard expanded.
[[nodiscard]] arg_list program_args(int argc, char** argv);

// The local wall-clock time, with the platform's zone and daylight-saving settings applied.
[[nodiscard]] wall_clock local_time();

// Creates an empty file at path, or truncates an existing one, and closes it. On failure returns
// false with the native error code of the creation in error_code. Where the platform has links,
// a link, a file of more than one name, a FIFO, socket or device at path is refused, left as it is.
[[nodiscard]] bool create_empty_file(const char* path, int& error_code);

// The error number (of the tool's error-text table) of a native error code.
[[nodiscard]] int error_number(int native_code);

// The path convention of this platform's file names.
[[nodiscard]] path_style native_path_style();

} // namespace quellnet::platform
