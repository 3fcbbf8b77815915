#pragma once
// The tests' starting points: a fresh headless console, a scratch working directory of its
// own, and the word records and files put there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace support {

// Each test starts on a fresh headless console in its screen mode.
class FreshScreen : public ::testing::Test {
  protected:
    void SetUp() override;
};

// Each test starts on a fresh headless console in an empty working directory of its own,
// which the ordinary user of the permission tests can enter too (the games and the editor
// create missing word files there).
class InScratchDir : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path home_;
    std::filesystem::path dir_;
};

// The 15-byte record of a word: the word, blanks after it.
std::string record(const std::string& word);
// `count` records w1, w2, ...
std::string numberedRecords(int count);
std::string readFile(const std::string& name);
void writeFile(const std::string& name, const std::string& bytes);

}  // namespace support
