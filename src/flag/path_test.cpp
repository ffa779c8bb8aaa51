// Tests of path split and join and of the flag path, in both path styles.
#include "flag/path.h"

#include "text/bounded.h"

#include <gtest/gtest.h>

#include <string>

namespace quellnet {
namespace {

// One input text and the four pieces expected from it; an empty string stands for a piece that
// must be absent.
struct split_row {
    std::string text;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
};

void expect_split(const split_row& row, path_style style) {
    path_pieces pieces;
    // The filler makes a piece that path_split left untouched show up as a mismatch instead of
    // passing as empty by chance.
    pieces.drive.fill('#');
    pieces.directory.fill('#');
    pieces.name.fill('#');
    pieces.extension.fill('#');
    path_split(row.text, style, pieces);
    EXPECT_STREQ(pieces.drive.data(), row.drive) << row.text;
    EXPECT_STREQ(pieces.directory.data(), row.directory) << row.text;
    EXPECT_STREQ(pieces.name.data(), row.name) << row.text;
    EXPECT_STREQ(pieces.extension.data(), row.extension) << row.text;
}

TEST(PathSplit, TakesDosPathsApart) {
    // Some rows mark limits of the rules. Only blanks are skipped at the start, so the tab row
    // keeps its tab, its colon moves to index 2 and no drive is found. In "A.B.C" only the last
    // dot starts the extension. In "..." the last dot becomes the extension and the two before it
    // the directory.
    const split_row rows[] = {
        {"C:\\FLAGS", "C:", "\\", "FLAGS", ""},
        {"C:\\FLAGS\\", "C:", "\\FLAGS\\", "", ""},
        {"C:\\FLAGS\\X.HLD", "C:", "\\FLAGS\\", "X", ".HLD"},
        {"C:\\FLAGS\\.HLD", "C:", "\\FLAGS\\", "", ".HLD"},
        {"C:\\FLAGS\\..", "C:", "\\FLAGS\\..", "", ""},
        {"C:FLAGS", "C:", "", "FLAGS", ""},
        {"A.B.C", "", "", "A.B", ".C"},
        {"...", "", "..", "", "."},
        {"FLAGS:X", "", "", "FLAGS:X", ""},
        {"1:X", "1:", "", "X", ""},
        {"C:\\FL*GS", "C:", "\\", "FL*GS", ""},
        {"\tC:\\FLAGS", "", "\tC:\\", "FLAGS", ""},
        {"  C:/A/B.C", "C:", "/A/", "B", ".C"},
        {"C:.", "C:", ".", "", ""},
        {"C:..", "C:", "..", "", ""},
        {".", "", ".", "", ""},
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
    };
    for (const split_row& row : rows) {
        expect_split(row, path_style::dos);
    }
}

TEST(PathSplit, TakesPosixPathsApart) {
    // The backslash and the drive's colon are ordinary characters here, so "C:\FLAGS" is a single
    // name, and "C:.HLD" splits into the name "C:" and its extension.
    const split_row rows[] = {
        {"/var/spool/flags", "", "/var/spool/", "flags", ""},
        {"/var/spool/flags/", "", "/var/spool/flags/", "", ""},
        {"/var/x.hld", "", "/var/", "x", ".hld"},
        {"C:\\FLAGS", "", "", "C:\\FLAGS", ""},
        {"C:.HLD", "", "", "C:", ".HLD"},
        {"a\\b.c", "", "", "a\\b", ".c"},
        {"/var/..", "", "/var/..", "", ""},
    };
    for (const split_row& row : rows) {
        expect_split(row, path_style::posix);
    }
}

TEST(PathSplit, LooksAtNoMoreThan260CharactersAndCutsPieces) {
    // 300 characters: only the first 260 after the blanks are taken, so the ".HLD" is lost.
    const std::string long_name = "  C:\\" + std::string(258, 'N') + std::string(38, 'M') + ".HLD";
    path_pieces pieces;
    path_split(long_name, path_style::dos, pieces);
    EXPECT_STREQ(pieces.drive.data(), "C:");
    EXPECT_STREQ(pieces.directory.data(), "\\");
    // Of the 260 characters taken, three are "C:\" and 257 are N. The name area holds 255 beside
    // its terminator, so two more are dropped.
    EXPECT_EQ(std::string(pieces.name.data()), std::string(255, 'N'));
    EXPECT_STREQ(pieces.extension.data(), "");

    const std::string long_extension = "." + std::string(259, 'e');
    path_split(long_extension, path_style::posix, pieces);
    // All 260 characters are looked at this time, and the loss comes from the area alone: the dot
    // and 254 letters fill its 255 places.
    EXPECT_EQ(std::string(pieces.extension.data()), "." + std::string(254, 'e'));
}

TEST(PathJoin, AddsSeparatorAndDotOnlyWhereMissing) {
    path_pieces pieces{};
    pieces.drive = {'D', ':', '\0'};
    copy_bounded(pieces.directory, "\\A");
    copy_bounded(pieces.name, "N");
    copy_bounded(pieces.extension, "X");
    path_text out;
    // The parts are "D:", "\A", an added separator, "N", an added dot and "X": 2 + 2 + 1 + 1 + 1 +
    // 1 = 8.
    EXPECT_EQ(path_join(pieces, path_style::dos, out), 8U);
    EXPECT_STREQ(out.data(), "D:\\A\\N.X");
    copy_bounded(pieces.directory, "\\A/");
    copy_bounded(pieces.extension, ".X");
    // In dos style the closing "/" already counts as a separator and the extension brings its own
    // dot, so nothing is added: 2 + 3 + 1 + 2 = 8.
    EXPECT_EQ(path_join(pieces, path_style::dos, out), 8U);
    EXPECT_STREQ(out.data(), "D:\\A/N.X");
    // The join writes a drive that is present in posix style too; the style only decides about
    // separators.
    EXPECT_EQ(path_join(pieces, path_style::posix, out), 8U);
    EXPECT_STREQ(out.data(), "D:\\A/N.X");
}

TEST(PathJoin, ReportsTheLengthOfACutJoin) {
    // The braces zero all the pieces, so the drive, which is not set below, reads as empty.
    path_pieces pieces{};
    copy_bounded(pieces.directory, std::string(250, 'd'));
    copy_bounded(pieces.name, "c9e96c03");
    copy_bounded(pieces.extension, ".hat");
    std::array<char, 300> storage;
    storage.fill('#');
    // The span covers only the first 256 of the 300 characters, which leaves filler behind it to
    // reveal a write past the end.
    const std::span<char> out(storage.data(), path_size);
    // The whole join would be 250 + 1 + 8 + 4 = 263 characters, with the added separator as the 1.
    EXPECT_EQ(path_join(pieces, path_style::posix, out), 263U);
    EXPECT_EQ(std::string(storage.data()).size(), 255U);
    // Index 256 is the first character outside the span; the terminator belongs at index 255.
    EXPECT_EQ(storage[256], '#');
}

struct flag_row {
    std::string flagdir;
    const char* path;
    const char* extension;
};

void expect_flag_path(const flag_row& row, path_style style) {
    path_text path;
    path_text extension;
    // A failed ASSERT_TRUE leaves only this helper, so the caller's loop still goes on to its
    // other rows.
    ASSERT_TRUE(flag_path(row.flagdir.c_str(), "c9e96c03", style, path, extension)) << row.flagdir;
    // The brackets in the message make leading and trailing blanks of the directory text visible.
    EXPECT_STREQ(path.data(), row.path) << "[" << row.flagdir << "]";
    EXPECT_STREQ(extension.data(), row.extension) << "[" << row.flagdir << "]";
}

TEST(FlagPath, ComposesDosPaths) {
    // A separator is added only after a directory: "C:" leaves both directory and name empty and
    // gives "C:c9e96c03.hat", a path relative to the drive, while "." is a directory and gets one.
    // A trailing blank is kept as part of the directory, and the byte 0xE4 passes the upper-casing
    // unchanged.
    const flag_row rows[] = {
        {"C:\\FLAGS", "C:\\FLAGS\\c9e96c03.hat", ".hat"},
        {"C:\\FLAGS\\", "C:\\FLAGS\\c9e96c03.hat", ".hat"},
        {"  C:\\FLAGS", "C:\\FLAGS\\c9e96c03.hat", ".hat"},
        {"C:\\FLAGS ", "C:\\FLAGS \\c9e96c03.hat", ".hat"},
        {"c:/flags", "C:/FLAGS\\c9e96c03.hat", ".hat"},
        {"c:\\Mail\\Flags", "C:\\MAIL\\FLAGS\\c9e96c03.hat", ".hat"},
        {"FLAGS", "FLAGS\\c9e96c03.hat", ".hat"},
        {"C:FLAGS", "C:FLAGS\\c9e96c03.hat", ".hat"},
        {"C:", "C:c9e96c03.hat", ".hat"},
        {"", "c9e96c03.hat", ".hat"},
        {".", ".\\c9e96c03.hat", ".hat"},
        {"..", "..\\c9e96c03.hat", ".hat"},
        {"C:\\FLAGS\\.", "C:\\FLAGS\\.\\c9e96c03.hat", ".hat"},
        {"C:\\FLAGS\\.HLD", "C:\\FLAGS\\c9e96c03.hld", ".hld"},
        {"c:\\flags\\.Hld", "C:\\FLAGS\\c9e96c03.hld", ".hld"},
        {"C:.HLD", "C:c9e96c03.hld", ".hld"},
        {"C:\\FLAGS\\X.HLD", "C:\\FLAGS\\X.HLD\\c9e96c03.hat", ".hat"},
        {"C:\\FLAGS.D", "C:\\FLAGS.D\\c9e96c03.hat", ".hat"},
        {"C:\\FLAGS\\...", "C:\\FLAGS\\..\\c9e96c03.", "."},
        {"c:\\fl\xE4gs", "C:\\FL\xE4GS\\c9e96c03.hat", ".hat"},
    };
    for (const flag_row& row : rows) {
        expect_flag_path(row, path_style::dos);
    }
}

TEST(FlagPath, ComposesPosixPaths) {
    // Letter case is kept in the directory, but an extension is still lowered, as ".HLD" shows.
    // The backslash row is one plain name, so it gets "/" appended as a whole.
    const flag_row rows[] = {
        {"/var/spool/flags", "/var/spool/flags/c9e96c03.hat", ".hat"},
        {"/var/spool/flags/", "/var/spool/flags/c9e96c03.hat", ".hat"},
        {"/var/spool/Flags", "/var/spool/Flags/c9e96c03.hat", ".hat"},
        {"/var/spool/flags/.HLD", "/var/spool/flags/c9e96c03.hld", ".hld"},
        {"/var/spool/flags/x.hld", "/var/spool/flags/x.hld/c9e96c03.hat", ".hat"},
        {"flags", "flags/c9e96c03.hat", ".hat"},
        {"", "c9e96c03.hat", ".hat"},
        {".", "./c9e96c03.hat", ".hat"},
        {"..", "../c9e96c03.hat", ".hat"},
        {"/var/spool/flags/...", "/var/spool/flags/../c9e96c03.", "."},
        {"C:\\FLAGS", "C:\\FLAGS/c9e96c03.hat", ".hat"},
        {"  /var/spool/flags", "/var/spool/flags/c9e96c03.hat", ".hat"},
        {"/", "/c9e96c03.hat", ".hat"},
    };
    for (const flag_row& row : rows) {
        expect_flag_path(row, path_style::posix);
    }
}

TEST(FlagPath, RefusesTextsThatDoNotFit) {
    path_text path;
    path_text extension;
    // 254 characters with a trailing separator: 254 + 12 is too long a flag path.
    const std::string at_limit = std::string(253, 'd') + "/";
    // The text passes the length check at exactly 254 characters; it is the length of the finished
    // join that makes this false.
    EXPECT_FALSE(flag_path(at_limit.c_str(), "c9e96c03", path_style::posix, path, extension));
    // The longest directory text that always fits: 242 characters without a separator.
    const std::string fits = std::string(242, 'd');
    // 242 + 1 + 12 = 255 characters, the most that path_text holds beside its terminator.
    ASSERT_TRUE(flag_path(fits.c_str(), "c9e96c03", path_style::posix, path, extension));
    EXPECT_EQ(std::string(path.data()), fits + "/c9e96c03.hat");
    const std::string one_more = std::string(243, 'd');
    // One character more makes 256, so the join no longer fits.
    EXPECT_FALSE(flag_path(one_more.c_str(), "c9e96c03", path_style::dos, path, extension));
    // Leading blanks count towards the 254 but are not part of the flag path.
    const std::string blanks = std::string(12, ' ') + std::string(242, 'd');
    // The text is 254 characters long and passes the first check; the split then drops the 12
    // blanks, and the path comes to 255.
    ASSERT_TRUE(flag_path(blanks.c_str(), "c9e96c03", path_style::posix, path, extension));
    EXPECT_EQ(std::string(path.data()), std::string(242, 'd') + "/c9e96c03.hat");
    const std::string too_long_text = std::string(255, ' ');
    // The length is checked before blanks are skipped, so 255 blanks are refused although no
    // directory text would remain of them.
    EXPECT_FALSE(flag_path(too_long_text.c_str(), "c9e96c03", path_style::dos, path, extension));
    const std::string huge(100000, 'x');
    EXPECT_FALSE(flag_path(huge.c_str(), "c9e96c03", path_style::dos, path, extension));
}

} // namespace
} // namespace quellnet
