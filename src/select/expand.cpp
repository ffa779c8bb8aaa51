// Address mask expansion.
#include "select/expand.h"

#include "text/ascii.h"
#include "text/bounded.h"

#include <string_view>

namespace quellnet {
namespace {

constexpr std::size_t none = std::string_view::npos;

// A plain loop: masks are short, and a library search costs more than the scan.
std::size_t find_from(std::string_view text, char c, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == c) {
            return i;
        }
    }
    return none;
}

bool is_keyword_all(std::string_view body) {
    return body.size() == 3 && ascii_lower(body[0]) == 'a' && ascii_lower(body[1]) == 'l' &&
           ascii_lower(body[2]) == 'l';
}

// Where the fields of a mask's body end: the zone's ":", the net's "/", the node's ".".
struct separators {
    std::size_t colon;
    std::size_t slash;
    std::size_t dot;
    std::size_t net_from;
    std::size_t node_from;
};

separators find_separators(std::string_view body) {
    separators s{};
    s.colon = find_from(body, ':', 0);
    s.net_from = s.colon == none ? 0 : s.colon + 1;
    s.slash = find_from(body, '/', s.net_from);
    s.node_from = s.slash == none ? s.net_from : s.slash + 1;
    s.dot = find_from(body, '.', s.node_from);
    return s;
}

// The characters the expansion adds to the body: "*:" or "*/" or ".*" for a missing separator,
// "*" for each field that a separator leaves empty.
std::size_t added_length(std::string_view body, const separators& s) {
    std::size_t added = 0;
    added += s.colon == none ? 2 : (s.colon == 0 ? 1 : 0);
    added += s.slash == none ? 2 : (s.slash == s.net_from ? 1 : 0);
    if (s.dot == none) {
        added += 2;
    } else {
        added += s.dot == s.node_from ? 1 : 0;
        added += s.dot + 1 == body.size() ? 1 : 0;
    }
    return added;
}

// Writes body[from, to) lower-cased; the caller has made sure it fits.
char* put_text(char* at, std::string_view body, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        *at++ = ascii_lower(body[i]);
    }
    return at;
}

char* put_field(char* at, std::string_view body, std::size_t from, std::size_t to) {
    if (from == to) {
        *at++ = '*';
        return at;
    }
    return put_text(at, body, from, to);
}

} // namespace

bool expand_mask(pattern_buffer& out, const char* mask) {
    out[0] = '\0';
    // A mask of 40 or more characters always gives a pattern of more than 39.
    const std::size_t length = bounded_length(mask, pattern_size);
    if (length >= pattern_size) {
        return false;
    }
    std::string_view body(mask, length);
    const bool exclusion = !body.empty() && body.front() == '!';
    if (exclusion) {
        body.remove_prefix(1);
    }
    if (is_keyword_all(body)) {
        body = "*";
    }
    const separators s = find_separators(body);
    if ((exclusion ? 1 : 0) + body.size() + added_length(body, s) >= pattern_size) {
        return false;
    }

    char* at = out.data();
    if (exclusion) {
        *at++ = '!';
    }
    if (s.colon == none) {
        *at++ = '*';
    } else {
        at = put_field(at, body, 0, s.colon);
    }
    *at++ = ':';
    if (s.slash == none) {
        *at++ = '*';
    } else {
        at = put_field(at, body, s.net_from, s.slash);
    }
    *at++ = '/';
    if (s.dot == none) {
        at = put_text(at, body, s.node_from, body.size()); // may be empty: the only empty field
        *at++ = '.';
        *at++ = '*';
    } else {
        at = put_field(at, body, s.node_from, s.dot);
        *at++ = '.';
        at = put_field(at, body, s.dot + 1, body.size());
    }
    *at = '\0';
    return true;
}

} // namespace quellnet
