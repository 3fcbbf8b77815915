// The word tool, run as built: the lines it adds and the lines it refuses, its listing, its
// links and their QR codes, and a word file it may not or cannot write, or that another
// program holds locked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "tests/support.h"

namespace {

using support::numberedRecords;
using support::readFile;
using support::record;
using support::runWordTool;
using support::writeFile;

using WordToolTest = support::InScratchDir;

// Each case builds MISC.dat and t.txt afresh, runs `add` once and compares three things whole: the
// exit status, the file's bytes and standard error. The status is 1 as soon as one line is
// refused, yet the other lines of the same text are still added.
TEST_F(WordToolTest, AddsWhatTheGameCanPlayAndRefusesTheRestByLine) {
    struct Case {
        const char* name;
        // An empty string here is a file of 0 bytes, which is not the same start as no file.
        std::optional<std::string> before;  // nothing: no MISC.dat
        std::string text;
        std::string lower;  // where --lower stands: "before" the files, "after" them, or ""
        int status;
        // All the bytes of MISC.dat after the run, so an incomplete record left at the end would
        // show as a difference.
        std::string after;
        std::string refusals;  // standard error
    };
    const std::vector<Case> cases = {
        {"appended after the whole records, in order", record("one"), "two\nthree\n", "", 0,
         record("one") + record("two") + record("three"), ""},
        {"missing file: created", std::nullopt, "cat\n", "", 0, record("cat"), ""},
        {"an incomplete last record is written over, no line end at the end", record("one") + "tw",
         "cat", "", 0, record("one") + record("cat"), ""},
        {"CR LF ends, empty and blank lines skipped, outer blanks dropped", "",
         "\r\n  ice cream  \r\n\r\n   \ndog\r\n", "", 0, record("ice cream") + record("dog"), ""},
        {"a byte-order mark is no character", "",
         "\xEF\xBB\xBF"
         "cat\n",
         "", 0, record("cat"), ""},
        {"15 characters fit, 16 do not", "", "abcdefghijklmnop\nabcdefghijklmno\n", "", 1,
         "abcdefghijklmno",
         "t.txt:1: \"abcdefghijklmnop\" has 16 characters; a word may have 15 at most\n"},
        {"a line of a million characters is shown by its start", "",
         std::string(1000000, 'a') + "\n", "", 1, "",
         "t.txt:1: \"" + std::string(40, 'a') +
             "...\" has 1000000 characters; a word may have 15 at most\n"},
        {"characters no key types", "",
         "łódź\ntab\there\ndel\x7F\nbad\xFF\n" + std::string("nul\0x\n", 6), "", 1, "",
         "t.txt:1: character 1 is \"ł\", which no key types\n"
         "t.txt:2: character 4 is code 9, which no key types\n"
         "t.txt:3: character 4 is code 127, which no key types\n"
         "t.txt:4: character 4 is code 255, which no key types\n"
         "t.txt:5: character 4 is code 0, which no key types\n"},
        {"what a key types besides letters is taken", "", "o'clock t-2\n3.14!\n", "", 0,
         record("o'clock t-2") + record("3.14!"), ""},
        {"the letters of code page 437 are taken, in its codes", "",
         "niño\nüber\nstraße\ncafé crème\nñññññññññññññññ\n", "", 0,
         record(cp437("niño")) + record(cp437("über")) + record(cp437("straße")) +
             record(cp437("café crème")) + cp437("ñññññññññññññññ"),
         ""},
        {"capitals refused", "", "Paris\nrome\nÉté\n", "", 1, record("rome"),
         "t.txt:1: \"Paris\" has capital letters, which never match a guess\n"
         "t.txt:3: \"Été\" has capital letters, which never match a guess\n"},
        {"--lower, after the files, turns them into small letters", "", "Paris\nROME\nÜBER\n",
         "after", 0, record("paris") + record("rome") + record(cp437("über")), ""},
        {"duplicates of the file's words and of earlier lines", record("cat"),
         "cat\ndog\n  dog \nPARIS\nparis\n", "before", 1,
         record("cat") + record("dog") + record("paris"),
         "t.txt:1: \"cat\" is in the word file already\n"
         "t.txt:3: \"dog\" is on line 2 already\n"
         "t.txt:5: \"paris\" is on line 4 already\n"},
        {"an empty text adds nothing", record("cat"), "", "", 0, record("cat"), ""},
        {"no more than the most records", numberedRecords(32766) + "par", "a\nb\n\nc\n", "", 1,
         numberedRecords(32766) + record("a"),
         "t.txt:2: MISC.dat is full: it holds 32767 words\n"
         "t.txt:4: MISC.dat is full: it holds 32767 words\n"},
    };
    // The cases share one working directory, so each must clear away what the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the case of the missing file would start from an earlier case's words.
        // Removing a file that is not there is no error.
        std::filesystem::remove("MISC.dat");
        if (c.before) writeFile("MISC.dat", *c.before);
        writeFile("t.txt", c.text);
        std::vector<std::string> args = {"add"};
        // The option is tried in both places: "before" runs add --lower MISC.dat t.txt, "after"
        // runs add MISC.dat t.txt --lower.
        if (c.lower == "before") args.push_back("--lower");
        args.insert(args.end(), {"MISC.dat", "t.txt"});
        if (c.lower == "after") args.push_back("--lower");
        const support::ToolRun run = runWordTool(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(readFile("MISC.dat"), c.after);
        // An empty `refusals` also demands that nothing at all comes out on standard error.
        EXPECT_EQ(run.err, c.refusals);
    }
}

// The file holds six whole records and the three bytes "par". Each whole record gives one line:
// the blank one an empty line, the 15-letter one its full width, and the one with a code 0 inside
// keeps that byte. The incomplete "par" gives none.
TEST_F(WordToolTest, ListsEachWordWithoutItsTrailingBlanks) {
    // Made by count, because a string built from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    writeFile("misc.dat", record("cat") + record("ice cream") + record("") + "abcdefghijklmno" +
                              record("a" + nul + "b") + record(cp437("niño")) + "par");
    // Looked up as the game looks up its files: the name in any letter case. The code-page-437
    // letters in UTF-8.
    const support::ToolRun run = runWordTool({"list", "MISC.dat"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "cat\nice cream\n\nabcdefghijklmno\na" + nul + "b\nniño\n");
    EXPECT_EQ(run.err, "");

    // Listing only reads: unlike `add`, which creates a missing word file, it must fail and leave
    // no file behind.
    const support::ToolRun missing = runWordTool({"list", "other.dat"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "hangman-words: other.dat: cannot open: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists("other.dat"));
}

// Wrong use ends with status 2 and prints the fault, an empty line and then the same text that
// --help prints. The help goes to standard output when asked for and to standard error after a
// fault.
TEST_F(WordToolTest, HelpAndWrongUse) {
    // Kept for the loop below, which expects this text after each fault, so the help's wording is
    // not written out a second time here.
    const support::ToolRun help = runWordTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("hangman-words add [--lower] FILE TEXTFILE"), std::string::npos);
    // The help must name the limit of 15 characters to a word.
    EXPECT_NE(help.out.find("15"), std::string::npos);
    // The arguments of each wrong use and the fault they give. With --lowr the count of arguments
    // would suit `add` if the misspelt option passed for a file name, so the tool has to look at
    // the dashes first.
    const std::vector<std::pair<std::vector<std::string>, std::string>> wrongUses = {
        {{}, "no command: list, add or link"},
        {{"remove", "MISC.dat"}, "unknown command remove"},
        {{"list"}, "list takes one FILE"},
        {{"list", "MISC.dat", "t.txt"}, "list takes one FILE"},
        {{"add", "MISC.dat"}, "add takes FILE and TEXTFILE or LINK"},
        {{"add", "--upper", "MISC.dat", "t.txt"}, "unknown option --upper"},
        {{"add", "--lowr", "t.txt"}, "unknown option --lowr"},
        {{"link", "MISC.dat"},
         "link needs --base URL, the address at which the class opens the game's page, such as "
         "--base https://school.example/hangman/"},
        {{"link", "--base", "school.example/hangman", "MISC.dat"},
         "--base takes the page's whole address, starting with https://, http:// or file://, "
         "such as --base https://school.example/hangman/"},
        {{"link", "--base", "https://school.example/a b", "MISC.dat"},
         "--base takes the page's whole address, starting with https://, http:// or file://, "
         "such as --base https://school.example/hangman/"},
        {{"link", "--base", "https://school.example/"}, "link takes one FILE"},
        {{"link", "MISC.dat", "--png"}, "--png takes a value"},
        {{"link", "--base", "https://school.example/", "--svg", "MISC.dat"},
         "unknown option --svg"},
    };
    // With a real text in place, a wrong use that was carried out after all would create a word
    // file, which the two checks after the loop would find.
    writeFile("t.txt", "cat\n");
    for (const auto& [args, fault] : wrongUses) {
        SCOPED_TRACE(fault);
        const support::ToolRun wrong = runWordTool(args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.err, "hangman-words: " + fault + "\n\n" + help.out);
    }
    EXPECT_FALSE(std::filesystem::exists("MISC.dat"));
    // Here the misspelt option would show up, had it been taken for the name of the word file.
    EXPECT_FALSE(std::filesystem::exists("--lowr"));
}

// What zbarimg (Debian's zbar-tools) reads in the QR code of a picture.
std::string readQrCode(const std::string& picture) {
    // The shell joins standard error to the output, so the reader's complaints, or the shell's
    // when zbarimg is not installed, land in the returned text and appear in the failed
    // comparison.
    std::FILE* reader =
        ::popen(("zbarimg --nodbus --quiet --raw " + picture + " 2>&1").c_str(), "r");
    // An empty text never equals a link with its line end, so a reader that cannot be started
    // fails the check.
    if (reader == nullptr) return "";
    std::string text;
    char buffer[4096];
    // fread gives 0 at the end of the output or on an error, and either ends the loop. The bytes
    // are appended by count, as the buffer has no closing zero.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, reader)) {
        text.append(buffer, got);
    }
    ::pclose(reader);
    return text;
}

// One link goes the whole way round: made from a word file, read back from its QR picture, added
// to another file, cut short, and drawn for the terminal. The later steps all use `link`, so the
// checks on its shape are ASSERTs.
TEST_F(WordToolTest, MakesTheLinkOfAWordFileAndAddsTheWordsOfALink) {
    const std::string words = record("ice cream") + record("o'clock") + record("kite");
    // The incomplete "par" must not travel in the link: the `add` below accounts for three words,
    // two added and one refused.
    writeFile("MISC.dat", words + "par");
    const support::ToolRun made = runWordTool(
        {"link", "--base", "https://school.example/hangman/", "--png", "qr.png", "MISC.dat"});
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string prefix = "https://school.example/hangman/#words=";
    // An output shorter than the prefix compares as unequal, so this also proves that the output
    // is not empty, which back() on the next line needs.
    ASSERT_EQ(made.out.compare(0, prefix.size(), prefix), 0) << made.out;
    ASSERT_EQ(made.out.back(), '\n');
    // The line end is the tool's, not part of the link.
    const std::string link = made.out.substr(0, made.out.size() - 1);
    // zbarimg ends what it reads with a line end of its own, hence the one added here.
    EXPECT_EQ(readQrCode("qr.png"), link + "\n") << "the QR code reads back as the link";

    // The third word of the link stands in this file already, so adding the link must refuse just
    // that one.
    writeFile("other.dat", record("kite"));
    // The link takes the place of the text file. Its words are numbered as lines are, so the
    // refusal of kite names link:3.
    const support::ToolRun added = runWordTool({"add", "other.dat", link});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.out, "2 words added to other.dat, 1 line refused.\n");
    EXPECT_EQ(added.err, "link:3: \"kite\" is in the word file already\n");
    // The word already there stays first, and the new ones follow in the link's order.
    EXPECT_EQ(readFile("other.dat"), record("kite") + record("ice cream") + record("o'clock"));

    // The prefix takes 38 characters, so 60 keep only 22 of the part that holds the words. A
    // damaged link is refused as a whole with status 2, while a single refused word gives status 1
    // and lets the others in.
    const support::ToolRun damaged = runWordTool({"add", "other.dat", link.substr(0, 60)});
    EXPECT_EQ(damaged.status, 2);
    EXPECT_EQ(damaged.err,
              "hangman-words: the link was refused: it is cut short\n"
              "hangman-words: no word was added to other.dat\n");
    EXPECT_EQ(readFile("other.dat"), record("kite") + record("ice cream") + record("o'clock"));

    // The terminal's QR code: the link, then the code's lines of half blocks, margin included.
    const support::ToolRun drawn =
        runWordTool({"link", "--base", "https://school.example/hangman/", "--qr", "MISC.dat"});
    EXPECT_EQ(drawn.status, 0);
    // The length takes in the line end, so the link must stand alone on the first line.
    EXPECT_EQ(drawn.out.compare(0, link.size() + 1, link + "\n"), 0);
    // Looked for anywhere in the output, so the check does not depend on how many lines the code
    // takes.
    EXPECT_NE(drawn.out.find("\u2588\u2588\u2588\u2588\u2580"), std::string::npos) << drawn.out;

    writeFile("empty.dat", "");
    const support::ToolRun empty =
        runWordTool({"link", "--base", "https://school.example/hangman/", "empty.dat"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "hangman-words: empty.dat holds no words\n");
    // The folder "missing" does not exist, and the tool is to report that rather than create it.
    const support::ToolRun unwritable = runWordTool(
        {"link", "--base", "https://school.example/", "--png", "missing/qr.png", "MISC.dat"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err,
              "hangman-words: missing/qr.png: cannot write: No such file or directory\n");
}

// A word file the tool creates is its user's alone, as the game's files are under its
// launcher; a file there already keeps its mode.
TEST_F(WordToolTest, CreatesTheWordFileForItsUserAlone) {
    // The same `add` runs on a name that does not exist yet and on a file of mode 0644, so that
    // creating and appending are told apart.
    writeFile("t.txt", "cat\n");
    writeFile("Word.dat", record("one"));
    ::chmod("Word.dat", 0644);
    // The permission bits of a file without its type bits. A file that cannot be looked at gives
    // 0, which matches none of the modes wanted below.
    const auto mode = [](const char* name) {
        struct stat file = {};
        return ::stat(name, &file) == 0 ? file.st_mode & 07777 : 0;
    };
    // The first pair is spelt out because the compiler takes the list's type from it; the bare
    // braces after it could not supply one.
    for (const auto& [name, wanted] : {std::pair{"MISC.dat", 0600}, {"Word.dat", 0644}}) {
        EXPECT_EQ(runWordTool({"add", name, "t.txt"}).status, 0) << name;
        EXPECT_EQ(mode(name), static_cast<mode_t>(wanted)) << name;
    }
}

// The QR code's picture is made to be shared: it follows the umask as any image does, while
// a word file made in the same umask stays its user's alone.
TEST_F(WordToolTest, WritesTheQrPictureAsTheUmaskSays) {
    // The umask belongs to the process and passes to the tool through fork and exec, so setting it
    // here decides what the tool's files get.
    writeFile("MISC.dat", record("kite"));
    writeFile("t.txt", "cat\n");
    const auto mode = [](const char* name) {
        struct stat file = {};
        return ::stat(name, &file) == 0 ? file.st_mode & 07777 : 0;
    };
    // umask can only be read by setting it. The 0 is replaced at once in the loop, and the old
    // value is put back at the end for the tests that follow in this process.
    const mode_t before = ::umask(0);
    // Each mask takes its bits away from 0666: 022 leaves 0644, 027 leaves 0640 and 077 leaves
    // 0600.
    for (const auto& [umask, wanted] : {std::pair{022, 0644}, {027, 0640}, {077, 0600}}) {
        ::umask(static_cast<mode_t>(umask));
        // to_string writes the mask in decimal, so 022 gives qr-18.png. What matters is that the
        // names differ: each file is then created under its own mask, where one already there
        // would keep its earlier mode.
        const std::string png = "qr-" + std::to_string(umask) + ".png";
        const std::string words = "words-" + std::to_string(umask) + ".dat";
        EXPECT_EQ(
            runWordTool({"link", "--base", "https://school.example/", "--png", png, "MISC.dat"})
                .status,
            0);
        EXPECT_EQ(mode(png.c_str()), static_cast<mode_t>(wanted)) << "umask 0" << std::oct << umask;
        EXPECT_EQ(runWordTool({"add", words, "t.txt"}).status, 0);
        // The same under all three masks, since none of them takes a right from the owner.
        EXPECT_EQ(mode(words.c_str()), 0600u) << "umask 0" << std::oct << umask;
    }
    ::umask(before);
}

// Nothing of the word file changes when the tool cannot write it all, and it says why.
TEST_F(WordToolTest, FileItCannotWriteIsLeftAsItWas) {
    // Three failures in turn: a text that is not there, a word file that may only be read, and a
    // named pipe in place of the word file.
    writeFile("t.txt", "cat\n");
    EXPECT_EQ(runWordTool({"add", "MISC.dat", "missing.txt"}).err,
              "hangman-words: missing.txt: cannot read: No such file or directory\n");
    // The missing text must be noticed before the word file is created.
    EXPECT_FALSE(std::filesystem::exists("MISC.dat"));

    writeFile("MISC.dat", record("one"));
    ::chmod("MISC.dat", 0444);
    // Run as the ordinary user, since the mode 0444 would not stop root from writing.
    const support::ToolRun readOnly = runWordTool({"add", "MISC.dat", "t.txt"}, true);
    EXPECT_EQ(readOnly.status, 2);
    EXPECT_EQ(readOnly.err,
              "hangman-words: MISC.dat: cannot write: it may be read but not written\n"
              "hangman-words: no word was added to MISC.dat\n");
    EXPECT_EQ(readFile("MISC.dat"), record("one"));
    // mkfifo fails on a name that exists, so the file has to go first.
    std::filesystem::remove("MISC.dat");

    ASSERT_EQ(::mkfifo("MISC.dat", 0644), 0);
    for (const char* command : {"add", "list"}) {
        std::vector<std::string> args = {command, "MISC.dat"};
        if (args[0] == "add") args.push_back("t.txt");
        // If the tool waited in open() for the pipe's other end, its alarm would kill it and the
        // status would be -1 instead of 2.
        const support::ToolRun pipe = runWordTool(args, true);
        EXPECT_EQ(pipe.status, 2) << command;
        EXPECT_EQ(pipe.err, "hangman-words: MISC.dat: cannot open: not a regular file\n")
            << command;
    }
}

// Each case fills the one page of 4096 bytes so far that the new words fit only in part. The tool
// must then undo what it wrote, which the child checks by comparing the file with `before`.
TEST_F(WordToolTest, FullDiskLeavesTheFileAsItWas) {
    if (const std::string why = support::whyNoSmallFileSystem(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        std::string before;
        const char* text;
    };
    // 272 records take 4080 bytes and leave 16, while two words need 30, so the second breaks off
    // after one byte. 273 records and the "n" take 4095 + 1 = 4096 bytes: zebra starts over the
    // "n", its first byte fits and the rest does not, so that "n" has to come back.
    const std::vector<Case> cases = {
        {"4,080 bytes in the file, and the two words cross the page's end", numberedRecords(272),
         "cat\ndog\n"},
        {"a byte of an incomplete record that the word wrote over is put back",
         numberedRecords(273) + "n", "zebra\n"},
    };
    // The text lies outside the small file system.
    const std::string text = (dir().parent_path() / (dir().filename().string() + ".txt")).string();
    // A failed EXPECT inside the child is not counted in the parent. The child therefore turns any
    // failure into status 98, and the parent accepts only 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written by the parent before the mount, so it takes none of the page's room and the
        // mount does not cover it.
        writeFile(text, c.text);
        // The small file system ends with the child process, so the child checks the file.
        EXPECT_EXIT(
            {
                // One page of room.
                support::mountSmallFileSystem("size=4k");
                writeFile("MISC.dat", c.before);
                const support::ToolRun run = runWordTool({"add", "MISC.dat", text});
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(run.err,
                          "hangman-words: MISC.dat: cannot write: No space left on device\n"
                          "hangman-words: no word was added to MISC.dat\n");
                EXPECT_EQ(readFile("MISC.dat"), c.before);
                std::_Exit(::testing::Test::HasFailure() ? 98 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // It lies beside the scratch directory, not in it, so it is removed by name.
    std::filesystem::remove(text);
}

// True once the word tool of process `pid` has the file `path` open (before it starts, the
// process has the test's own descriptors).
bool toolHasOpen(pid_t pid, const std::string& path) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    // Between fork and exec the link still names the test program. If the process cannot be looked
    // at, read_symlink gives an empty path, which is also taken as "not yet".
    if (std::filesystem::read_symlink(proc + "/exe", error).filename() != "hangman-words") {
        return false;
    }
    // If the folder cannot be opened, the iterator starts at its end and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
        // A descriptor may be closed between the listing and this look. Its error is kept apart
        // and the empty path matches nothing.
        std::error_code unreadable;
        // The link holds the file's absolute path, so `path` must be absolute and free of symbolic
        // links, as canonical() makes it.
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path) return true;
    }
    return false;
}

// The test holds the lock, waits until the tool has the file open, adds a record of its own and
// only then lets go. A tool that counted the records before it had the lock would miss that
// record.
TEST_F(WordToolTest, TriesTheLockAgainAndCountsTheRecordsAfresh) {
    writeFile("MISC.dat", record("first"));
    writeFile("t.txt", "late\nearly\n");
    // Close-on-exec matters here: a descriptor inherited by the tool would make toolHasOpen answer
    // true before the tool had opened anything itself.
    const int held = ::open("MISC.dat", O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Started without waiting for its end, since the test has to act while the tool runs.
    const support::StartedTool tool = support::startWordTool({"add", "MISC.dat", "t.txt"});
    // The tool opens the file and goes straight on to lock it.
    const std::string path = std::filesystem::canonical("MISC.dat").string();
    // The limit keeps a tool that never opens the file from holding up the test for ever; the
    // ASSERT after the loop then fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!toolHasOpen(tool.pid, path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(toolHasOpen(tool.pid, path));
    // Another program adds a word while the tool tries.
    ASSERT_EQ(::pwrite(held, record("late").data(), 15, 15), 15);
    // Let go only after the record is written. This has to come within the two seconds for which
    // the tool keeps trying, as the next test shows.
    ASSERT_EQ(::flock(held, LOCK_UN), 0);
    ::close(held);

    const support::ToolRun run = support::finish(tool);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "t.txt:1: \"late\" is in the word file already\n");
    // "first" fills bytes 0 to 14 and "late" 15 to 29, so "early" belongs at 30. With the count
    // from before the lock it would have gone to 15, over "late".
    EXPECT_EQ(readFile("MISC.dat"), record("first") + record("late") + record("early"));
}

// The lock is held through the whole run, because runWordTool returns only when the tool has
// ended.
TEST_F(WordToolTest, FileLockedByAnotherProgramIsRefusedAfterTwoSeconds) {
    writeFile("MISC.dat", record("first"));
    writeFile("t.txt", "kiwi\n");
    const int held = ::open("MISC.dat", O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    const support::ToolRun run = runWordTool({"add", "MISC.dat", "t.txt"});
    // Only the lower bound is checked, as a busy machine may take longer. A tool that tried for
    // ever would be killed by its alarm and fail the status check below.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ::close(held);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "hangman-words: MISC.dat: cannot lock: another program held it locked for 2 "
              "seconds\nhangman-words: no word was added to MISC.dat\n");
    EXPECT_EQ(readFile("MISC.dat"), record("first"));
}

}  // namespace
