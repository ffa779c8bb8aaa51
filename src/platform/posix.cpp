// The platform layer for POSIX systems.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellnet::platform {

void ignore_broken_pipe() {
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); // the write then fails with EPIPE, unexamined
}

arg_list program_args(int argc, char** argv) {
    return {argc, argv};
} // the shell split them

wall_clock local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    return {fields.tm_mday, fields.tm_mon + 1, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

bool create_empty_file(const char* path, int& error_code) {
    // Only a regular file with one name is a flag. A link at the flag's name is not followed, nor
    // is a file with a second name emptied (whoever may write the flag directory could aim either
    // at a file of the mailer's user), and a FIFO or device there is not opened at all, since
    // opening one has effects of its own (a reader blocked on a FIFO is released, a serial line
    // hangs up). What takes the name between the look and the open is still refused by the open's
    // flags and the check after it.
    struct stat found = {};
    if (lstat(path, &found) == 0 && !S_ISREG(found.st_mode)) {
        error_code = S_ISLNK(found.st_mode) ? ELOOP : EACCES;
        return false;
    }
    // No O_TRUNC: the names of the file (a hard link is a second one) are counted on the open file,
    // which no swap at the name can change, and only then is it emptied.
    const int fd =
        open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        error_code = errno;
        return false;
    }
    struct stat opened = {};
    const bool sole = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1;
    const bool emptied = sole && ftruncate(fd, 0) == 0;
    if (!emptied) {
        error_code = sole ? errno : EACCES; // errno of the ftruncate, before close may change it
    }
    static_cast<void>(close(fd)); // nothing was written: a failed close loses nothing
    return emptied;
}

int error_number(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return 2;
    case EACCES:
    case ELOOP: // a link at the flag's name, refused by O_NOFOLLOW
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return 5;
    case EMFILE:
    case ENFILE:
        return 4;
    case ENOMEM:
        return 8;
    case EFAULT:
        return 14;
    case ENODEV:
        return 15;
    case EFBIG:
    case EOVERFLOW:
        return 27;
    case ENOSPC:
    case EDQUOT:
        return 28;
    case EROFS:
        return 30;
    case EEXIST:
        return 35;
    case EIO:
        return 40;
    case ENXIO:
        return 41;
    case EAGAIN:
        return 42;
    case EBUSY:
        return 44;
    case ENAMETOOLONG:
        return 48;
    default:
        return 19;
    }
}

path_style native_path_style() {
    return path_style::posix;
}

} // namespace quellnet::platform
