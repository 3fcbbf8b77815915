#pragma once
// The settings that tell the three games apart; everything else about a game is shared.

#include "game/game.h"

// A routine that draws a base screen or one figure piece.
using DrawRoutine = void (*)();

struct GameVariant {
    // Printed at row 3, column 3.
    const char* gameTitle;
    // Starts each game's screen.
    DrawRoutine drawScreen;
    // The word file the word is drawn from.
    const char* wordFile;
    // Wrong guesses allowed; the miss with this number loses.
    short allowance;
    // The figure piece for miss m at stages[m - 1], for misses 1 to allowance - 1.
    const DrawRoutine* stages;
    // The miss after whose piece "Your'e about DEAD!" shows.
    short warningMiss;
    // The miss sound starts before the counter line is rewritten, or after it.
    bool missSoundFirst;
};
