#pragma once
// What a key pressed at the window means: the game's key it gives, or something the window
// does itself. The window turns SDL's key events into a KeyEvent and its text events into
// UTF-8; nothing here knows SDL, so the translation is tested on its own.

#include <string>

namespace console {

// The keys the translation tells apart; every other key is Other.
enum class Key {
    Other,
    Letter,  // a key whose character in the layout is a letter: KeyEvent::letter
    Enter,
    KeypadEnter,
    Escape,
    Backspace,
    Tab,
    Function,  // F1 to F12: KeyEvent::function
    Home,
    Up,
    PageUp,
    Left,
    Right,
    End,
    Down,
    PageDown,
    Insert,
    Delete,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    LeftBracket,
    Backslash,
    RightBracket,
    PrintScreen,
};

struct KeyEvent {
    Key key = Key::Other;
    char letter = 0;   // with Key::Letter: 'a' to 'z' as the layout names the key
    int function = 0;  // with Key::Function: 1 to 12
    char placeOf = 0;  // 'a' to 'z' when the key sits where a US keyboard has that letter
    bool shift = false;
    bool ctrl = false;  // either Ctrl
    bool leftAlt = false;
    bool rightAlt = false;  // AltGr on many layouts
    bool gui = false;       // the Windows or Super key
    bool numLock = false;
    bool capsLock = false;
};

// What the window does itself, never passing it to the game.
enum class HostAction { Nothing, ToggleFullscreen, SaveScreenshot, ToggleSound };

struct KeyMeaning {
    std::string key;  // the game's key (one character, or 0 and a scan code); "" for none
    HostAction action = HostAction::Nothing;
    // The text that the system brings with this key is no key of the game.
    bool suppressesText = false;
};

KeyMeaning meaningOf(const KeyEvent& press);

// The game's keys that a text the system typed gives, one character each: its characters
// that code page 437 has, as their codes; the others are dropped.
std::string keysOfText(const std::string& utf8);

}  // namespace console
