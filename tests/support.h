#pragma once
// What the tests of every subsystem share: fresh consoles and scratch working directories,
// word records and files, runs of the word tool, reading texts, tones and the cursor off the
// headless console, and the screen compared with golden pictures. Sees the console and the tests'
// console only.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/png.h"

namespace support {

// Each test starts on a fresh headless console in its screen mode.
class FreshScreen : public ::testing::Test {
  protected:
    void SetUp() override;
};

// Each test starts on a fresh headless console in an empty working directory of its own,
// which the ordinary user of the permission tests can enter too (the games and the editor
// create missing word files there).
class InScratchDir : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path home_;
    std::filesystem::path dir_;
};

// Makes the working directory a small file system of its own, a tmpfs with the given
// options (size=4k: one page of data; nr_inodes=1: no room for a new file), in a mount
// namespace of this process alone, so that the mount ends with it: call it in a child (a
// death test), which checks what happens there. Root mounts as it is; an ordinary user
// gains the right to mount in a user namespace of its own, as `unshare -rm` does. Exits
// with status 97 when neither is allowed.
void mountSmallFileSystem(const char* options);
// Whether mountSmallFileSystem works here, tried in a child process; a test that needs it
// skips with kNoSmallFileSystem when it does not.
bool canMountSmallFileSystem();
inline constexpr const char* kNoSmallFileSystem =
    "mounting a tmpfs needs root or a user namespace, and neither is allowed here";

// The 15-byte record of a word: the word, blanks after it.
std::string record(const std::string& word);
// `count` records w1, w2, ...
std::string numberedRecords(int count);
std::string readFile(const std::string& name);
void writeFile(const std::string& name, const std::string& bytes);

// Root may write any file whatever its mode bits, so a permission test drops to the
// ordinary user nobody first (in a child process: a death test). Exits when it cannot, so
// such a test fails rather than passes without its check.
void becomeOrdinaryUser();

// The word tool as built, started with the arguments in the working directory; its output
// goes to memory, so that it takes no room on a small file system the test mounted.
// `asOrdinaryUser` runs it as user nobody. A tool still running after 20 s is killed.
struct StartedTool {
    pid_t pid;
    int out;
    int err;
};
StartedTool startWordTool(const std::vector<std::string>& args, bool asOrdinaryUser = false);
// What a run of the word tool printed, and how it ended.
struct ToolRun {
    int status;  // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};
// Waits for the tool to end.
ToolRun finish(const StartedTool& tool);
ToolRun runWordTool(const std::vector<std::string>& args, bool asOrdinaryUser = false);

// How many of the tones the speaker has played since the console's start were at `hz`.
int tonesAt(int hz);

// Prints an X where the cursor stands and returns its (row, column); (0, 0) when no X shows.
std::pair<int, int> cursorPlace();

// Checks that `text` (code-page-437 bytes) stands at (row, column) with every non-blank
// character drawn in `colour`.
void expectText(int row, int column, const std::string& text, int colour, const std::string& what);
// True when columns first to last of the row show nothing.
bool blank(int row, int first = 1, int last = console::kColumns);
// Passes when no row shows anything; names the first that does.
::testing::AssertionResult screenIsBlank();
// The column where a centred text starts: 41 less half its length, a half to the even.
int centredColumn(const std::string& text);
// The text of a row between the frame's columns, without the blanks round it.
std::string framedText(int row);
// True when the text stands somewhere on the screen.
bool onScreen(const std::string& text);

// The headless console's whole screen.
console::IndexedImage screenImage();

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
