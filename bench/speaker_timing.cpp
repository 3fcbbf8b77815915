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
//   speaker_timing device     the real window playing into SDL's disk driver, measured from
//                             the samples the device wrote: the onset of every note against
//                             the notation, and the energy off the harmonics (aliasing) of
//                             tones of the pitches the falling title plays

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/private/music.h"
#include "console/speaker.h"
#include "console/window.h"

namespace {

// A tune in pieces (each one note or pause with the commands before it) and the length in
// seconds of every queue entry it must give, worked out here from the notation alone.
struct Tune {
    std::vector<std::string> pieces;
    std::vector<double> entrySeconds;
    std::vector<bool> entrySounds;  // a note's tone, not a silence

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
// With `shortest` set, no length is shorter than 1/shortest.
Tune makeTune(int notes, int shortest = 64) {
    static const int kTempi[] = {150, 180, 200, 220, 255};
    static const int kAllLengths[] = {6, 8, 16, 16, 24, 32, 32, 32, 64, 64, 64, 9, 12};
    std::vector<int> kLengths;
    for (int n : kAllLengths) kLengths.push_back(std::min(n, shortest));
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
            tune.entrySounds.push_back(false);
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
        tune.entrySounds.insert(tune.entrySounds.end(), {true, false});
    }
    return tune;
}

const Tune kTune = makeTune(300);

// Compares entry starts (seconds, any origin) with the tune's, both counted from entry 0,
// and prints one line of the report.
void report(const char* what, const std::vector<double>& measured) {
    const std::vector<double> expected = kTune.starts();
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
                measured.size(), kTune.seconds(), worst * 1e3, last * 1e3,
                worst <= 0.002 ? "PASS" : "FAIL");
}

// The starts of the entries the speaker queued on the headless console.
std::vector<double> loggedStarts() {
    std::vector<double> starts;
    for (const headless::Sound& sound : headless::sounds()) starts.push_back(sound.startSeconds);
    return starts;
}

void onHeadlessClock() {
    headless::start();
    headless::run([] { playMusic(kTune.whole()); });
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
    // How many entries have been queued, counted from the notation as the speaker reads it.
    console::MusicState state = console::parseMusic(kWarmUp, {}).state;
    size_t queued = 1;
    for (const std::string& piece : kTune.pieces) {
        playMusic(piece);
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start;
        const console::ParsedMusic parsed = console::parseMusic(piece, state);
        state = parsed.state;
        queued += parsed.entries.size();
        returns.push_back({since.count(), queued});
    }
}

// A call that queues entry m waits until entry m - 38 has started, so it should return at
// that entry's start. How late the calls that had to wait returned: a late return delays no
// sound (what follows is queued already), so the figure is the program's own pace, and the
// operating system's wake-ups show in its largest values. A drift would show as the last
// tenth of the waits ending later than the first.
void reportWaits() {
    const std::vector<double> expected = kTune.starts();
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
    reportWaits();
}

// ---- Measured from the device's samples --------------------------------------------------

// The rate the window asks of its sound device, which SDL's disk driver keeps.
constexpr int kDeviceRate = 48000;
// No note of the device's tune is shorter than 1/32, so that the silence after each (1/8 of
// its length, 3.7 ms at the fastest tempo) outlasts the wave's 2 ms fade.
const Tune deviceTune = makeTune(100, 32);
// The pitches of the falling title's tones (15200 / row), each held long enough to measure.
const int kTitlePitches[] = {7600, 5067, 3040, 1520};
constexpr double kTitleToneTicks = 8;  // 0.44 s

void playIntoTheDevice() {
    playMusic(kWarmUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    playMusic(deviceTune.whole());
    for (int pitch : kTitlePitches) {
        playMusic("T120 P8");
        playTone(pitch, kTitleToneTicks);
    }
    // Foreground: returns once everything has sounded.
    playMusic("P8 MF P64");
}

// The stretches of sound in the samples: [first, end) of each run of samples that is not
// broken by at least a millisecond of exact silence.
std::vector<std::pair<size_t, size_t>> soundingStretches(const std::vector<float>& samples) {
    const size_t silence = kDeviceRate / 1000;
    std::vector<std::pair<size_t, size_t>> stretches;
    size_t zeros = silence;
    for (size_t n = 0; n < samples.size(); ++n) {
        if (samples[n] == 0.0f) {
            ++zeros;
            continue;
        }
        if (zeros >= silence) {
            stretches.push_back({n, n + 1});
        }
        stretches.back().second = n + 1;
        zeros = 0;
    }
    return stretches;
}

// In-place radix-2 FFT of a power-of-two number of values.
void fft(std::vector<std::complex<double>>& values) {
    const size_t n = values.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                const std::complex<double> even = values[i + k];
                const std::complex<double> odd = values[i + k + length / 2] * w;
                values[i + k] = even + odd;
                values[i + k + length / 2] = even - odd;
            }
        }
    }
}

// Of a tone of `pitch` in samples [first, end): the energy that lies off the pitch's
// harmonics, in dB of the whole, through a Blackman-Harris window (side lobes at -92 dB).
double offHarmonicsDb(const std::vector<float>& samples, size_t first, size_t end, int pitch) {
    size_t n = 1;
    while (2 * n <= end - first) n *= 2;
    first += (end - first - n) / 2;
    std::vector<std::complex<double>> values(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = 2 * M_PI * double(i) / double(n - 1);
        const double window =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        values[i] = samples[first + i] * window;
    }
    fft(values);
    double total = 0, harmonic = 0;
    const double binsPerHz = double(n) / kDeviceRate;
    for (size_t bin = 1; bin < n / 2; ++bin) {
        const double energy = std::norm(values[bin]);
        total += energy;
        const double nearest = std::round(bin / (pitch * binsPerHz)) * pitch * binsPerHz;
        if (nearest > 0 && std::fabs(double(bin) - nearest) <= 6) harmonic += energy;
    }
    return 10 * std::log10(std::max(total - harmonic, 1e-30) / total);
}

void throughTheDevice() {
    char path[] = "/tmp/speaker-timing-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        std::printf("speaker, device: no temporary file\n");
        return;
    }
    close(fd);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path, 1);
    const int status = runInWindow("speaker timing", playIntoTheDevice);
    std::vector<float> samples;
    if (FILE* file = std::fopen(path, "rb")) {
        float block[4096];
        for (size_t got; (got = std::fread(block, sizeof(float), 4096, file)) > 0;)
            samples.insert(samples.end(), block, block + got);
        std::fclose(file);
    }
    std::remove(path);
    if (status != kExitNormal) {
        std::printf("speaker, device: the run ended with status %d\n", status);
        return;
    }
    // The tune's notes are the stretches of sound after the warm-up's silence; the title's
    // tones follow.
    const auto stretches = soundingStretches(samples);
    std::vector<double> expected;
    const std::vector<double> starts = deviceTune.starts();
    for (size_t k = 0; k < starts.size(); ++k)
        if (deviceTune.entrySounds[k]) expected.push_back(starts[k]);
    const size_t tones = std::size(kTitlePitches);
    if (stretches.size() != expected.size() + tones) {
        std::printf("speaker, device: %zu stretches of sound, expected %zu: FAIL\n",
                    stretches.size(), expected.size() + tones);
        return;
    }
    // Onsets in samples, counted from the first note: a note starts on the first sample at
    // or after its place on the sample clock.
    double worst = 0, last = 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        const double measured = double(stretches[k].first - stretches[0].first);
        last = measured - std::ceil(expected[k] * kDeviceRate - 1e-9);
        worst = std::max(worst, std::fabs(last));
    }
    std::printf(
        "%-34s %zu notes over %.1f s: max onset error %.0f samples, last note %+.0f "
        "samples: %s\n",
        "speaker, device's samples:", expected.size(), deviceTune.seconds(), worst, last,
        worst <= 1 ? "PASS" : "FAIL");
    for (size_t t = 0; t < tones; ++t) {
        const auto [first, end] = stretches[expected.size() + t];
        // The fades at both ends left out.
        const size_t fade = kDeviceRate / 100;
        const double db = offHarmonicsDb(samples, first + fade, end - fade, kTitlePitches[t]);
        std::printf("%-34s %5d Hz: energy off the harmonics %.1f dB: %s\n",
                    "  aliasing, device's samples:", kTitlePitches[t], db,
                    db <= -55 ? "PASS" : "FAIL");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "headless";
    if (mode == "headless") {
        onHeadlessClock();
    } else if (mode == "window") {
        inWindowWithoutSound();
    } else if (mode == "device") {
        throughTheDevice();
    } else {
        std::fprintf(stderr, "usage: speaker_timing [headless|window|device]\n");
        return 1;
    }
    return 0;
}
