// The platform layer for the Windows family.
#include "platform/platform.h"

#include "cli/command_line.h"
#include "flag/error_text.h"

#include <windows.h>

namespace quellnet::platform {

void ignore_broken_pipe() {} // a broken pipe ends no process here: the write just fails

arg_list program_args(int, char**) {
    // The C runtime splits by other rules and may expand wildcards: split the line ourselves.
    // The argument vector is the one piece of state that outlives this call.
    static command_line_storage storage;
    const int count = split_command_line(GetCommandLineA(), storage);
    if (count < 0) {
        storage.words[0] = storage.text.data(); // no arguments at all: the usage says so
        storage.text[0] = '\0';
        storage.words[1] = nullptr;
        return {1, storage.words.data()};
    }
    return {count, storage.words.data()};
}

wall_clock local_time() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wDay, now.wMonth, now.wHour, now.wMinute, now.wSecond};
}

bool create_empty_file(const char* path, int& error_code) {
    const HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_code = static_cast<int>(GetLastError() & 0xFFFFU);
        return false;
    }
    static_cast<void>(CloseHandle(file)); // nothing was written: a failed close loses nothing
    return true;
}

int error_number(int code) {
    return windows_error_number(static_cast<std::uint32_t>(code));
}

path_style native_path_style() {
    return path_style::dos;
}

} // namespace quellnet::platform
