// Address mask expansion.
#include "select/expand.h"

#include "text/ascii.h"
#include "text/bounded.h"

#include <string_view>

namespace quellnet {
namespace {

// Appends a field, or "*" where the mask left it empty.
std::size_t append_field(pattern_buffer& out, std::size_t at, std::string_view field) {
    return append_bounded(out, at, field.empty() ? std::string_view("*") : field);
}

// Appends the field that ends at the first sep, with sep, or "*" and sep when there is none;
// consumes what it used from rest.
std::size_t append_leading_field(pattern_buffer& out, std::size_t at, std::string_view& rest,
                                 char sep) {
    const std::size_t end = rest.find(sep);
    if (end == std::string_view::npos) {
        at = append_bounded(out, at, "*");
    } else {
        at = append_field(out, at, rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return append_bounded(out, at, std::string_view(&sep, 1));
}

} // namespace

bool expand_mask(pattern_buffer& out, const char* mask) {
    // A mask of 40 or more characters always gives a pattern of more than 39.
    const std::size_t length = bounded_length(mask, pattern_size);
    if (length >= pattern_size) {
        out[0] = '\0';
        return false;
    }
    pattern_buffer work{};
    copy_bounded(work, std::string_view(mask, length));

    std::size_t at = 0;
    out[0] = '\0';
    std::string_view body(work.data(), length);
    if (!body.empty() && body.front() == '!') {
        at = append_bounded(out, at, "!");
        body.remove_prefix(1);
    }
    lower_in_place(std::span<char>(work).subspan(at));
    if (body == "all") {
        body = "*";
    }

    at = append_leading_field(out, at, body, ':');
    at = append_leading_field(out, at, body, '/');
    const std::size_t dot = body.find('.');
    if (dot == std::string_view::npos) {
        at = append_bounded(out, at, body); // may be empty: the only empty field
        at = append_bounded(out, at, ".*");
    } else {
        at = append_field(out, at, body.substr(0, dot));
        at = append_bounded(out, at, ".");
        at = append_field(out, at, body.substr(dot + 1));
    }
    if (at >= pattern_size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

} // namespace quellnet
