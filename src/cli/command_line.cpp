// Command-line splitting.
#include "cli/command_line.h"

namespace quellnet {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Writes into the storage's text; the sizes make a full area impossible for a line within the
// limit, and the check keeps it so whatever the line.
struct text_writer {
    std::array<char, command_line_limit + 1>& text;
    // The next free position. It stops at the size of the area, and further characters are
    // dropped.
    std::size_t at = 0;
    void put(char c) {
        if (at < text.size()) {
            text[at++] = c;
        }
    }
    // Where the next word will start. In a full area it is the last character, so the pointer
    // stays inside the array.
    char* here() { return text.data() + (at < text.size() ? at : text.size() - 1); }
};

// Copies the name without its quotes and returns the index just after it. Backslashes have no
// special meaning here, and an unclosed quote takes the rest of the line. The text after a closing
// quote starts the next word even without a blank: "q"a gives q and a.
std::size_t skip_program_name(std::string_view line, text_writer& out) {
    std::size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        for (i = 1; i < line.size() && line[i] != '"'; ++i) {
            out.put(line[i]);
        }
        return i < line.size() ? i + 1 : i;
    }
    for (; i < line.size() && !is_blank(line[i]); ++i) {
        out.put(line[i]);
    }
    return i;
}

// Copies one word from i and returns the index of the blank that ends it, or the line's size. The
// pair of backslash and quote is tested before the bare quote, so it does not toggle the quoting.
// In a\\"b c" the first backslash stays, the second gives a quote, and the blank then ends the
// word as a\"b.
std::size_t split_word(std::string_view line, std::size_t i, text_writer& out) {
    bool quoted = false;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            out.put('"');
            i += 2;
        } else if (c == '"') {
            quoted = !quoted;
            ++i;
        } else if (!quoted && is_blank(c)) {
            break;
        } else {
            out.put(c);
            ++i;
        }
    }
    return i;
}

} // namespace

int split_command_line(std::string_view line, command_line_storage& storage) {
    // Set before the length test, so that a refused line leaves an empty list.
    storage.words[0] = nullptr;
    if (line.size() > command_line_limit) {
        return -1;
    }
    text_writer out{storage.text};
    std::size_t count = 0;
    storage.words[count++] = out.here();
    std::size_t i = skip_program_name(line, out);
    out.put('\0');
    // The condition keeps one entry free for the closing null pointer.
    while (count + 1 < storage.words.size()) {
        while (i < line.size() && is_blank(line[i])) {
            ++i;
        }
        // Tested after the blanks are skipped, so trailing blanks do not add an empty word.
        if (i == line.size()) {
            break;
        }
        storage.words[count++] = out.here();
        i = split_word(line, i, out);
        out.put('\0');
    }
    storage.words[count] = nullptr;
    return static_cast<int>(count);
}

} // namespace quellnet
