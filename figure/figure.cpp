// The gallows and the hanged figure: a platform on a row of grass, then one piece per miss.
// Every routine draws the same pixels whenever it is called; later pieces cover earlier ones.

#include "figure/figure.h"

#include <string>

#include "console/console.h"
#include "draw/draw.h"

namespace {

void line(int x1, int y1, int x2, int y2, int colour) {
    drawLine(x1, y1, x2, y2, colour, LineKind::Line);
}

void box(int x1, int y1, int x2, int y2, int colour) {
    drawLine(x1, y1, x2, y2, colour, LineKind::FilledBox);
}

}  // namespace

void drawPlatform() {
    // The platform, then its steps from the lowest up: (140 - 10k, 350 - 10k) to (210 - 15k, 375).
    box(30, 310, 150, 375, 6);
    box(150, 360, 225, 370, 6);
    for (int k = 0; k <= 3; ++k) box(140 - 10 * k, 350 - 10 * k, 210 - 15 * k, 375, 6);
    // The grass goes on last, so it covers the platform's bottom rows.
    locate(24, 2);
    setColor(2);
    printText(std::string(78, '^'), PrintEnd::NewLine);
}

void drawGameScreen() {
    clearScreen(ClearArea::WholeScreen);
    resetTextWindow();
    setColor(13);
    drawBorder();
    setColor(12);
    printCentered(3, PlayerName);
    printCentered(4, "May be getting hung !");
    drawPlatform();
}

void drawAdvancedGameScreen() {
    drawGameScreen();
    drawPost();
    drawBeam();
    drawBrace();
}

void drawPost() {
    for (int x = 30; x <= 32; ++x) line(x, 100, x, 310, 6);
}

void drawBeam() {
    for (int y = 100; y >= 98; --y) line(30, y, 130, y, 6);
}

void drawBrace() {
    for (int k = 0; k <= 2; ++k) line(60 + k, 100, 30, 130 + k, 6);
    // The hook is a character; its cell covers the beam's end.
    locate(7, 17);
    setColor(15);
    printText("\xA8", PrintEnd::NewLine);
}

void drawHead() {
    drawCircle(131, 123, 14, 15);
    line(127, 128, 134, 128, 15);  // mouth
    drawCircle(131, 128, 2, 12);
    // Ears, 2 pixels wide, just outside the circle.
    line(115, 120, 115, 125, 15);
    line(116, 120, 116, 125, 15);
    line(147, 120, 147, 125, 15);
    line(146, 120, 146, 125, 15);
}

void drawTorso() {
    box(124, 145, 138, 180, 10);  // body
    box(128, 138, 134, 145, 15);  // neck
    box(116, 145, 124, 160, 10);  // left sleeve
    box(116, 145, 118, 160, 12);
    box(138, 145, 146, 160, 10);  // right sleeve
    box(144, 145, 146, 160, 12);
    for (int k = 0; k <= 2; ++k) line(131, 150 + 10 * k, 131, 155 + 10 * k, 0);  // buttons
    box(123, 180, 139, 183, 12);                                                 // belt
}

void drawLeftArm() {
    line(114, 150, 111, 178, 15);
    line(115, 151, 112, 178, 15);
    line(113, 150, 112, 164, 15);
    line(112, 150, 111, 164, 15);
    drawCircle(111, 182, 3, 15);
    floodFill(111, 182, 12, 15);  // the hand
}

void drawRightArm() {
    line(148, 149, 152, 178, 15);
    line(147, 147, 151, 178, 15);
    line(149, 149, 151, 165, 15);
    line(150, 150, 152, 165, 15);
    drawCircle(152, 182, 3, 15);
    floodFill(152, 182, 12, 15);  // the hand
}

void drawLegs() {
    box(123, 180, 140, 225, 9);   // trousers
    box(121, 180, 142, 184, 6);   // belt, over the torso's belt
    box(129, 180, 133, 184, 15);  // buckle
    box(123, 225, 140, 236, 6);   // shoes
    line(131, 188, 131, 240, 0);  // gap between the legs
    line(131, 195, 127, 185, 0);  // short slant at the top of the gap
}

void drawDeadEyes() {
    line(124, 120, 128, 120, 12);
    line(126, 118, 126, 123, 12);
    line(133, 120, 137, 120, 12);
    line(135, 118, 135, 123, 12);
}

void drawHangedFigure() {
    drawPost();
    drawBeam();
    drawBrace();
    // The torso's light-red belt is covered entirely by the trousers' brown belt, so the
    // picture is that of the figure drawn in one go.
    drawHead();
    drawTorso();
    drawLeftArm();
    drawRightArm();
    drawLegs();
    drawDeadEyes();
}
