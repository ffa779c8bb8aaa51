// The run of the tool.
#include "cli/driver.h"

#include "cli/status.h"
#include "cli/usage.h"
#include "flag/raise.h"
#include "select/expand.h"
#include "select/match.h"

namespace quellnet {

// Goes through all the masks without stopping at a match, because a later one may reverse the
// result. With "all" and "!2:5020/123", the address 2:5020/123.4 is first selected and then
// cleared. No masks, or none that match, select nothing.
bool selected(const char* address, char* const* masks, int count) {
    bool selection = false;
    pattern_buffer pattern;
    for (int i = 0; i < count; ++i) {
        if (!expand_mask(pattern, masks[i])) {
            continue; // refused: too long for a pattern, it matches nothing
        }
        const bool exclusion = pattern[0] == '!';
        if (match_mask(pattern.data() + (exclusion ? 1 : 0), address) == 0) {
            selection = !exclusion;
        }
    }
    return selection;
}

int run(int argc, char** argv) {
    // The count includes the program's name, so this also guarantees that argv[1] to argv[4]
    // exist.
    if (argc < 5) {
        write_usage();
        return status_usage;
    }
    // The second character is read only when the first is '1', so an empty switch is not read past
    // its terminator.
    if (argv[2][0] != '1' || argv[2][1] != '\0') {
        return status_switch_off;
    }
    // Selection must come before the flag is raised, since raising cuts argv[1] in place and the
    // masks are to see the whole address.
    if (!selected(argv[1], argv + 4, argc - 4)) {
        return status_not_selected;
    }
    return raise_flag(argv[1], argv[3]);
}

} // namespace quellnet
