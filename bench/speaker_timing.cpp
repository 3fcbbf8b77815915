// How closely the speaker keeps time: a long tune of mixed notes, lengths, tempi and pauses
// is played in the background and the start of every queue entry is compared with what the
// notation says (a length 1/n at tempo T lasts 240 / (T x n) s; a note sounds for 7/8 of it
// and is silent for the last 1/8). Prints the largest error and the error of the last entry
// (a drift shows there); always exits 0 once it has measured: a report, not a test.
//
//   speaker_timing headless   the queue on the headless console's virtual clock
//   speaker_timing window     the queue in the real window (an X display is needed) with no
//                             sound device: the real clock, and the moments at which the
//                             program's waits for room in the queue end

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "console/speaker.h"
#include "console/window.h"

namespace {

// A tune in pieces (each one note or pause with the commands before it) and the length in
// seconds of every queue entry it must give, worked out here from the notation alone.
struct Tune {
    std::vector<std::string> pieces;
    std::vector<double> entrySeconds;

    std::string whole() const {
        std::string text;
        for (const std::string& piece : pieces) {
            text += piece;
            text += ' ';
        }
        return text;
    }
    // Where entry k must start, counted from the start of entry 0.
    std::vector<double> starts() const {
        std::vector<double> result;
        double at = 0;
        for (double seconds : entrySeconds) {
            result.push_back(at);
            at += seconds;
        }
        return result;
    }
    double seconds() const { return starts().back() + entrySeconds.back(); }
};

// Always the same tune: `notes` notes in background mode, with tempo, octave and default
// length changing along the way, lengths after some notes, sharps, flats and pauses.
Tune makeTune(int notes) {
    static const int kTempi[] = {150, 180, 200, 220, 255};
    static const int kLengths[] = {6, 8, 16, 16, 24, 32, 32, 32, 64, 64, 64, 9, 12};
    static const char* kAccidentals[] = {"", "", "+", "-"};
    std::minstd_rand random(2024);
    auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    Tune tune;
    int tempo = 120, length = 4;
    auto lengthSeconds = [&tempo](int n) { return 240.0 / (tempo * n); };
    for (int i = 0; i < notes; ++i) {
        std::ostringstream piece;
        if (i == 0) piece << "MB ";
        if (i % 16 == 0) {
            tempo = kTempi[pick(5)];
            piece << 'T' << tempo << ' ';
        }
        if (i % 7 == 0) piece << 'O' << pick(7) << ' ';
        if (i % 5 == 0) {
            length = kLengths[pick(13)];
            piece << 'L' << length;
        }
        if (i % 23 == 11) {
            const int pause = kLengths[pick(13)];
            piece << 'P' << pause << ' ';
            tune.entrySeconds.push_back(lengthSeconds(pause));
        }
        piece << "ABCDEFGabcdefg"[pick(14)] << kAccidentals[pick(4)];
        int noteLength = length;
        if (pick(4) == 0) {
            noteLength = kLengths[pick(13)];
            piece << noteLength;
        }
        tune.pieces.push_back(piece.str());
        tune.entrySeconds.push_back(lengthSeconds(noteLength) * 7 / 8);
        tune.entrySeconds.push_back(lengthSeconds(noteLength) / 8);
    }
    return tune;
}

const Tune tune = makeTune(300);

// Compares entry starts (seconds, any origin) with the tune's, both counted from entry 0,
// and prints one line of the report.
void report(const char* what, const std::vector<double>& measured) {
    const std::vector<double> expected = tune.starts();
    if (measured.size() != expected.size()) {
        std::printf("%-34s %zu entries, expected %zu: FAIL\n", what, measured.size(),
                    expected.size());
        return;
    }
    double worst = 0;
    for (size_t k = 0; k < measured.size(); ++k)
        worst = std::max(worst, std::fabs(measured[k] - measured[0] - expected[k]));
    const double last = measured.back() - measured[0] - expected.back();
    std::printf("%-34s %zu entries over %.1f s: max error %.4f ms, last entry %+.4f ms: %s\n", what,
                measured.size(), tune.seconds(), worst * 1e3, last * 1e3,
                worst <= 0.002 ? "PASS" : "FAIL");
}

// The starts the speaker logged, the first `skipped` entries left out.
std::vector<double> loggedStarts(size_t skipped = 0) {
    std::vector<double> starts;
    for (const headless::Sound& sound : headless::sounds()) starts.push_back(sound.startSeconds);
    starts.erase(starts.begin(), starts.begin() + std::min(skipped, starts.size()));
    return starts;
}

void onHeadlessClock() {
    headless::start();
    headless::run([] { playMusic(tune.whole()); });
    report("speaker, headless clock:", loggedStarts());
}

// The queue takes at most this many waiting entries; the next one waits for room.
constexpr size_t kQueueLimit = 38;

// What the program in the window saw: when each playMusic of one piece returned, and how
// many entries had been queued by then.
struct Return {
    double seconds;
    size_t entries;
};
std::vector<Return> returns;

// A short silence first, so that the speaker has chosen its clock (and the window opened
// its sound device) before the tune starts on an empty queue.
constexpr const char* kWarmUp = "MB P64";

void playPieceByPiece() {
    playMusic(kWarmUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& piece : tune.pieces) {
        playMusic(piece);
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start;
        returns.push_back({since.count(), headless::sounds().size()});
    }
}

// A call that queues entry m waits until entry m - 38 has started, so it should return at
// that entry's start. How late the calls that had to wait returned: a late return delays no
// sound (what follows is queued already), so the figure is the program's own pace, and the
// operating system's wake-ups show in its largest values. A drift would show as the last
// tenth of the waits ending later than the first.
void reportWaits() {
    const std::vector<double> expected = tune.starts();
    std::vector<double> late;
    for (const Return& r : returns) {
        const size_t entries = r.entries - 1;  // the warm-up's silence aside
        if (entries > kQueueLimit) late.push_back(r.seconds - expected[entries - 1 - kQueueLimit]);
    }
    if (late.size() < 10) return;
    auto mean = [](auto first, auto last) {
        double sum = 0;
        for (auto at = first; at != last; ++at) sum += *at;
        return sum / double(last - first);
    };
    const size_t tenth = late.size() / 10;
    const double drift =
        mean(late.end() - tenth, late.end()) - mean(late.begin(), late.begin() + tenth);
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    const double p95 = sorted[sorted.size() * 95 / 100];
    std::printf(
        "%-34s %zu waits end late by: median %.3f ms, 95 %% within %.3f ms, max %.3f ms,"
        " last %+.3f ms; drift %+.3f ms: %s\n",
        "  waits for room, real clock:", late.size(), sorted[sorted.size() / 2] * 1e3, p95 * 1e3,
        sorted.back() * 1e3, late.back() * 1e3, drift * 1e3,
        sorted.front() >= 0 && p95 <= 0.002 && std::fabs(drift) <= 0.0005 ? "PASS" : "FAIL");
}

void inWindowWithoutSound() {
    // SDL's silent stand-in driver: the window runs the queue on its own clock.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int status = runInWindow("speaker timing", playPieceByPiece);
    if (status != kExitNormal) {
        std::printf("speaker, window: the run ended with status %d\n", status);
        return;
    }
    report("speaker, window, no sound device:", loggedStarts(1));
    reportWaits();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "headless";
    if (mode == "headless") {
        onHeadlessClock();
    } else if (mode == "window") {
        inWindowWithoutSound();
    } else {
        std::fprintf(stderr, "usage: speaker_timing [headless|window]\n");
        return 1;
    }
    return 0;
}
