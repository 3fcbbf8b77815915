#pragma once
// The picture that the page shows until the player's first gesture lets its sound start. The
// page draws it from a copy (web/start-picture.png) as soon as it can, before the program has
// loaded; the program draws the same picture.

#include <string>

namespace console {

// Draws the start picture of the game called `title` on a cleared screen.
void drawStartPicture(const std::string& title);

}  // namespace console
