// What the browser's page calls in the game's code: the rules of a list of words, so that
// the page adds words from a text file exactly as the word tool does.

#include <string>
#include <utility>
#include <vector>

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

Addition lastAddition;
std::string lastRefusals;
PageAddition lastAnswer;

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
