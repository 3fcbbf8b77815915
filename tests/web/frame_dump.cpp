// The headless console's picture for the window's and the browser's tests and the page's
// icons: runs the game on the keys given as the first argument (each byte one key, all typed
// from the start, or with --in-turn each some seconds after the one before, as a player types
// who waits for every screen) until it waits for a key after the last, then writes the
// picture it shows, typing cursor and all: 640 x 480 palette indices, row after row, to the
// file named by the second argument, and, given a third, the characters it shows to that
// file: its 30 rows in UTF-8, a line each (console::textGrid).
//
//   frame_dump [--in-turn] KEYS OUTPUT [TEXT]

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "console/png.h"
#include "console/private/backend.h"
#include "shell/shell.h"

namespace {

bool writeFile(const char* name, const std::uint8_t* bytes, std::size_t size) {
    std::FILE* out = std::fopen(name, "wb");
    const bool written = out != nullptr && std::fwrite(bytes, 1, size, out) == size;
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::perror(name);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool inTurn = argc > 1 && std::string(argv[1]) == "--in-turn";
    if (inTurn) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: frame_dump [--in-turn] KEYS OUTPUT [TEXT]\n");
        return 2;
    }
    headless::start();
    const std::string keys = argv[1];
    for (std::size_t at = 0; at < keys.size(); ++at) {
        // Longer than any screen takes to answer a key, the play-again box's tune included.
        headless::typeAt(inTurn ? 5.0 * static_cast<double>(at + 1) : 0, keys.substr(at, 1));
    }
    if (headless::run(mainProgram) != kExitScriptEnded) {
        std::fprintf(stderr, "frame_dump: the game ended before the keys ran out\n");
        return 1;
    }
    console::Frame frame;
    for (int y = 0; y < console::kHeight; ++y) {
        for (int x = 0; x < console::kWidth; ++x)
            frame[y * console::kWidth + x] = headless::pixel(x, y);
    }
    const console::IndexedImage shown = console::imageShown(frame, headless::cursorShown());
    std::string text;
    for (int row = 1; row <= console::kRows; ++row) text += headless::textRow(row) + "\n";
    const bool written =
        writeFile(argv[2], shown.pixels.data(), shown.pixels.size()) &&
        (argc == 3 ||
         writeFile(argv[3], reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return written ? 0 : 1;
}
