// SDL's keys as the keys that the console's translation tells apart.

#include "console/window/keys.h"

namespace console {
namespace {

// The keypad's digit keys in the order of their SDL key codes, 1 to 9 and then 0.
constexpr Key kKeypadDigits[10] = {Key::Keypad1, Key::Keypad2, Key::Keypad3, Key::Keypad4,
                                   Key::Keypad5, Key::Keypad6, Key::Keypad7, Key::Keypad8,
                                   Key::Keypad9, Key::Keypad0};

// Which of the keys that the translation tells apart an SDL key is.
Key keyOf(SDL_Keycode code) {
    // SDL gives a letter key its lower-case ASCII code even with Shift held, so this one range
    // covers both cases. A letter outside a to z, as on a Cyrillic layout, falls through to Other.
    if (code >= SDLK_a && code <= SDLK_z) return Key::Letter;
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key::Function;
    // Zero follows nine in SDL's codes, so SDLK_KP_0 - SDLK_KP_1 is 9, the table's last entry. Num
    // Lock doesn't change these codes; pressOf reports it separately.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_0) return kKeypadDigits[code - SDLK_KP_1];
    switch (code) {
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_UP:
            return Key::Up;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_END:
            return Key::End;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_KP_PERIOD:
            return Key::KeypadPeriod;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_PRINTSCREEN:
            return Key::PrintScreen;
        // Digits, punctuation and F13 upwards end here, as do modifier keys pressed alone.
        default:
            return Key::Other;
    }
}

}  // namespace

KeyEvent pressOf(const SDL_Keysym& key) {
    KeyEvent press;
    press.key = keyOf(key.sym);
    if (press.key == Key::Letter) press.letter = static_cast<char>(key.sym);
    // F1 gives 1 and F12 gives 12.
    if (press.key == Key::Function) press.function = 1 + (key.sym - SDLK_F1);
    // The scancode tells where the key sits, whatever the layout: the A key of a French AZERTY
    // keyboard gives letter 'a' but placeOf 'q'. This doesn't depend on keyOf, so a key that is
    // Other can still have a place.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        press.placeOf = static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
    // The Shift, Ctrl and GUI masks cover both sides, so either key counts; only Alt is told apart
    // by side.
    press.shift = (key.mod & KMOD_SHIFT) != 0;
    press.ctrl = (key.mod & KMOD_CTRL) != 0;
    press.leftAlt = (key.mod & KMOD_LALT) != 0;
    press.rightAlt = (key.mod & KMOD_RALT) != 0;
    press.gui = (key.mod & KMOD_GUI) != 0;
    // Num Lock and Caps Lock are states switched on, not keys held down.
    press.numLock = (key.mod & KMOD_NUM) != 0;
    press.capsLock = (key.mod & KMOD_CAPS) != 0;
    return press;
}

}  // namespace console
