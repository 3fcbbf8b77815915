#pragma once
// The small drawing routines that the screens of every subsystem share, and the player's
// name that several of them show. Depends on nothing but the console.

#include <string>

// The name typed on the name screen, replaced on every run of it.
extern std::string PlayerName;

// The frame of character 177 round the screen, in the colour in force.
void drawBorder();
// Prints text centred on the row (column 41 - length/2, a half to the even), colour in force.
void printCentered(int row, const std::string& text);
// The text with the letters a to z turned into capitals, everything else unchanged.
std::string inCapitals(std::string text);
