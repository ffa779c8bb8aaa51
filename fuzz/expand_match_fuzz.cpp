// Fuzzes mask expansion and matching: the input is a mask, a NUL byte, and an address.
#include "check.h"
#include "select/expand.h"
#include "select/match.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool holds(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

// Checks what a mask that fitted was turned into. The caller has already dealt with a refused
// mask, whose pattern is empty and would fail the lower bound here.
void check_pattern(const std::string& mask, const quellnet::pattern_buffer& pattern) {
    const std::string_view text(pattern.data());
    FUZZ_CHECK(text.size() <= 39);
    FUZZ_CHECK(text.size() >= 6);
    // Expansion may add at most six characters to the mask, so an empty mask must give exactly
    // six, given the lower bound above.
    FUZZ_CHECK(text.size() <= mask.size() + 6);
    const bool exclusion = !mask.empty() && mask[0] == '!';
    // The exclusion mark must neither appear nor vanish in expansion, since the selection reads it
    // from the pattern and not from the mask.
    FUZZ_CHECK((!text.empty() && text[0] == '!') == exclusion);
    const std::string_view body = text.substr(exclusion ? 1 : 0);
    FUZZ_CHECK(holds(body, ':') && holds(body, '/') && holds(body, '.'));
    for (const char c : body) {
        FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    // Without a NUL, split is npos and the whole input becomes the mask, with an empty address.
    const std::string mask = input.substr(0, split);
    std::string address = split == std::string::npos ? "" : input.substr(split + 1);
    // The matcher gets a C string, so the address is cut at the next NUL; otherwise the checks
    // below could find a character that the matcher did not see.
    address = address.substr(0, address.find('\0'));

    quellnet::pattern_buffer pattern;
    std::memset(pattern.data(), 'U', pattern.size());
    const bool fits = quellnet::expand_mask(pattern, mask.c_str());
    // A mask of up to 33 characters has to fit: with six added it reaches 39, the longest pattern
    // that check_pattern accepts.
    FUZZ_CHECK(fits || mask.size() > 33);
    if (!fits) {
        FUZZ_CHECK(pattern[0] == '\0');
        return 0;
    }
    check_pattern(mask, pattern);

    const char* body = pattern.data() + (pattern[0] == '!' ? 1 : 0);
    if (quellnet::match_mask(body, address.c_str()) == 0) {
        // The pattern body was shown to hold these three characters, and a wildcard cannot stand
        // in for them, so a matching address must hold them too.
        FUZZ_CHECK(holds(address, ':') && holds(address, '/') && holds(address, '.'));
    }
    // A pattern without wildcards is a literal: it matches itself and nothing longer.
    const std::string_view literal(body);
    if (!holds(literal, '*') && !holds(literal, '?')) {
        FUZZ_CHECK(quellnet::match_mask(body, body) == 0);
        FUZZ_CHECK(quellnet::match_mask(body, (std::string(body) + "x").c_str()) != 0);
    }
    return 0;
}
