// Tests of the run: argument count, switch and selection.
#include "cli/driver.h"

#include "cli/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellnet {
namespace {

// An argument vector over writable copies, as a process receives it.
struct args {
    // Owns the characters that the pointers in values lead to, so the strings must not be changed
    // in length or number after construction.
    std::vector<std::string> texts;
    std::vector<char*> values;
    // The pointers are taken after the strings have reached their final place in the member. A
    // copy of this object would still point into the strings of the original.
    explicit args(std::vector<std::string> t) : texts(std::move(t)) {
        for (std::string& text : texts) {
            values.push_back(text.data());
        }
        values.push_back(nullptr);
    }
    // Leaves out the closing null pointer, as argc does.
    int count() const { return static_cast<int>(texts.size()); }
};

// Passes the masks alone, from index 0; there is no program name or switch before them as there is
// in a real argument vector.
bool selects(const char* address, std::vector<std::string> masks) {
    args a(std::move(masks));
    return selected(address, a.values.data(), a.count());
}

TEST(Selection, LastMatchingMaskDecides) {
    struct row {
        const char* address;
        std::vector<std::string> masks;
        bool selected;
    };
    const row rows[] = {
        {"2:5020/123.0", {"2:5020/*", "!2:5020/123"}, false},
        {"2:5020/123.0", {"!2:5020/123", "2:5020/*"}, true},
        {"2:5020/123.0", {"!2:5020/123"}, false},
        {"2:5020/123.0", {"2:*", "!2:5020/*", "2:5020/123"}, true},
        {"2:5020/777.0", {"2:*", "!2:5020/*", "2:5020/123"}, false},
        {"2:5030/777.0", {"2:*", "!2:5020/*", "2:5020/123"}, true},
        {"1:5030/777.0", {"2:*", "!2:5020/*", "2:5020/123"}, false},
        {"2:5020/456.0", {"all", "!2:5020/123"}, true},
        {"2:5020/123.4", {"all", "!2:5020/123"}, false},
        {"2:5020/123.0", {"!all", "!2:*"}, false},
        {"2:5020/123", {"all", "*", "2:5020/123"}, false}, // no point part: never selected
        {"", {"all", ""}, false},
        {"2:5020/123.0", {"2:5020/123.0"}, true}, // the masks see the uncut address
        {"2:5020/123.0", {"2:5020/123", "!all", "1:*"}, false},
    };
    for (const row& r : rows) {
        // The message shows the first mask to tell rows with the same address apart, so a row
        // needs at least one mask.
        EXPECT_EQ(selects(r.address, r.masks), r.selected) << r.address << " " << r.masks[0];
    }
}

// The long masks have 47 and 40 characters and consist mostly of wildcards, so they would match
// the address if they were accepted. The first check would then select and the second would clear.
// In the third check the short mask decides, whatever refused masks stand around it.
TEST(Selection, RefusedMaskNeitherSelectsNorClears) {
    const std::string long_include = "2:5020/" + std::string(40, '*');
    const std::string long_exclusion = "!" + std::string(39, '*');
    EXPECT_FALSE(selects("2:5020/1.0", {long_include}));
    EXPECT_TRUE(selects("2:5020/1.0", {"all", long_exclusion}));
    EXPECT_TRUE(selects("2:5020/1.0", {long_include, "2:5020/1", long_include}));
}

// The calls hold one or four entries with the program's name, and four is the largest count that
// still gives the usage. Empty arguments count like others, as the last call shows.
TEST(Run, TooFewArgumentsGiveTheUsage) {
    const std::vector<std::string> calls[] = {
        {"quellnet"}, {"quellnet", "2:5020/1.0", "0", "/tmp"}, {"quellnet", "", "", ""}};
    for (const std::vector<std::string>& call : calls) {
        args a(call);
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(a.count(), a.values.data()), status_usage);
        const std::string out = testing::internal::GetCapturedStdout();
        // The comparison ends before the version, which the build sets.
        EXPECT_EQ(out.substr(0, 9), "QUELLNET ");
        EXPECT_NE(out.find("\nUsage: QUELLNET <addr1> <0/1> <flagdir> <addrmask...> \n"),
                  std::string::npos)
            << out;
    }
}

// The mask "all" would select this address, so the switch is what ends the run. The values include
// ones that begin with '1' but go on, such as "11" and "1 ", and letters that look like the digit.
TEST(Run, OnlyTheExactSwitchOneGoesOn) {
    const char* switches[] = {"0", "01", " 1", "1 ", "", "11", "l", "I"};
    for (const char* sw : switches) {
        args a({"quellnet", "2:5020/1.0", sw, "/nonexistent", "all"});
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(a.count(), a.values.data()), status_switch_off) << "[" << sw << "]";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(Run, NotSelectedEndsSilently) {
    // "!all" matches but has nothing to clear, and "1:*" does not match an address that starts
    // with 2, so the selection stays false to the end.
    args a({"quellnet", "2:5020/1.0", "1", "/nonexistent", "!all", "1:*"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(a.count(), a.values.data()), status_not_selected);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
} // namespace quellnet
