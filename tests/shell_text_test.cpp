// The characters the console keeps for the backends, through the whole program: the same as
// its pixels show on every picture, and handed over once for what an animation leaves.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using ScreenText = support::InScratchDir;

// Where the characters kept and the pixels disagree on the picture just shown, "" where they
// agree: a character kept is drawn in its cell in one colour, and a cell kept blank shows no
// letter or digit (a drawing may look like a block or a line). Of the font's glyphs only the
// blank ones are alike, so a glyph read off the pixels is the character's own code.
std::string disagreement() {
    for (int row = 1; row <= console::kRows; ++row) {
        const std::string kept = cp437(headless::textRow(row));
        const std::string shown = headless::rowText(row);
        for (int column = 1; column <= console::kColumns; ++column) {
            const auto code = static_cast<unsigned char>(kept[column - 1]);
            const auto read = static_cast<unsigned char>(shown[column - 1]);
            if (code == ' ' ? std::isalnum(read) : read != code) {
                return "row " + std::to_string(row) + ", column " + std::to_string(column) +
                       " keeps " + std::to_string(code) + " and shows " + std::to_string(read) +
                       ": " + headless::textRow(row);
            }
        }
    }
    return "";
}

// Types each key some seconds after the one before, so that every screen has drawn itself
// and waits for it (the play-again box throws away what was typed ahead).
void typeInTurn(const std::string& keys) {
    for (std::size_t at = 0; at < keys.size(); ++at)
        headless::typeAt(5.0 * static_cast<double>(at + 1), keys.substr(at, 1));
}

TEST_F(ScreenText, AgreesWithThePixelsOnEveryPictureOfTheProgram) {
    support::writeFile("Word.dat", support::record("kite"));
    std::string words;
    for (const char* word : {"one", "two", "three", "four", "five", "six", "seven"})
        words += std::string(word) + "\ry\r";
    // A refused name, the intro, the help, a Basic game lost after a hit and a refused key,
    // one won, the editor scrolling its window, and the exit screen.
    typeInTurn("A,b\rAnn\rxybzc5kzqwryuopasykitenf" + words + "x\rn\rq");
    std::string first;
    int pictures = 0;
    headless::watchPresents([&] {
        ++pictures;
        if (first.empty()) first = disagreement();
    });
    EXPECT_EQ(headless::run(mainProgram), kExitScriptEnded);
    EXPECT_EQ(first, "");
    EXPECT_EQ(headless::textRow(26).substr(0, 27), "    Press any key to exit  ");
    EXPECT_GT(pictures, 300);
}

// The rows of each hand-off of text to the backend.
std::vector<std::uint32_t> handOffsFrom(std::size_t first) {
    const std::vector<std::uint32_t> all = headless::textHandOffs();
    return {all.begin() + static_cast<long>(first), all.end()};
}

constexpr std::uint32_t rowBit(int row) {
    return 1u << (row - 1);
}

TEST_F(ScreenText, TheFallingTitleAndTheRunnerAreHandedOverAsWhatTheyLeave) {
    typeInTurn("Ann\rx");
    EXPECT_EQ(headless::run(mainProgram), kExitScriptEnded);
    const std::size_t atNotice = headless::textHandOffs().size();
    headless::start();
    typeInTurn("Ann\rxy");
    EXPECT_EQ(headless::run(mainProgram), kExitScriptEnded);
    const std::vector<std::uint32_t> menu = handOffsFrom(atNotice);
    ASSERT_EQ(menu.size(), 1u) << "the menu alone after the notice";
    EXPECT_NE(menu[0] & rowBit(27), 0u) << "with the title where it came to rest";

    headless::start();
    PlayerName = "Ann";
    headless::typeAt(10, "z");
    EXPECT_EQ(headless::run(showExitScreen), kExitNormal);
    EXPECT_GT(headless::clockSeconds(), 10) << "three passes";
    const std::uint32_t rows = rowBit(5) | rowBit(6) | rowBit(7) | rowBit(8) | rowBit(9) |
                               rowBit(10) | rowBit(21) | rowBit(22) | rowBit(26);
    EXPECT_EQ(headless::textHandOffs(), std::vector<std::uint32_t>{rows}) << "once, with no runner";
}

}  // namespace
