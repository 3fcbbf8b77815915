// hangman-words: lists the words of a word file, appends the words of a text file or of a
// link to one, refusing what the game could not play, and makes the link of a word file's
// words (and its QR code) that the game's page opens. It takes the word files as the game's
// word list editor does: under the same lock, counting the records afresh under it, each
// write on the disk before the tool ends (the files close as they go out of scope).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/png.h"
#include "words/linkqr.h"
#include "words/wordfile.h"
#include "words/wordlink.h"
#include "words/wordlist.h"

namespace {

constexpr int kExitRefused = 1;  // some lines were refused; the others were added
constexpr int kExitFailed = 2;   // wrong use, or a file could not be read or written

const char* const kHelp =
    "Usage: hangman-words list FILE\n"
    "       hangman-words add [--lower] FILE TEXTFILE|LINK\n"
    "       hangman-words link --base URL [--qr] [--png OUT] FILE\n"
    "\n"
    "Lists or adds to the words of a hangman word file (MISC.dat is the Misc game's),\n"
    "or makes the link that gives them to the game's page in a browser.\n"
    "\n"
    "list  prints the words of FILE, one a line.\n"
    "add   appends the words of TEXTFILE, a UTF-8 text with one word or phrase a\n"
    "      line, or of LINK, a link of words made by the page or by link (quote it),\n"
    "      after the words FILE holds (FILE is created when missing, for you alone to\n"
    "      read and write). Empty lines are skipped; blanks around a word are\n"
    "      dropped. A line is refused, with its number and the reason, when the game\n"
    "      could not play it: more than 15 characters, a character no key types\n"
    "      (anything but printable ASCII), a capital letter (it never matches a\n"
    "      guess), or a word that FILE or an earlier line holds already. Every other\n"
    "      line is added; no word FILE holds is ever changed.\n"
    "      --lower  turns capital letters into small ones instead of refusing them;\n"
    "               it may also stand after FILE or TEXTFILE.\n"
    "      A damaged link is refused whole, with the reason.\n"
    "link  prints the link of the words of FILE: URL, the address at which the class\n"
    "      opens the game's page, with the words in its fragment, which no browser\n"
    "      sends to a server. Opened, the page offers to add them to its Misc list.\n"
    "      --qr       also draws the link's QR code in the terminal\n"
    "      --png OUT  also writes the QR code as a PNG picture to OUT\n"
    "\n"
    "Exit status: 0 when every line was added, 1 when some were refused (the others\n"
    "were added), 2 when FILE, TEXTFILE or OUT could not be read or written, the link\n"
    "was refused, or another program held FILE locked for 2 seconds (then FILE is\n"
    "left as it was).\n";

// What is wrong with a command line, said before the help.
int usage(const std::string& fault) {
    std::fprintf(stderr, "hangman-words: %s\n\n%s", fault.c_str(), kHelp);
    return kExitFailed;
}

// What is wrong with a command line that is neither a list nor an add.
std::string faultOf(const std::vector<std::string>& args, const std::vector<std::string>& files) {
    if (args.empty()) return "no command: list, add or link";
    if (args[0] == "list") return "list takes one FILE";
    if (args[0] != "add") return "unknown command " + args[0];
    for (const std::string& file : files) {
        if (file.rfind("--", 0) == 0) return "unknown option " + file;
    }
    return "add takes FILE and TEXTFILE or LINK";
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

// The words of a text file, or of a link (their source then "link"), to `path`.
int add(const std::string& path, std::string source, bool lowerCase) {
    // A word file it creates is the user's alone, as the game's files are under its launcher;
    // the other commands' files (the QR code's picture) follow the umask.
    ::umask(077);
    std::vector<std::string> lines;
    if (wordlink::isLink(source)) {
        const wordlink::Opened opened = wordlink::open(source);
        if (!opened.refusal.empty()) {
            std::fprintf(stderr,
                         "hangman-words: the link was refused: %s\n"
                         "hangman-words: no word was added to %s\n",
                         opened.refusal.c_str(), path.c_str());
            return kExitFailed;
        }
        lines = opened.lines;
        source = "link";
    } else {
        std::string text;
        if (!readText(source, text)) {
            std::fprintf(stderr, "hangman-words: %s: cannot read: %s\n", source.c_str(),
                         std::strerror(errno));
            return kExitFailed;
        }
        lines = linesOf(text);
    }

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
                refusals.push_back(source + ":" + std::to_string(line) + ": " + why);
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

// What link is asked for.
struct LinkRequest {
    std::string base;  // the page's address
    bool qr = false;   // draw the QR code in the terminal
    std::string png;   // where to write the QR code as a picture, "" for nowhere
    std::string file;
};

// Pixels a module of the QR code's picture.
constexpr int kPngScale = 8;

int printLink(const LinkRequest& request) {
    wordfile::File file = wordfile::openToRead(request.file);
    std::vector<std::string> words;
    for (const std::string& record : wordfile::records(file)) words.push_back(wordOfRecord(record));
    if (words.empty()) {
        std::fprintf(stderr, "hangman-words: %s holds no words\n", file.name().c_str());
        return kExitFailed;
    }
    const std::string link = wordlink::linkOf(request.base, words);
    std::printf("%s\n", link.c_str());
    if (request.qr || !request.png.empty()) {
        const std::optional<linkqr::Code> code = linkqr::encode(link);
        if (!code) {
            std::fprintf(stderr,
                         "hangman-words: the link, of %zu characters, is too long for a QR code; "
                         "give it as a link\n",
                         link.size());
            return kExitFailed;
        }
        if (request.qr) {
            // Light blocks on black, whatever the terminal's own colours.
            const bool terminal = ::isatty(STDOUT_FILENO) == 1;
            for (const std::string& line : linkqr::halfBlocks(*code)) {
                std::printf(terminal ? "\033[97;40m%s\033[0m\n" : "%s\n", line.c_str());
            }
        }
        errno = 0;
        if (!request.png.empty() &&
            !console::writePng(request.png, linkqr::picture(*code, kPngScale))) {
            std::fprintf(stderr, "hangman-words: %s: cannot write%s%s\n", request.png.c_str(),
                         errno == 0 ? "" : ": ", errno == 0 ? "" : std::strerror(errno));
            return kExitFailed;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}

// The page's address as a link can start with it.
bool isPageAddress(const std::string& base) {
    const bool scheme = base.rfind("https://", 0) == 0 || base.rfind("http://", 0) == 0 ||
                        base.rfind("file://", 0) == 0;
    return scheme && std::none_of(base.begin(), base.end(), [](char c) {
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
           });
}

// The link command's words: the request, or what is wrong with them.
std::string parseLink(const std::vector<std::string>& args, LinkRequest& request) {
    std::vector<std::string> files;
    bool based = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const bool valued = args[i] == "--base" || args[i] == "--png";
        if (valued && i + 1 == args.size()) return args[i] + " takes a value";
        if (args[i] == "--base") {
            request.base = args[++i];
            based = true;
        } else if (args[i] == "--png") {
            request.png = args[++i];
        } else if (args[i] == "--qr") {
            request.qr = true;
        } else if (args[i].rfind("--", 0) == 0) {
            return "unknown option " + args[i];
        } else {
            files.push_back(args[i]);
        }
    }
    if (!based) {
        return "link needs --base URL, the address at which the class opens the game's page, "
               "such as --base https://school.example/hangman/";
    }
    if (!isPageAddress(request.base)) {
        return "--base takes the page's whole address, starting with https://, http:// or "
               "file://, such as --base https://school.example/hangman/";
    }
    if (files.size() != 1) return "link takes one FILE";
    request.file = files[0];
    return "";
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
        if (!args.empty() && args[0] == "link") {
            LinkRequest request;
            const std::string fault = parseLink(args, request);
            return fault.empty() ? printLink(request) : usage(fault);
        }
        if (!args.empty() && args[0] == "add" && files.size() == 2 && !unknownOption) {
            return add(files[0], files[1], lowerCase);
        }
    } catch (const wordfile::Failure& failure) {
        return failed(failure);
    }
    return usage(faultOf(args, files));
}
