#pragma once
// The program shell: start-up, the main menu and its dispatch, the intro sequence, the help
// and exit screens, and the small drawing routines that several screens share.

#include <string>

// The name typed on the name screen, replaced on every run of it.
extern std::string PlayerName;

// The whole program: screen mode, intro sequence, then the menu until Q.
void mainProgram();
// Draws the menu and returns the accepted key as a capital of "ABCDEFQ".
char showMainMenu();
// The intro sequence: name screen, welcome, banner, notice, falling title.
void runIntroSequence();

// The frame of character 177 round the screen, in the colour in force.
void drawBorder();
// Prints text centred on the row (column 41 - length/2, a half to the even), colour in force.
void printCentered(int row, const std::string& text);
// HANGMAN in block letters at rows 3 to 9, column 6, in colour 12 (left in force).
void drawTitleBanner();
// The text with the letters a to z turned into capitals, everything else unchanged.
std::string inCapitals(std::string text);
// The one-line notice of the menu and the notice screen.
extern const std::string kNoticeLine;

void askPlayerName();
void showWelcome();
void showNotice();
void animateTitle();
void showHelp();
void showExitScreen();
void drawFarewellBanner();
void runFarewellAnimation();
