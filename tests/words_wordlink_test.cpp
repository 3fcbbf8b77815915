// Links of word lists: the format byte for byte, words through a link and back, every way a
// link can be damaged refused with its reason, and the QR code drawn in half blocks and as a
// picture module for module.

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "words/linkqr.h"
#include "words/wordlink.h"

namespace {

const std::string kBase = "https://school.example/hangman/";

// Compresses into a buffer of the worst-case size that compressBound gives; compress2 then
// overwrites length with the bytes it used, and the resize cuts off the unused tail. A level of 0
// stores the bytes without compressing them, but still inside a valid zlib stream.
std::string zlibOf(const std::string& bytes, int level = Z_BEST_COMPRESSION) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                        reinterpret_cast<const Bytef*>(bytes.data()),
                        static_cast<uLong>(bytes.size()), level),
              Z_OK);
    out.resize(length);
    return out;
}

// The link of a payload as it stands: a version byte and what follows it.
std::string linkOfPayload(const std::string& payload) {
    return kBase + wordlink::kFragment + wordlink::base64url(payload);
}

TEST(WordLink, Base64urlIsThatOfRfc4648WithoutPadding) {
    // The lengths from 0 to 6 cover each remainder of a division by three: one byte left over
    // becomes two characters ("f" is Zg), two become three ("fo" is Zm8), with no = to fill up the
    // four.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        // The two characters in which base64url differs from base64.
        {"\xFB\xFF\xBF", "-_-_"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(wordlink::base64url(bytes), text);
        EXPECT_EQ(wordlink::fromBase64url(text), bytes) << text;
    }
    // Refused here are padding, the + and / of plain base64, a blank, and a length that leaves one
    // character over: the last Y of Zm9vY carries 6 bits, too few for a byte.
    for (const char* wrong : {"Zm9v=", "Zg==", "Zm+v", "Zm/v", "Zm 9", "Zm9vY"}) {
        EXPECT_EQ(wordlink::fromBase64url(wrong), std::nullopt) << wrong;
    }
}

TEST(WordLink, HoldsAVersionByteAndTheWordsOneALineCompressedInZlibsFormat) {
    // The base already ends in a fragment, #start, which must give way to #words= rather than
    // stand before it.
    const std::string link =
        wordlink::linkOf(kBase + "#start", {"ice cream", "o'clock", "caf\x82"});
    const std::string prefix = kBase + "#words=";
    ASSERT_EQ(link.compare(0, prefix.size(), prefix), 0) << link;
    const std::optional<std::string> payload = wordlink::fromBase64url(link.substr(prefix.size()));
    ASSERT_TRUE(payload);
    // Without at least one byte, the index 0 below would have no version byte to read and size() -
    // 1 would wrap round to a huge length.
    ASSERT_GE(payload->size(), 1u);
    EXPECT_EQ((*payload)[0], 1);
    // uncompress needs room for the whole list, here 22 bytes with the two line ends between the
    // words, and sets length to what it wrote.
    std::string list(64, '\0');
    uLongf length = list.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(list.data()), &length,
                         reinterpret_cast<const Bytef*>(payload->data() + 1), payload->size() - 1),
              Z_OK);
    list.resize(length);
    EXPECT_EQ(list, "ice cream\no'clock\ncaf\x82");
}

TEST(WordLink, OpensToItsLinesInUtf8) {
    // The words hold bytes of code page 437, one a character: 0x82 is é, which becomes the two
    // bytes C3 A9 in UTF-8, while 0xE1 and 0x9B become ß and ¢.
    const std::vector<std::string> words = {"ice cream", "o'clock", "caf\x82", "\xE1\x9B"};
    const wordlink::Opened opened = wordlink::open(wordlink::linkOf(kBase, words));
    EXPECT_EQ(opened.refusal, "");
    EXPECT_EQ(opened.lines, (std::vector<std::string>{"ice cream", "o'clock", "caf\xC3\xA9",
                                                      "\xC3\x9F\xC2\xA2"}));
    // AQ decodes to a lone version byte with no words after it, so isLink goes by the form of the
    // text and leaves the payload for open to judge.
    EXPECT_TRUE(wordlink::isLink("file:///media/stick/index.html#words=AQ"));
    EXPECT_FALSE(wordlink::isLink("words.txt"));

    // Any zlib stream of the list is read, as the page's compressor makes its own; CR LF ends
    // as a text file's.
    const wordlink::Opened stored = wordlink::open(linkOfPayload("\x01" + zlibOf("a\r\nb\n", 0)));
    EXPECT_EQ(stored.refusal, "");
    // The line end after b closes the last line and doesn't start an empty third one.
    EXPECT_EQ(stored.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(wordlink::open(wordlink::linkOf(kBase, {})).lines, std::vector<std::string>{});
    // A blank record's word is an empty line, which keeps its place.
    EXPECT_EQ(wordlink::open(wordlink::linkOf(kBase, {"", "a"})).lines,
              (std::vector<std::string>{"", "a"}));
}

TEST(WordLink, RefusesADamagedLinkWithItsReason) {
    const std::vector<std::string> words = {"apple", "ice cream", "o'clock", "pear", "kite"};
    const std::string good = wordlink::linkOf(kBase, words);
    // The first = of the link is the one in #words=, as neither kBase nor the unpadded payload
    // holds any, so the payload starts right after it.
    const std::string payload = *wordlink::fromBase64url(good.substr(good.find('=') + 1));
    // Flips bits in a fresh copy of the payload, so that each case has just its own damage. Byte 0
    // is the version and byte 1 the first of the zlib stream.
    const auto changed = [&](std::size_t at, char flip) {
        std::string bytes = payload;
        bytes[at] = static_cast<char>(bytes[at] ^ flip);
        return linkOfPayload(bytes);
    };
    std::string tooMany;
    for (int word = 0; word < 32768; ++word) tooMany += "w\n";
    const std::string kCut = "it is cut short";
    const std::string kCharacters = "it holds characters that no link of words holds";
    const std::string kDamaged = "its words are damaged";
    const std::string kTooMany = "it holds more words than MISC.dat can: 32767 at most";
    const std::string kTooLong =
        "it is longer than any list that MISC.dat can hold: 524272 characters at most";
    // Among the damaged ones, the last byte belongs to the stream's checksum, and the three zeros
    // come after its end, where they must not be ignored. The length limit of 524272 is 32767
    // lines of 15 characters and a line end. The 80 million line ends break both limits from a
    // small link, and the length is the reason given.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://school.example/hangman/#words=", kCut},
        {good.substr(0, good.size() - 1), kCut},
        {good + "=", kCharacters},
        {good + "%20", kCharacters},
        {kBase + "#words=AQ+/", kCharacters},
        {changed(payload.size() / 2, 0x55), kDamaged},
        {changed(payload.size() - 1, 1), kDamaged},
        {changed(1, 1), kDamaged},
        {linkOfPayload(payload + std::string(3, '\0')), kDamaged},
        {linkOfPayload("\x02" + payload.substr(1)),
         "it is of version 2, and this game reads version 1"},
        {linkOfPayload(std::string(1, '\0') + payload.substr(1)),
         "it is of version 0, and this game reads version 1"},
        {linkOfPayload("\x01" + zlibOf(tooMany)), kTooMany},
        {linkOfPayload("\x01" + zlibOf(std::string(32767 * 16 + 1, 'w'))), kTooLong},
        {linkOfPayload("\x01" + zlibOf(std::string(80'000'000, '\n'))), kTooLong},
    };
    for (const auto& [link, reason] : cases) {
        const wordlink::Opened opened = wordlink::open(link);
        EXPECT_EQ(opened.refusal, reason) << link;
        // A refusal comes with no lines, so the words before the damage are not handed over
        // either.
        EXPECT_TRUE(opened.lines.empty()) << link;
    }
    // Cut anywhere, it says so.
    for (std::size_t length = good.find('=') + 1; length < good.size(); ++length) {
        // Some of these lengths leave a single base64url character over, which fromBase64url
        // refuses; the reason must still be the cut, not wrong characters.
        EXPECT_EQ(wordlink::open(good.substr(0, length)).refusal, kCut) << length;
    }
    // The most the game holds still opens.
    tooMany.erase(0, 2);
    const wordlink::Opened full = wordlink::open(linkOfPayload("\x01" + zlibOf(tooMany)));
    EXPECT_EQ(full.refusal, "");
    EXPECT_EQ(full.lines.size(), 32767u);
}

// The modules that the half blocks draw, margin included, read back.
std::vector<std::vector<bool>> lightModules(const std::vector<std::string>& lines) {
    // Each line of text gives two rows of modules, its upper halves and then its lower halves.
    std::vector<std::vector<bool>> rows;
    for (const std::string& line : lines) {
        std::vector<bool> top;
        std::vector<bool> bottom;
        for (std::size_t at = 0; at < line.size();) {
            // A blank takes one byte, but each block character takes three in UTF-8, so the step
            // through the line depends on which one stands there.
            const bool blank = line[at] == ' ';
            const std::string block = line.substr(at, blank ? 1 : 3);
            at += block.size();
            top.push_back(block == "\u2588" || block == "\u2580");
            bottom.push_back(block == "\u2588" || block == "\u2584");
        }
        rows.push_back(top);
        rows.push_back(bottom);
    }
    return rows;
}

TEST(LinkQr, DrawsEveryModuleWithAMarginOfFour) {
    const std::string link = wordlink::linkOf(kBase, {"apple", "ice cream", "o'clock"});
    const std::optional<linkqr::Code> code = linkqr::encode(link);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size, 17 + 4 * code->version);
    const int side = code->size + 8;
    // Row 4, column 4 of the drawing is module 0, 0 of the code. The range checks come first, so
    // isDark is asked only about modules inside the code, and the margin counts as light.
    const auto light = [&](int row, int column) {
        const int r = row - 4;
        const int c = column - 4;
        return r < 0 || c < 0 || r >= code->size || c >= code->size || !code->isDark(r, c);
    };

    const std::vector<std::vector<bool>> drawn = lightModules(linkqr::halfBlocks(*code));
    ASSERT_EQ(static_cast<int>(drawn.size()), side + 1);  // an odd side: the last half is empty
    for (int row = 0; row <= side; ++row) {
        ASSERT_EQ(static_cast<int>(drawn[row].size()), side);
        for (int column = 0; column < side; ++column) {
            // The row numbered side is the empty lower half of the last line. Testing row < side
            // first keeps light from taking it for margin and expecting it lit.
            EXPECT_EQ(drawn[row][column], row < side && light(row, column)) << row << ' ' << column;
        }
    }

    const console::IndexedImage picture = linkqr::picture(*code, 3);
    ASSERT_EQ(picture.width, side * 3);
    ASSERT_EQ(picture.height, side * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Pixels lie row by row, and dividing by the scale of 3 finds their module: pixel 12,
            // 12 falls in module 4, 4, the first inside the margin. Light is colour 15, dark 0.
            // ASSERT stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(picture.pixels[y * picture.width + x], light(y / 3, x / 3) ? 15 : 0)
                << x << ' ' << y;
        }
    }
    // Small letters need the byte mode, in which the largest QR code holds 2953 characters.
    EXPECT_EQ(linkqr::encode(std::string(3000, 'a')), std::nullopt) << "more than a QR code holds";
}

}  // namespace
