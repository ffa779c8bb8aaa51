// Fuzzes the whole run over an argument vector made from the input: its NUL-separated pieces.
// The flag directory is forced into a temporary directory, so flags are created only there.
#include "check.h"
#include "cli/driver.h"
#include "cli/status.h"
#include "flag/name.h"
#include "flag/path.h"
#include "flag/report.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A directory of this run's own under TMPDIR (or /tmp), which scripts/fuzz.sh removes.
std::string make_scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quellnet-fuzz.XXXXXX";
    const char* dir = mkdtemp(templ.data());
    FUZZ_CHECK(dir != nullptr);
    FUZZ_CHECK(mkdir((std::string(dir) + "/flags").c_str(), 0700) == 0);
    return dir;
}

// The fuzzed flag directory becomes one component below the scratch directory: no separator, and
// never a component of dots alone, so it cannot climb out.
std::string confine(const std::string& scratch, std::string text) {
    for (char& c : text) {
        if (c == '/') {
            c = '_';
        }
    }
    if (text.find_first_not_of('.') == std::string::npos) {
        text = "flags" + text;
    }
    return scratch + "/" + text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr); // the report lines
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string scratch = make_scratch();
    std::vector<std::string> texts{"quellnet"};
    std::string piece;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(static_cast<char>(data[i]));
        }
    }
    texts.push_back(piece);
    if (texts.size() > 3) {
        texts[3] = confine(scratch, texts[3]);
    }
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    const bool enough = argc >= 5;
    const bool on = enough && texts[2] == "1";
    const std::string address = enough ? texts[1] : "";
    const bool chosen = on && quellnet::selected(address.c_str(), argv.data() + 4, argc - 4);

    const int status = quellnet::run(argc, argv.data());
    if (!enough) {
        FUZZ_CHECK(status == quellnet::status_usage);
    } else if (!on) {
        FUZZ_CHECK(status == quellnet::status_switch_off);
    } else if (!chosen) {
        FUZZ_CHECK(status == quellnet::status_not_selected);
    } else {
        FUZZ_CHECK(status == quellnet::status_created || status == quellnet::status_not_created);
        std::string cut = address;
        quellnet::cut_address(cut.data());
        std::string shown = cut;
        quellnet::mask_controls(shown.data());
        FUZZ_CHECK(std::strcmp(texts[1].c_str(), shown.c_str()) == 0); // cut and masked by the run
        quellnet::flag_name_text name;
        quellnet::flag_name(cut.c_str(), name);
        FUZZ_CHECK(name[8] == '\0');
        for (std::size_t i = 0; i < 8; ++i) {
            const char c = name[i];
            FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        }
        quellnet::path_text path;
        quellnet::path_text extension;
        const bool fits = quellnet::flag_path(texts[3].c_str(), name.data(),
                                              quellnet::path_style::posix, path, extension);
        struct stat info;
        const bool exists = fits && stat(path.data(), &info) == 0 && S_ISREG(info.st_mode);
        FUZZ_CHECK((status == quellnet::status_created) == exists);
        if (exists) {
            FUZZ_CHECK(info.st_size == 0);
            FUZZ_CHECK(unlink(path.data()) == 0);
        }
    }
    return 0;
}
