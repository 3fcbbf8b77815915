// The window's keys as the game's keys: one key event and the text the system brings with it,
// against the PC keyboard's own codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keymap.h"
#include "console/keys.h"

namespace {

using console::HostAction;
using console::Key;
using console::KeyEvent;

// A letter key has two names: the letter the layout gives it and the letter at the same place on
// the PC keyboard. They differ on a layout such as the French one, where the key at Q's place
// types a; the test writes that key as letter('a', 'q').
KeyEvent letter(char name, char place) {
    KeyEvent event;
    event.key = Key::Letter;
    event.letter = name;
    event.placeOf = place;
    return event;
}
// For layouts on which the key's letter and its place agree.
KeyEvent letter(char name) {
    return letter(name, name);
}
KeyEvent key(Key which) {
    KeyEvent event;
    event.key = which;
    return event;
}
// The number is the one printed on the key, from 1 to 12 in the cases below, not a scan code.
KeyEvent function(int number) {
    KeyEvent event = key(Key::Function);
    event.function = number;
    return event;
}
// The with helpers take the event by value and return the changed copy, so they can be nested to
// hold several modifiers at once: withShift(withCtrl(letter('z'))) is Ctrl+Shift+Z. The order of
// nesting makes no difference, as each one sets a flag of its own.
KeyEvent withCtrl(KeyEvent event) {
    event.ctrl = true;
    return event;
}
KeyEvent withLeftAlt(KeyEvent event) {
    event.leftAlt = true;
    return event;
}
// The two Alt keys have separate flags because they mean different things: left Alt with a letter
// gives a scan code, while right Alt lets the layout's character through.
KeyEvent withRightAlt(KeyEvent event) {
    event.rightAlt = true;
    return event;
}
KeyEvent withShift(KeyEvent event) {
    event.shift = true;
    return event;
}
KeyEvent withCapsLock(KeyEvent event) {
    event.capsLock = true;
    return event;
}
KeyEvent withNumLock(KeyEvent event) {
    event.numLock = true;
    return event;
}
KeyEvent withGui(KeyEvent event) {
    event.gui = true;
    return event;
}

std::string scanned(int code) {
    return console::extendedKey(code);
}

// Each case joins the two things one key press can bring, the event and the system's text, and
// expects the game to get the key once. Ctrl+A arrives with the text a but must give only code 1;
// a plain a has no meaning as an event and must come from its text. Ctrl+Alt looks like two
// modifiers but counts as AltGr, so there the text wins. Keypad digits follow Num Lock: without it
// the event gives a cursor key, with it the text gives the digit.
TEST(KeyMap, TurnsKeyEventsAndTheirTextIntoTheGamesKeys) {
    struct Case {
        const char* name;
        KeyEvent event;
        std::string text;  // what the system types with the key, UTF-8
        std::vector<std::string> keys;
        HostAction action = HostAction::Nothing;
    };
    // A case that leaves out the action expects Nothing, so ordinary keys are also checked for not
    // setting off one of the window's own actions. The reverse holds too: cases with an action
    // expect no key, so Ctrl+U switches the sound and its control code does not reach the game.
    const std::vector<Case> cases = {
        {"a letter types itself", letter('a'), "a", {"a"}},
        {"Shift gives the capital", withShift(letter('a')), "A", {"A"}},
        {"so does Caps Lock", withCapsLock(letter('a')), "A", {"A"}},
        {"a digit", key(Key::Other), "7", {"7"}},
        {"Ctrl with a letter is its control code", withCtrl(letter('a')), "a", {"\x01"}},
        {"Ctrl and Shift with a letter", withShift(withCtrl(letter('z'))), "Z", {"\x1a"}},
        {"Ctrl with [", withCtrl(key(Key::LeftBracket)), "[", {"\x1b"}},
        {"Ctrl with \\", withCtrl(key(Key::Backslash)), "\\", {"\x1c"}},
        {"Ctrl with ]", withCtrl(key(Key::RightBracket)), "]", {"\x1d"}},
        {"Ctrl with a key that has no code", withCtrl(key(Key::Other)), "1", {}},
        {"Ctrl's letter is the layout's", withCtrl(letter('a', 'q')), "a", {"\x01"}},
        {"Alt with a letter is its scan code", withLeftAlt(letter('a')), "a", {scanned(30)}},
        {"Alt's letter is the key's place", withLeftAlt(letter('a', 'q')), "a", {scanned(16)}},
        {"Alt with a key off the letters", withLeftAlt(key(Key::Other)), "1", {}},
        {"AltGr types the layout's character", withRightAlt(letter('q')), "@", {"@"}},
        {"Ctrl and left Alt are AltGr too", withLeftAlt(withCtrl(letter('q'))), "@", {"@"}},
        {"the Windows key's combinations are the desktop's", withGui(letter('a')), "a", {}},
        {"Enter", key(Key::Enter), "", {"\r"}},
        {"the keypad's Enter", key(Key::KeypadEnter), "", {"\r"}},
        {"Escape", key(Key::Escape), "", {"\x1b"}},
        {"Backspace", key(Key::Backspace), "", {"\b"}},
        {"Tab", key(Key::Tab), "", {"\t"}},
        {"F1", function(1), "", {scanned(59)}},
        {"F10", function(10), "", {scanned(68)}},
        {"F11", function(11), "", {scanned(133)}},
        {"F12", function(12), "", {scanned(134)}},
        {"Home", key(Key::Home), "", {scanned(71)}},
        {"Up", key(Key::Up), "", {scanned(72)}},
        {"Page Up", key(Key::PageUp), "", {scanned(73)}},
        {"Left", key(Key::Left), "", {scanned(75)}},
        {"Right", key(Key::Right), "", {scanned(77)}},
        {"End", key(Key::End), "", {scanned(79)}},
        {"Down", key(Key::Down), "", {scanned(80)}},
        {"Page Down", key(Key::PageDown), "", {scanned(81)}},
        {"Insert", key(Key::Insert), "", {scanned(82)}},
        {"Delete", key(Key::Delete), "", {scanned(83)}},
        {"a cursor key with Ctrl", withCtrl(key(Key::Left)), "", {scanned(75)}},
        {"keypad 8 without Num Lock is Up", key(Key::Keypad8), "", {scanned(72)}},
        {"keypad 7 without Num Lock is Home", key(Key::Keypad7), "", {scanned(71)}},
        {"keypad 3 without Num Lock is Page Down", key(Key::Keypad3), "", {scanned(81)}},
        {"keypad 0 without Num Lock is Insert", key(Key::Keypad0), "", {scanned(82)}},
        {"keypad . without Num Lock is Delete", key(Key::KeypadPeriod), "", {scanned(83)}},
        {"keypad 5 without Num Lock is nothing", key(Key::Keypad5), "", {}},
        {"keypad 8 with Num Lock types 8", withNumLock(key(Key::Keypad8)), "8", {"8"}},
        {"keypad . with Num Lock types .", withNumLock(key(Key::KeypadPeriod)), ".", {"."}},
        {"a German layout's letter", key(Key::Other), "ö", {"\x94"}},
        {"a French layout's letter", key(Key::Other), "é", {"\x82"}},
        {"a Spanish layout's letter", key(Key::Other), "ñ", {"\xa4"}},
        {"a text of two characters", key(Key::Other), "ü£", {"\x81", "\x9c"}},
        {"a character that code page 437 lacks", key(Key::Other), "€", {}},
        {"one it lacks beside one it has", key(Key::Other), "€ß", {"\xe1"}},
        {"broken UTF-8", key(Key::Other), "\xff", {}},
        {"Alt+Enter is the window's",
         withLeftAlt(key(Key::Enter)),
         "",
         {},
         HostAction::ToggleFullscreen},
        {"so is Alt with the keypad's Enter",
         withLeftAlt(key(Key::KeypadEnter)),
         "",
         {},
         HostAction::ToggleFullscreen},
        {"PrintScreen saves the picture",
         key(Key::PrintScreen),
         "",
         {},
         HostAction::SaveScreenshot},
        {"Ctrl+U turns the sound off or on",
         withCtrl(letter('u')),
         "u",
         {},
         HostAction::ToggleSound},
        {"so does Ctrl+Shift+U",
         withShift(withCtrl(letter('u'))),
         "U",
         {},
         HostAction::ToggleSound},
        {"Alt+U is Alt with a letter", withLeftAlt(letter('u')), "u", {scanned(22)}},
    };
    for (const Case& c : cases) {
        const console::KeyMeaning meaning = console::meaningOf(c.event);
        std::vector<std::string> keys;
        if (!meaning.key.empty()) keys.push_back(meaning.key);
        // Without this test a key that has a meaning of its own would count twice. It also covers
        // presses that must give nothing at all, such as the Windows key with a letter, where the
        // system still sends text.
        if (!meaning.suppressesText) {
            // The text is UTF-8 but the keys are single bytes of code page 437, so ü£ becomes two
            // keys, \x81 and \x9c. A character the code page lacks is dropped without harming its
            // neighbours: €ß still gives \xe1.
            for (const char code : console::keysOfText(c.text)) keys.emplace_back(1, code);
        }
        // Comparing the full list, not just its first key, catches a key delivered twice as well
        // as one that is missing.
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(meaning.action, c.action) << c.name;
    }
}

}  // namespace
