// Links of word lists: zlib for the compression, base64url by hand (a few lines, and zlib
// has none).

#include "words/wordlink.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "console/console.h"
#include "words/wordlist.h"

namespace wordlink {

namespace {

// A character's place here is its six-bit value, 0 to 63. The terminating zero lies at place 64,
// outside the range that fromBase64url searches.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A full list of words of 15 characters, each with its line end: more than that is no list
// that MISC.dat could hold, and is not unpacked further.
constexpr std::size_t kMostListBytes = kMostRecords * (kRecordLength + 1);

const std::string kTooMany =
    "it holds more words than MISC.dat can: " + std::to_string(kMostRecords) + " at most";
const std::string kTooLong =
    "it is longer than any list that MISC.dat can hold: " + std::to_string(kMostListBytes) +
    " characters at most";

std::string compressed(const std::string& bytes) {
    // The length goes in as the room in `out` and comes back as the bytes used, to which the
    // string is then cut.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                                 reinterpret_cast<const Bytef*>(bytes.data()),
                                 static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    // compressBound leaves room for any input, and memory for the stream is all it needs.
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    out.resize(length);
    return out;
}

// The bytes a zlib stream unpacks to, or why they cannot be had.
Opened inflated(const std::string& stream, std::string& bytes) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    char buffer[16384];
    int status = Z_OK;
    // The size is tested before each round, so a small stream that unpacks to something huge stops
    // at most one buffer past the limit.
    while (status == Z_OK && bytes.size() <= kMostListBytes) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        bytes.append(buffer, sizeof buffer - z.avail_out);
        // No more input and no more output: the stream stops before its end.
        if (status == Z_BUF_ERROR) break;
    }
    // Bytes left over after the stream's own end count as damage, though the stream itself
    // unpacked whole.
    const bool junk = status == Z_STREAM_END && z.avail_in > 0;
    inflateEnd(&z);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    // Size is judged before status, since a stream may reach its end in the very round that passes
    // the limit.
    if (bytes.size() > kMostListBytes) return {{}, kTooLong};
    // An empty refusal means success; the lines are left for open to fill from `bytes`.
    if (status == Z_STREAM_END && !junk) return {};
    if (status == Z_OK || status == Z_BUF_ERROR) return {{}, "it is cut short"};
    return {{}, "its words are damaged"};
}

}  // namespace

// Takes six bits at a time from the top and adds no "=" padding. For example, "Hi" (0x48 0x69)
// gives 18, 6 and, from the last four bits with two zeros added, 36: "SGk".
std::string base64url(const std::string& bytes) {
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        for (held += 8; held >= 6; held -= 6) text += kAlphabet[(bits >> (held - 6)) & 63];
    }
    if (held > 0) text += kAlphabet[(bits << (6 - held)) & 63];
    return text;
}

std::optional<std::string> fromBase64url(const std::string& text) {
    // One character beyond a multiple of four carries six bits, too few for a byte, so no encoded
    // text has that length. Empty text passes and gives an empty string.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const char* found = std::find(kAlphabet, kAlphabet + 64, c);
        if (found == kAlphabet + 64) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(found - kAlphabet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return bytes;
}

// Words go in as the code-page-437 bytes that open converts back. The version byte stays outside
// the compression, so that open can check it before unpacking anything.
std::string linkOf(const std::string& base, const std::vector<std::string>& words) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) list += (i == 0 ? "" : "\n") + words[i];
    return base.substr(0, base.find('#')) + kFragment +
           base64url(std::string(1, static_cast<char>(kVersion)) + compressed(list));
}

bool isLink(const std::string& text) {
    return text.find(kFragment) != std::string::npos;
}

Opened open(const std::string& link) {
    const std::size_t start = link.find(kFragment);
    const std::string text =
        start == std::string::npos ? "" : link.substr(start + sizeof kFragment - 1);
    // Checked ahead of decoding, so that a failure of fromBase64url can only mean a wrong length.
    // A link without the fragment gives empty text and ends as cut short.
    if (text.find_first_not_of(kAlphabet) != std::string::npos) {
        return {{}, "it holds characters that no link of words holds"};
    }
    const std::optional<std::string> payload = fromBase64url(text);
    if (!payload || payload->empty()) return {{}, "it is cut short"};
    const int version = static_cast<unsigned char>((*payload)[0]);
    if (version != kVersion) {
        return {{},
                "it is of version " + std::to_string(version) + ", and this game reads version " +
                    std::to_string(kVersion)};
    }
    std::string list;
    Opened opened = inflated(payload->substr(1), list);
    if (!opened.refusal.empty()) return opened;
    opened.lines = linesOf(utf8FromCp437(list));
    // The byte limit alone does not bound the count: it allows 16 bytes a record, while a
    // one-letter word and its line end take 2, so eight times too many could fit. Lines that are
    // empty or all spaces are not counted, but stay in the result.
    const auto words = std::count_if(opened.lines.begin(), opened.lines.end(), [](auto& line) {
        return line.find_first_not_of(' ') != std::string::npos;
    });
    if (words > kMostRecords) return {{}, kTooMany};
    return opened;
}

}  // namespace wordlink
