// Menu choice F: the word list editor, which appends typed words to MISC.dat.

#include <optional>
#include <string>

#include "console/console.h"
#include "draw/draw.h"
#include "shell/shell.h"
#include "words/wordfile.h"
#include "words/words.h"

namespace {

const char* const kMiscFile = "MISC.dat";

// Appends the record after the last whole record of the file, on the disk before it
// returns, unless the file already holds the most records allowed: then it writes nothing
// and returns how many the file holds.
std::optional<long long> appendRecord(wordfile::File& file, const std::string& record) {
    std::optional<long long> heldWhenFull;
    wordfile::append(file, [&](long long records) {
        if (records < kMostRecords) return record;
        heldWhenFull = records;
        return std::string();
    });
    return heldWhenFull;
}

// Tells, inside the window, that the list takes no more words, and waits for a key.
void refuseFullList(long long held) {
    printText("MISC.dat is full: it holds " + std::to_string(held) + " words.", PrintEnd::NewLine);
    printText("That word was not added. Press any key.", PrintEnd::NewLine);
    while (pollKey().empty()) {
    }
}

}  // namespace

void editWordList() {
    clearScreen(ClearArea::WholeScreen);
    setColor(12);
    printCentered(3, "Add Misc Words");
    setColor(12);
    locate(5, 1);
    printText("USE LOWER CASE LETTERS", PrintEnd::NewLine);
    printCentered(22, "Please type a word and press return");
    printCentered(23, "Standard editing commands apply");
    setTextWindow(7, 19);
    wordfile::withFatalReport([] {
        wordfile::File file = wordfile::open(kMiscFile);
        while (true) {
            setColor(14);
            const std::string word = inputLine("Enter word? ", PrintEnd::NewLine);
            if (const std::optional<long long> held = appendRecord(file, toRecord(word))) {
                refuseFullList(*held);
                break;
            }
            wordfile::offerCharacters(file);
            const std::string answer = inputLine("More (Y/N)? ", PrintEnd::NewLine);
            if (answer == "N" || answer == "n") break;
        }
        wordfile::close(file);
    });
    clearScreen(ClearArea::WholeScreen);
}
