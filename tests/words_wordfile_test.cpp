// The word files: what pickRandomWord reads from files of every shape, that its picks reach
// every record and nothing past the end, the look-up of names, and the file system's
// failures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support.h"
#include "words/wordfile.h"
#include "words/words.h"

namespace {

using support::readFile;
using support::record;
using support::writeFile;

using WordFileTest = support::InScratchDir;

// The distinct words a run of picks from Word.dat came up with.
std::set<std::string> picks(int times) {
    // A set, so repeated picks of a word count once and a test can compare the result with the
    // words it expects.
    std::set<std::string> seen;
    for (int i = 0; i < times; ++i) {
        pickRandomWord("Word.dat");
        // A pick leaves its word in SecretWord at the full record width, trailing blanks or zero
        // bytes included, whatever the size of the file.
        EXPECT_EQ(SecretWord.size(), 15u);
        seen.insert(SecretWord);
    }
    return seen;
}

// Every shape here allows just one result, so 20 picks must come to a set of that single word, and
// the file must hold the same bytes afterwards.
TEST_F(WordFileTest, ReadsEachShapeOfFileUnchanged) {
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::string contents;
        std::string word;
    };
    // What the file lacks of 15 bytes comes out as code 0, not as blanks: 7 bytes are followed by
    // 8 zeros, an empty file gives 15. Of 20 bytes only 20 / 15 = 1 record is whole. In the last
    // case 2 + 1 + 10 + 1 + 1 = 15 bytes, and the zeros inside do not end the word.
    const std::vector<Case> cases = {
        {"empty file", "", std::string(15, '\0')},
        {"7 bytes", "abcdefg", "abcdefg" + std::string(8, '\0')},
        {"one record", record("cat"), record("cat")},
        {"20 bytes: the last 5 never read", record("horse") + "zzzzz", record("horse")},
        {"a record of blanks", record(""), record("")},
        {"capitals", record("CAT"), record("CAT")},
        {"15 bytes with a code 0 inside", "ab" + nul + "cdefghijkl" + nul + "n",
         "ab" + nul + "cdefghijkl" + nul + "n"},
    };
    for (const Case& c : cases) {
        writeFile("Word.dat", c.contents);
        EXPECT_EQ(picks(20), std::set<std::string>{c.word}) << c.name;
        EXPECT_EQ(readFile("Word.dat"), c.contents) << c.name << ": the file changed";
    }
}

TEST_F(WordFileTest, MissingFileIsCreatedEmpty) {
    pickRandomWord("Word.dat");
    // The same 15 zero bytes that an empty file gives.
    EXPECT_EQ(SecretWord, std::string(15, '\0'));
    // An ASSERT, because file_size would throw if the file were not there.
    ASSERT_TRUE(std::filesystem::exists("Word.dat"));
    EXPECT_EQ(std::filesystem::file_size("Word.dat"), 0u);
}

// Comparing the two sets checks both directions at once: a record never picked and a pick that is
// no record each make them differ.
TEST_F(WordFileTest, PicksReachEveryRecordAndNothingPastTheEnd) {
    const std::set<std::string> words = {record("one"),  record("two"),  record("three"),
                                         record("four"), record("five"), record("six"),
                                         record("seven")};
    std::string contents;
    for (const std::string& word : words) contents += word;
    // An incomplete record at the end is never picked.
    writeFile("Word.dat", contents + "eight");
    // With even picks, the chance that 1000 of them miss one of seven words is (6/7) to the power
    // 1000, too small ever to be met.
    EXPECT_EQ(picks(1000), words);
}

// Each record carries its own number, so a pick shows which record it came from and whether it was
// read from the record's start.
TEST_F(WordFileTest, RecordsBeyondA16BitCountArePicked) {
    // Above 32767, the largest signed 16-bit number, by 7233 records. With even picks about 18 in
    // 100 fall among those, so 200 picks are all but certain to reach one.
    const int count = 40000;
    std::string contents;
    for (int i = 1; i <= count; ++i) contents += record('w' + std::to_string(i));
    writeFile("Word.dat", contents);
    bool beyond = false;
    for (const std::string& word : picks(200)) {
        // stoi stops at the first blank, so "w123" with its padding gives 123.
        const int number = std::stoi(word.substr(1));
        // The record is built again from its number; a pick that straddled two records would not
        // match it.
        EXPECT_EQ(word, record('w' + std::to_string(number)));
        EXPECT_GE(number, 1);
        EXPECT_LE(number, count);
        beyond = beyond || number > 32767;
    }
    EXPECT_TRUE(beyond);
}

// The fraction stands for fraction / 2^64 of the way through the records, so the lowest value must
// give record 1 and the highest the last one, never count + 1.
TEST(RecordFor, MapsTheWholeRangeOfFractionsOntoOneToCount) {
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // Exactly one half: of two records, 2^63 is the first value that gives record 2, and 2^63 - 1
    // the last that gives record 1.
    const std::uint64_t half = std::uint64_t{1} << 63;
    struct Case {
        std::uint64_t fraction;
        long long count;
        long long record;
    };
    // A count of 0 still gives 1, so an empty file needs no number outside the range. With 2^40
    // records the product of fraction and count needs far more than 64 bits, and the top value
    // must still come to the last record.
    const std::vector<Case> cases = {
        {0, 0, 1},           {top, 0, 1},
        {0, 1, 1},           {top, 1, 1},
        {half - 1, 2, 1},    {half, 2, 2},
        {0, 40000, 1},       {top, 40000, 40000},
        {top, 32767, 32767}, {top, 1LL << 40, 1LL << 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wordfile::recordFor(c.fraction, c.count), c.record)
            << "fraction " << c.fraction << " of " << c.count << " records";
    }
}

TEST_F(WordFileTest, NameDifferingOnlyInCaseIsUsed) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string asked;
        std::string word;
        // All the names in the directory after the pick: a second file created beside the one that
        // was found would show here.
        std::set<std::string> afterwards;
    };
    const std::vector<Case> cases = {
        {"lower-case name",
         {{"word.dat", record("lower")}},
         "Word.dat",
         record("lower"),
         {"word.dat"}},
        {"capitals", {{"MISC.DAT", record("upper")}}, "MISC.dat", record("upper"), {"MISC.DAT"}},
        {"the exact name first",
         {{"WORD.DAT", record("upper")}, {"Word.dat", record("exact")}},
         "Word.dat",
         record("exact"),
         {"WORD.DAT", "Word.dat"}},
        {"none: created under the exact name",
         {{"Word.txt", record("other")}},
         "Word.dat",
         std::string(15, '\0'),
         {"Word.dat", "Word.txt"}},
    };
    for (const Case& c : cases) {
        // A file left by the case before could match the next name asked for in another letter
        // case.
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            std::filesystem::remove(entry.path());
        }
        for (const auto& [name, contents] : c.files) writeFile(name, contents);
        pickRandomWord(c.asked);
        EXPECT_EQ(SecretWord, c.word) << c.name;
        // A set, because the directory lists its entries in no fixed order.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, c.afterwards) << c.name;
    }
}

// The owner's bits are read-only too, so a look-up that insisted on opening for writing would fail
// here once root's rights are gone.
TEST_F(WordFileTest, ReadOnlyFileIsRead) {
    writeFile("Word.dat", record("lemon"));
    ::chmod("Word.dat", 0444);
    // The child picks into its own copy of SecretWord, which the parent never sees, so it reports
    // the comparison as its exit status.
    EXPECT_EXIT(
        {
            support::becomeOrdinaryUser();
            pickRandomWord("Word.dat");
            std::_Exit(SecretWord == record("lemon") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile("Word.dat"), record("lemon"));
}

// The message on the screen, the report on standard error and the fatal exit status, from
// a child process that runs `before`, if given, first.
void expectFatal(const std::string& message, const std::function<void()>& before = {}) {
    // `before` runs in the child, so a mount or a change of user ends with it. The status of the
    // run is passed on only if the message stands on the screen; otherwise 98 makes the check
    // fail. The message is also the regular expression for standard error, so it must hold no
    // characters special to one.
    EXPECT_EXIT(
        {
            if (before) before();
            headless::start();
            const int status = headless::run([] { pickRandomWord("Word.dat"); });
            std::_Exit(support::onScreen(message) ? status : 98);
        },
        ::testing::ExitedWithCode(kExitFatal), message);
}

TEST_F(WordFileTest, WorkingDirectoryGoneIsPathNotFound) {
    // The process stays in the removed directory, and so does the child forked from it; a name
    // there can be neither found nor created.
    std::filesystem::remove(dir());
    expectFatal("Path not found");
}

TEST_F(WordFileTest, NoRoomForANewFileIsTooManyFiles) {
    if (const std::string why = support::whyNoSmallFileSystem(); !why.empty()) GTEST_SKIP() << why;
    // The root directory of the tmpfs uses up the single inode, so creating Word.dat fails
    // although the page of data is free.
    expectFatal("Too many files", [] { support::mountSmallFileSystem("size=4k,nr_inodes=1"); });
}

// Where the small file system cannot be had, the tests that need it say why: in a plain
// chroot, whose / is no mount point, the step that fails and its error.
TEST_F(WordFileTest, NoSmallFileSystemInAPlainChrootSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may enter a chroot";
    // chroot alone leaves the working directory where it was, so chdir follows it. The reason is
    // written to standard error, where EXPECT_EXIT matches it; ^ and $ demand the whole text, and
    // the brackets are escaped because they are meant literally.
    EXPECT_EXIT(
        {
            if (::chroot(dir().c_str()) != 0 || ::chdir("/") != 0) std::_Exit(98);
            std::fputs(support::whyNoSmallFileSystem().c_str(), stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^cannot mount a tmpfs: making the mounts private failed: Invalid argument \\(/ is not "
        "a mount point, as in a plain chroot\\)$");
}

TEST_F(WordFileTest, DirectoryInPlaceOfTheFileIsPathFileAccessError) {
    std::filesystem::create_directory("Word.dat");
    expectFatal("Path/File access error");
}

// A pipe without a writer would block the opening and /dev/zero never ends, so each must be
// refused by its kind before anything is read from it.
TEST_F(WordFileTest, AnythingButARegularFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        const char* file;
        // Plain function pointers suffice, as the lambdas below capture nothing.
        void (*make)(const char* file);
        bool asOrdinaryUser;
        void (*routine)();
    };
    const auto pipe = [](const char* file) { ASSERT_EQ(::mkfifo(file, 0666), 0); };
    // No one else may write it: a read-only open of it would wait for a writer for ever.
    const auto readOnlyPipe = [](const char* file) { ASSERT_EQ(::mkfifo(file, 0444), 0); };
    // Opening follows the link to the device, so the check must look at what was opened and not at
    // the link.
    const auto device = [](const char* file) { ASSERT_EQ(::symlink("/dev/zero", file), 0); };
    const auto pick = [] { pickRandomWord("Word.dat"); };
    // As the word list editor opens its file.
    const auto openToEdit = [] { wordfile::withFatalReport([] { wordfile::open("MISC.dat"); }); };
    const std::vector<Case> cases = {
        {"a named pipe", "Word.dat", pipe, false, pick},
        {"a named pipe the player may only read", "Word.dat", readOnlyPipe, true, pick},
        {"a device", "Word.dat", device, false, pick},
        {"a named pipe the editor may only read", "MISC.dat", readOnlyPipe, true, openToEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This takes away the link itself and not the device it points to.
        std::filesystem::remove(c.file);
        // Made by the parent, before the child gives up its rights: when root runs the tests, the
        // pipe is root's and nobody may only read it.
        c.make(c.file);
        // A child killed by its alarm has no exit status, so ExitedWithCode rejects it and a
        // blocked open() counts as a failure.
        EXPECT_EXIT(
            {
                if (c.asOrdinaryUser) support::becomeOrdinaryUser();
                ::alarm(20);  // a wait in open() fails the test rather than hanging it
                headless::start();
                const int status = headless::run(c.routine);
                std::_Exit(support::onScreen("Path/File access error") ? status : 98);
            },
            ::testing::ExitedWithCode(kExitFatal), "Path/File access error");
    }
}

// Mode 0 denies reading even to the owner, so opening read-only as a second try cannot succeed
// either, unlike in ReadOnlyFileIsRead.
TEST_F(WordFileTest, FileThatCannotBeOpenedIsPathFileAccessError) {
    writeFile("Word.dat", record("lemon"));
    ::chmod("Word.dat", 0);
    EXPECT_EXIT(
        {
            support::becomeOrdinaryUser();
            headless::start();
            std::_Exit(headless::run([] { pickRandomWord("Word.dat"); }));
        },
        ::testing::ExitedWithCode(kExitFatal), "Path/File access error");
}

// The supplied files beside the program, as the build copies them.
TEST(SuppliedWordFiles, HoldLowerCaseWordsOfTheirLengths) {
    // Found from the program's own path, so the working directory does not matter. The first
    // parent_path drops the program's name and the second its folder: /build/tests/program gives
    // /build.
    const std::filesystem::path beside =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    struct Case {
        const char* name;
        std::size_t shortest;
        std::size_t longest;
    };
    const std::vector<Case> cases = {{"Word.dat", 4, 8}, {"ADVWORD.DAT", 8, 15}};
    for (const Case& c : cases) {
        const std::string contents = readFile((beside / c.name).string());
        EXPECT_EQ(contents.size() % 15, 0u) << c.name;
        std::set<std::string> words;
        // Only whole records are visited; leftover bytes are reported by the check of the size
        // above.
        for (std::size_t at = 0; at + 15 <= contents.size(); at += 15) {
            const std::string one = contents.substr(at, 15);
            // The word ends at its first blank, or fills all 15 bytes when there is none.
            const std::size_t length = one.find(' ') == std::string::npos ? 15 : one.find(' ');
            const std::string word = one.substr(0, length);
            // The word padded again must give the same record. With "ice cream" the word found
            // would be "ice", and the rebuilt record would differ, so blanks inside are caught. A
            // record of blanks gives an empty word, which the shortest length rejects.
            EXPECT_EQ(one, record(word)) << c.name << ": blanks inside \"" << one << "\"";
            EXPECT_GE(word.size(), c.shortest) << c.name << ": " << word;
            EXPECT_LE(word.size(), c.longest) << c.name << ": " << word;
            EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << c.name << ": " << word;
            // insert reports false in `second` when the word was there already.
            EXPECT_TRUE(words.insert(word).second) << c.name << ": " << word << " twice";
        }
        // Counts distinct words, so repeated ones cannot make up the number. It also catches a
        // missing or empty file, for which the loop would check nothing.
        EXPECT_GE(words.size(), 1500u) << c.name;
    }
}

}  // namespace
