// The headless console's picture for the window's and the browser's tests and the page's
// icons: runs the game on the keys given as the first argument (each byte one key, all typed
// from the start) until it waits for a key after the last, then writes the picture it shows,
// typing cursor and all: 640 x 480 palette indices, row after row, to the file named by the
// second argument. A character of U+0080 to U+00FF in the keys (UTF-8) is the key of that
// code-page-437 byte. The keys of each further argument come later, once the game has long
// settled (1000 s apart on the console's clock), as a player's keys come after the picture
// that asks for them. With --text FILE it also writes the characters the screen shows
// (console::textGrid) to FILE: its 30 rows in UTF-8, a line each.
//
//   frame_dump [--text FILE] KEYS OUTPUT [LATER_KEYS...]

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/png.h"
#include "console/private/backend.h"
#include "shell/shell.h"

namespace {

// The keys of an argument: its bytes, where two-byte UTF-8 of U+0080 to U+00FF stands for
// the byte of that value.
std::string keysOf(const char* argument) {
    std::string keys;
    for (const char* at = argument; *at != '\0'; ++at) {
        const auto lead = static_cast<unsigned char>(*at);
        const auto next = static_cast<unsigned char>(at[1]);
        if ((lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80) {
            keys += static_cast<char>((lead & 0x1F) << 6 | (next & 0x3F));
            ++at;
        } else {
            keys += *at;
        }
    }
    return keys;
}

bool writeFile(const char* name, const void* bytes, std::size_t size) {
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
    const char* textFile = nullptr;
    if (argc > 2 && std::string(argv[1]) == "--text") {
        textFile = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: frame_dump [--text FILE] KEYS OUTPUT [LATER_KEYS...]\n");
        return 2;
    }
    headless::start();
    headless::type(keysOf(argv[1]));
    for (int later = 3; later < argc; ++later) {
        for (const char key : keysOf(argv[later]))
            headless::typeAt(1000.0 * (later - 2), std::string(1, key));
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
    const bool written = writeFile(argv[2], shown.pixels.data(), shown.pixels.size()) &&
                         (textFile == nullptr || writeFile(textFile, text.data(), text.size()));
    return written ? 0 : 1;
}
