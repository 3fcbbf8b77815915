// The window's keys as the game's keys, and the keys the window keeps for itself.

#include "console/keymap.h"

#include <cstddef>

#include "console/keys.h"
#include "console/private/backend.h"
#include "console/utf8.h"

namespace console {
namespace {

// The scan code of a function, cursor or editing key; 0 for any other key. The keypad's
// keys are cursor keys while Num Lock is off.
int scanCodeOf(const KeyEvent& press) {
    switch (press.key) {
        case Key::Function:
            if (press.function >= 1 && press.function <= 10) return scan::kF1 + press.function - 1;
            if (press.function == 11) return scan::kF11;
            return press.function == 12 ? scan::kF12 : 0;
        case Key::Home:
            return scan::kHome;
        case Key::Up:
            return scan::kUp;
        case Key::PageUp:
            return scan::kPageUp;
        case Key::Left:
            return scan::kLeft;
        case Key::Right:
            return scan::kRight;
        case Key::End:
            return scan::kEnd;
        case Key::Down:
            return scan::kDown;
        case Key::PageDown:
            return scan::kPageDown;
        case Key::Insert:
            return scan::kInsert;
        case Key::Delete:
            return scan::kDelete;
        default:
            break;
    }
    if (press.numLock) return 0;
    switch (press.key) {
        case Key::Keypad7:
            return scan::kHome;
        case Key::Keypad8:
            return scan::kUp;
        case Key::Keypad9:
            return scan::kPageUp;
        case Key::Keypad4:
            return scan::kLeft;
        case Key::Keypad6:
            return scan::kRight;
        case Key::Keypad1:
            return scan::kEnd;
        case Key::Keypad2:
            return scan::kDown;
        case Key::Keypad3:
            return scan::kPageDown;
        case Key::Keypad0:
            return scan::kInsert;
        case Key::KeypadPeriod:
            return scan::kDelete;
        default:
            return 0;
    }
}

// The control code of Ctrl with a key: letters 1 to 26, [ \ ] 27 to 29; 0 for others.
int controlCodeOf(const KeyEvent& press) {
    switch (press.key) {
        case Key::Letter:
            return press.letter >= 'a' && press.letter <= 'z' ? 1 + press.letter - 'a' : 0;
        case Key::LeftBracket:
            return 27;
        case Key::Backslash:
            return 28;
        case Key::RightBracket:
            return 29;
        default:
            return 0;
    }
}

}  // namespace

KeyMeaning meaningOf(const KeyEvent& press) {
    KeyMeaning meaning;
    // Left Alt is Alt; right Alt is left to the layout, which may use it as AltGr. The text
    // that a combination with Ctrl or Alt brings is no key of the game; Ctrl and Alt together
    // are AltGr on some systems, which types text. The Windows key's combinations belong to
    // the desktop.
    const bool alt = press.leftAlt;
    meaning.suppressesText = press.gui || (press.ctrl != alt);
    if (press.gui) return meaning;
    const bool enter = press.key == Key::Enter || press.key == Key::KeypadEnter;
    if (alt && enter) {
        meaning.action = HostAction::ToggleFullscreen;
        return meaning;
    }
    if (press.key == Key::PrintScreen) {
        meaning.action = HostAction::SaveScreenshot;
        return meaning;
    }
    if (alt) {
        if (!press.ctrl && press.placeOf >= 'a' && press.placeOf <= 'z')
            meaning.key = extendedKey(scan::kLetters[press.placeOf - 'a']);
        return meaning;
    }
    if (enter) {
        meaning.key = std::string(1, '\r');
        return meaning;
    }
    switch (press.key) {
        case Key::Escape:
            meaning.key = std::string(1, '\x1b');
            return meaning;
        case Key::Backspace:
            meaning.key = std::string(1, '\b');
            return meaning;
        case Key::Tab:
            meaning.key = std::string(1, '\t');
            return meaning;
        default:
            break;
    }
    if (const int scanCode = scanCodeOf(press)) {
        meaning.key = extendedKey(scanCode);
    } else if (press.ctrl && press.key == Key::Letter && press.letter == 'u') {
        meaning.action = HostAction::ToggleSound;
    } else if (press.ctrl) {
        if (const int code = controlCodeOf(press))
            meaning.key = std::string(1, static_cast<char>(code));
    }
    return meaning;
}

std::string keysOfText(const std::string& utf8) {
    std::string keys;
    for (std::size_t at = 0; at < utf8.size();) {
        const long point = nextCodePoint(utf8, at);
        const int code = point < 0 ? -1 : cp437FromUnicode(static_cast<char32_t>(point));
        if (code > 0 && code < 256) keys += static_cast<char>(code);
    }
    return keys;
}

}  // namespace console
