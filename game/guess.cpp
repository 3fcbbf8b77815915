// Judging one key: the letter board, the revealed letters and the used-letters rows.

#include <string>

#include "console/console.h"
#include "console/speaker.h"
#include "draw/draw.h"
#include "game/game.h"
#include "words/words.h"

namespace {

// Laid out like the board's lines: character d stands at column 29 + d of its row.
const std::string kConsonantLookup = "b c d f g h j k l m n p q r s t v w x z";
const std::string kVowelLookup = "a e i o u y";

// Each used key takes two columns from column 40 to 80 of its row: 21 keys on row 26, the
// next 21 on row 27. A key past those would have no place and is not listed; no game gets
// there, since at most 15 hits and the allowance of misses are accepted.
constexpr short kFirstUsedColumn = 40;
constexpr short kUsedRowSpan = 80 - kFirstUsedColumn + 2;

void blankBoardLetter(const std::string& lookup, int row, const std::string& key) {
    for (std::size_t d = 1; d <= lookup.size(); ++d) {
        if (lookup.compare(d - 1, 1, key) == 0) {
            locate(row, 29 + static_cast<int>(d));
            setColor(0);
            printText(" ", PrintEnd::NewLine);
        }
    }
}

void listUsedKey(const std::string& capital, short UsedColumn) {
    const int rowOffset = (UsedColumn - kFirstUsedColumn) / kUsedRowSpan;
    if (rowOffset > 1) return;
    locate(26 + rowOffset, UsedColumn - rowOffset * kUsedRowSpan);
    setColor(12);
    printText(capital, PrintEnd::NewLine);
}

}  // namespace

void strikeLetter(const std::string& key) {
    blankBoardLetter(kConsonantLookup, 10, key);
    blankBoardLetter(kVowelLookup, 12, key);
    setColor(15);
}

void revealLetter(const std::string& key, short& DifferCount, short& HitCount, short& UsedColumn) {
    DifferCount = 0;
    const std::string capital = inCapitals(key);
    const short n = LetterCount;
    for (short i = 1; i <= n; ++i) {
        if (SecretWord.compare(i - 1, 1, key) == 0) {
            playMusic("MB O3 T255 L9 F+G");
            locate(21, 43 + 2 * i);
            printText(capital, PrintEnd::NewLine);
            HitCount += 1;
        } else {
            DifferCount += 1;
            locate(25, 27);
            setColor(14);
            printText("Letters Used:", PrintEnd::NewLine);
            listUsedKey(capital, UsedColumn);
            setColor(15);
        }
    }
}
