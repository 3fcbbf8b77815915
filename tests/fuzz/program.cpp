// The whole program on the headless console, driven by a random key stream through every
// screen over random word files. What must always hold: no crash and no sanitizer report;
// no hang (the virtual clock is limited); a fatal report only for a word file that cannot be
// opened at all; in every total shown, games lost + games won = games played; MISC.dat keeps
// every record it held and gains only whole ones; the supplied word files are only read.
//
// Input: byte 0 is the time between keys in steps of 10 ms, less one; byte 1 the kind of
// Word.dat, ADVWORD.DAT and MISC.dat, two bits each from bit 0 (0 a file of the given bytes,
// 1 missing, 2 the given bytes after 32,766 records of code 0, 3 no regular file: a
// directory, or a named pipe where bit 6 is set); then the bytes of each file in that
// order, each after a byte of its length; the rest is the key stream (fuzz_support.h), where
// a 0 and 255 (no key) hold the next key back a second more.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "fuzz_support.h"
#include "shell/shell.h"

namespace {

enum class Kind { Given, Missing, Long, NotRegular };

const char* const kFileNames[3] = {"Word.dat", "ADVWORD.DAT", "MISC.dat"};
// A long file: records of code 0 up to one short of the most a list holds, then the bytes.
constexpr std::size_t kLongFileHole = 32766 * 15;
// Time enough for everything the program does without a key after the last one: an exit
// screen's pass, the title falling, a tune, the fatal report's pause.
constexpr double kSecondsAfterLastKey = 120;

// A word file as it was made: `hole` bytes of code 0 (a sparse stretch), then `tail`.
struct WordFile {
    Kind kind = Kind::Missing;
    std::size_t hole = 0;
    std::string tail;

    std::size_t size() const { return hole + tail.size(); }
    // True when bytes [first, last) of `bytes` are those the file held there.
    bool sameAs(const std::string& bytes, std::size_t first, std::size_t last) const {
        static const std::string zeros(kLongFileHole, '\0');
        const std::size_t holeEnd = std::min(last, hole);
        if (first < holeEnd && bytes.compare(first, holeEnd - first, zeros, 0, holeEnd - first)) {
            return false;
        }
        first = std::max(first, hole);
        return first >= last ||
               bytes.compare(first, last - first, tail, first - hole, last - first) == 0;
    }
};

// Reads the input's fields in order; what is missing reads as 0 or empty.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}
    std::uint8_t byte() {
        return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : 0;
    }
    std::string field(std::size_t length) {
        const std::string taken = bytes_.substr(std::min(at_, bytes_.size()), length);
        at_ += taken.size();
        return taken;
    }
    std::string rest() { return field(bytes_.size()); }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

WordFile makeFile(Kind kind, const std::string& given, const char* name, bool pipes) {
    const WordFile file{kind, kind == Kind::Long ? kLongFileHole : 0,
                        kind == Kind::Given || kind == Kind::Long ? given : ""};
    if (kind == Kind::NotRegular) {
        fuzz::require((pipes ? ::mkfifo(name, 0644) : ::mkdir(name, 0755)) == 0,
                      std::string("cannot make ") + name);
    } else if (kind != Kind::Missing) {
        const int descriptor = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written =
            descriptor >= 0 && ::ftruncate(descriptor, static_cast<off_t>(file.hole)) == 0 &&
            ::pwrite(descriptor, file.tail.data(), file.tail.size(),
                     static_cast<off_t>(file.hole)) == static_cast<ssize_t>(file.tail.size());
        if (descriptor >= 0) ::close(descriptor);
        fuzz::require(written, std::string("cannot write ") + name);
    }
    return file;
}

// Queues the keys of the stream, each `interval` after the one before, a second more after
// each hold. Returns when the last one arrives.
double typeKeys(const std::string& stream, double interval) {
    const std::string hold("\0\xFF", 2);
    double at = 0;
    for (const std::string& key : fuzz::splitKeys(stream)) {
        at += key == hold ? 1 : interval;
        if (key != hold) headless::typeAt(at, key);
    }
    return at;
}

// The number after a label at (row, column), or nothing when the label is not there.
std::optional<int> numberAfter(int row, int column, const std::string& label) {
    if (!fuzz::showsText(row, column, label)) return std::nullopt;
    const std::string digits = fuzz::textAt(row, column + static_cast<int>(label.size()), 8);
    return std::stoi(digits);
}

// Looks at each picture: while the game-over box shows, the totals beside it must add up.
class TotalsWatch {
  public:
    void look() {
        // The box's top left corner, a full block in yellow, is looked at first: one pixel.
        const bool boxShows =
            headless::pixel(23 * 8, 9 * 16) == 14 && fuzz::showsText(11, 32, "G A M E   O V E R");
        if (boxShows && !checked_) check();
        checked_ = boxShows;
    }

  private:
    static void check() {
        const auto played = numberAfter(6, 34, "Games Played: ");
        const auto lost = numberAfter(7, 34, "Lost:");
        const auto won = numberAfter(8, 34, "Won:");
        fuzz::require(played && lost && won, "the game-over box shows without its totals");
        fuzz::require(*lost + *won == *played, "lost " + std::to_string(*lost) + " + won " +
                                                   std::to_string(*won) + " != played " +
                                                   std::to_string(*played));
    }
    bool checked_ = false;
};

bool reportShows(const std::string& text) {
    for (int row = 1; row <= 30; ++row) {
        if (headless::rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// A fatal report is the files' doing only where it names a word file that is no regular file.
void checkFatalReport(const WordFile (&files)[3]) {
    for (int i = 0; i < 3; ++i) {
        if (files[i].kind == Kind::NotRegular &&
            reportShows(std::string("Path/File access error in ") + kFileNames[i] + " (open)")) {
            return;
        }
    }
    fuzz::fail("a fatal report that no word file explains");
}

// MISC.dat keeps its whole records and gains only whole ones of typed characters; a file
// that gained none is unchanged, its incomplete end included.
void checkMiscRecords(const WordFile& before) {
    if (before.kind == Kind::NotRegular) return;
    const std::string after = fuzz::readFile("MISC.dat");
    if (after.size() == before.size()) {
        fuzz::require(before.sameAs(after, 0, after.size()),
                      "MISC.dat changed without gaining a record");
        return;
    }
    const std::size_t kept = before.size() / 15 * 15;
    fuzz::require(after.size() > before.size() && after.size() % 15 == 0,
                  "MISC.dat is " + std::to_string(after.size()) + " bytes, was " +
                      std::to_string(before.size()));
    fuzz::require(before.sameAs(after, 0, kept), "a record MISC.dat held has changed");
    for (std::size_t i = kept; i < after.size(); ++i) {
        const auto c = static_cast<unsigned char>(after[i]);
        fuzz::require(c >= 32 && c != 127,
                      "a new record of MISC.dat holds a character no key types");
    }
}

void checkSuppliedFiles(const WordFile (&files)[3]) {
    for (int i = 0; i < 2; ++i) {
        if (files[i].kind == Kind::NotRegular) continue;
        const std::string after = fuzz::readFile(kFileNames[i]);
        fuzz::require(after.size() == files[i].size() && files[i].sameAs(after, 0, after.size()),
                      std::string(kFileNames[i]) + " was written to");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const double interval = (input.byte() + 1) * 0.01;
    const std::uint8_t kinds = input.byte();
    fuzz::ScratchDir& dir = fuzz::ScratchDir::instance();
    dir.enter();
    WordFile files[3];
    for (int i = 0; i < 3; ++i) {
        const auto kind = static_cast<Kind>((kinds >> (2 * i)) & 3);
        files[i] = makeFile(kind, input.field(input.byte()), kFileNames[i], (kinds & 0x40) != 0);
    }
    const std::string keys = input.rest();

    headless::start();
    const double lastKey = typeKeys(keys, interval);
    headless::limitClock(lastKey + kSecondsAfterLastKey);
    TotalsWatch totals;
    headless::watchPresents([&totals] { totals.look(); });
    const int status = headless::run(mainProgram);
    headless::watchPresents(nullptr);
    totals.look();

    fuzz::require(status != headless::kExitClockLimit, "the program ran on without a key");
    fuzz::require(status == kExitNormal || status == kExitScriptEnded || status == kExitFatal,
                  "exit status " + std::to_string(status));
    if (status == kExitFatal) checkFatalReport(files);
    checkMiscRecords(files[2]);
    checkSuppliedFiles(files);
    dir.leave();
    return 0;
}
