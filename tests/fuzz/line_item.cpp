// The line input on the headless console: a random key stream typed into inputLine, from a
// random place on the screen after a prompt of random length and with a random length
// limit, must give the item that the rules of the editing keys and of the item predict
// (fuzz_support.h); and the rules of the item must hold for any line.
//
// Input: byte 0 is the length limit plus 8 (so that it also goes below 0); bytes 1 and 2
// the row and column where the prompt starts; byte 3 the prompt's length; the rest is the
// key stream, and also the line given to the item rules alone.

#include "console/private/line_item.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int maxLength = data[0] - 8;
    const int row = 1 + data[1] % 30;
    const int column = 1 + data[2] % 80;
    const std::string prompt(data[3] % 100, '?');
    const std::string stream(reinterpret_cast<const char*>(data) + 4, size - 4);

    fuzz::require(console::parseInputItem(stream) == fuzz::expectedItem(stream),
                  "the item of a line breaks its rules");

    const std::vector<std::string> keys = fuzz::splitKeys(stream);
    std::size_t next = 0;
    const std::size_t limit = static_cast<std::size_t>(std::min(std::max(maxLength, 0), 255));
    const std::optional<std::string> expected = fuzz::expectedInput(keys, next, limit);

    headless::start();
    setScreenMode();
    locate(row, column);
    fuzz::typeKeys(keys, 0.01);
    std::string item;
    const int status =
        headless::run([&] { item = inputLine(prompt, PrintEnd::NewLine, maxLength); });
    if (expected) {
        fuzz::require(status == kExitNormal, "the line input ended with " + std::to_string(status));
        fuzz::require(item == *expected,
                      "the line input gave \"" + item + "\", not \"" + *expected + "\"");
        fuzz::require(headless::keysLeft() == static_cast<int>(keys.size() - next),
                      "the line input took the wrong number of keys");
    } else {
        fuzz::require(
            status == kExitScriptEnded,
            "the line input ended with " + std::to_string(status) + " before its keys ran out");
    }
    return 0;
}
