#pragma once
// UTF-8 as every reader of text in the program decodes it: the screens' texts, the window's
// typed text and the lines of a word list; and the UTF-8 of a character shown.

#include <cstddef>
#include <string>

namespace console {

// The code point of the UTF-8 sequence at text[at], moving `at` past it; -1 for a sequence
// that is no UTF-8 (a stray continuation byte, a lead byte with too few continuation bytes,
// an overlong form, a surrogate, or beyond U+10FFFF), moving `at` past its lead byte and the
// continuation bytes read before the fault showed.
long nextCodePoint(const std::string& text, std::size_t& at);
// The UTF-8 sequence of a code point of the Basic Multilingual Plane, where every character
// of code page 437 lies.
std::string utf8Of(char32_t point);

}  // namespace console
