// The text screen and the drawings: one frame of palette indices, the characters it shows,
// the cursor, the colour and the text window, and when the frame is shown.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/private/console_internal.h"
#include "console/private/font.h"

namespace console {
namespace {

constexpr int kZones[] = {15, 29, 43, 57, 71};
// While the program draws for long, the picture is shown this often.
constexpr double kFrameSeconds = 1.0 / 60;

Frame frame;
TextGrid text;
// The text as the backend was last told of it.
TextGrid textTold;
int colour = 15;
int row = 1;
int column = 1;
int windowTop = 1;
int windowBottom = kRows;
CursorMark cursorMark;
// What changed since the picture was last shown.
PixelArea changed = {0, 0, kWidth, kHeight};
// When the oldest change that the window does not show yet was drawn.
std::optional<double> unshownSince;
Backend* current = nullptr;

// Ends the program for an argument out of range, naming the call, e.g. "locate(31, 1)".
[[noreturn]] void illegalCall(const char* operation, std::initializer_list<int> arguments) {
    std::string call = std::string(operation) + "(";
    for (int argument : arguments) {
        call += (call.back() == '(' ? "" : ", ") + std::to_string(argument);
    }
    fatalError("Illegal function call", call + ")");
}

void requireColour(int value, const char* operation, std::initializer_list<int> arguments) {
    if (value < 0 || value > 15) illegalCall(operation, arguments);
}

// What a cell shows of each code: its character, a blank for a glyph without pixels.
const std::array<char32_t, 256> kShownCharacter = [] {
    std::array<char32_t, 256> shown{};
    for (int code = 0; code < 256; ++code) {
        const auto& rows = kFont[code].rows;
        const bool blank =
            std::all_of(rows.begin(), rows.end(), [](std::uint8_t bits) { return bits == 0; });
        shown[code] = blank ? U' ' : kFont[code].unicode;
    }
    return shown;
}();

void setText(int cellRow, int cellColumn, char32_t shown) {
    text[(cellRow - 1) * kColumns + cellColumn - 1] = shown;
}

// The cells that any pixel of the area lies in show no character.
void blankText(const PixelArea& area) {
    if (area.empty()) return;
    for (int cellRow = area.top / kCellHeight + 1; cellRow <= (area.bottom - 1) / kCellHeight + 1;
         ++cellRow) {
        for (int cellColumn = area.left / kCellWidth + 1;
             cellColumn <= (area.right - 1) / kCellWidth + 1; ++cellColumn)
            setText(cellRow, cellColumn, U' ');
    }
}

void setPixel(int x, int y, int value) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    frame[y * kWidth + x] = static_cast<std::uint8_t>(value);
    changed.add({x, y, x + 1, y + 1});
    setText(y / kCellHeight + 1, x / kCellWidth + 1, U' ');
}

// The pixels of text rows first..last.
PixelArea rowsArea(int first, int last) {
    return {0, (first - 1) * kCellHeight, kWidth, last * kCellHeight};
}

// The pixels of one character cell; none for a cursor mark that shows nothing (row 0).
PixelArea cellArea(int cellRow, int cellColumn) {
    if (cellRow < 1 || cellRow > kRows || cellColumn < 1 || cellColumn > kColumns) return {};
    const int left = (cellColumn - 1) * kCellWidth;
    const int top = (cellRow - 1) * kCellHeight;
    return {left, top, left + kCellWidth, top + kCellHeight};
}

// For each row of eight glyph bits (bit 7 the leftmost pixel), the eight pixel bytes in memory
// order with 0xFF where a bit is set.
const std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> spread{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int x = 0; x < kCellWidth; ++x) {
            const std::uint8_t byte = (bits >> (7 - x)) & 1 ? 0xFF : 0;
            std::memcpy(reinterpret_cast<unsigned char*>(&spread[bits]) + x, &byte, 1);
        }
    }
    return spread;
}();

std::uint8_t pixelAt(int x, int y) {
    return frame[y * kWidth + x];
}

// Paints rows first..last (text rows) in colour 0.
void clearRows(int first, int last) {
    // One memset: under the sanitizers a fill would check every byte on its own.
    std::memset(frame.data() + (first - 1) * kCellHeight * kWidth, 0,
                static_cast<std::size_t>(last - first + 1) * kCellHeight * kWidth);
    changed.add(rowsArea(first, last));
    std::fill(text.begin() + (first - 1) * kColumns, text.begin() + last * kColumns, U' ');
}

void scrollWindow() {
    const auto windowStart = frame.begin() + (windowTop - 1) * kCellHeight * kWidth;
    const auto windowEnd = frame.begin() + windowBottom * kCellHeight * kWidth;
    std::copy(windowStart + kCellHeight * kWidth, windowEnd, windowStart);
    changed.add(rowsArea(windowTop, windowBottom));
    std::copy(text.begin() + windowTop * kColumns, text.begin() + windowBottom * kColumns,
              text.begin() + (windowTop - 1) * kColumns);
    clearRows(windowBottom, windowBottom);
}

// Shows the frame now and then while the program draws, so long drawings stay visible: once
// a frame's time has passed since the first change that the window does not show yet. A
// drawing that starts after a rest is timed from its start, so a new screen goes up whole,
// not first half drawn.
void afterDrawing() {
    if (changed.empty()) return;
    const double now = backend().now();
    if (!unshownSince) unshownSince = now;
    if (now - *unshownSince < kFrameSeconds) return;
    refresh();
    backend().waitInput(now);
}

void drawBresenham(int x1, int y1, int x2, int y2, int value) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        setPixel(x1, y1, value);
        if (x1 == x2 && y1 == y2) return;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += stepY;
        }
    }
}

}  // namespace

void setBackend(Backend* backend) {
    current = backend;
}
Backend& backend() {
    return *current;
}

void refresh() {
    if (changed.empty()) return;
    backend().present(frame, cursorMark, changed);
    noteActivity();
    changed = {};
    unshownSince.reset();
}

void handOverText() {
    std::uint32_t changedRows = 0;
    for (int textRow = 0; textRow < kRows; ++textRow) {
        const auto start = text.begin() + textRow * kColumns;
        if (!std::equal(start, start + kColumns, textTold.begin() + textRow * kColumns))
            changedRows |= 1u << textRow;
    }
    if (changedRows == 0) return;
    textTold = text;
    backend().textShown(text, changedRows);
}

void resetConsole() {
    frame.fill(0);
    text.fill(U' ');
    textTold = text;
    colour = 15;
    row = column = windowTop = 1;
    windowBottom = kRows;
    cursorMark = {};
    changed = {0, 0, kWidth, kHeight};
    unshownSince.reset();
    resetKeyboard();
    forgetFatalReport();
}

int runProgram(Backend& backend, void (*program)()) {
    setBackend(&backend);
    resetConsole();
    resetSpeaker();
    try {
        program();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return kExitNormal;
}

const Frame& currentFrame() {
    return frame;
}
const TextGrid& textGrid() {
    return text;
}
int cursorRow() {
    return row;
}
int cursorColumn() {
    return column;
}
void moveCursor(int newRow, int newColumn) {
    row = newRow;
    column = newColumn;
}
int textColour() {
    return colour;
}

void paintCell(int cellRow, int cellColumn, unsigned char code) {
    const Glyph& glyph = kFont[code];
    const int left = (cellColumn - 1) * kCellWidth;
    const int top = (cellRow - 1) * kCellHeight;
    // Eight pixels at a time: the row's lit ones spread to whole bytes, then coloured.
    const std::uint64_t colourBytes = 0x0101010101010101ull * static_cast<std::uint8_t>(colour);
    for (int y = 0; y < kCellHeight; ++y) {
        const std::uint64_t pixels = kSpreadBits[glyph.rows[y]] & colourBytes;
        std::memcpy(frame.data() + (top + y) * kWidth + left, &pixels, sizeof pixels);
    }
    changed.add(cellArea(cellRow, cellColumn));
    setText(cellRow, cellColumn, colour == 0 ? U' ' : kShownCharacter[code]);
}

void newLine() {
    column = 1;
    if (row == windowBottom) {
        scrollWindow();
    } else {
        ++row;
    }
}

void setCursorMark(const CursorMark& mark) {
    if (mark.row == cursorMark.row && mark.column == cursorMark.column &&
        mark.colour == cursorMark.colour) {
        return;
    }
    changed.add(cellArea(cursorMark.row, cursorMark.column));
    changed.add(cellArea(mark.row, mark.column));
    cursorMark = mark;
}

void prepareReport() {
    setCursorMark({});
    if (colour == 0) colour = 7;
}

}  // namespace console

using namespace console;

void setScreenMode() {
    resetTextWindow();
    colour = 15;
    clearScreen(ClearArea::WholeScreen);
}

void clearScreen(ClearArea area) {
    if (area == ClearArea::WholeScreen) {
        clearRows(1, kRows);
    } else {
        clearRows(windowTop, windowBottom);
    }
    moveCursor(windowTop, 1);
    afterDrawing();
}

void setTextWindow(int top, int bottom) {
    if (top < 1 || bottom > kRows || top > bottom) {
        illegalCall("setTextWindow", {top, bottom});
    }
    windowTop = top;
    windowBottom = bottom;
    moveCursor(top, 1);
}

void resetTextWindow() {
    setTextWindow(1, kRows);
}

void locate(int newRow, int newColumn) {
    if (newRow < windowTop || newRow > windowBottom || newColumn < 1 || newColumn > kColumns) {
        illegalCall("locate", {newRow, newColumn});
    }
    moveCursor(newRow, newColumn);
}

void setColor(int newColour) {
    requireColour(newColour, "setColor", {newColour});
    colour = newColour;
}

void printText(const std::string& text, PrintEnd end) {
    if (column > 1 && column - 1 + static_cast<int>(text.size()) > kColumns) newLine();
    for (char code : text) {
        if (column > kColumns) newLine();
        paintCell(row, column, static_cast<unsigned char>(code));
        ++column;
    }
    if (end == PrintEnd::NewLine) {
        newLine();
    } else if (end == PrintEnd::NextZone) {
        const int* zone = std::find_if(std::begin(kZones), std::end(kZones),
                                       [](int zoneColumn) { return zoneColumn >= column; });
        if (zone == std::end(kZones)) {
            newLine();
        } else {
            column = *zone;
        }
    }
    afterDrawing();
}

void printNumber(int value, PrintEnd end) {
    const std::string digits = std::to_string(std::abs(static_cast<long>(value)));
    printText((value < 0 ? "-" : " ") + digits + " ", end);
}

void drawLine(int x1, int y1, int x2, int y2, int lineColour, LineKind kind) {
    requireColour(lineColour, "drawLine", {x1, y1, x2, y2, lineColour});
    if (kind == LineKind::Line) {
        drawBresenham(x1, y1, x2, y2, lineColour);
    } else if (kind == LineKind::Box) {
        drawBresenham(x1, y1, x2, y1, lineColour);
        drawBresenham(x1, y2, x2, y2, lineColour);
        drawBresenham(x1, y1, x1, y2, lineColour);
        drawBresenham(x2, y1, x2, y2, lineColour);
    } else {
        // Clipped to the screen, filled row by row.
        const PixelArea area = {std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
                                std::min(std::max(x1, x2), kWidth - 1) + 1,
                                std::min(std::max(y1, y2), kHeight - 1) + 1};
        if (!area.empty()) {
            for (int y = area.top; y < area.bottom; ++y) {
                std::memset(frame.data() + y * kWidth + area.left, lineColour,
                            static_cast<std::size_t>(area.right - area.left));
            }
            changed.add(area);
            blankText(area);
        }
    }
    afterDrawing();
}

void drawCircle(int centreX, int centreY, int radius, int circleColour) {
    requireColour(circleColour, "drawCircle", {centreX, centreY, radius, circleColour});
    if (radius < 0) illegalCall("drawCircle", {centreX, centreY, radius, circleColour});
    // Midpoint circle: one octant computed, the other seven mirrored.
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        for (const auto& [dx, dy] : {std::pair{x, y}, std::pair{y, x}}) {
            setPixel(centreX + dx, centreY + dy, circleColour);
            setPixel(centreX - dx, centreY + dy, circleColour);
            setPixel(centreX + dx, centreY - dy, circleColour);
            setPixel(centreX - dx, centreY - dy, circleColour);
        }
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    afterDrawing();
}

void floodFill(int startX, int startY, int fill, int border) {
    requireColour(fill, "floodFill", {startX, startY, fill, border});
    requireColour(border, "floodFill", {startX, startY, fill, border});
    if (startX < 0 || startX >= kWidth || startY < 0 || startY >= kHeight) return;
    // Scanlines: each seed fills its run left and right, then seeds the runs above and below.
    std::vector<bool> done(kWidth * kHeight, false);
    auto open = [&](int x, int y) { return !done[y * kWidth + x] && pixelAt(x, y) != border; };
    std::vector<std::pair<int, int>> seeds = {{startX, startY}};
    while (!seeds.empty()) {
        const auto [seedX, y] = seeds.back();
        seeds.pop_back();
        if (!open(seedX, y)) continue;
        int left = seedX;
        while (left > 0 && open(left - 1, y)) --left;
        int right = seedX;
        while (right < kWidth - 1 && open(right + 1, y)) ++right;
        for (int x = left; x <= right; ++x) {
            done[y * kWidth + x] = true;
            setPixel(x, y, fill);
        }
        for (int nextY : {y - 1, y + 1}) {
            if (nextY < 0 || nextY >= kHeight) continue;
            for (int x = left; x <= right; ++x) {
                if (open(x, nextY) && (x == left || !open(x - 1, nextY)))
                    seeds.push_back({x, nextY});
            }
        }
    }
    afterDrawing();
}
