// Tests of command-line splitting.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quellnet {
namespace {

// Copies the words into strings because the pointers lead into a storage that is freed on return.
// A refused line has count -1, so the loop does not run and the list is empty.
std::vector<std::string> split(std::string_view line) {
    const auto storage = std::make_unique<command_line_storage>();
    const int count = split_command_line(line, *storage);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.emplace_back(storage->words[static_cast<std::size_t>(i)]);
    }
    // The null pointer must stand right after the last word. For a refused line the count is -1
    // and must not be used as an index.
    EXPECT_EQ(count < 0 ? nullptr : storage->words[static_cast<std::size_t>(count)], nullptr);
    return words;
}

using words = std::vector<std::string>;

// Each row gives a line and the words it must split into. Two rows are easy to misread: four
// quotes in a row open and close twice inside one word, so they give a single empty word, and a
// line that starts with a blank has an empty program name before its first word.
TEST(SplitCommandLine, FollowsTheRulesRowByRow) {
    struct row {
        std::string line;
        words expected;
    };
    const row rows[] = {
        {"quellnet", {"quellnet"}},
        {"", {""}},
        {"q a b", {"q", "a", "b"}},
        {"q  \t a\t\tb  ", {"q", "a", "b"}},
        {"\"C:\\Program Files\\q.exe\" a", {"C:\\Program Files\\q.exe", "a"}},
        {"\"C:\\unclosed name", {"C:\\unclosed name"}},
        {"C:\\bin\\q.exe\ta", {"C:\\bin\\q.exe", "a"}},
        {"q \"a b\"", {"q", "a b"}},
        {"q x\"a b\"y", {"q", "xa by"}},
        {"q \"a\tb\" c", {"q", "a\tb", "c"}},
        {"q \"a b", {"q", "a b"}},
        {"q \"a b c\" \"", {"q", "a b c", ""}},
        {"q \\\"a", {"q", "\"a"}},
        {"q \"a \\\" b\"", {"q", "a \" b"}},
        {"q C:\\FLAGS\\ x", {"q", "C:\\FLAGS\\", "x"}},
        {"q a\\\\b", {"q", "a\\\\b"}},
        {"q a\\\\\"b c\"", {"q", "a\\\"b", "c"}},
        {"q \"\"", {"q", ""}},
        {"q \"\" \"\" x", {"q", "", "", "x"}},
        {"q \"\"\"\"", {"q", ""}},
        {"q * ?.? 2:*", {"q", "*", "?.?", "2:*"}},
        {"q !2:5020/* all", {"q", "!2:5020/*", "all"}},
        {"\"q\"a b", {"q", "a", "b"}},
        {" q a", {"", "q", "a"}},
        {"q a\\", {"q", "a\\"}},
        {"q \\", {"q", "\\"}},
        {"q \xE4\xFF", {"q", "\xE4\xFF"}},
    };
    for (const row& r : rows) {
        // The brackets make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(split(r.line), r.expected) << "[" << r.line << "]";
    }
}

TEST(SplitCommandLine, HoldsTheLongestLines) {
    // The most words a line of the limit can hold: one character each.
    std::string line = "q";
    // Starting from one character and adding two at a time, the line ends at exactly 32767
    // characters: 1 + 2 * 16383.
    while (line.size() + 2 <= command_line_limit) {
        line += " x";
    }
    const words many = split(line);
    // That is 32768 / 2 = 16384 words. With the null pointer they take 16385 of the storage's
    // 16386 entries.
    ASSERT_EQ(many.size(), (command_line_limit + 1) / 2);
    EXPECT_EQ(many.back(), "x");

    // One word of the limit.
    const std::string single(command_line_limit, 'w');
    // With no blank the whole line is the program's name. Its 32767 characters and the terminator
    // fill the text area to the last place.
    const words one = split(single);
    ASSERT_EQ(one.size(), 1U);
    EXPECT_EQ(one[0], single);

    // Empty arguments: the densest output per character of the line.
    std::string empties = "q";
    // Three characters are added per round, so 10922 rounds again reach exactly 32767 characters.
    while (empties.size() + 3 <= command_line_limit) {
        empties += " \"\"";
    }
    // The quotes give 32766 / 3 = 10922 empty words, and the program's name makes 10923.
    EXPECT_EQ(split(empties).size(), (command_line_limit - 1) / 3 + 1);
}

TEST(SplitCommandLine, RefusesALineBeyondTheLimit) {
    const auto storage = std::make_unique<command_line_storage>();
    // The shortest line that must be refused: 32768 characters.
    const std::string line(command_line_limit + 1, 'x');
    EXPECT_EQ(split_command_line(line, *storage), -1);
    EXPECT_EQ(storage->words[0], nullptr);
}

} // namespace
} // namespace quellnet
