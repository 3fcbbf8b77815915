#pragma once
// The program shell: start-up, the main menu and its dispatch, the intro sequence, the help
// and exit screens, and the small drawing routines that several screens share.

#include <string>

#include "draw/draw.h"

// The game's name, as its window and page are titled.
inline constexpr char kGameTitle[] = "Zemko's Hangman";

// The whole program: screen mode, intro sequence, then the menu until Q.
void mainProgram();
// Draws the menu and returns the accepted key as a capital of "ABCDEFQ".
char showMainMenu();
// The intro sequence: name screen, welcome, banner, notice, falling title.
void runIntroSequence();

// HANGMAN in block letters at rows 3 to 9, column 6, in colour 12 (left in force).
void drawTitleBanner();
// The one-line notice of the menu and the notice screen.
extern const std::string kNoticeLine;

void askPlayerName();
void showWelcome();
void showNotice();
void animateTitle();
void showHelp();
void showExitScreen();
// Menu choice F: appends typed words to MISC.dat.
void editWordList();
void drawFarewellBanner();
void runFarewellAnimation();
