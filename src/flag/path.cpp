// Path split and join, and the flag path.
#include "flag/path.h"

#include "text/ascii.h"
#include "text/bounded.h"

namespace quellnet {
namespace {

constexpr std::size_t split_limit = 260;
// This is 254: with one separator appended the text has 255 characters, which together with the
// terminator fill a path_text exactly.
constexpr std::size_t flagdir_limit = path_size - 2; // room for an appended separator

bool is_separator(char c, path_style style) {
    return c == '/' || (style == path_style::dos && c == '\\');
}

// Only a colon at index 1 counts, so "1:X" has a drive, while the colon in "FLAGS:X" is an
// ordinary character of the name.
bool is_drive_colon(std::string_view w, std::size_t i, path_style style) {
    return style == path_style::dos && i == 1 && w[i] == ':';
}

// A dot at i, last before the end mark, is a "." or ".." component when what stands before it
// (or before its neighbouring dot) is the start, a separator or a drive's colon.
bool ends_dot_component(std::string_view w, std::size_t i, path_style style) {
    // At most one neighbouring dot is stepped over. For the last dot of "..." a further dot stands
    // before the pair, so the answer is false and that dot is taken as an extension.
    std::size_t before = i;
    if (before > 0 && w[before - 1] == '.') {
        --before;
    }
    if (before == 0) {
        return true;
    }
    return is_separator(w[before - 1], style) || is_drive_colon(w, before - 1, style);
}

// Copies the half-open range from..to. The caller must keep from at or below to, since the
// unsigned difference would wrap round otherwise.
void put(std::span<char> area, std::string_view w, std::size_t from, std::size_t to) {
    copy_bounded(area, slice(w, from, to - from));
}

} // namespace

void path_split(std::string_view text, path_style style, path_pieces& pieces) {
    // The scan below writes only the pieces it meets, so all four must be empty texts beforehand.
    pieces.drive[0] = pieces.directory[0] = pieces.name[0] = pieces.extension[0] = '\0';
    const std::size_t skip = text.find_first_not_of(' ');
    const std::string_view w =
        skip == std::string_view::npos ? std::string_view() : slice(text, skip, split_limit);

    std::size_t end = w.size();
    bool directory_reached = false;
    bool extension_taken = false;
    // The scan runs backwards, and end marks where the part not yet handed out stops. Testing i
    // before the decrement lets an empty w pass without a step.
    for (std::size_t i = w.size(); i-- > 0;) {
        const char c = w[i];
        if (c == '.' && !directory_reached) {
            if (i + 1 == end && ends_dot_component(w, i, style)) {
                // Nothing is copied yet: the dots stay in front of end and go out with the
                // directory, so "C:\FLAGS\.." gives the directory "\FLAGS\.." and no name.
                directory_reached = true;
            } else if (!extension_taken) {
                put(pieces.extension, w, i, end);
                end = i;
                extension_taken = true;
            }
        } else if (is_separator(c, style) && !directory_reached) {
            put(pieces.name, w, i + 1, end);
            end = i + 1; // the separator stays with the directory
            directory_reached = true;
        } else if (is_drive_colon(w, i, style)) {
            put(pieces.drive, w, 0, 2);
            // end is still 2 or more here, as it was only ever set from positions behind the
            // colon, so the range can be empty but not reversed.
            put(directory_reached ? pieces.directory : pieces.name, w, 2, end);
            return;
        }
    }
    put(directory_reached ? pieces.directory : pieces.name, w, 0, end);
}

std::size_t path_join(const path_pieces& pieces, path_style style, std::span<char> out) {
    const std::string_view drive(pieces.drive.data());
    const std::string_view directory(pieces.directory.data());
    const std::string_view extension(pieces.extension.data());
    const std::string_view separator = style == path_style::dos ? "\\" : "/";

    std::size_t at = 0;
    // This needs an out of at least one character.
    out[0] = '\0';
    if (!drive.empty()) {
        // Only the first character of the drive piece is used; the colon is written separately.
        at = append_bounded(out, at, slice(drive, 0, 1));
        at = append_bounded(out, at, ":");
    }
    if (!directory.empty()) {
        at = append_bounded(out, at, directory);
        if (!is_separator(directory.back(), style)) {
            at = append_bounded(out, at, separator);
        }
    }
    at = append_bounded(out, at, pieces.name.data());
    if (!extension.empty()) {
        if (extension.front() != '.') {
            at = append_bounded(out, at, ".");
        }
        at = append_bounded(out, at, extension);
    }
    return at;
}

bool flag_path(const char* flagdir, std::string_view name, path_style style, path_text& path,
               path_text& extension) {
    // Both results are terminated texts even when the length check below returns false.
    path[0] = extension[0] = '\0';
    const std::size_t length = bounded_length(flagdir, flagdir_limit + 1);
    if (length > flagdir_limit) {
        return false;
    }
    // path doubles as the work area. The pieces hold copies of its text, so the final join may
    // write over it.
    copy_bounded(path, std::string_view(flagdir, length));
    if (style == path_style::dos) {
        upper_in_place(path);
    }

    path_pieces pieces;
    path_split(std::string_view(path.data(), length), style, pieces);
    if (pieces.name[0] != '\0') {
        // The last component is a plain name: it is the flag directory itself.
        const std::size_t with_separator =
            append_bounded(path, length, style == path_style::dos ? "\\" : "/");
        // The second split replaces every piece and so drops an extension found by the first.
        // "C:\FLAGS.D" first gives the name "FLAGS" and ".D", then the directory "\FLAGS.D\" with
        // no extension, which leads to ".hat".
        path_split(std::string_view(path.data(), with_separator), style, pieces);
    }
    if (pieces.extension[0] == '\0') {
        copy_bounded(pieces.extension, ".hat");
    }
    lower_in_place(pieces.extension);
    copy_bounded(extension, pieces.extension.data());
    // The name piece is empty on both routes to this point, so no part of the directory text is
    // lost here.
    copy_bounded(pieces.name, name);
    return path_join(pieces, style, path) < path_size;
}

} // namespace quellnet
