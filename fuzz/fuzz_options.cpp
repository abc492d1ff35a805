// Fuzz target: the command line, split at zero bytes into arguments.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/settings/options.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first word stands as argv[0], the program's name, which parsers skip.
    std::vector<std::string> words(1, "murko");
    std::string word;
    // Two zero bytes in a row give an empty argument, and an empty input gives one empty argument
    // after the name.
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change until ParseOptions returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ParseOptions(int(words.size()), argv.data());
    return 0;
}
