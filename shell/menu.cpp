// The main program: the intro sequence, then the main menu and the routine of each choice,
// until the player quits.

#include <string>
#include <string_view>

#include "console/console.h"
#include "game/game.h"
#include "shell/shell.h"
#include "words/words.h"

namespace {

// The letter the latest visit to the menu returned.
char MenuChoice = 0;

// What each menu letter runs; the main program comes back to the menu when it returns.
struct MenuEntry {
    char key;
    void (*routine)();
};
const MenuEntry kDispatch[] = {
    {'A', runIntroSequence},        {'B', showHelp},
    {'C', [] { playGame(Basic); }}, {'D', [] { playGame(Advanced); }},
    {'E', [] { playGame(Misc); }},  {'F', editWordList},
    {'Q', showExitScreen},
};

constexpr std::string_view kMenuKeys = "ABCDEFQ";

// One fixed text of the menu screen.
struct MenuItem {
    int row;
    int column;
    int colour;
    const char* text;
    PrintEnd end;
};
// The stem (two bars and a star) leads from "Select an option" down to the list.
const MenuItem kMenuItems[] = {
    {27, 65, 15, "Version 1.0", PrintEnd::NewLine},
    {12, 6, 15, "Select an option", PrintEnd::Stay},
    {13, 8, 15, "\xB3", PrintEnd::NewLine},
    {14, 8, 15, "\xB3", PrintEnd::NewLine},
    {15, 8, 14, "*", PrintEnd::NewLine},
    {16, 7, 11, "(A) Intro screens", PrintEnd::NewLine},
    {17, 7, 10, "(B) Help", PrintEnd::NewLine},
    {18, 7, 15, "(C) Basic Play", PrintEnd::NewLine},
    {19, 7, 13, "(D) Advanced Play", PrintEnd::NewLine},
    {20, 7, 2, "(E) Misc Play", PrintEnd::NewLine},
    {21, 7, 6, "(F) Add Misc Words (You build!)", PrintEnd::NewLine},
    {22, 7, 12, "(Q)uit, BYE!", PrintEnd::NewLine},
};

}  // namespace

void runIntroSequence() {
    // The banner goes onto the cleared welcome screen and stays under the notice's text.
    askPlayerName();
    showWelcome();
    drawTitleBanner();
    showNotice();
    animateTitle();
}

char showMainMenu() {
    // The screen is not cleared: the title words of the intro stay visible under the menu.
    resetTextWindow();
    setColor(13);
    drawBorder();
    drawTitleBanner();
    printCentered(9, kNoticeLine);
    for (const MenuItem& item : kMenuItems) {
        locate(item.row, item.column);
        setColor(item.colour);
        printText(item.text, item.end);
    }
    char key;
    do {
        locate(24, 6);
        setColor(14);
        printText("Enter a letter:", PrintEnd::Stay);
        key = inCapitals(waitKey())[0];
    } while (kMenuKeys.find(key) == std::string_view::npos);
    clearScreen(ClearArea::TextWindow);
    resetTextWindow();
    return key;
}

void mainProgram() {
    setScreenMode();
    runIntroSequence();
    do {
        MenuChoice = showMainMenu();
        for (const MenuEntry& entry : kDispatch) {
            if (entry.key == MenuChoice) entry.routine();
        }
    } while (MenuChoice != 'Q');
}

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

void drawTitleBanner() {
    setColor(12);
    for (int i = 0; i < 7; ++i) {
        locate(3 + i, 6);
        printText(cp437(kBannerRows[i]), PrintEnd::NewLine);
    }
}
