#pragma once
// The pixel drawings of the game screen: two base screens and the pieces added miss by miss.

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
