// Fuzzes the splitting of a command line that arrives as one string.
#include "check.h"
#include "cli/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Without quotes and backslashes a line is just its blank-separated words.
std::vector<std::string> plain_words(const std::string& line) {
    // The splitter's result is compared with this list, built from the string's own search
    // functions so that the two share no code.
    std::vector<std::string> words;
    // An empty line or one of blanks alone gives npos here, so the loop is skipped and the list
    // stays empty.
    std::size_t i = line.find_first_not_of(" \t");
    while (i != std::string::npos) {
        const std::size_t end = line.find_first_of(" \t", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    // Words come back as C strings and are measured up to their terminator, so a NUL inside the
    // line would cut a word short and upset the comparison below.
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    // One storage serves all inputs, which saves allocating 32768 characters and 16386 pointers
    // for each run.
    static auto storage = std::make_unique<quellnet::command_line_storage>();
    // The storage still holds the previous input's words. Overwriting them keeps an old terminator
    // from hiding one that the splitter failed to write.
    std::memset(storage->text.data(), 'U', storage->text.size());
    const int count = quellnet::split_command_line(line, *storage);
    if (line.size() > quellnet::command_line_limit) {
        FUZZ_CHECK(count == -1 && storage->words[0] == nullptr);
        return 0;
    }
    FUZZ_CHECK(count >= 1);
    FUZZ_CHECK(static_cast<std::size_t>(count) < storage->words.size());
    FUZZ_CHECK(storage->words[static_cast<std::size_t>(count)] == nullptr);
    const char* const begin = storage->text.data();
    const char* const end = begin + storage->text.size();
    std::size_t used = 0;
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        const char* word = storage->words[static_cast<std::size_t>(i)];
        FUZZ_CHECK(word >= begin && word < end);
        const std::size_t length = strnlen(word, static_cast<std::size_t>(end - word));
        // strnlen stops at the end of the area when it finds no terminator, so reaching end means
        // the word was not closed.
        FUZZ_CHECK(word + length < end);
        used += length + 1;
        words.emplace_back(word, length);
    }
    // The separator after a word pays for its terminator, and the last word needs one more. For "q
    // a" the words use 2 + 2 = 4 characters, which is 3 + 1.
    FUZZ_CHECK(used <= line.size() + 1);
    if (line.find_first_of("\"\\") == std::string::npos) {
        const std::size_t name_end = line.find_first_of(" \t");
        // The name is taken apart from the rest because it may be empty: " q" must give an empty
        // name and then "q", while plain_words would drop the leading blank.
        std::vector<std::string> expected{line.substr(0, name_end)};
        if (name_end != std::string::npos) {
            const std::vector<std::string> rest = plain_words(line.substr(name_end));
            expected.insert(expected.end(), rest.begin(), rest.end());
        }
        FUZZ_CHECK(words == expected);
    }
    return 0;
}
