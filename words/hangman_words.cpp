// hangman-words: lists the words of a word file, and appends the words of a text file to
// one, refusing what the game could not play. It takes the word files as the game's word
// list editor does: under the same lock, counting the records afresh under it, each write
// on the disk before the tool ends (the files close as they go out of scope).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "words/wordfile.h"
#include "words/wordlist.h"

namespace {

constexpr int kExitRefused = 1;  // some lines were refused; the others were added
constexpr int kExitFailed = 2;   // wrong use, or a file could not be read or written

const char* const kHelp =
    "Usage: hangman-words list FILE\n"
    "       hangman-words add [--lower] FILE TEXTFILE\n"
    "\n"
    "Lists or adds to the words of a hangman word file (MISC.dat is the Misc game's).\n"
    "\n"
    "list  prints the words of FILE, one a line.\n"
    "add   appends the words of TEXTFILE, a UTF-8 text with one word or phrase a line,\n"
    "      after the words FILE holds (FILE is created when missing). Empty lines are\n"
    "      skipped; blanks around a word are dropped. A line is refused, with its\n"
    "      number and the reason, when the game could not play it: more than 15\n"
    "      characters, a character no key types (anything but printable ASCII), a\n"
    "      capital letter (it never matches a guess), or a word that FILE or an\n"
    "      earlier line holds already. Every other line is added; no word FILE holds\n"
    "      is ever changed.\n"
    "      --lower  turns capital letters into small ones instead of refusing them;\n"
    "               it may also stand after FILE or TEXTFILE.\n"
    "\n"
    "Exit status: 0 when every line was added, 1 when some were refused (the others\n"
    "were added), 2 when FILE or TEXTFILE could not be read or written, or another\n"
    "program held FILE locked for 2 seconds (then FILE is left as it was).\n";

// What is wrong with a command line that is neither a list nor an add, said before the help.
int usage(const std::vector<std::string>& args, const std::vector<std::string>& files) {
    std::string fault;
    if (args.empty()) {
        fault = "no command: list or add";
    } else if (args[0] == "list") {
        fault = "list takes one FILE";
    } else if (args[0] == "add") {
        fault = "add takes FILE and TEXTFILE";
        for (const std::string& file : files) {
            if (file.rfind("--", 0) == 0) fault = "unknown option " + file;
        }
    } else {
        fault = "unknown command " + args[0];
    }
    std::fprintf(stderr, "hangman-words: %s\n\n%s", fault.c_str(), kHelp);
    return kExitFailed;
}

int failed(const wordfile::Failure& failure) {
    std::fprintf(stderr, "hangman-words: %s: cannot %s: %s\n", failure.name.c_str(),
                 failure.action.c_str(), failure.detail.c_str());
    return kExitFailed;
}

// The whole file; false, with errno set, when it cannot be read.
bool readText(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) {
        text.append(buffer, got);
    }
    const bool read = std::ferror(file) == 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return read;
}

int list(const std::string& path) {
    wordfile::File file = wordfile::openToRead(path);
    for (const std::string& record : wordfile::records(file)) {
        const std::string word = wordOfRecord(record) + "\n";
        std::fwrite(word.data(), 1, word.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}

int add(const std::string& path, const std::string& textPath, bool lowerCase) {
    std::string text;
    if (!readText(textPath, text)) {
        std::fprintf(stderr, "hangman-words: %s: cannot read: %s\n", textPath.c_str(),
                     std::strerror(errno));
        return kExitFailed;
    }
    const std::vector<std::string> lines = linesOf(text);

    std::vector<std::string> refusals;
    long long added = 0;
    wordfile::File file = wordfile::open(path);
    const auto report = [&] {
        for (const std::string& refusal : refusals) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
        }
    };
    try {
        wordfile::append(file, [&](long long held) {
            std::vector<std::string> records;
            for (long long number = 1; number <= held; ++number) {
                records.push_back(wordfile::readRecord(file, number));
            }
            const Addition addition = judgeLines(lines, lowerCase, records, file.name());
            for (const auto& [line, why] : addition.refusals) {
                refusals.push_back(textPath + ":" + std::to_string(line) + ": " + why);
            }
            added = addition.added;
            return addition.records;
        });
    } catch (const wordfile::Failure& failure) {
        report();
        failed(failure);
        std::fprintf(stderr, "hangman-words: no word was added to %s\n", path.c_str());
        return kExitFailed;
    }
    report();
    std::printf("%lld %s added to %s", added, added == 1 ? "word" : "words", file.name().c_str());
    if (!refusals.empty()) {
        std::printf(", %zu %s refused", refusals.size(), refusals.size() == 1 ? "line" : "lines");
    }
    std::printf(".\n");
    return refusals.empty() ? 0 : kExitRefused;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // --lower may stand anywhere after add.
    std::vector<std::string> files;
    bool lowerCase = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[0] == "add" && args[i] == "--lower") {
            lowerCase = true;
        } else {
            files.push_back(args[i]);
        }
    }
    // A mistyped option is no file name: it would make a word file of that name.
    const bool unknownOption = std::any_of(files.begin(), files.end(), [](const std::string& file) {
        return file.rfind("--", 0) == 0;
    });
    try {
        if (args.size() == 2 && args[0] == "list") return list(args[1]);
        if (!args.empty() && args[0] == "add" && files.size() == 2 && !unknownOption) {
            return add(files[0], files[1], lowerCase);
        }
    } catch (const wordfile::Failure& failure) {
        return failed(failure);
    }
    return usage(args, files);
}
