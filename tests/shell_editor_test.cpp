// The word list editor on the headless console: its screen, the records it appends for
// what is typed, the full list, two copies adding words at once, and the failures of a
// read-only file, a full disk and a file that another program holds locked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using support::numberedRecords;
using support::readFile;
using support::record;
using support::writeFile;

using EditorTest = support::InScratchDir;

int edit(const std::string& keys) {
    headless::start();
    headless::type(keys);
    return headless::run(editWordList);
}

TEST_F(EditorTest, ScreenAndWindow) {
    struct Text {
        int row;
        int column;
        const char* text;
        int colour;
    };
    const std::vector<Text> fixed = {
        {3, 34, "Add Misc Words", 12},
        {5, 1, "USE LOWER CASE LETTERS", 12},
        {22, 24, "Please type a word and press return", 12},
        {23, 26, "Standard editing commands apply", 12},
    };
    const auto expectTexts = [](const std::vector<Text>& texts, const char* when) {
        for (const Text& t : texts) {
            const std::string text = t.text;
            EXPECT_EQ(headless::rowText(t.row).substr(t.column - 1, text.size()), text)
                << when << ", row " << t.row;
            EXPECT_EQ(headless::cellColor(t.row, t.column), t.colour) << when << ", row " << t.row;
        }
    };

    // The script ends while "More (Y/N)? " waits: the word is on the disk already.
    EXPECT_EQ(edit("cat\r"), kExitScriptEnded);
    expectTexts(fixed, "first word");
    expectTexts({{7, 1, "Enter word? cat", 14}, {8, 1, "More (Y/N)? ", 14}}, "first word");
    EXPECT_EQ(readFile("MISC.dat"), record("cat"));

    // Two rows a word: from the seventh word on the window scrolls, rows 7 to 19 only.
    std::string keys;
    for (int i = 1; i <= 10; ++i) keys += 'w' + std::to_string(i) + "\r" + (i < 10 ? "y\r" : "");
    EXPECT_EQ(edit(keys), kExitScriptEnded);
    expectTexts(fixed, "ten words");
    expectTexts(
        {{17, 1, "More (Y/N)? y", 14}, {18, 1, "Enter word? w10", 14}, {19, 1, "More (Y/N)? ", 14}},
        "ten words");
    EXPECT_EQ(headless::rowText(20), std::string(80, ' '));

    // N clears the whole screen on the way back to the menu.
    EXPECT_EQ(edit("cat\rN\r"), kExitNormal);
    EXPECT_TRUE(support::screenIsBlank());
}

TEST_F(EditorTest, RecordsForWhatIsTyped) {
    struct Case {
        const char* name;
        bool fileExists;
        std::string before;
        std::string keys;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"missing file: created, the word is record 1", false, "", "cat\rN\r", record("cat")},
        {"n ends as N does", true, "", "cat\rn\r", record("cat")},
        {"appended after the whole records", true, record("one") + record("two"), "three\rN\r",
         record("one") + record("two") + record("three")},
        {"an incomplete last record is written over", true, record("one") + "tw", "cat\rN\r",
         record("one") + record("cat")},
        {"empty line: 15 blanks", true, "", "\rN\r", record("")},
        {"line of blanks: 15 blanks", true, "", "   \rN\r", record("")},
        {"20 characters: the first 15", true, "", "abcdefghijklmnopqrst\rN\r", "abcdefghijklmno"},
        {"inner blanks stay, outer ones go", true, "", "  ice cream  \rN\r", record("ice cream")},
        {"capitals stay", true, "", "CaT\rN\r", record("CaT")},
        {"no, y, an empty answer and Yes ask again; n with blanks ends", true, "",
         "a\rno\rb\ry\rc\r\rd\rYes\re\r n \r",
         record("a") + record("b") + record("c") + record("d") + record("e")},
        {"a comma is refused and asked again", true, "", "a,b\rcat\rN\r", record("cat")},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("MISC.dat");
        if (c.fileExists) writeFile("MISC.dat", c.before);
        EXPECT_EQ(edit(c.keys), kExitNormal) << c.name;
        EXPECT_EQ(headless::keysLeft(), 0) << c.name;
        EXPECT_EQ(readFile("MISC.dat"), c.after) << c.name;
    }
}

TEST_F(EditorTest, FullListRefusesTheWordAndSaysHowManyItHolds) {
    struct Case {
        const char* name;
        std::string full;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the most records and an incomplete one", numberedRecords(32767) + "par",
         "MISC.dat is full: it holds 32767 words."},
        // Another program may write more than the editor would.
        {"more than the most records", numberedRecords(40000),
         "MISC.dat is full: it holds 40000 words."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("MISC.dat", c.full);
        EXPECT_EQ(edit("cat\r"), kExitScriptEnded);
        const std::string message = c.message;
        EXPECT_EQ(headless::rowText(8).substr(0, message.size()), message);
        EXPECT_EQ(headless::rowText(9).substr(0, 39), "That word was not added. Press any key.");
        EXPECT_EQ(readFile("MISC.dat"), c.full);

        EXPECT_EQ(edit("cat\rx"), kExitNormal);
        EXPECT_EQ(headless::keysLeft(), 0);
        EXPECT_EQ(readFile("MISC.dat"), c.full);
    }
}

TEST_F(EditorTest, LastRecordBelowTheLimitIsTaken) {
    writeFile("MISC.dat", numberedRecords(32766) + "par");
    EXPECT_EQ(edit("cat\rN\r"), kExitNormal);
    EXPECT_EQ(readFile("MISC.dat"), numberedRecords(32766) + record("cat"));
}

TEST_F(EditorTest, TwoCopiesAddingAtOnceLoseNoWord) {
    writeFile("MISC.dat", record("first"));
    const int perCopy = 300;
    int startSignal[2];
    ASSERT_EQ(::pipe(startSignal), 0);
    std::vector<pid_t> copies;
    for (const char* prefix : {"a", "b"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(startSignal[1]);
            char ignored;
            (void)::read(startSignal[0], &ignored, 1);  // both start when the pipe closes
            std::string keys;
            for (int i = 1; i <= perCopy; ++i) {
                keys += prefix + std::to_string(i) + "\r" + (i < perCopy ? "y\r" : "N\r");
            }
            // Each copy waits for the other's lock in real time, and each key comes a
            // second after the one before, so that no wait for the lock takes keys early.
            headless::start();
            headless::passInRealTime();
            for (std::size_t at = 0; at < keys.size(); ++at) {
                headless::typeAt(static_cast<double>(at), keys.substr(at, 1));
            }
            std::_Exit(headless::run(editWordList));
        }
        copies.push_back(pid);
    }
    ::close(startSignal[0]);
    ::close(startSignal[1]);
    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitNormal);
    }

    // Every word once, each copy's words in the order typed, after the first record.
    const std::string contents = readFile("MISC.dat");
    ASSERT_EQ(contents.size(), (2 * perCopy + 1) * 15u);
    EXPECT_EQ(contents.substr(0, 15), record("first"));
    int next[2] = {1, 1};
    for (std::size_t at = 15; at < contents.size(); at += 15) {
        const std::string one = contents.substr(at, 15);
        const int copy = one[0] == 'a' ? 0 : 1;
        EXPECT_EQ(one, record(std::string(1, one[0]) + std::to_string(next[copy]++)))
            << "record " << at / 15 + 1;
    }
    EXPECT_EQ(next[0], perCopy + 1);
    EXPECT_EQ(next[1], perCopy + 1);
}

// The editor, run in a child process as an ordinary user, ends through the fatal error
// report with `message` on the screen and on standard error.
void expectEditorFailsForOrdinaryUser(const std::string& keys, const std::string& message) {
    EXPECT_EXIT(
        {
            support::becomeOrdinaryUser();
            const int status = edit(keys);
            std::_Exit(support::onScreen(message) ? status : 98);
        },
        ::testing::ExitedWithCode(kExitFatal), message);
}

TEST_F(EditorTest, ReadOnlyFileIsPathFileAccessErrorWithEveryRecordIntact) {
    const std::string before = record("one") + record("two");
    writeFile("MISC.dat", before);
    ::chmod("MISC.dat", 0444);
    expectEditorFailsForOrdinaryUser("cat\rN\r", "Path/File access error");
    EXPECT_EQ(readFile("MISC.dat"), before);
}

TEST_F(EditorTest, FullDiskIsDiskFullWithTheFileAsItWas) {
    if (const std::string why = support::whyNoSmallFileSystem(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        std::string before;
        const char* keys;
        std::string after;
    };
    // One page of room on the small file system.
    const std::vector<Case> cases = {
        {"the first word fits, the second's first byte fits and the rest does not",
         numberedRecords(272), "fits\ry\rtoo much\rN\r", numberedRecords(272) + record("fits")},
        {"a byte of an incomplete record that the word wrote over is put back",
         numberedRecords(273) + "n", "zebra\rN\r", numberedRecords(273) + "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The small file system ends with the child process, so the child checks the file.
        EXPECT_EXIT(
            {
                support::mountSmallFileSystem("size=4k");
                writeFile("MISC.dat", c.before);
                const int status = edit(c.keys);
                EXPECT_EQ(readFile("MISC.dat"), c.after);
                const bool shown = support::onScreen("Disk full");
                std::_Exit(shown && !::testing::Test::HasFailure() ? status : 98);
            },
            ::testing::ExitedWithCode(kExitFatal), "Disk full");
    }
}

TEST_F(EditorTest, FileLockedByAnotherProgramIsPermissionDeniedAfterTwoSeconds) {
    writeFile("MISC.dat", record("one"));
    // A lock taken through another open of the file shuts the editor out as another
    // program's does.
    const int held = ::open("MISC.dat", O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(edit("kiwi\r"), kExitFatal);
    ::close(held);
    EXPECT_TRUE(support::onScreen("Permission denied in MISC.dat (lock)"));
    // Two seconds of tries, then the report's own pause, all on the console's clock.
    EXPECT_NEAR(headless::clockSeconds(), 2.0 + 200000 / 120000.0, 1e-6);
    EXPECT_EQ(readFile("MISC.dat"), record("one"));
}

// The descriptors the process has open.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST_F(EditorTest, FileIsClosedWhenTheProgramEndsInsideTheLineInput) {
    const int before = openDescriptors();
    // The script runs out while "Enter word? " and while "More (Y/N)? " waits.
    EXPECT_EQ(edit(""), kExitScriptEnded);
    EXPECT_EQ(edit("cat\r"), kExitScriptEnded);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(readFile("MISC.dat"), record("cat"));
}

}  // namespace
