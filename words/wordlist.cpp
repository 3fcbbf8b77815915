// Records of a word file and the rules of a list of words the game can play.

#include "words/wordlist.h"

#include <cstdio>

#include "console/console.h"
#include "console/keymap.h"
#include "console/utf8.h"

std::string toRecord(const std::string& text) {
    // Cut first, then filled: "cat" gets 12 blanks, and an empty text becomes 15 blanks.
    std::string record = text.substr(0, kRecordLength);
    record.resize(kRecordLength, ' ');
    return record;
}

std::string wordOfRecord(const std::string& record) {
    // For a record of blanks only, the search gives npos, and adding 1 wraps to 0, so the word is
    // empty. Leading and inner blanks stay.
    return record.substr(0, record.find_last_not_of(' ') + 1);
}

std::vector<std::string> linesOf(const std::string& text) {
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    std::size_t start = text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? 3 : 0;
    std::vector<std::string> lines;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without an end runs to the end of the text; start then lands past it and the
        // loop stops. Empty lines are kept, since judgeLines takes line numbers from the position
        // in the list.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

namespace {

bool typeable(unsigned char c) {
    return c >= ' ' && c <= '~';
}

// The letters of code page 437 beyond ASCII, by code: a keyboard of their language types
// them, and the page offers a key for each that a list holds.
bool foreignLetter(unsigned char c) {
    return (c >= 128 && c <= 154) || (c >= 160 && c <= 165) || c == 225;
}

// The small letter of a capital, A to Z or one of code page 437's; 0 for any other.
char smallLetterOf(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    // Ç Ä Å É Æ Ö Ü Ñ and their small letters.
    static const std::string capitals = "\x80\x8E\x8F\x90\x92\x99\x9A\xA5";
    static const std::string smalls = "\x87\x84\x86\x82\x91\x94\x81\xA4";
    const std::size_t at = capitals.find(c);
    return at == std::string::npos ? 0 : smalls[at];
}

// The character that starts at `at` as the line shows it: a UTF-8 sequence as itself, a
// control character or a byte outside UTF-8 by its code.
std::string described(const std::string& line, std::size_t at) {
    // Moved past the sequence by nextCodePoint, so that end - at is its length in bytes.
    std::size_t end = at;
    // Appended in place: GCC 12 at -O3 warns falsely (-Wrestrict) of "\"" + std::string.
    if (console::nextCodePoint(line, end) >= 0x80)
        return std::string("\"").append(line, at, end - at).append("\"");
    char code[24];
    std::snprintf(code, sizeof code, "code %u", static_cast<unsigned char>(line[at]));
    return code;
}

}  // namespace

LineVerdict judgeLine(const std::string& line, bool lowerCase,
                      const std::map<std::string, int>& earlier) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::string text = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    // The word in code page 437, as a record holds it.
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        console::nextCodePoint(text, at);
        const std::string code = console::keysOfText(text.substr(start, at - start));
        if (code.size() != 1 || !(typeable(code[0]) || foreignLetter(code[0]))) {
            return {text, "character " + std::to_string(word.size() + 1) + " is " +
                              described(text, start) + ", which no key types"};
        }
        word += code;
    }
    if (lowerCase) {
        for (char& c : word) {
            if (const char small = smallLetterOf(c)) c = small;
        }
    }
    // A line of a file that is no list may be megabytes long: its refusal shows its start.
    constexpr std::size_t kMostQuoted = 40;
    const std::string quoted = word.size() > kMostQuoted
                                   ? "\"" + utf8FromCp437(word.substr(0, kMostQuoted)) + "...\""
                                   : "\"" + utf8FromCp437(word) + "\"";
    if (word.size() > static_cast<std::size_t>(kRecordLength)) {
        return {word, quoted + " has " + std::to_string(word.size()) +
                          " characters; a word may have 15 at most"};
    }
    for (char c : word) {
        if (smallLetterOf(c)) {
            return {word, quoted + " has capital letters, which never match a guess"};
        }
    }
    if (const auto found = earlier.find(word); found != earlier.end()) {
        return {word, found->second == 0
                          ? quoted + " is in the word file already"
                          : quoted + " is on line " + std::to_string(found->second) + " already"};
    }
    return {word, std::nullopt};
}

Addition judgeLines(const std::vector<std::string>& lines, bool lowerCase,
                    const std::vector<std::string>& held, const std::string& fileName) {
    std::map<std::string, int> earlier;
    // Records lose their padding here, because judgeLine looks words up without it.
    for (const std::string& record : held) earlier.emplace(wordOfRecord(record), 0);
    const long long count = static_cast<long long>(held.size());
    Addition addition;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        LineVerdict verdict = judgeLine(lines[i], lowerCase, earlier);
        // Fullness is tested last, so a line with a fault of its own keeps that reason. With 32766
        // records held, the first new word is taken and the next is refused as the 32768th.
        if (!verdict.refusal && !verdict.word.empty() && count + addition.added >= kMostRecords) {
            verdict.refusal = fileName + " is full: it holds " +
                              std::to_string(count + addition.added) + " words";
        }
        if (verdict.refusal) {
            addition.refusals.emplace_back(line, *verdict.refusal);
        } else if (!verdict.word.empty()) {
            // Only accepted words are entered, so a refused line never makes a later one a
            // duplicate.
            earlier.emplace(verdict.word, line);
            addition.records += toRecord(verdict.word);
            ++addition.added;
        }
    }
    return addition;
}
