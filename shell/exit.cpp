// The exit screen: GOODBYE, the player's name, and a runner going along a wall and back,
// over and over until a key has been typed.

#include <string>

#include "console/console.h"
#include "shell/shell.h"

namespace {

// GOODBYE, row by row from row 5; the seventh row is blank.
const char* const kFarewellRows[7] = {
    " ▒▒▒▒▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▒▒▄   ▒▒▒▒▒▄   ▒▒▄ ▒▒▄  ▒▒▒▒▒▒▄ ",
    " ▒▒█▀▀▀▀  ▒▒█▀▒▒█  ▒▒█▀▒▒█  ▒▒█▀▒▒█  ▒▒█▀▒▒█  ▒▒█ ▒▒█  ▒▒█▀▀▀▀ ",
    " ▒▒█▒▒▒▄  ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒▒▒▒█▀   ▒▒▒▒█▀  ▒▒▒▒▒▄  ",
    " ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█ ▒▒▄    ▒▒█▀   ▒▒█▀▀▀  ",
    " ▒▒▒▒▒▒█  ▒▒▒▒▒▒█  ▒▒▒▒▒▒█  ▒▒▒▒▒█▀  ▒▒▒▒▒█▀    ▒▒█    ▒▒▒▒▒▒▄ ",
    "  ▀▀▀▀▀▀   ▀▀▀▀▀▀   ▀▀▀▀▀▀   ▀▀▀▀▀    ▀▀▀▀▀      ▀▀     ▀▀▀▀▀▀ ",
    "                                                               ",
};

constexpr long kStepCounts = 3000;

// The runner: a face over a caret, in one column.
void drawRunner(int column) {
    locate(19, column);
    printText("\x01", PrintEnd::NewLine);
    locate(20, column);
    printText("^", PrintEnd::NewLine);
}

void eraseRunner(int column) {
    locate(19, column);
    printText(" ", PrintEnd::NewLine);
    locate(20, column);
    printText(" ", PrintEnd::NewLine);
}

// One step: the runner to its new column, its old column blanked, and the far end blanked
// too, so it never shows in column 80 going right nor stays in column 2 going left.
void runStep(int column, int previous, int farEnd) {
    drawRunner(column);
    eraseRunner(previous);
    eraseRunner(farEnd);
    pauseCounts(kStepCounts);
}

}  // namespace

void showExitScreen() {
    // The key is looked at only after a whole pass; one typed meanwhile waits for it.
    do {
        clearScreen(ClearArea::WholeScreen);
        locate(26, 5);
        setColor(15);
        printText("Press any key to exit ", PrintEnd::Stay);
        locate(26, 28);
        setColor(12);
        printText(PlayerName, PrintEnd::NewLine);
        setColor(14);
        drawFarewellBanner();
        runFarewellAnimation();
    } while (pollKey().empty());
}

void drawFarewellBanner() {
    for (int i = 0; i < 7; ++i) {
        locate(5 + i, 10);
        printText(cp437(kFarewellRows[i]), PrintEnd::NewLine);
    }
}

void runFarewellAnimation() {
    setColor(2);
    locate(21, 1);
    printText(std::string(80, '\xB1'), PrintEnd::Stay);
    setColor(10);
    locate(22, 1);
    printText(std::string(80, '\xB1'), PrintEnd::Stay);
    setColor(15);
    drawRunner(1);
    for (int x = 2; x <= 80; ++x) runStep(x, x - 1, 80);
    for (int x = 79; x >= 2; --x) runStep(x, x + 1, 2);
}
