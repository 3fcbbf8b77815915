#pragma once
// The records of a word file and the rules a list of words must keep for the game to play
// it: plain functions of text, with no file and nothing of the platform, so that every
// program that takes in words (the word tool, the browser's page) judges them alike.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kRecordLength = 15;
// The record numbers of a word file are 16-bit signed values.
inline constexpr long long kMostRecords = 32767;

// The record of a text: its first 15 characters, blanks after them.
std::string toRecord(const std::string& text);
// The word of a record: the record without its trailing blanks.
std::string wordOfRecord(const std::string& record);

// The lines of a text file: a UTF-8 byte-order mark at its start dropped, each line without
// its end (LF or CR LF); no line after a last line end.
std::vector<std::string> linesOf(const std::string& text);

// What one line of a list adds to a word file.
struct LineVerdict {
    // The word in code page 437, as its record holds it, without the line's outer blanks
    // (in small letters when asked); empty for an empty line or a line of blanks, which
    // adds nothing.
    std::string word;
    // Why the game could not play it; nothing when the word may be added.
    std::optional<std::string> refusal;
};

// Judges one line against the words the list holds already: `earlier` maps each to the
// number of the line it came from, 0 for a word the file held before. `lowerCase` turns
// capitals into small letters rather than refusing them. A word longer than 15 characters,
// a character no key types (anything but printable ASCII and the letters of code page 437,
// such as é, ñ, ü and ß), a capital letter (it never matches a guess) and a word the list
// holds already are refused.
LineVerdict judgeLine(const std::string& line, bool lowerCase,
                      const std::map<std::string, int>& earlier);

// What the lines of a text add to the word file `fileName` whose whole records are `held`:
// each line judged by judgeLine against the file's words and the lines before it, and once
// the file holds the most records allowed, every further word refused.
struct Addition {
    // The records to append, 15 bytes each, and how many.
    std::string records;
    long long added = 0;
    // Each refused line: its number (from 1) and why.
    std::vector<std::pair<int, std::string>> refusals;
};
Addition judgeLines(const std::vector<std::string>& lines, bool lowerCase,
                    const std::vector<std::string>& held, const std::string& fileName);
