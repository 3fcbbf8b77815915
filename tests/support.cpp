/*
 * Backs the tests with fixtures, file helpers, a private mount, runs of the word tool and checks
 * on what the headless console shows. The fixtures start the console, and the screen helpers then
 * read its state through headless calls. A tool run has two halves, startWordTool and finish,
 * which hand over a process id and two in-memory output files. For a golden, the screen is copied
 * into an indexed image and compared with a PNG; a mismatch leaves pictures in the diff folder or,
 * when the environment asks for it, rewrites the golden.
 */
#include "tests/support.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "console/console.h"
#include "console/headless.h"
#include "console/private/backend.h"
#include "console/private/font.h"

namespace support {

namespace {

// The text grid over the screen.
constexpr int kColumns = console::kWidth / console::kCellWidth;
constexpr int kRows = console::kHeight / console::kCellHeight;

}  // namespace

// The restart comes first, so that the screen mode is set on the new console and not on the one
// the last test left.
void FreshScreen::SetUp() {
    headless::start();
    setScreenMode();
}

// The old working directory is saved before the change, for TearDown to return to. If mkdtemp
// fails, the assertion leaves SetUp with dir_ still empty, which TearDown checks for.
void InScratchDir::SetUp() {
    home_ = std::filesystem::current_path();
    char pattern[] = "/tmp/hangman_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
    dir_ = pattern;
    // mkdtemp makes the directory with mode 0700; 0755 lets other users enter and read it, while
    // writing stays with its owner.
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    std::filesystem::current_path(dir_);
    headless::start();
}

void InScratchDir::TearDown() {
    // Leaves the directory before deleting it, so that the process does not stay in a removed one.
    std::filesystem::current_path(home_);
    // The overload with an error code keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

namespace {

// Writes a whole small file of /proc; false when it is refused.
bool writeProcFile(const char* name, const std::string& text) {
    const int fd = ::open(name, O_WRONLY);
    if (fd < 0) return false;
    // A short write counts as refused: the kernel takes an id map in one write, so the rest could
    // not be sent afterwards.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first in the condition, so the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && written;
}

// An ordinary user's own user namespace, in which it is still itself but may mount.
bool enterUserNamespace() {
    // The ids are read before unshare, because inside the new namespace they show as the overflow
    // id until the maps are written.
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // A map line such as "1000 1000 1" maps the single id 1000 to itself.
    return ::unshare(CLONE_NEWUSER) == 0 && writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1") &&
           writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1");
}

}  // namespace

// Lays an empty tmpfs over the current directory for the calling process, hiding what the
// directory held. A failure ends the process with code 97, and a success cannot be undone here, so
// it belongs in a forked child.
void mountSmallFileSystem(const char* options) {
    // The path is taken before the mount and entered again after it, because the working directory
    // would otherwise still be the covered one.
    const std::string here = std::filesystem::current_path().string();
    // The mounts of the new namespace are private, so that nothing shows outside it.
    const bool mounted =
        (::geteuid() == 0 || enterUserNamespace()) && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", here.c_str(), "tmpfs", 0, options) == 0 && ::chdir(here.c_str()) == 0;
    if (!mounted) {
        std::fprintf(stderr, "cannot mount a tmpfs: %s\n", std::strerror(errno));
        // _Exit skips exit handlers and static destructors, which a forked child has inherited
        // from the test process.
        std::_Exit(97);
    }
}

// Tries the mount in a child, since the namespaces it enters would otherwise stay with the test
// process.
bool canMountSmallFileSystem() {
    const pid_t child = ::fork();
    if (child == 0) {
        mountSmallFileSystem("size=4k");
        // Reached only when the mount succeeded, so exit code 0 means yes.
        std::_Exit(0);
    }
    // A failed fork, a failed wait, a death by signal and a non-zero exit code all give false.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// "kite" gets 11 blanks. The word may have at most 15 bytes, because the unsigned subtraction
// would wrap for a longer one.
std::string record(const std::string& word) {
    return word + std::string(15 - word.size(), ' ');
}

// Records follow each other without a separator: a count of 2 gives 30 bytes, "w1" and 13 blanks,
// then "w2" and 13 blanks. A count of 0 gives an empty string.
std::string numberedRecords(int count) {
    std::string contents;
    for (int i = 1; i <= count; ++i) contents += record('w' + std::to_string(i));
    return contents;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, so the file is closed before the
// function returns.
void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// Does nothing for a process that is not root. The groups go before the user, because after setuid
// the process no longer has the right to change them; the last test confirms that root is really
// gone.
void becomeOrdinaryUser() {
    if (::geteuid() != 0) return;
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0 ||
        ::geteuid() == 0) {
        std::fputs("could not drop to user nobody\n", stderr);
        std::_Exit(99);
    }
}

namespace {

// Reads from the start whatever the file offset is: the child shares that offset and has moved it
// by writing. pread takes its position from the text gathered so far.
std::string readWhole(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    // 5000 bytes come as 4096, then 904 from offset 4096, and then 0 ends the loop. A read error
    // ends it too, with what was read until then.
    while ((got = ::pread(descriptor, buffer, sizeof buffer, text.size())) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

// Returns while the tool is still running; finish must follow to collect the process and close
// both files. Memory files hold the output because a full pipe would block a tool that nobody is
// reading from yet.
StartedTool startWordTool(const std::vector<std::string>& args, bool asOrdinaryUser) {
    // Close-on-exec drops these descriptors in the tool, while the copies made by dup2 stay open
    // as its standard output and error.
    const int out = ::memfd_create("out", MFD_CLOEXEC);
    const int err = ::memfd_create("err", MFD_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the user changes: the ordinary user may not pass the folders of the
        // checkout (one under a home folder or a mktemp -d of mode 0700).
        const int tool = ::open(HANGMAN_WORDS_TOOL, O_RDONLY | O_CLOEXEC);
        if (asOrdinaryUser) becomeOrdinaryUser();
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The array borrows the strings of args, which outlive the exec call. The tool's path goes
        // first as argv[0], and exec needs the closing null pointer.
        std::vector<char*> argv = {const_cast<char*>(HANGMAN_WORDS_TOOL)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::alarm(20);  // a tool that waits for ever fails the test rather than hanging it
        ::fexecve(tool, argv.data(), environ);
        // Reached only when the exec failed; the test then sees exit code 127.
        std::_Exit(127);
    }
    return {pid, out, err};
}

// Waits before reading, so that both files hold the whole output. It closes the descriptors, so
// call it once for a started tool.
ToolRun finish(const StartedTool& tool) {
    int status = 0;
    ::waitpid(tool.pid, &status, 0);
    // A tool ended by a signal, such as the alarm's, has no exit code and is reported as -1.
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWhole(tool.out),
                readWhole(tool.err)};
    ::close(tool.out);
    ::close(tool.err);
    return run;
}

// For tests with nothing to do while the tool runs; the others call the two halves themselves.
ToolRun runWordTool(const std::vector<std::string>& args, bool asOrdinaryUser) {
    return finish(startWordTool(args, asOrdinaryUser));
}

int tonesAt(int hz) {
    const std::vector<headless::Sound> sounds = headless::sounds();
    return static_cast<int>(std::count_if(
        sounds.begin(), sounds.end(), [hz](const auto& sound) { return sound.frequencyHz == hz; }));
}

// Finds the cursor by printing an X and looking for the first one from the top. This changes the
// screen, and an X already standing before the cursor would be found instead. The place is counted
// from 1; {0, 0} means that no X was found.
std::pair<int, int> cursorPlace() {
    printText("X", PrintEnd::Stay);
    for (int row = 1; row <= kRows; ++row) {
        const std::size_t at = headless::rowText(row).find('X');
        if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    return {0, 0};
}

// Rows and columns count from 1, so column 3 starts at index 2 of the row's text. The checks are
// EXPECTs: a wrong text does not stop the colours from being checked.
void expectText(int row, int column, const std::string& text, int colour, const std::string& what) {
    EXPECT_EQ(headless::rowText(row).substr(column - 1, text.size()), text) << what;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        EXPECT_EQ(headless::cellColor(row, column + static_cast<int>(i)), colour)
            << what << " at column " << column + i;
    }
}

// Both ends count: columns 5 to 8 are the 4 characters from index 4.
bool blank(int row, int first, int last) {
    return headless::rowText(row).substr(first - 1, last - first + 1) ==
           std::string(last - first + 1, ' ');
}

::testing::AssertionResult screenIsBlank() {
    for (int row = 1; row <= kRows; ++row) {
        // Stops at the first row that shows something and puts its text in the message.
        if (!blank(row)) {
            return ::testing::AssertionFailure()
                   << "row " << row << " shows \"" << headless::rowText(row) << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// A tie goes to the even column in the default rounding mode: 4 characters start at 39, 5 at 38
// (from 38.5) and 7 also at 38 (from 37.5).
int centredColumn(const std::string& text) {
    return static_cast<int>(std::nearbyint(41 - text.size() / 2.0));
}

// Index 1 and length 78 are columns 2 to 79, which leaves out the frame in columns 1 and 80.
std::string framedText(int row) {
    const std::string inside = headless::rowText(row).substr(1, 78);
    const std::size_t first = inside.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return inside.substr(first, inside.find_last_not_of(' ') - first + 1);
}

// The text must stand within one row; one that wraps onto the next is not found.
bool onScreen(const std::string& text) {
    for (int row = 1; row <= kRows; ++row) {
        if (headless::rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// Pixels are stored row by row, so (x, y) lies at y * width + x, the index describeDifference
// uses.
console::IndexedImage screenImage() {
    console::IndexedImage image{console::kWidth, console::kHeight, {}};
    image.pixels.reserve(console::kWidth * console::kHeight);
    for (int y = 0; y < console::kHeight; ++y) {
        for (int x = 0; x < console::kWidth; ++x) image.pixels.push_back(headless::pixel(x, y));
    }
    return image;
}

namespace {

constexpr int kDiffMark = 12;    // light red: a pixel that differs
constexpr int kDiffContext = 8;  // dark grey: a lit pixel of the golden that matches
constexpr int kMostListed = 5;   // differing pixels named one by one

// Only the exact value "1" asks for a refresh; an unset variable or "0" does not.
bool updatingGoldens() {
    const char* flag = std::getenv("HANGMAN_UPDATE_GOLDENS");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

// What differs between the golden and the screen, in words, pixel places and a map of the
// text cells (rows that hold a difference only, # for a cell with one).
std::string describeDifference(const console::IndexedImage& golden,
                               const console::IndexedImage& actual, console::IndexedImage& diff) {
    // The copy gives diff its size; the loop then sets each pixel. Both pictures must have the
    // same size, since one index serves for both.
    diff = golden;
    int count = 0;
    // The bounds start inside out, so that the first differing pixel sets all four.
    int left = actual.width, top = actual.height, right = -1, bottom = -1;
    std::vector<bool> cells(kRows * kColumns, false);
    std::ostringstream listed;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * actual.width + x;
            const int want = golden.pixels[at];
            const int got = actual.pixels[at];
            diff.pixels[at] = want == got ? (want == 0 ? 0 : kDiffContext) : kDiffMark;
            if (want == got) continue;
            if (count < kMostListed) {
                listed << "\n  (" << x << ", " << y << ") is " << got << ", golden " << want;
            }
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            cells[(y / console::kCellHeight) * kColumns + x / console::kCellWidth] = true;
        }
    }
    std::ostringstream text;
    text << count << " pixels differ, within x " << left << " to " << right << ", y " << top
         << " to " << bottom << ":" << listed.str() << (count > kMostListed ? "\n  ..." : "")
         << "\ntext cells that differ (#), by row (the ruler marks columns 10, 20, ...):\n     ";
    for (int column = 1; column <= kColumns; ++column) {
        // Column 20 gets a 2 and column 80 an 8.
        text << (column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ');
    }
    for (int row = 1; row <= kRows; ++row) {
        const auto first = cells.begin() + (row - 1) * kColumns;
        if (std::find(first, first + kColumns, true) == first + kColumns) {
            continue;
        }
        std::string line;
        for (auto cell = first; cell != first + kColumns; ++cell) {
            line += *cell ? '#' : '.';
        }
        // Two places for the row number and the blanks round it make five characters, the same as
        // the ruler's indent, so the columns line up.
        text << "\n  " << (row < 10 ? " " : "") << row << " " << line;
    }
    return text.str();
}

}  // namespace

::testing::AssertionResult screenMatchesGolden(const std::string& name) {
    const std::string golden = std::string(HANGMAN_GOLDEN_DIR) + "/" + name + ".png";
    const std::filesystem::path diffs = HANGMAN_GOLDEN_DIFF_DIR;
    const std::filesystem::path actualPath = diffs / (name + ".actual.png");
    const std::filesystem::path diffPath = diffs / (name + ".diff.png");
    const console::IndexedImage actual = screenImage();
    const std::optional<console::IndexedImage> expected = console::readPng(golden);
    const bool sameSize =
        expected && expected->width == actual.width && expected->height == actual.height;
    // sameSize is false when no golden could be read, so expected is not touched then.
    if (sameSize && expected->pixels == actual.pixels) {
        std::error_code ignored;  // pictures of an earlier failure, now stale
        std::filesystem::remove(actualPath, ignored);
        std::filesystem::remove(diffPath, ignored);
        return ::testing::AssertionSuccess();
    }
    // Asked after the comparison, so a golden that already matches is not written again.
    if (updatingGoldens()) {
        std::filesystem::create_directories(HANGMAN_GOLDEN_DIR);
        if (!console::writePng(golden, actual)) {
            return ::testing::AssertionFailure() << "could not write " << golden;
        }
        std::printf("wrote %s\n", golden.c_str());
        return ::testing::AssertionSuccess();
    }

    std::filesystem::create_directories(diffs);
    console::writePng(actualPath.string(), actual);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the screen differs from " << golden << "\n";
    // The causes are told apart from the coarsest to the finest; a picture of the differences is
    // made only when the sizes agree.
    if (!std::filesystem::exists(golden)) {
        failure << "which does not exist yet";
    } else if (!expected) {
        failure << "which cannot be read as a picture in the 16 colours";
    } else if (!sameSize) {
        failure << "which is " << expected->width << " x " << expected->height;
    } else {
        console::IndexedImage diff;
        failure << describeDifference(*expected, actual, diff);
        console::writePng(diffPath.string(), diff);
        failure << "\nmarked in " << diffPath.string();
    }
    return failure << "\nthe screen is in " << actualPath.string()
                   << "\n(a change on purpose: refresh with HANGMAN_UPDATE_GOLDENS=1)";
}

}  // namespace support
