// Menu choice F: the word list editor, which appends typed words to MISC.dat.

#include <string>

#include "console/console.h"
#include "shell/draw.h"
#include "words/wordfile.h"
#include "words/words.h"

namespace {

const char* const kMiscFile = "MISC.dat";
// The record numbers of a word file are 16-bit signed values.
constexpr long long kMostRecords = 32767;

// The first 15 characters of the text, blanks after them.
std::string toRecord(const std::string& text) {
    std::string record = text.substr(0, kRecordLength);
    record.resize(kRecordLength, ' ');
    return record;
}

// Writes the record after the last whole record of the file (over an incomplete one), on
// the disk before it returns. The place is taken from the file's length under its lock, so
// that another copy of the game adding words at the same time never takes the same one.
// False, with nothing written, when the file already holds the most records allowed.
bool appendRecord(const wordfile::File& file, const std::string& record) {
    wordfile::lock(file);
    const long long count = wordfile::length(file) / kRecordLength;
    const bool room = count < kMostRecords;
    if (room) wordfile::writeRecord(file, count + 1, record);
    wordfile::unlock(file);
    return room;
}

// Tells, inside the window, that the list takes no more words, and waits for a key.
void refuseFullList() {
    printText("MISC.dat is full: it holds " + std::to_string(kMostRecords) + " words.",
              PrintEnd::NewLine);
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
    const wordfile::File file = wordfile::open(kMiscFile);
    while (true) {
        setColor(14);
        const std::string word = inputLine("Enter word? ", PrintEnd::NewLine);
        if (!appendRecord(file, toRecord(word))) {
            refuseFullList();
            break;
        }
        const std::string answer = inputLine("More (Y/N)? ", PrintEnd::NewLine);
        if (answer == "N" || answer == "n") break;
    }
    wordfile::close(file);
    clearScreen(ClearArea::WholeScreen);
}
