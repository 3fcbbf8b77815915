// UTF-8 as the screens' texts, the typed text and the word lists are read: every form that
// is UTF-8 decodes, and every one that is not gives -1 and lets the reading go on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/utf8.h"

namespace {

std::vector<long> decoded(const std::string& text) {
    std::vector<long> points;
    for (std::size_t at = 0; at < text.size();) points.push_back(console::nextCodePoint(text, at));
    return points;
}

TEST(Utf8, DecodesUtf8AndRefusesEverythingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<long> points;
    };
    const std::vector<Case> cases = {
        {"ASCII", "Az~\x7F", {'A', 'z', '~', 0x7F}},
        {"two bytes, least and most", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
        {"three bytes, least and most", "\xE0\xA0\x80\xEF\xBF\xBF", {0x800, 0xFFFF}},
        {"four bytes, least and most", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
        {"a word with an accent", "caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"a stray continuation byte",
         "\x80"
         "a",
         {-1, 'a'}},
        {"a lead byte at the end", "a\xC3", {'a', -1}},
        {"a lead byte before ASCII",
         "\xE2\x82"
         "a",
         {-1, 'a'}},
        {"C0 and C1, which only start overlong forms", "\xC0\x80\xC1\xBF", {-1, -1, -1, -1}},
        {"an overlong three-byte form", "\xE0\x80\x80", {-1}},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", {-1}},
        {"a surrogate", "\xED\xA0\x80", {-1}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {-1}},
        {"a lead byte of F5 and above", "\xF5\xFF", {-1, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.text), c.points) << c.name;
}

}  // namespace
