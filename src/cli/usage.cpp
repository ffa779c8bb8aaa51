// The banner and usage lines, the one place that holds them.
#include "cli/usage.h"

#include <cstdio>

#ifndef QUELLNET_VERSION
#error "QUELLNET_VERSION is set by the build"
#endif

namespace quellnet {

void write_usage() {
    std::fputs("QUELLNET " QUELLNET_VERSION " - raises a hold flag for a remote system's traffic\n",
               stdout);
    std::fputs("Usage: QUELLNET <addr1> <0/1> <flagdir> <addrmask...> \n", stdout);
}

} // namespace quellnet
