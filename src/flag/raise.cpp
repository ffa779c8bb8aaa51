// Raising the hold flag.
#include "flag/raise.h"

#include "cli/status.h"
#include "flag/error_text.h"
#include "flag/name.h"
#include "flag/path.h"
#include "flag/report.h"
#include "flag/stamp.h"
#include "platform/platform.h"
#include "text/ascii.h"

namespace quellnet {

int raise_flag(char* address, const char* flagdir) {
    cut_address(address);
    flag_name_text name;
    flag_name(address, name);
    mask_controls(address); // named after the text as given; from here on it is only shown
    path_text path;
    path_text extension;
    const bool fits =
        flag_path(flagdir, name.data(), platform::native_path_style(), path, extension);
    stamp_text stamp;
    time_stamp(stamp); // once, before the creation, whatever follows

    // An over-long path is not handed to the file system, whose limits differ by platform.
    int code = 0;
    if (!fits || !platform::create_empty_file(path.data(), code)) {
        error_text_buffer error;
        error_text(fits ? platform::error_number(code) : error_filename_too_long, error);
        write_failure_line(stamp.data(), address, error.data());
        return status_not_created;
    }
    upper_in_place(extension);
    write_success_line(stamp.data(), address, extension.data() + 1);
    return status_created;
}

} // namespace quellnet
