// The fuzz targets' assertion: a broken invariant stops the run as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

// Evaluates the condition once in every build, NDEBUG or not, so calls placed inside it, such as
// the driver target's mkdir and unlink, always run; failures print to stderr because that target
// sends stdout to /dev/null.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
