#pragma once
// Inside the console: the seam between the console's rules and whatever shows the picture,
// reads the keyboard and keeps time (the SDL window, the browser's page, or the headless
// console of the tests).

#include <string>

#include "console/picture.h"

namespace console {

// The characters shown, row after row, kColumns to a row: each cell's code-page-437
// character as Unicode, a blank (U+0020) where none shows - nothing printed, a blank glyph,
// a text in colour 0, or a drawing over any of the cell's pixels. Plain data that the
// backends read, so that the page can give the screen's text to a screen reader.
using TextGrid = std::array<char32_t, kColumns * kRows>;

// A rectangle of the frame's pixels: columns left to right - 1, rows top to bottom - 1.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    // Grows to take in `other` as well.
    void add(const PixelArea& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        left = left < other.left ? left : other.left;
        top = top < other.top ? top : other.top;
        right = right > other.right ? right : other.right;
        bottom = bottom > other.bottom ? bottom : other.bottom;
    }
};

// What audioRate() gives while the sound device is still being opened.
inline constexpr int kAudioOpening = -1;

// The typing cursor's bar over the two bottom pixel rows of its cell; none without one.
inline PixelArea cursorBar(const CursorMark& cursor) {
    if (cursor.row < 1 || cursor.row > kRows || cursor.column < 1 || cursor.column > kColumns)
        return {};
    return {(cursor.column - 1) * kCellWidth, cursor.row * kCellHeight - 2,
            cursor.column * kCellWidth, cursor.row * kCellHeight};
}

class Backend {
  public:
    virtual ~Backend() = default;
    // Shows the frame, with the typing cursor drawn over it (not into it). Only `changed`
    // (the pixels and cursor cells that changed since the last present) differs from what the
    // last present showed; it is the whole frame at the first present of a program.
    virtual void present(const Frame& frame, const CursorMark& cursor,
                         const PixelArea& changed) = 0;
    // Seconds on the clock that pauses and sound are timed by.
    virtual double now() = 0;
    // Moves what has been typed into the keyboard buffer (console::pushKey). Returns as soon
    // as at least one key arrived or the clock reached `deadline`; a deadline at or before
    // now() only collects what is pending. Sleeps meanwhile: never spins.
    virtual void waitInput(double deadline) = 0;
    // True when no key will ever come again (the headless script ran out): a wait for a key
    // then ends the program instead of waiting for ever.
    virtual bool inputExhausted() { return false; }
    // Samples a second of the open sound device, 0 when sound is silent, or kAudioOpening
    // while the device is still being opened beside the program. With a device the speaker's
    // queue advances on the samples the device has played.
    virtual int audioRate() { return 0; }
    // Told of every entry the speaker queues: a tone of frequencyHz, or a silence (0), from
    // startSeconds on the speaker's clock for `seconds`. The tests' console keeps them; the
    // window and the page wake their resting sound device.
    virtual void soundQueued(int /*frequencyHz*/, double /*startSeconds*/, double /*seconds*/) {}
    // Told when the program has shown its picture to wait for a key and the text differs from
    // what it was last told: `changedRows` has bit r - 1 set for each row r that differs. An
    // animation between two waits (the falling title, the exit screen's runner) comes as what
    // it leaves on the screen. The page reads the rows out.
    virtual void textShown(const TextGrid& /*grid*/, std::uint32_t /*changedRows*/) {}
    // Told, each time a list is read or grows (offerKeys), of the characters beyond ASCII
    // that the word lists hold: distinct code-page-437 codes, in order. The page gives each
    // a key.
    virtual void keysOffered(const std::string& /*codes*/) {}
    // Told, each time they change (showPickedKeys), of the keys picked in the game:
    // code-page-437 codes. The page marks those keys.
    virtual void keysPicked(const std::string& /*codes*/) {}
};

// The storage of console/storage.h, where a backend has one (the browser's); without it
// the files themselves last, and the storage's operations do nothing.
class Storage {
  public:
    virtual ~Storage() = default;
    virtual int load(const std::string& name) = 0;
    virtual int lock(const std::string& name) = 0;
    virtual void unlock(const std::string& name) = 0;
    virtual int store(const std::string& name) = 0;
};
void setStorage(Storage* storage);

// The backend in force; the console's operations all go through it.
void setBackend(Backend* backend);
Backend& backend();

// The keyboard buffer, filled by the backends: one key of one character, or two (0, scan
// code) for a function or cursor key.
void pushKey(const std::string& key);

// The characters shown, as they stand.
const TextGrid& textGrid();

// The code-page-437 code of a Unicode character, or -1 when code page 437 lacks it.
int cp437FromUnicode(char32_t unicode);

// Shows the picture if it changed: called by every wait.
void refresh();
// Resets all console state to that of a new program: used by the runners.
void resetConsole();
// Empties the speaker's queue and restores the music state of a new program.
void resetSpeaker();
// Runs `program` on `backend` from the console and speaker of a new program and returns its
// exit status: that of the ProgramEnd that ended it, or kExitNormal when it returned.
int runProgram(Backend& backend, void (*program)());

}  // namespace console
