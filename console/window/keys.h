#pragma once
// Inside the window: an SDL key event in the terms of the console's key translation
// (console/keymap.h), which gives it its meaning for the game.

#include <SDL.h>

#include "console/keymap.h"

namespace console {

// The key, its letter, function key number and place, and the modifiers held.
KeyEvent pressOf(const SDL_Keysym& key);

}  // namespace console
