// The drawing routines that several screens share, and the player's name.

#include <cmath>
#include <string>

#include "console/console.h"
#include "shell/shell.h"

std::string PlayerName;

const std::string kNoticeLine = "Free to copy and share - pass it on to your friends!";

namespace {

// HANGMAN, row by row from row 3; the seventh row is blank.
const char* const kBannerRows[7] = {
    " ▒▒▄ ▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄ ▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄▒▒▒▄  ▒▒▒▒▒▒▄  ▒▒▒▄▄ ▒▒▄ ",
    " ▒▒█ ▒▒█  ▒▒█▀▒▒█  ▒▒█▒▒█▒▒█  ▒▒█▀▀▀▀  ▒▒█▒▒█▒▒█  ▒▒█▀▒▒█  ▒▒█▒▒█▒▒█ ",
    " ▒▒▒▒▒▒█  ▒▒▒▒▒▒█  ▒▒█ ▀▒▒▒█  ▒▒█▒▒▒▄  ▒▒█ ▀▀▒▒█  ▒▒▒▒▒▒█  ▒▒█ ▀▒▒▒█ ",
    " ▒▒█▀▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█ ",
    " ▒▒█ ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█  ▒▒▒▒▒▒█  ▒▒█   ▒▒█  ▒▒█ ▒▒█  ▒▒█   ▒▒█ ",
    "  ▀▀  ▀▀   ▀▀  ▀▀   ▀▀    ▀▀   ▀▀▀▀▀▀   ▀▀    ▀▀   ▀▀  ▀▀   ▀▀    ▀▀ ",
    "                                                                     ",
};

}  // namespace

std::string inCapitals(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void drawBorder() {
    const std::string run(80, '\xB1');
    locate(1, 1);
    printText(run, PrintEnd::Stay);
    locate(29, 1);
    printText(run, PrintEnd::Stay);
    for (int row = 1; row <= 28; ++row) {
        locate(row, 1);
        printText("\xB1", PrintEnd::NewLine);
    }
    for (int row = 1; row <= 28; ++row) {
        locate(row, 80);
        printText("\xB1", PrintEnd::NewLine);
    }
}

void printCentered(int row, const std::string& text) {
    // 41 - L/2 rounded half to even: std::nearbyint rounds that way in the default mode.
    const int column = static_cast<int>(std::nearbyint(41.0 - text.size() / 2.0));
    locate(row, column);
    printText(text, PrintEnd::Stay);
}

void drawTitleBanner() {
    setColor(12);
    for (int i = 0; i < 7; ++i) {
        locate(3 + i, 6);
        printText(cp437(kBannerRows[i]), PrintEnd::NewLine);
    }
}
