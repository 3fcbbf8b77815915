#pragma once
// What the word file and editor tests share: a fresh working directory for each test, file
// contents read and written whole, screen search, and dropping root for permission tests.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/headless.h"

namespace words_test {

// Each test runs in its own empty working directory, which the ordinary user of the
// permission tests can enter too.
class InTempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        char pattern[] = "/tmp/words_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
        std::filesystem::current_path(dir_);
        headless::start();
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Makes the working directory a small file system of its own, a tmpfs with the given
    // options (size=4k: one page of data; nr_inodes=1: no room for a new file). Mounting
    // needs root, as in CI; elsewhere the test fails.
    void mountSmallFileSystem(const char* options) {
        ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options), 0)
            << "mounting a tmpfs needs root: " << std::strerror(errno);
        mounted_ = true;
        std::filesystem::current_path(dir_);
    }

    std::filesystem::path home_;
    std::filesystem::path dir_;
    bool mounted_ = false;
};

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// The 15-byte record of a word: the word, blanks after it.
inline std::string record(const std::string& word) {
    return word + std::string(15 - word.size(), ' ');
}

// True when the text stands somewhere on the headless screen.
inline bool onScreen(const std::string& text) {
    for (int row = 1; row <= 30; ++row) {
        if (headless::rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// Root may write any file whatever its mode bits, so a permission test drops to the
// ordinary user nobody first (in a child process: a death test). Exits when it cannot, so
// such a test fails rather than passes without its check.
inline void becomeOrdinaryUser() {
    if (::geteuid() != 0) return;
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0 ||
        ::geteuid() == 0) {
        std::fputs("could not drop to user nobody\n", stderr);
        std::_Exit(99);
    }
}

}  // namespace words_test
