#pragma once
// The text grid and the picture under it: 80 columns and 30 rows of cells of 8 x 16 pixels,
// 640 x 480 pixels in all.

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kWidth = kColumns * kCellWidth;
inline constexpr int kHeight = kRows * kCellHeight;

}  // namespace console
