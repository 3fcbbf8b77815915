#pragma once
// A list of words as a link to the game's page: the page's address and the fragment
// "#words=" with, base64url-encoded without padding, a version byte (1) and then the words,
// one a line (LF), as their code-page-437 bytes, compressed in zlib's format. The fragment
// never reaches a server; the zlib stream's Adler-32 checksum catches a damaged link. The
// page (web/share.js) reads and writes the same format.

#include <optional>
#include <string>
#include <vector>

namespace wordlink {

// What stands between the page's address and the words.
inline constexpr char kFragment[] = "#words=";
inline constexpr int kVersion = 1;

// The link of the words (code-page-437 bytes each) to the page at `base`, whose own
// fragment, if any, is dropped.
std::string linkOf(const std::string& base, const std::vector<std::string>& words);

// True when the text is a link of words rather than, say, a file's name.
bool isLink(const std::string& text);

// What a link holds.
struct Opened {
    // Its lines as UTF-8 text, to be judged as the lines of a text file are.
    std::vector<std::string> lines;
    // Empty for a link that opened; otherwise why it was refused, as "it is cut short".
    std::string refusal;
};
Opened open(const std::string& link);

// The base64url text of the bytes, without padding, and back: nothing for a character outside
// A-Z, a-z, 0-9, - and _ or a length that no bytes encode to.
std::string base64url(const std::string& bytes);
std::optional<std::string> fromBase64url(const std::string& text);

}  // namespace wordlink
