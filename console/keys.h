#pragma once
// The PC keyboard's scan codes: the code that follows the 0 of a function, cursor or editing
// key, and the codes of the letter keys that Alt with a letter gives.

#include <array>
#include <string>

namespace console {

namespace scan {

// F1 to F10 are kF1 to kF1 + 9.
inline constexpr int kF1 = 59;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
// The letter keys A to Z, by their place on the keyboard.
inline constexpr std::array<int, 26> kLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace scan

// The key of two characters that a key with a scan code gives: 0, then the code.
inline std::string extendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

}  // namespace console
