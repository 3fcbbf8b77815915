// Word files of any bytes and length: the random word is always one of the file's whole
// records (or its bytes padded with code 0 when it holds none), found under its name in any
// letter case; the word list editor, driven by a random key stream, appends exactly the
// records that the typed lines predict after the file's whole records, never changing one,
// while another copy of the game may append records of its own at the same time; and the
// word tool's rules, over the key stream taken as a text file, accept only words the game
// can play.
//
// Input: byte 0 the file's kind (bits 0 and 1: 0 and 3 a file of the given bytes, 1
// missing, 2 the given bytes after 32,766 records of code 0) and bit 2 for a file whose
// name is spelled in other letter case; bytes 1 and 2 the numbers of keys left at which
// another copy appends a record (0: never); byte 3 the length of the file's bytes, then the
// bytes; the rest is the key stream of the editor (fuzz_support.h).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz_support.h"
#include "shell/shell.h"
#include "words/wordfile.h"
#include "words/words.h"

namespace {

constexpr std::size_t kLongFileHole = 32766 * 15;
// What the other copy appends: a record no key can type, so that it is told apart.
const std::string kOtherCopysRecord(15, '\x01');

void makeFile(const std::string& name, std::size_t hole, const std::string& tail) {
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = descriptor >= 0 &&
                         ::ftruncate(descriptor, static_cast<off_t>(hole)) == 0 &&
                         ::pwrite(descriptor, tail.data(), tail.size(), static_cast<off_t>(hole)) ==
                             static_cast<ssize_t>(tail.size());
    if (descriptor >= 0) ::close(descriptor);
    fuzz::require(written, "cannot write " + name);
}

// The only file of the directory, which must exist.
std::string onlyFile() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    fuzz::require(names.size() == 1, std::to_string(names.size()) + " files where one should be");
    return names[0];
}

void checkPicks(const std::string& bytes) {
    const std::size_t count = bytes.size() / 15;
    for (int pick = 0; pick < 3; ++pick) {
        pickRandomWord("MISC.dat");
        fuzz::require(SecretWord.size() == 15, "a word of other than 15 characters");
        if (count == 0) {
            std::string padded = bytes;
            padded.resize(15, '\0');
            fuzz::require(SecretWord == padded, "the word of a file without a whole record");
            continue;
        }
        bool found = false;
        for (std::size_t record = 0; record < count && !found; ++record) {
            found = bytes.compare(record * 15, 15, SecretWord) == 0;
        }
        fuzz::require(found, "a word that is no record of the file");
    }
}

// Every record read straight through the file layer, past the end too, is the file's bytes
// there padded with code 0; and a record number drawn for the file's count is one of its.
void checkRecords(const std::string& name, const std::string& bytes) {
    wordfile::File file = wordfile::open(name);
    fuzz::require(wordfile::length(file) == static_cast<long long>(bytes.size()),
                  "the file layer tells another length");
    const long long count = static_cast<long long>(bytes.size() / 15);
    for (long long record : {1LL, 2LL, count, count + 1, count + 2, 40000LL}) {
        if (record < 1) continue;
        const std::size_t start = std::min(bytes.size(), static_cast<std::size_t>(record - 1) * 15);
        std::string expected = bytes.substr(start, 15);
        expected.resize(15, '\0');
        fuzz::require(wordfile::readRecord(file, record) == expected,
                      "record " + std::to_string(record) + " reads otherwise");
    }
    wordfile::close(file);
    std::uint64_t fraction = 0;
    std::memcpy(&fraction, bytes.data() + bytes.size() - std::min<std::size_t>(bytes.size(), 8),
                std::min<std::size_t>(bytes.size(), 8));
    for (long long records : {count, count * 32768 + 1, 32767LL, 1LL}) {
        const long long drawn = wordfile::recordFor(fraction, records);
        fuzz::require(drawn >= 1 && drawn <= std::max(records, 1LL),
                      "record " + std::to_string(drawn) + " drawn of " + std::to_string(records));
    }
}

// The word tool's rules over the lines of any text, against the words of the file (`hole`
// bytes of code 0, then `tail`): a word it accepts is one the game can play and store
// whole, and no word twice.
void checkListRules(const std::string& text, std::size_t hole, const std::string& tail) {
    std::map<std::string, int> held;
    if (hole > 0) held.emplace(std::string(15, '\0'), 0);
    for (std::size_t at = 0; at + 15 <= tail.size(); at += 15) {
        held.emplace(wordOfRecord(tail.substr(at, 15)), 0);
    }
    for (const bool lowerCase : {false, true}) {
        std::map<std::string, int> earlier = held;
        int number = 0;
        for (const std::string& line : linesOf(text)) {
            ++number;
            fuzz::require(line.find('\n') == std::string::npos, "a line holds a line end");
            const LineVerdict verdict = judgeLine(line, lowerCase, earlier);
            if (verdict.refusal || verdict.word.empty()) continue;
            const std::string& word = verdict.word;
            bool playable = word.size() <= 15 && word.front() != ' ' && word.back() != ' ';
            static const std::string smallLetters = cp437("üéâäàåçêëèïîìæôöòûùÿáíóúñß");
            for (const char c : word) {
                playable = playable && ((c >= ' ' && c <= '~' && !(c >= 'A' && c <= 'Z')) ||
                                        smallLetters.find(c) != std::string::npos);
            }
            fuzz::require(playable, "the word tool accepts \"" + word + "\"");
            fuzz::require(wordOfRecord(toRecord(word)) == word,
                          "a word does not keep in its record");
            fuzz::require(earlier.emplace(word, number).second,
                          "the word tool accepts a word twice");
        }
    }
}

// Another copy of the game adding a word to the file, as its editor does.
int appendAsAnotherCopy(const std::string& name) {
    wordfile::File file = wordfile::open(name);
    bool room = false;
    wordfile::append(file, [&](long long records) {
        room = records < kMostRecords;
        return room ? kOtherCopysRecord : std::string();
    });
    wordfile::close(file);
    return room ? 1 : 0;
}

// The records the editor appends for the keys, and whether it leaves before they run out.
struct EditorOutcome {
    std::vector<std::string> records;
    bool left = false;
};

EditorOutcome expectedEditing(const std::vector<std::string>& keys, long long count) {
    EditorOutcome outcome;
    std::size_t next = 0;
    for (;;) {
        const std::optional<std::string> word = fuzz::expectedInput(keys, next, 255);
        if (!word) return outcome;
        if (count >= kMostRecords) {
            outcome.left = next++ < keys.size();  // any key after the refusal
            return outcome;
        }
        std::string record = word->substr(0, 15);
        record.resize(15, ' ');
        outcome.records.push_back(record);
        ++count;
        const std::optional<std::string> answer = fuzz::expectedInput(keys, next, 255);
        if (!answer) return outcome;
        if (*answer == "N" || *answer == "n") {
            outcome.left = true;
            return outcome;
        }
    }
}

void checkEditing(const std::string& before, const std::vector<std::string>& keys,
                  const int (&otherCopyAt)[2]) {
    const std::string name = onlyFile();
    const std::size_t kept = before.size() / 15 * 15;
    const EditorOutcome expected = expectedEditing(keys, static_cast<long long>(kept / 15));

    headless::start();
    fuzz::typeKeys(keys, 0.01);
    int otherRecords = 0;
    bool fired[2] = {false, false};
    headless::watchPresents([&] {
        for (int i = 0; i < 2; ++i) {
            if (!fired[i] && otherCopyAt[i] > 0 && headless::keysLeft() == otherCopyAt[i]) {
                fired[i] = true;
                otherRecords += appendAsAnotherCopy(name);
            }
        }
    });
    const int status = headless::run(editWordList);
    headless::watchPresents(nullptr);
    fuzz::require(status == (expected.left ? kExitNormal : kExitScriptEnded),
                  "the editor ended with status " + std::to_string(status));

    const std::string after = fuzz::readFile(name);
    if (expected.records.empty() && otherRecords == 0) {
        fuzz::require(after == before, "the file changed without a record added");
        return;
    }
    const std::size_t added = expected.records.size() + static_cast<std::size_t>(otherRecords);
    fuzz::require(after.size() == kept + 15 * added, "the file is " + std::to_string(after.size()) +
                                                         " bytes, not " +
                                                         std::to_string(kept + 15 * added));
    fuzz::require(after.compare(0, kept, before, 0, kept) == 0, "a record of the file changed");
    std::size_t editorRecord = 0;
    for (std::size_t at = kept; at < after.size(); at += 15) {
        const std::string record = after.substr(at, 15);
        if (record == kOtherCopysRecord) continue;
        fuzz::require(
            editorRecord < expected.records.size() && record == expected.records[editorRecord],
            "record " + std::to_string(at / 15 + 1) + " is not the word typed");
        ++editorRecord;
    }
    fuzz::require(editorRecord == expected.records.size(), "a typed word was lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int kind = data[0] & 3;
    const bool otherCase = (data[0] & 4) != 0;
    const int otherCopyAt[2] = {kind == 2 ? 0 : data[1], kind == 2 ? 0 : data[2]};
    const std::size_t given = std::min<std::size_t>(data[3], size - 4);
    const std::string tail(reinterpret_cast<const char*>(data) + 4, given);
    const std::vector<std::string> keys = fuzz::splitKeys(
        std::string(reinterpret_cast<const char*>(data) + 4 + given, size - 4 - given));

    fuzz::ScratchDir& dir = fuzz::ScratchDir::instance();
    dir.enter();
    const std::string name = otherCase ? "misc.DAT" : "MISC.dat";
    const std::size_t hole = kind == 2 ? kLongFileHole : 0;
    if (kind != 1) makeFile(name, hole, tail);
    const std::string before = kind == 1 ? "" : std::string(hole, '\0') + tail;

    headless::start();
    fuzz::require(headless::run([&] { checkPicks(before); }) == kExitNormal,
                  "picking a word ended the program");
    fuzz::require(onlyFile() == (kind == 1 ? "MISC.dat" : name),
                  "the word was looked for under another file");
    fuzz::require(headless::run([&] { checkRecords("MISC.dat", before); }) == kExitNormal,
                  "reading records ended the program");
    checkListRules(std::string(reinterpret_cast<const char*>(data) + 4 + given, size - 4 - given),
                   hole, kind == 1 ? "" : tail);
    checkEditing(before, keys, otherCopyAt);
    dir.leave();
    return 0;
}
