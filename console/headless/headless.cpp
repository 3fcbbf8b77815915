// The headless console of the tests: scripted keys, a virtual clock, a readable screen.

#include "console/headless/headless.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/private/console_internal.h"
#include "console/private/font.h"
#include "console/utf8.h"

namespace headless {
namespace {

// Plays screen, clock, keyboard and speaker for the console from one shared backend object,
// recording what it is given. A test calls start() first, which clears that object and makes it
// the console's backend, then queues keys and calls run(). Whenever the program waits, waitInput
// moves the clock and hands over at most one key from the script, which is kept sorted by time.
// The cell readers look at the current frame, so they also see drawing that has not been presented
// yet.
struct ScriptedKey {
    double seconds;
    std::string key;
};

class HeadlessBackend : public console::Backend {
  public:
    void present(const console::Frame&, const console::CursorMark& cursor,
                 const console::PixelArea&) override {
        ++presents;
        shownCursor = cursor;
        // Runs last, so the watcher already finds this present counted and its cursor stored.
        if (watcher) watcher();
    }
    double now() override { return clock; }
    // Delivers one key whose time has come, moving the clock to it if need be; otherwise
    // moves the clock to the deadline.
    void waitInput(double deadline) override {
        ++waits;
        // The larger of deadline and clock lets an overdue key through even when the deadline has
        // passed. With the clock at 0 and a deadline of 0.05, a key due at 0.03 arrives at 0.03
        // and ends the nap early.
        if (!script.empty() && script.front().seconds <= std::max(deadline, clock)) {
            // Moved before the key is taken: if the clock limit ends the run here, the key stays
            // in the script.
            moveClock(script.front().seconds);
            console::pushKey(script.front().key);
            script.pop_front();
        } else if (deadline != std::numeric_limits<double>::infinity()) {
            if (realTime && deadline > clock) {
                std::this_thread::sleep_for(std::chrono::duration<double>(deadline - clock));
            }
            moveClock(deadline);
        }
    }
    bool inputExhausted() override { return script.empty(); }
    void soundQueued(int frequencyHz, double startSeconds, double seconds) override {
        sounds.push_back({frequencyHz, startSeconds, seconds});
    }
    void textShown(const console::TextGrid&, std::uint32_t changedRows) override {
        textHandOffs.push_back(changedRows);
    }

    std::deque<ScriptedKey> script;
    std::vector<Sound> sounds;
    std::vector<std::uint32_t> textHandOffs;
    double clock = 0;
    double clockLimit = std::numeric_limits<double>::infinity();
    bool realTime = false;
    int presents = 0;
    int waits = 0;
    console::CursorMark shownCursor;
    std::function<void()> watcher;

  private:
    void moveClock(double seconds) {
        // Thrown before the clock changes, so it never passes the limit; reaching it exactly is
        // allowed.
        if (seconds > clockLimit) throw ProgramEnd{kExitClockLimit};
        // A key queued for an earlier time does not turn the clock back.
        clock = std::max(clock, seconds);
    }
};

HeadlessBackend theBackend;

// The one colour of the cell's lit pixels (0 when none) and their bitmap.
using Bitmap = std::array<std::uint8_t, console::kCellHeight>;
struct CellPicture {
    int colour = 0;
    bool oneColour = true;
    Bitmap rows{};
};

CellPicture cellPicture(int row, int column) {
    CellPicture picture;
    const console::Frame& frame = console::currentFrame();
    const int left = (column - 1) * console::kCellWidth;
    const int top = (row - 1) * console::kCellHeight;
    for (int y = 0; y < console::kCellHeight; ++y) {
        for (int x = 0; x < console::kCellWidth; ++x) {
            const int value = frame[(top + y) * console::kWidth + left + x];
            if (value == 0) continue;
            // Once two colours have met, the flag stays false and colour holds the last lit
            // pixel's.
            if (picture.colour != 0 && picture.colour != value) picture.oneColour = false;
            picture.colour = value;
            // The leftmost pixel is the highest bit: x = 0 sets 0x80, x = 7 sets 0x01.
            picture.rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    }
    return picture;
}

// The lowest code of each glyph of the font, so that a screen is read fast enough to be
// looked at on every present.
const std::map<Bitmap, unsigned char>& codesByGlyph() {
    static const std::map<Bitmap, unsigned char> codes = [] {
        std::map<Bitmap, unsigned char> byGlyph;
        // Starts at 1 because cellChar returns 0 for an unrecognised cell; emplace keeps the
        // first, lowest code of equal glyphs.
        for (int code = 1; code < 256; ++code) {
            byGlyph.emplace(console::kFont[code].rows, static_cast<unsigned char>(code));
        }
        return byGlyph;
    }();
    return codes;
}

}  // namespace

void start() {
    console::resetConsole();
    console::resetSpeaker();
    theBackend.script.clear();
    theBackend.clock = 0;
    theBackend.presents = 0;
    theBackend.waits = 0;
    theBackend.sounds.clear();
    theBackend.textHandOffs.clear();
    theBackend.shownCursor = {};
    theBackend.clockLimit = std::numeric_limits<double>::infinity();
    theBackend.realTime = false;
    theBackend.watcher = nullptr;
    console::setBackend(&theBackend);
}

void type(const std::string& chars) {
    for (char c : chars) typeAt(0, std::string(1, c));
}

void typeKey(const std::string& key) {
    typeAt(0, key);
}

void typeAt(double seconds, const std::string& key) {
    auto place = theBackend.script.end();
    while (place != theBackend.script.begin() && std::prev(place)->seconds > seconds) --place;
    theBackend.script.insert(place, {seconds, key});
}

int run(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnd& end) {
        // Only ProgramEnd becomes a status; other exceptions reach the caller.
        return end.status;
    }
    return kExitNormal;
}

void limitClock(double seconds) {
    theBackend.clockLimit = seconds;
}

void passInRealTime() {
    theBackend.realTime = true;
}

void watchPresents(std::function<void()> watcher) {
    theBackend.watcher = std::move(watcher);
}

double clockSeconds() {
    return theBackend.clock;
}
int keysLeft() {
    // A key already moved to the keyboard buffer is no longer counted.
    return static_cast<int>(theBackend.script.size());
}

std::uint8_t pixel(int x, int y) {
    // Needs x from 0 to 639 and y from 0 to 479.
    return console::currentFrame()[y * console::kWidth + x];
}

unsigned char cellChar(int row, int column) {
    const CellPicture picture = cellPicture(row, column);
    if (picture.colour == 0) return ' ';
    if (!picture.oneColour) return 0;
    const auto& codes = codesByGlyph();
    const auto found = codes.find(picture.rows);
    return found == codes.end() ? 0 : found->second;
}

int cellColor(int row, int column) {
    return cellPicture(row, column).colour;
}

std::string rowText(int row) {
    std::string text;
    // Unrecognised cells add a zero byte, so the length is still 80.
    for (int column = 1; column <= console::kColumns; ++column)
        text += static_cast<char>(cellChar(row, column));
    return text;
}

std::string textRow(int row) {
    std::string utf8;
    for (int column = 1; column <= console::kColumns; ++column)
        utf8 += console::utf8Of(console::textGrid()[(row - 1) * console::kColumns + column - 1]);
    return utf8;
}

std::vector<std::uint32_t> textHandOffs() {
    return theBackend.textHandOffs;
}

int framesShown() {
    return theBackend.presents;
}

int waitsMade() {
    // Zero-length waits count too: a poll that finds nothing makes two, one to collect keys and
    // one to nap.
    return theBackend.waits;
}

std::vector<Sound> sounds() {
    return theBackend.sounds;
}

console::CursorMark cursorShown() {
    return theBackend.shownCursor;
}

}  // namespace headless
