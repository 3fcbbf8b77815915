// The drawing routines that the screens of every subsystem share, and the player's name.

#include "draw/draw.h"

#include <cmath>
#include <string>

#include "console/console.h"

std::string PlayerName;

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
