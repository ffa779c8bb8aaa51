// The report lines; whether the write succeeds is not looked at, the status tells the outcome.
#include "flag/report.h"

#include <cstdio>

namespace quellnet {

void mask_controls(char* text) {
    for (; *text != '\0'; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        if (byte < 0x20 || byte == 0x7F) {
            *text = '?';
        }
    }
}

void write_success_line(const char* stamp, const char* address, const char* extension) {
    std::printf("%s QUELLNET: trafic for %s hold (%s) for one hour.\n", stamp, address, extension);
}

void write_failure_line(const char* stamp, const char* address, const char* error) {
    std::printf("%s QUELLNET: Can't create flag for %s (%s).\n", stamp, address, error);
}

} // namespace quellnet
