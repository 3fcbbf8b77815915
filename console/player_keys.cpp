// The player's keys: what the backend is told of the characters to offer keys for and of
// the keys picked.

#include <array>
#include <string>

#include "console/console.h"
#include "console/private/backend.h"

void offerKeys(const std::string& listed) {
    std::array<bool, 256> held{};
    for (const char c : listed) held[static_cast<unsigned char>(c)] = true;
    // Code 255 is a blank: no key could show it.
    std::string codes;
    for (int code = 128; code < 255; ++code) {
        if (held[code]) codes += static_cast<char>(code);
    }
    console::backend().keysOffered(codes);
}

void showPickedKeys(const std::string& picked) {
    console::backend().keysPicked(picked);
}
