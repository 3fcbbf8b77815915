#pragma once
// Inside the console: what its pieces need of one another: the text screen for the keyboard
// side (line input, fatal error report), and the keyboard for the line input and resets.

#include <string>

#include "console/private/backend.h"

namespace console {

// The picture as it stands.
const Frame& currentFrame();
// The cursor; column 81 stands after a text that ended in column 80 (the next character
// starts the next row).
int cursorRow();
int cursorColumn();
// Moves the cursor to a place inside the text window, unchecked.
void moveCursor(int row, int column);
int textColour();
// Paints one character cell in the current colour.
void paintCell(int row, int column, unsigned char code);
// Column 1 of the next row, scrolling the text window when the cursor is on its last row.
void newLine();
// The typing cursor that the next present shows.
void setCursorMark(const CursorMark& mark);
// Tells the backend of the text that changed since it was last told (Backend::textShown):
// called where the program has shown its picture to wait for a key.
void handOverText();
// Makes the screen fit to print on whatever state it is in: a visible colour.
void prepareReport();

// Waits for a key and returns all of it: one character, or two (0, scan code).
std::string waitWholeKey();
// Empties the keyboard buffer.
void resetKeyboard();
// Forgets any fatal error report under way.
void forgetFatalReport();
// Tells pollKey that the program did something since it last found no key: showed a
// picture, paused or queued a sound.
void noteActivity();

}  // namespace console
