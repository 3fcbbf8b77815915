// Judging one key: the counts handed back, the revealed letters, the letter board and the
// used-letters rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "game/game.h"
#include "tests/support.h"
#include "words/words.h"

namespace {

using support::record;
using support::tonesAt;

const std::string kConsonants = "B C D F G H J K L M N P Q R S T V W X Z";
const std::string kVowels = "A E I O U Y";

// "MB O3 T255 L9 F+G" begins with F sharp of octave 3.
constexpr int kHitToneHz = 740;

// The board as a game starts it.
void drawBoard() {
    locate(10, 30);
    printText(kConsonants, PrintEnd::NewLine);
    locate(12, 30);
    printText(kVowels, PrintEnd::NewLine);
}

TEST(Guess, KeysAgainstWords) {
    struct Case {
        const char* name;
        std::string word;
        // The positions the game examines: up to the word's last character that is no blank.
        short letters;
        std::string key;
        short differ;
        short hits;
        // The letters over the bars, row 21 from column 45 at every second column.
        std::string revealed;
        // The key's entry on the used-letters row, as the screen reads it ("" for none).
        std::string listed;
        // The board's two lines afterwards.
        std::string consonants, vowels;
    };
    const std::string zeros(15, '\0');
    const std::vector<Case> cases = {
        {"miss", record("banana"), 6, "z", 6, 0, "           ", "Z",
         "B C D F G H J K L M N P Q R S T V W X  ", kVowels},
        {"double letter", record("better"), 6, "t", 4, 2, "    T T    ", "T",
         "B C D F G H J K L M N P Q R S   V W X Z", kVowels},
        {"vowel in three places", record("banana"), 6, "a", 3, 3, "  A   A   A", "A", kConsonants,
         "  E I O U Y"},
        {"word of one letter repeated", record("aaaa"), 4, "a", 0, 4, "A A A A", "", kConsonants,
         "  E I O U Y"},
        {"capital for a lower-case word", record("banana"), 6, "A", 6, 0, "           ", "A",
         kConsonants, kVowels},
        {"character 0 against a word", record("banana"), 6, std::string(1, '\0'), 6, 0,
         "           ", " ", kConsonants, kVowels},
        {"character 0 fills a word of code 0", zeros, 15, std::string(1, '\0'), 0, 15,
         std::string(29, ' '), "", kConsonants, kVowels},
        {"blank inside a phrase never matches", record("ice cream"), 9, "e", 7, 2, "    E       E",
         "E", kConsonants, "A   I O U Y"},
        {"blanks only: nothing examined", record(""), 0, "a", 0, 0, "", "", kConsonants,
         "  E I O U Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        drawBoard();
        SecretWord = c.word;
        LetterCount = c.letters;
        short differ = -1;
        short hits = 5;
        short usedColumn = 40;
        strikeLetter(c.key);
        revealLetter(c.key, differ, hits, usedColumn);

        EXPECT_EQ(differ, c.differ);
        EXPECT_EQ(hits, 5 + c.hits);
        EXPECT_EQ(usedColumn, 40);
        EXPECT_EQ(tonesAt(kHitToneHz), c.hits);
        EXPECT_EQ(headless::rowText(21),
                  std::string(44, ' ') + c.revealed + std::string(36 - c.revealed.size(), ' '));
        for (int column = 1; column <= 80; ++column) {
            if (headless::cellChar(21, column) != ' ') {
                EXPECT_EQ(headless::cellColor(21, column), 15);
            }
        }
        // The heading and the entry show only when some examined position differed.
        const bool listed = c.differ > 0;
        EXPECT_EQ(headless::rowText(25).substr(26, 13),
                  listed ? "Letters Used:" : std::string(13, ' '));
        if (listed) {
            EXPECT_EQ(headless::cellColor(25, 27), 14);
            EXPECT_EQ(headless::rowText(26).substr(39, 1), c.listed);
            if (c.listed != " ") {
                EXPECT_EQ(headless::cellColor(26, 40), 12);
            }
        } else {
            EXPECT_EQ(headless::rowText(26), std::string(80, ' '));
        }
        EXPECT_EQ(headless::rowText(10).substr(29, 39), c.consonants);
        EXPECT_EQ(headless::rowText(12).substr(29, 11), c.vowels);
        // Both routines leave white in force.
        locate(30, 1);
        printText("\x01", PrintEnd::Stay);
        EXPECT_EQ(headless::cellColor(30, 1), 15);
    }
}

// The used-letters entries go on from row 26 to row 27, both from column 40, two columns
// each; a key with no place left is not listed and never reaches a column past 80.
TEST(Guess, UsedLettersPlaces) {
    struct Case {
        const char* name;
        short usedColumn;
        int row, column;  // 0: listed nowhere
    };
    const std::vector<Case> cases = {
        {"1st key", 40, 26, 40},   {"21st key", 80, 26, 80},  {"22nd key", 82, 27, 40},
        {"23rd key", 84, 27, 42},  {"42nd key", 122, 27, 80}, {"43rd key", 124, 0, 0},
        {"far beyond", 300, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        SecretWord = record("cat");
        LetterCount = 3;
        short differ = 0, hits = 0, usedColumn = c.usedColumn;
        const int status = headless::run([&] { revealLetter("q", differ, hits, usedColumn); });
        EXPECT_EQ(status, kExitNormal);
        EXPECT_EQ(differ, 3);
        for (int row = 26; row <= 28; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const bool here = row == c.row && column == c.column;
                EXPECT_EQ(headless::cellChar(row, column), here ? 'Q' : ' ')
                    << row << ", " << column;
            }
        }
    }
}

}  // namespace
