#pragma once
// What the fuzz targets share: a scratch working directory on a memory file system, file
// contents read and written whole, key streams, and how a broken rule is reported.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/headless/headless.h"

namespace fuzz {

// Stops the run on a broken rule: libFuzzer keeps the input that did it.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

inline void require(bool holds, const std::string& what) {
    if (!holds) fail(what);
}

// A working directory of the process's own, on /dev/shm where there is one, so that word
// files cost no disk; every run enters it and leaves it again (libFuzzer writes its findings
// relative to the directory it started in), and it goes when the process ends.
class ScratchDir {
  public:
    ScratchDir() {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/hangman-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
        path_ = pattern;
        home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    static ScratchDir& instance() {
        static ScratchDir dir;
        return dir;
    }
    // Enters the directory, emptied.
    void enter() {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::filesystem::remove_all(entry.path());
        }
        if (::chdir(path_.c_str()) != 0) fail("cannot enter the scratch directory");
    }
    void leave() {
        if (::fchdir(home_) != 0) fail("cannot leave the scratch directory");
    }

  private:
    std::filesystem::path path_;
    int home_;
};

// The bytes of a file, "" when there is none.
inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in) return "";
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// The keys of a stream: one byte each, a 0 and the byte after it for a function or cursor
// key (a 0 at the very end stands alone).
inline std::vector<std::string> splitKeys(const std::string& stream) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const std::size_t length = stream[i] == '\0' && i + 1 < stream.size() ? 2 : 1;
        keys.push_back(stream.substr(i, length));
        i += length - 1;
    }
    return keys;
}

// Queues the keys, the first after `interval` seconds and each next one `interval` later.
// Returns when the last one arrives.
inline double typeKeys(const std::vector<std::string>& keys, double interval) {
    double at = 0;
    for (const std::string& key : keys) {
        at += interval;
        headless::typeAt(at, key);
    }
    return at;
}

// The rules of the item of a typed line, written out once more to check the console's:
// leading blanks and tabs skipped; a quoted text up to its closing quote, or the text up to
// a comma without its trailing blanks; nothing but blanks may follow.
inline std::optional<std::string> expectedItem(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) item += line[i];
        if (i < line.size()) ++i;
    } else {
        for (; i < line.size() && line[i] != ','; ++i) item += line[i];
        while (!item.empty() && item.back() == ' ') item.pop_back();
    }
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size()) return std::nullopt;
    return item;
}

// What inputLine should return for keys from keys[next] on, at most `limit` characters a
// line, moving next past the keys it takes: the item of the first line whose item is
// accepted, or nothing when the keys run out first. The editing keys: Backspace, Escape
// (clears the line), Left, Right, Home, End, Insert (overwrite on and off), Delete.
inline std::optional<std::string> expectedInput(const std::vector<std::string>& keys,
                                                std::size_t& next, std::size_t limit) {
    std::string text;
    std::size_t cursor = 0;
    bool inserting = true;
    while (next < keys.size()) {
        const std::string& key = keys[next++];
        const auto code = static_cast<unsigned char>(key.size() == 2 ? key[1] : key[0]);
        if (key.size() == 2) {
            if (code == 'K' && cursor > 0) --cursor;
            if (code == 'M' && cursor < text.size()) ++cursor;
            if (code == 'G') cursor = 0;
            if (code == 'O') cursor = text.size();
            if (code == 'R') inserting = !inserting;
            if (code == 'S' && cursor < text.size()) text.erase(cursor, 1);
        } else if (code == 13) {
            if (const auto item = expectedItem(text)) return item;
            text.clear();
            cursor = 0;
            inserting = true;
        } else if (code == 8) {
            if (cursor > 0) text.erase(--cursor, 1);
        } else if (code == 27) {
            text.clear();
            cursor = 0;
        } else if (code >= 32 && code != 127) {
            if (!inserting && cursor < text.size()) {
                text[cursor++] = static_cast<char>(code);
            } else if (text.size() < limit) {
                text.insert(cursor++, 1, static_cast<char>(code));
            }
        }
    }
    return std::nullopt;
}

// True when the text stands at (row, column); looks no further than the first difference,
// so that it is cheap enough to ask of every picture.
inline bool showsText(int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (headless::cellChar(row, column + static_cast<int>(i)) !=
            static_cast<unsigned char>(text[i])) {
            return false;
        }
    }
    return true;
}

// The text of columns column to column + length - 1 of a row, as the screen shows it.
inline std::string textAt(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= 80; ++c) {
        text += static_cast<char>(headless::cellChar(row, c));
    }
    return text;
}

}  // namespace fuzz
