/*
 * Draws a shaded frame around 80 columns by 29 rows, then centres two lines of text inside it.
 */
#include "console/start_picture.h"

#include "console/console.h"

namespace console {

void drawStartPicture(const std::string& title) {
    setScreenMode();
    const std::string border(80, '\xB1');
    setColor(9);
    for (const int row : {1, 29}) {
        locate(row, 1);
        printText(border, PrintEnd::Stay);
    }
    for (int row = 2; row <= 28; ++row) {
        for (const int column : {1, 80}) {
            locate(row, column);
            printText("\xB1", PrintEnd::Stay);
        }
    }
    // Halving rounds down: the 26-character prompt starts at 41 - 13 = 28 and ends at 53, leaving
    // 27 columns either side; an odd length leaves the spare column on the left.
    const auto centred = [](int row, int colour, const std::string& text) {
        locate(row, 41 - static_cast<int>(text.size()) / 2);
        setColor(colour);
        printText(text, PrintEnd::Stay);
    };
    centred(12, 14, title);
    centred(17, 15, "Tap or press a key to play");
}

}  // namespace console
