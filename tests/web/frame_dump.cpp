// The headless console's picture for the window's and the browser's tests and the page's
// icons: runs the game on the keys given as the one argument (each byte one key, all typed
// from the start) until it waits for a key after the last, then writes the picture it shows,
// typing cursor and all: 640 x 480 palette indices, row after row, to the file named by the
// second argument.

#include <cstdio>

#include "console/console.h"
#include "console/headless.h"
#include "console/png.h"
#include "console/private/backend.h"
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
    console::Frame frame;
    for (int y = 0; y < console::kHeight; ++y) {
        for (int x = 0; x < console::kWidth; ++x)
            frame[y * console::kWidth + x] = headless::pixel(x, y);
    }
    const console::IndexedImage shown = console::imageShown(frame, headless::cursorShown());
    std::FILE* out = std::fopen(argv[2], "wb");
    const bool written = out != nullptr && std::fwrite(shown.pixels.data(), 1, shown.pixels.size(),
                                                       out) == shown.pixels.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
