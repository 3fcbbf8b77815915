#pragma once
// Reading the headless console: the texts, colours and cursor on its screen, and the tones
// its speaker played.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "console/grid.h"
#include "console/png.h"

namespace support {

// How many of the tones the speaker has played since the console's start were at `hz`.
int tonesAt(int hz);

// Prints an X where the cursor stands and returns its (row, column); (0, 0) when no X shows.
std::pair<int, int> cursorPlace();

// Checks that `text` (code-page-437 bytes) stands at (row, column) with every non-blank
// character drawn in `colour`.
void expectText(int row, int column, const std::string& text, int colour, const std::string& what);
// True when columns first to last of the row show nothing.
bool blank(int row, int first = 1, int last = console::kColumns);
// Passes when no row shows anything; names the first that does.
::testing::AssertionResult screenIsBlank();
// True when the text stands somewhere on the screen.
bool onScreen(const std::string& text);

// The headless console's whole screen.
console::IndexedImage screenImage();

}  // namespace support
