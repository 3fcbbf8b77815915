#pragma once
// The console the game draws on and reads keys from: a 640 x 480 picture of 16 palette
// colours under an 80 x 30 grid of 8 x 16 text cells, a keyboard buffer and a counting-loop
// pause. Text positions are (row, column) from 1; pixel positions (x, y) from the top-left.
// Every operation works on one buffer of palette indices; a backend only shows it.

#include <string>

enum class ClearArea { WholeScreen, TextWindow };
enum class PrintEnd { NewLine, Stay, NextZone };
enum class LineKind { Line, Box, FilledBox };

// Exit statuses of the program.
inline constexpr int kExitNormal = 0;        // the player left through the exit screen
inline constexpr int kExitFatal = 1;         // the fatal error report ended the program
inline constexpr int kExitWindowClosed = 2;  // the window closed, or SIGTERM, SIGINT, SIGHUP
inline constexpr int kExitScriptEnded = 3;   // headless only: the key script ran out

// Thrown to end the program from wherever it stands; the runner returns the status.
struct ProgramEnd {
    int status;
};

// The code-page-437 bytes of a UTF-8 text, so that screens can be written as they look:
// cp437("▒▒█") is "\xB1\xB1\xDB". A character that code page 437 lacks ends the program with
// "Illegal function call".
std::string cp437(const std::string& utf8);
// The UTF-8 text of code-page-437 bytes: codes below 128 as themselves, control codes
// included (so that line ends stay line ends), codes 128 to 255 as the characters they show.
std::string utf8FromCp437(const std::string& bytes);

// 640 x 480 in 16 colours, the grid of 80 x 30 cells, cleared; colour 15, window 1 to 30.
void setScreenMode();
// Text and pixels of the area to colour 0; the cursor to column 1 of the window's top row.
void clearScreen(ClearArea area);
// Output scrolls within rows top..bottom; the cursor goes to (top, 1).
void setTextWindow(int top, int bottom);
void resetTextWindow();
// Row inside the text window, column 1 to 80; otherwise "Illegal function call".
void locate(int row, int column);
// 0 to 15: the text colour and the default drawing colour.
void setColor(int colour);
// Prints code-page-437 bytes at the cursor in the current colour. A text that does not fit
// the rest of its row (cursor not in column 1) starts at column 1 of the next row; a new
// line below the window's last row scrolls the window up.
void printText(const std::string& text, PrintEnd end);
// A blank (or "-"), the digits and one trailing blank, then as printText.
void printNumber(int value, PrintEnd end);

// Waits for a key and returns its one character, no echo; a function or cursor key gives
// character 0 alone.
std::string waitKey();
// "" or the waiting key, taken: one character, or two (0, scan code) for a function or
// cursor key. Finding none, it naps up to 0.05 s (a key ends the nap at once), so that a
// polling loop never spins. A poll that finds no key right after another one that found
// none, with nothing taken, shown, paused or queued between them, waits for the next key:
// only a key can end such a loop.
std::string pollKey();
// Throws away the keys typed so far, without showing the picture or waiting, so that what is
// drawn next is answered only by keys typed once it can be seen. (Polling until no key comes
// would also throw away a key typed during the last poll's nap.)
void discardTypedKeys();
// Prints the prompt, echoes and edits the typed line until Enter, then goes to the next row
// (NewLine) or stays (Stay). Returns the one item of the line: leading blanks skipped, a
// quoted text, or up to the first comma, trailing blanks removed. A line with more than one
// item is answered by "Redo from start" and asked again. At most maxLength characters
// (never more than 255) can be typed.
std::string inputLine(const std::string& prompt, PrintEnd end, int maxLength = 255);

// The player's keys, where the console shows keys of its own to tap (the page's on-screen
// keys); elsewhere these change nothing. `listed`: all the characters that the word lists
// hold, in any order, so that each code-page-437 character beyond ASCII among them has a
// key. `picked`: the keys taken so far in the game, shown as picked; "" outside a game.
void offerKeys(const std::string& listed);
void showPickedKeys(const std::string& picked);

// kind Line, Box (outline) or FilledBox; both ends and all edges included.
void drawLine(int x1, int y1, int x2, int y2, int colour, LineKind kind);
// A closed outline of a whole circle, the same radius across and down.
void drawCircle(int x, int y, int radius, int colour);
// Colours the connected area around (x, y) up to pixels of the border colour.
void floodFill(int x, int y, int fill, int border);

// The program's empty counting loops: `counts` counts of pause, in real time on the
// console's clock (virtual in tests). The picture is shown during the pause.
void pauseCounts(long counts);
// A pause of `seconds` on the console's clock, as pauseCounts makes.
void pauseSeconds(double seconds);

// Ends the program through the fatal error report: the message and where it happened on
// the screen and on standard error, "Hit any key to return to system", one key, then
// ProgramEnd{kExitFatal}.
[[noreturn]] void fatalError(const std::string& message, const std::string& where);
