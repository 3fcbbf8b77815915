// The game-over box and the play-again question.

#include <string>

#include "console/console.h"
#include "draw/draw.h"
#include "game/game.h"

namespace {

// One row of the box: a full block at each end, `inside` between them.
std::string boxRow(char inside) {
    return "\xDB" + std::string(31, inside) + "\xDB";
}

}  // namespace

bool askPlayAgain() {
    setColor(14);
    printCentered(10, boxRow('\xDF'));
    for (int row = 11; row <= 13; ++row) printCentered(row, boxRow(' '));
    printCentered(14, boxRow('\xDC'));
    setColor(15);
    printCentered(11, "G A M E   O V E R");
    setColor(12);
    printCentered(13, "Play Again?   (Y/N)");
    // Keys typed while the last guess was shown do not answer the question.
    discardTypedKeys();
    for (;;) {
        const std::string key = pollKey();
        if (key == "Y" || key == "y") return true;
        if (key == "N" || key == "n") {
            clearScreen(ClearArea::WholeScreen);
            return false;
        }
    }
}
