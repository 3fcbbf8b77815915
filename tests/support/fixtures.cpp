// Fresh consoles, scratch working directories and the files in them.

#include "tests/support/fixtures.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "console/console.h"
#include "console/headless/headless.h"

namespace support {

void FreshScreen::SetUp() {
    headless::start();
    setScreenMode();
}

void InScratchDir::SetUp() {
    home_ = std::filesystem::current_path();
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array, and
    // it holds the real path afterwards.
    char pattern[] = "/tmp/hangman_test_XXXXXX";
    // A failed assertion returns from here with dir_ still empty, which TearDown checks before it
    // removes anything.
    ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
    dir_ = pattern;
    // mkdtemp gives the directory to its owner alone (0700); 0755 lets other users enter and read.
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    std::filesystem::current_path(dir_);
    headless::start();
}

void InScratchDir::TearDown() {
    // Step out first, so that the process is not left standing in a removed directory.
    std::filesystem::current_path(home_);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}
std::string record(const std::string& word) {
    // The word may have at most 15 bytes, since the subtraction is unsigned; "kite" gets 11
    // blanks.
    return word + std::string(15 - word.size(), ' ');
}

std::string numberedRecords(int count) {
    std::string contents;
    for (int i = 1; i <= count; ++i) contents += record('w' + std::to_string(i));
    return contents;
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

}  // namespace support
