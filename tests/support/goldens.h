#pragma once
// The screen compared with golden pictures.

#include <gtest/gtest.h>

#include <string>

namespace support {

// Compares the whole screen with the golden picture tests/golden/<name>.png. When they
// differ, the failure tells how many pixels differ, where, and in which text cells, and
// leaves <name>.actual.png and <name>.diff.png (the differences in light red over the
// golden's picture in grey) in golden-diffs/ of the tests' build folder.
//
// Goldens are the pictures as they are drawn now; when a drawing or the font's glyph faces
// change on purpose, refresh them all by running the tests once with
//     HANGMAN_UPDATE_GOLDENS=1 ctest -R Golden     (in build/)
// which writes every golden that differs, and check the change with git diff before
// committing it.
::testing::AssertionResult screenMatchesGolden(const std::string& name);

}  // namespace support
