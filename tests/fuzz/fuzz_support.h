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
#include <string>

#include "console/headless.h"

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
        std::atexit([] { std::filesystem::remove_all(instance().path_); });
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

// Queues the keys of a stream, one byte each, a 0 and the byte after it for a function or
// cursor key, the first after `interval` seconds and each next one `interval` later. Returns
// when the last one arrives.
inline double typeKeys(const std::string& stream, double interval) {
    double at = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const std::size_t length = stream[i] == '\0' && i + 1 < stream.size() ? 2 : 1;
        at += interval;
        headless::typeAt(at, stream.substr(i, length));
        i += length - 1;
    }
    return at;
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
