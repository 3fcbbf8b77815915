#pragma once
// The pixel drawings of the game screen: two base screens and the pieces added miss by miss.

// The brown platform with its steps, then the row of grass over their foot.
void drawPlatform();
void drawGameScreen();
void drawAdvancedGameScreen();
void drawPost();
void drawBeam();
void drawBrace();
void drawHead();
void drawTorso();
void drawLeftArm();
void drawRightArm();
void drawLegs();
void drawDeadEyes();
// The gallows without its platform and the whole figure of a lost game, its eyes dead: the
// name screen's picture, and the game's icon.
void drawHangedFigure();
