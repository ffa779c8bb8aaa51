// Pattern matching.
#include "select/match.h"

namespace quellnet {
namespace {

int difference(char p, char a) { return static_cast<signed char>(p) - static_cast<signed char>(a); }

} // namespace

int match_mask(const char* p, const char* a) {
    while (*p != '\0' && *a != '\0') {
        if (*p == '*') {
            ++p;
            // A star before another wildcard is dropped; before a literal (or the end) it settles
            // on the first place where that literal stands, and never reconsiders.
            if (*p != '*' && *p != '?') {
                while (*a != '\0' && *a != *p) {
                    ++a;
                }
            }
        } else if (*p == '?') {
            ++p;
            ++a;
        } else if (*p != *a) {
            return difference(*p, *a);
        } else {
            ++p;
            ++a;
        }
    }
    return difference(*p, *a);
}

} // namespace quellnet
