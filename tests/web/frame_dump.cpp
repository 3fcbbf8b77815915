// The headless console's picture for the browser tests and the page's icons: runs the game on
// the keys given as the one argument (each byte one key, all typed from the start) until it
// waits for a key after the last, then writes the picture it shows, typing cursor and all:
// 640 x 480 palette indices, row after row, to the file named by the second argument.

#include <cstdio>
#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_dump KEYS OUTPUT\n");
        return 2;
    }
    headless::start();
    headless::type(argv[1]);
    if (headless::run(mainProgram) != kExitScriptEnded) {
        std::fprintf(stderr, "frame_dump: the game ended before the keys ran out\n");
        return 1;
    }
    std::string frame;
    for (int y = 0; y < console::kHeight; ++y) {
        for (int x = 0; x < console::kWidth; ++x) frame += static_cast<char>(headless::pixel(x, y));
    }
    const console::CursorMark cursor = headless::cursorShown();
    const console::PixelArea bar = console::cursorBar(cursor);
    for (int y = bar.top; y < bar.bottom; ++y) {
        for (int x = bar.left; x < bar.right; ++x)
            frame[y * console::kWidth + x] = static_cast<char>(cursor.colour & 15);
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    const bool written =
        out != nullptr && std::fwrite(frame.data(), 1, frame.size(), out) == frame.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
