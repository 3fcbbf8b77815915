#pragma once
// What the shell tests share: reading texts off the headless screen, and a scratch working
// directory for runs that reach a game (the games create missing word files).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "console/headless.h"

namespace shell_test {

// Checks that `text` (code-page-437 bytes) stands at (row, column) with every non-blank
// character drawn in `colour`.
inline void expectText(int row, int column, const std::string& text, int colour,
                       const std::string& what) {
    EXPECT_EQ(headless::rowText(row).substr(column - 1, text.size()), text) << what;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        EXPECT_EQ(headless::cellColor(row, column + static_cast<int>(i)), colour)
            << what << " at column " << column + i;
    }
}

// True when columns first to last of the row show nothing.
inline bool blank(int row, int first = 1, int last = 80) {
    return headless::rowText(row).substr(first - 1, last - first + 1) ==
           std::string(last - first + 1, ' ');
}

// The text of a row between the frame's columns, without the blanks round it.
inline std::string framedText(int row) {
    const std::string inside = headless::rowText(row).substr(1, 78);
    const std::size_t first = inside.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return inside.substr(first, inside.find_last_not_of(' ') - first + 1);
}

// Each test runs in an empty working directory of its own.
class InScratchDir : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        char pattern[] = "/tmp/shell_test_XXXXXX";
        scratch_ = mkdtemp(pattern);
        std::filesystem::current_path(scratch_);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(scratch_);
    }

  private:
    std::filesystem::path home_;
    std::filesystem::path scratch_;
};

}  // namespace shell_test
