// Fuzzes path split and the flag path in both path styles; the input is a flag directory text.
#include "check.h"
#include "flag/path.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using quellnet::path_style;

// Splits one text and checks the four pieces by their form and total length, without working out
// which piece a given character belongs to.
void check_split(const std::string& text, path_style style) {
    quellnet::path_pieces pieces;
    // With the pieces filled beforehand, a missing terminator makes strnlen return the full array
    // size, which the size checks below reject.
    std::memset(&pieces, 'U', sizeof pieces);
    quellnet::path_split(text, style, pieces);
    const std::size_t drive = strnlen(pieces.drive.data(), pieces.drive.size());
    const std::size_t directory = strnlen(pieces.directory.data(), pieces.directory.size());
    const std::size_t name = strnlen(pieces.name.data(), pieces.name.size());
    const std::size_t extension = strnlen(pieces.extension.data(), pieces.extension.size());
    FUZZ_CHECK(drive < pieces.drive.size() && directory < pieces.directory.size());
    FUZZ_CHECK(name < pieces.name.size() && extension < pieces.extension.size());
    // A drive is accepted in the dos style alone, and then as two characters with the colon
    // second.
    FUZZ_CHECK(drive == 0 || (style == path_style::dos && drive == 2 && pieces.drive[1] == ':'));
    FUZZ_CHECK(extension == 0 || pieces.extension[0] == '.');
    const std::size_t skip = text.find_first_not_of(' ');
    // Leading spaces do not count towards the pieces: "  a.b" leaves 3 characters to share out,
    // and a text of spaces alone leaves 0, so all four pieces must be empty.
    const std::size_t rest = skip == std::string::npos ? 0 : text.size() - skip;
    // The pieces may lose characters but not gain them, and of a longer text no more than 260 may
    // be kept.
    FUZZ_CHECK(drive + directory + name + extension <= (rest < 260 ? rest : 260));
}

void check_flag_path(const std::string& flagdir, path_style style) {
    quellnet::path_text path;
    quellnet::path_text extension;
    std::memset(path.data(), 'U', path.size());
    std::memset(extension.data(), 'U', extension.size());
    // The flag name is fixed, so the directory text and the style are what vary here.
    const bool fits = quellnet::flag_path(flagdir.c_str(), "c9e96c03", style, path, extension);
    FUZZ_CHECK(!fits || flagdir.size() <= 254);
    // Together with the check above this sets two bounds: up to 242 characters must fit, more than
    // 254 must not, and for 243 to 254 either answer is accepted.
    FUZZ_CHECK(fits || flagdir.size() > 242);
    if (!fits) {
        return;
    }
    const std::string_view composed(path.data(), strnlen(path.data(), path.size()));
    const std::string_view ext(extension.data(), strnlen(extension.data(), extension.size()));
    FUZZ_CHECK(composed.size() <= 255 && ext.size() <= 255);
    FUZZ_CHECK(!ext.empty() && ext[0] == '.');
    for (const char c : ext) {
        FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
    }
    const std::string tail = "c9e96c03" + std::string(ext);
    // The length is compared first because the subtraction is unsigned and would wrap for a path
    // shorter than its tail.
    FUZZ_CHECK(composed.size() >= tail.size() &&
               composed.substr(composed.size() - tail.size()) == tail);
    // An empty directory, or one of spaces alone, must give the bare file name with the default
    // extension and no separator before it.
    if (style == path_style::posix && flagdir.find_first_not_of(' ') == std::string::npos) {
        FUZZ_CHECK(composed == "c9e96c03.hat");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // flag_path takes a C string, so the text ends at the first NUL; its size then agrees with
    // what both checks measure.
    text = text.substr(0, text.find('\0'));
    for (const path_style style : {path_style::dos, path_style::posix}) {
        check_split(text, style);
        check_flag_path(text, style);
    }
    return 0;
}
