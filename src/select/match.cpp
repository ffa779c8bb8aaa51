// Pattern matching.
#include "select/match.h"

namespace quellnet {
namespace {

int difference(char p, char a) {
    return static_cast<signed char>(p) - static_cast<signed char>(a);
}

} // namespace

int match_mask(const char* p, const char* a) {
    for (;;) {
        const char pc = *p;
        const char ac = *a;
        if (pc == '*') {
            if (ac == '\0') {
                return difference(pc, ac); // a star needs a character of its own
            }
            const char next = *++p;
            if (next == '\0') {
                return 0; // a final star takes the rest, and there is some
            }
            // A star before another wildcard is dropped; before a literal it settles on the
            // first place where that literal stands, and never reconsiders.
            if (next != '*' && next != '?') {
                while (*a != '\0' && *a != next) {
                    ++a;
                }
            }
        } else if (pc != ac || pc == '\0') {
            if (pc != '?' || ac == '\0') {
                return difference(pc, ac);
            }
            ++p; // "?" takes any one character
            ++a;
        } else {
            ++p;
            ++a;
        }
    }
}

} // namespace quellnet
