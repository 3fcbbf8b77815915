#pragma once
// The screen compared with goldens: pictures (tests/golden/) and text dumps (tests/screens/).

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
// The same with a picture kept elsewhere than tests/golden/, by its path.
::testing::AssertionResult screenMatchesPicture(const std::string& path);

// Compares the text grid with the dump tests/screens/<name>.txt: 30 rows of the 80 characters
// the screen shows, a blank line, then 30 rows of the colour each character is drawn in (a
// hexadecimal digit, "." for a blank cell). The window's end-to-end tests read the same
// files. When they differ, the failure names the differing cells. HANGMAN_UPDATE_GOLDENS=1
// writes the dump of the screen in place of a dump that differs, as it does the pictures.
::testing::AssertionResult screenMatchesDump(const std::string& name);

}  // namespace support
