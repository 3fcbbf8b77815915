// What the browser's page calls in the game's code: the rules of a list of words, so that
// the page adds words from a text file exactly as the word tool does, and the characters of
// code page 437, in which a link carries its words.

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "words/wordlist.h"

namespace {

// The refused lines the page lists; it tells how many more there were.
constexpr std::size_t kListedRefusals = 200;

// The answer of the last call, read by the page from memory.
struct PageAddition {
    const char* records;
    int recordsLength;
    int added;
    int refused;
    // The first kListedRefusals refused lines, one a line: its number, a tab, why.
    const char* refusals;
};

// A text the page reads from memory: its UTF-8 bytes and how many.
struct PageText {
    const char* bytes;
    int length;
};

Addition lastAddition;
std::string lastRefusals;
PageAddition lastAnswer;
std::string lastText;
PageText lastTextAnswer;

}  // namespace

// The records that the lines of a UTF-8 text add to MISC.dat, whose stored bytes are `list`.
extern "C" const PageAddition* hangman_judge_lines(const char* text, int textLength,
                                                   const char* list, int listLength) {
    const std::string stored(list, listLength);
    std::vector<std::string> held;
    for (std::size_t at = 0; at + kRecordLength <= stored.size(); at += kRecordLength) {
        held.push_back(stored.substr(at, kRecordLength));
    }
    lastAddition = judgeLines(linesOf(std::string(text, textLength)), false, held, "MISC.dat");
    lastRefusals.clear();
    const std::vector<std::pair<int, std::string>>& refusals = lastAddition.refusals;
    for (std::size_t i = 0; i < refusals.size() && i < kListedRefusals; ++i) {
        lastRefusals += std::to_string(refusals[i].first) + "\t" + refusals[i].second + "\n";
    }
    lastAnswer = {lastAddition.records.data(), static_cast<int>(lastAddition.records.size()),
                  static_cast<int>(lastAddition.added), static_cast<int>(refusals.size()),
                  lastRefusals.c_str()};
    return &lastAnswer;
}

// The UTF-8 text of code-page-437 bytes.
extern "C" const PageText* hangman_utf8_from_cp437(const char* bytes, int length) {
    lastText = utf8FromCp437(std::string(bytes, length));
    lastTextAnswer = {lastText.data(), static_cast<int>(lastText.size())};
    return &lastTextAnswer;
}
