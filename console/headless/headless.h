#pragma once
// The headless console of the tests: keys come from a script, the clock is virtual (pauses
// and sound take no wall time) and the screen buffer can be read. When the program wants a
// key and the script has run out, the run ends with kExitScriptEnded, so no test hangs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/picture.h"

namespace headless {

// The status of a run that passed the clock limit (limitClock): a program that went on
// pausing or playing without end.
inline constexpr int kExitClockLimit = 4;

// A fresh console (as a new program finds it), an empty script and the clock at 0.
void start();
// Queues keys that are waiting from the start: each byte of `chars` is one key.
void type(const std::string& chars);
// Queues one key of one or two characters, e.g. std::string("\0H", 2) for cursor up.
void typeKey(const std::string& key);
// Queues one key that arrives when the virtual clock reaches `seconds`.
void typeAt(double seconds, const std::string& key);
// Runs `program` on the headless console and returns its exit status, as runInWindow does.
int run(const std::function<void()>& program);
// Ends the run with kExitClockLimit once the virtual clock would pass `seconds`; start()
// lifts the limit.
void limitClock(double seconds);
// Makes every wait that no scripted key ends take its time for real, as in a window, for a
// test of a run beside other programs (which the virtual clock does not hold up); start()
// makes the clock virtual again.
void passInRealTime();
// Calls `watcher` after every present, to look at each picture as it is shown; start()
// removes it.
void watchPresents(std::function<void()> watcher);

double clockSeconds();
// Keys of the script not yet taken by the program.
int keysLeft();
// The palette index of one pixel.
std::uint8_t pixel(int x, int y);
// The character shown in a cell, recognised from its pixels against the font (a cell of
// colour 0 only reads as a blank; pixels that are no glyph of one colour read as 0), and the
// colour its glyph is drawn in (0 for a blank).
unsigned char cellChar(int row, int column);
int cellColor(int row, int column);
// The 80 characters of one row, as cellChar reads them.
std::string rowText(int row);
// The characters shown on one row as the console keeps them for the backends
// (console::textGrid), in UTF-8.
std::string textRow(int row);
// The rows handed to the backend at each wait for a key that followed a change of text
// (Backend::textShown): bit r - 1 set for each changed row r.
std::vector<std::uint32_t> textHandOffs();
// How many frames the console has presented.
int framesShown();
// How many times the program has waited for input, however briefly.
int waitsMade();
// The typing cursor that the last present showed over the picture (row 0 for none).
console::CursorMark cursorShown();

// One entry the speaker played: a tone, or a silence (frequencyHz 0).
struct Sound {
    int frequencyHz;
    double startSeconds;
    double seconds;
};
// Every entry the speaker has queued since start(), in order.
std::vector<Sound> sounds();

}  // namespace headless
