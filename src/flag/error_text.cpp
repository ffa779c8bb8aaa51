// Error texts and the Windows error-code mapping.
#include "flag/error_text.h"

#include "text/ascii.h"
#include "text/bounded.h"

#include <cstddef>
#include <initializer_list>

namespace quellnet {
namespace {

// The last code with its own place in the map; windows_error_number folds higher codes before it
// looks them up.
constexpr int highest_code = 298;
constexpr int invalid_argument = 19;

// One error number and the codes that lead to it. The number is stored as an unsigned char and
// also serves as an index into the texts, so it must stay within 0 to 48.
struct code_row {
    int number;
    std::initializer_list<int> codes; // a negative entry -n closes a range: {37, -49} is 37 to 49
};

// Windows error codes per error number; every code of 1 to 298 not named here is 19.
constexpr code_row code_rows[] = {
    {0, {0}},
    {2, {2, 3, 18, 53, 63, 64, 67, 123}},
    {4, {4, 113}},
    {5, {5, 12, 15, 16, 32, 33, 65, 145, 158, 167}},
    {6, {6, 114}},
    {8, {7, 8, 9}},
    {14, {14, 37, -49, 73, -79, 81, 115}},
    {15, {50, 55, 66}},
    {17, {17}},
    {20, {10}},
    {21, {11}},
    {22, {107}},
    {23, {35, 36, 68, 84}},
    {24, {128, 129, 184}},
    {27, {61}},
    {28, {62, 82, 112}},
    {29, {132}},
    {30, {19}},
    {32, {109, 230, 233}},
    {35, {52, 80, 85, 110, 183}},
    {37, {86}},
    {38, {127}},
    {40, {22, -26, 29, -31, 57, -59, 69, 83, 88}},
    {41, {20, 27, 34}},
    {42, {56, 70, 72, 89, 100, 101, 108, 142, 231}},
    {44, {21, 28, 51, 54, 99}},
    {48, {206}},
};

// Fills the map with the default and then lets the rows overwrite it, so a code listed twice would
// take the number of the later row. The work is done at compile time, where a code outside the map
// stops the build.
constexpr std::array<unsigned char, highest_code + 1> make_code_map() {
    std::array<unsigned char, highest_code + 1> map{};
    for (auto& number : map) {
        number = invalid_argument;
    }
    for (const code_row& row : code_rows) {
        int last = 0;
        for (const int code : row.codes) {
            // A negative entry continues from the entry before it. In {37, -49}, 37 sets itself
            // and becomes last; -49 then covers 38 to 49. A closing entry must therefore follow
            // its range's first code directly.
            const int from = code < 0 ? last + 1 : code;
            const int to = code < 0 ? -code : code;
            for (int c = from; c <= to; ++c) {
                map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(row.number);
            }
            last = to;
        }
    }
    return map;
}

constexpr auto code_map = make_code_map();

// These samples test the ends of ranges and their neighbours: 37 and 49 give 14, while 36 and 50
// keep the numbers of their own rows. Codes and numbers are easily confused: code 19 gives number
// 30, while number 19 is the default.
static_assert(code_map[0] == 0 && code_map[1] == 19 && code_map[2] == 2 && code_map[3] == 2);
static_assert(code_map[5] == 5 && code_map[32] == 5 && code_map[19] == 30 && code_map[112] == 28);
static_assert(code_map[37] == 14 && code_map[49] == 14 && code_map[36] == 23 && code_map[50] == 15);
static_assert(code_map[22] == 40 && code_map[26] == 40 && code_map[27] == 41 && code_map[28] == 44);
static_assert(code_map[110] == 35 && code_map[206] == 48 && code_map[298] == 19);

// The index is the error number, from 0 to 48. Entries not set here stay empty, and an empty entry
// is how the lookup knows that a number has no text. Numbers 4 and 23 share the same words on
// purpose of the lookup by number: each needs its own entry.
constexpr std::array<std::string_view, error_filename_too_long + 1> make_texts() {
    std::array<std::string_view, error_filename_too_long + 1> texts{};
    texts[0] = "Error 0";
    texts[2] = "No such file or directory";
    texts[4] = "Too many open files";
    texts[5] = "Permission denied";
    texts[6] = "Bad file number";
    texts[8] = "Not enough memory";
    texts[14] = "Bad address";
    texts[15] = "No such device";
    texts[17] = "Not same device";
    texts[19] = "Invalid argument";
    texts[20] = "Arg list too big";
    texts[21] = "Exec format error";
    texts[22] = "Cross-device link";
    texts[23] = "Too many open files";
    texts[24] = "No child processes";
    texts[27] = "File too large";
    texts[28] = "No space left on device";
    texts[29] = "Illegal seek";
    texts[30] = "Read-only file system";
    texts[32] = "Broken pipe";
    texts[35] = "File already exists";
    texts[37] = "Operation not permitted";
    texts[38] = "No such process";
    texts[40] = "Input/output error";
    texts[41] = "No such device or address";
    texts[42] = "Resource temporarily unavailable";
    texts[44] = "Resource busy";
    texts[48] = "Filename too long";
    return texts;
}

constexpr auto texts = make_texts();

// Ties the two tables together: a number added to the rows without a text would otherwise be
// reported as "Error 0". A number beyond the last text cannot be indexed at compile time and stops
// the build as well.
constexpr bool every_mapped_number_has_a_text() {
    for (const unsigned char number : code_map) {
        if (texts[number].empty()) {
            return false;
        }
    }
    return true;
}

constexpr bool every_text_fits() {
    for (const std::string_view& text : texts) {
        // Equality is refused too, because the buffer must also hold the terminator: with 40
        // places, a text may have 39 characters.
        if (text.size() >= error_text_size) {
            return false;
        }
    }
    return true;
}

static_assert(every_mapped_number_has_a_text());
static_assert(every_text_fits());

} // namespace

int windows_error_number(std::uint32_t code) {
    // The upper half is dropped, so 0x80070005 is looked up as 5.
    std::uint32_t low = code & 0xFFFFU;
    if (low == 110) {
        low = 80; // the open was asked to create: the file is there
    }
    // Keeps the index inside the map. Code 299 becomes 1, which no row names, and so gives 19.
    if (low > highest_code) {
        low = 1;
    }
    return code_map[low];
}

std::string_view stored_error_text(int number) {
    // The range is tested before the lookup, since a negative number converted to an unsigned
    // index would lie far outside the array.
    if (number < 0 || number > error_filename_too_long ||
        texts[static_cast<std::size_t>(number)].empty()) {
        return texts[0];
    }
    return texts[static_cast<std::size_t>(number)];
}

// The letters are changed in the caller's buffer, after the copy, because the stored texts are
// constants and stored_error_text must go on giving them in mixed case.
void error_text(int number, error_text_buffer& text) {
    copy_bounded(text, stored_error_text(number));
    lower_in_place(text);
}

} // namespace quellnet
