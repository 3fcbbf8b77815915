// The speaker on the headless console: the music notation, the queue and its waits on the
// virtual clock, and the square wave.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/private/backend.h"
#include "console/private/music.h"
#include "console/speaker.h"
#include "tests/support.h"

namespace {

// 240 / (T x n): the seconds of a note of length 1/n at tempo T.
double noteSeconds(int tempo, int length) {
    return 240.0 / (tempo * length);
}

// Plays `music` on a fresh console and returns what the speaker queued.
std::vector<headless::Sound> soundsOf(const std::string& music) {
    headless::start();
    EXPECT_EQ(headless::run([&] { playMusic(music); }), kExitNormal) << music;
    return headless::sounds();
}

TEST(SpeakerNotes, LastTheirLengthAtTheirTempoSoundingSevenEighths) {
    struct Case {
        const char* name;
        const char* music;
        double seconds;
        double sounding;
    };
    const std::vector<Case> cases = {
        {"quarter at 255", "MB T255 L4 C", noteSeconds(255, 4), 7.0 / 8},
        {"ninth", "MB T255 L9 C", noteSeconds(255, 9), 7.0 / 8},
        {"fifth", "MB T255 L5 C", noteSeconds(255, 5), 7.0 / 8},
        {"whole", "MB T255 L1 C", noteSeconds(255, 1), 7.0 / 8},
        {"tempo 120 and length 4 at the start", "MB C", 0.5, 7.0 / 8},
        {"length after the note", "MB T255 L4 C2", noteSeconds(255, 2), 7.0 / 8},
        {"length after a sharp", "MB T255 L4 C+16", noteSeconds(255, 16), 7.0 / 8},
        {"legato", "MB ML T255 L8 C", noteSeconds(255, 8), 1},
        {"staccato", "MB MS T255 L8 C", noteSeconds(255, 8), 3.0 / 4},
        {"normal again", "MB MS MN T255 L8 C", noteSeconds(255, 8), 7.0 / 8},
    };
    for (const Case& c : cases) {
        const auto sounds = soundsOf(c.music);
        ASSERT_EQ(sounds.size(), 2u) << c.name;
        EXPECT_NEAR(sounds[0].seconds, c.seconds * c.sounding, 1e-12) << c.name;
        EXPECT_EQ(sounds[1].frequencyHz, 0) << c.name;
        EXPECT_NEAR(sounds[1].seconds, c.seconds * (1 - c.sounding), 1e-12) << c.name;
        EXPECT_NEAR(sounds[1].startSeconds, sounds[0].seconds, 1e-12) << c.name;
    }
}

TEST(SpeakerNotes, PauseIsOneSilence) {
    const auto sounds = soundsOf("MB T255 P5");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].frequencyHz, 0);
    EXPECT_NEAR(sounds[0].seconds, noteSeconds(255, 5), 1e-12);
}

TEST(SpeakerNotes, SoundAtEqualTemperamentFromCOfEachOctave) {
    struct Case {
        const char* music;
        int hz;
    };
    const std::vector<Case> cases = {
        {"O2 A", 440},  {"O6 C", 4186}, {"O0 C", 65},   {"C", 1047},
        {"O2 a", 440},  {"O2 A+", 466}, {"O2 A#", 466}, {"O2 B-", 466},
        {"O2 E+", 349}, {"O3 C-", 494}, {"O6 B", 7902}, {"o1 g", 196},
    };
    for (const Case& c : cases) {
        const auto sounds = soundsOf(std::string("MB ") + c.music);
        ASSERT_FALSE(sounds.empty()) << c.music;
        EXPECT_EQ(sounds[0].frequencyHz, c.hz) << c.music;
    }
}

TEST(SpeakerNotes, StateCarriesFromStringToString) {
    headless::start();
    ASSERT_EQ(headless::run([] {
                  playMusic("MB O2 T255 L8 MS");
                  playMusic("A");
              }),
              kExitNormal);
    const auto sounds = headless::sounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].frequencyHz, 440);
    EXPECT_NEAR(sounds[0].seconds, noteSeconds(255, 8) * 3 / 4, 1e-12);
    EXPECT_EQ(headless::clockSeconds(), 0) << "background mode carried over";
}

TEST(SpeakerNotes, ResetRestoresTheStartingState) {
    headless::start();
    ASSERT_EQ(headless::run([] { playMusic("MB O2 T255 L8 MS C"); }), kExitNormal);
    console::resetSpeaker();
    const std::size_t before = headless::sounds().size();
    ASSERT_EQ(headless::run([] { playMusic("C"); }), kExitNormal);
    const auto sounds = headless::sounds();
    ASSERT_EQ(sounds.size(), before + 2) << "the queue was emptied";
    EXPECT_EQ(sounds[before].frequencyHz, 1047);
    EXPECT_NEAR(sounds[before].seconds, 0.5 * 7 / 8, 1e-12);
    EXPECT_NEAR(headless::clockSeconds(), 0.5, 1e-9) << "foreground again: waited for the note";
}

TEST(SpeakerNotes, AnythingOutsideTheNotationIsAnIllegalFunctionCall) {
    const std::vector<const char*> cases = {
        "X",   "MB X", "MX",    "O7", "O",   "T31", "T256", "L0",
        "L65", "C65",  "C0",    "P0", "P65", "P",   "C4.",  "N20",
        "O-1", ">",    "MB C;", "T",  "L",   "C++", "O2,3", "L99999999999999999999",
    };
    for (const char* music : cases) {
        headless::start();
        EXPECT_EQ(headless::run([&] { playMusic(music); }), kExitFatal) << music;
        EXPECT_TRUE(support::onScreen("Illegal function call")) << music;
    }
}

TEST(SpeakerNotes, TheGamesTunesReadInFull) {
    struct Case {
        const char* music;
        int entries;
    };
    const std::vector<Case> cases = {
        {"MB O3 T255 L4 G2 E F F D2 O2 L8GABO3C", 18},
        {"MB O3 T255 L9 F+G", 4},
        {"MB O0 T255 L5 G", 2},
        {"MB O2 T255 L9 G O0L8G", 4},
        {"MB O2 T255 L5 a a a L1 g-", 8},
        {"MB O3 T255 G2 L7 DD-DL2EL1D2L7P4F+G O4L7P5F+G O5L7P5F+G O0L2P5G", 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(soundsOf(c.music).size()), c.entries) << c.music;
    }
}

TEST(SpeakerNotes, ParserPointsAtTheCommandThatFailed) {
    struct Case {
        const char* music;
        int errorAt;
    };
    const std::vector<Case> cases = {
        {"C D E", -1}, {"C X", 2}, {"  O7", 2}, {"C4.", 2}, {"L8 C65", 3}, {"MB MQ", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::parseMusic(c.music, {}).errorAt, c.errorAt) << c.music;
    }
}

// A string of `entries` queue entries (notes of 0.5 s, then one pause if odd).
std::string backgroundString(int entries) {
    return "MB T120 L4 " + std::string(entries / 2, 'C') + (entries % 2 ? "P4" : "");
}

TEST(SpeakerQueue, HoldsThirtyEightWaitingEntriesBeyondTheOneSounding) {
    struct Case {
        int entries;
        double returnsAt;
    };
    const double tone = 0.5 * 7 / 8;
    const std::vector<Case> cases = {
        {38, 0}, {39, 0}, {40, tone}, {41, 0.5}, {43, 1.0},
    };
    for (const Case& c : cases) {
        headless::start();
        ASSERT_EQ(headless::run([&] { playMusic(backgroundString(c.entries)); }), kExitNormal);
        EXPECT_NEAR(headless::clockSeconds(), c.returnsAt, 1e-9) << c.entries << " entries";
        EXPECT_EQ(static_cast<int>(headless::sounds().size()), c.entries);
    }
}

TEST(SpeakerQueue, FullQueueHoldsTonesToThePaceOfTheTones) {
    headless::start();
    std::vector<double> returns;
    ASSERT_EQ(headless::run([&] {
                  playMusic("MB");
                  for (int i = 0; i < 45; ++i) {
                      playTone(440, 1);
                      returns.push_back(headless::clockSeconds());
                  }
              }),
              kExitNormal);
    const double tick = 1 / 18.2;
    EXPECT_NEAR(returns[38], 0, 1e-9);
    EXPECT_NEAR(returns[39], tick, 1e-9);
    EXPECT_NEAR(returns[44], 6 * tick, 1e-9);
}

TEST(SpeakerQueue, ForegroundWaitsForTheSoundAndBackgroundDoesNot) {
    struct Case {
        const char* name;
        std::vector<std::string> strings;
        double returnsAt;
    };
    const std::vector<Case> cases = {
        {"foreground at the start", {"T120 L4 CC"}, 1.0},
        {"background", {"MB T120 L4 CC"}, 0},
        {"foreground after background", {"MB T120 L4 CC", "MF D"}, 1.5},
        {"foreground after foreground", {"C", "D"}, 1.0},
    };
    for (const Case& c : cases) {
        headless::start();
        ASSERT_EQ(headless::run([&] {
                      for (const std::string& music : c.strings) playMusic(music);
                  }),
                  kExitNormal)
            << c.name;
        EXPECT_NEAR(headless::clockSeconds(), c.returnsAt, 1e-9) << c.name;
    }
}

TEST(SpeakerQueue, LaterSoundFollowsEarlierSoundWithoutCuttingIt) {
    headless::start();
    ASSERT_EQ(headless::run([] {
                  playMusic("MB T120 L4 C");
                  playMusic("D");
              }),
              kExitNormal);
    const auto sounds = headless::sounds();
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_NEAR(sounds[2].startSeconds, 0.5, 1e-12);
}

TEST(SpeakerQueue, EmptyQueueStartsTheNextEntryNow) {
    headless::start();
    headless::typeAt(3.0, "x");
    ASSERT_EQ(headless::run([] {
                  playMusic("MB C");
                  waitKey();
                  playMusic("C");
              }),
              kExitNormal);
    const auto sounds = headless::sounds();
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_NEAR(sounds[2].startSeconds, 3.0, 1e-12);
}

TEST(SpeakerTone, LastsItsTicksAndWaitsInForegroundForEarlierSound) {
    struct Case {
        const char* name;
        bool background;
        double ticks;
        double secondReturnsAt;
    };
    const std::vector<Case> cases = {
        {"foreground, one second", false, 18.2, 1.0},
        {"foreground, part of a tick", false, 0.5, 0.5 / 18.2},
        {"background", true, 18.2, 0},
    };
    for (const Case& c : cases) {
        headless::start();
        double firstReturnedAt = -1;
        ASSERT_EQ(headless::run([&] {
                      if (c.background) playMusic("MB");
                      playTone(880, c.ticks);
                      firstReturnedAt = headless::clockSeconds();
                      playTone(440, c.ticks);
                  }),
                  kExitNormal)
            << c.name;
        EXPECT_EQ(firstReturnedAt, 0) << c.name << ": a tone never waits for itself";
        EXPECT_NEAR(headless::clockSeconds(), c.secondReturnsAt, 1e-9) << c.name;
        const auto sounds = headless::sounds();
        ASSERT_EQ(sounds.size(), 2u) << c.name;
        EXPECT_EQ(sounds[0].frequencyHz, 880) << c.name;
        EXPECT_NEAR(sounds[0].seconds, c.ticks / 18.2, 1e-12) << c.name;
        EXPECT_NEAR(sounds[1].startSeconds, c.ticks / 18.2, 1e-12) << c.name;
    }
}

TEST(SpeakerTone, FrequencyOutsideTheRangeIsAnIllegalFunctionCall) {
    struct Case {
        int hz;
        double ticks;
        int status;
    };
    const std::vector<Case> cases = {
        {36, 1, kExitFatal},    {37, 1, kExitNormal},  {32767, 1, kExitNormal},
        {32768, 1, kExitFatal}, {440, -1, kExitFatal},
    };
    for (const Case& c : cases) {
        headless::start();
        EXPECT_EQ(headless::run([&] { playTone(c.hz, c.ticks); }), c.status) << c.hz << " Hz";
    }
}

TEST(SpeakerQueue, ScheduleNeverDriftsOverALongString) {
    // Lengths whose seconds are no whole number of milliseconds or samples.
    const int lengths[] = {64, 9, 7, 5, 3};
    std::string music = "MB T255";
    std::vector<double> expectedStarts;
    long double sum = 0;
    for (int i = 0; i < 600; ++i) {
        const int length = lengths[i % 5];
        music +=
            " L" + std::to_string(length) + (i % 7 == 0 ? " P" + std::to_string(length) : " E");
        const long double seconds = 240.0L / (255 * length);
        expectedStarts.push_back(static_cast<double>(sum));
        if (i % 7 != 0) expectedStarts.push_back(static_cast<double>(sum + seconds * 7 / 8));
        sum += seconds;
    }
    headless::start();
    ASSERT_EQ(headless::run([&] {
                  playMusic(music);
                  playMusic("MF");
              }),
              kExitNormal);
    const auto sounds = headless::sounds();
    ASSERT_EQ(sounds.size(), expectedStarts.size());
    for (std::size_t k = 0; k < sounds.size(); ++k) {
        ASSERT_NEAR(sounds[k].startSeconds, expectedStarts[k], 1e-9) << "entry " << k;
    }
    EXPECT_NEAR(headless::clockSeconds(), static_cast<double>(sum), 1e-9);
}

constexpr int kRate = 48000;

std::vector<float> render(const std::vector<console::ScheduledTone>& tones, int first, int count,
                          console::Voice& voice) {
    std::vector<float> out(count);
    console::synthesize(out.data(), count, first, tones, kRate, voice);
    return out;
}

TEST(SpeakerWave, StaysWithinTheVolumeCentredOnZero) {
    for (double hz : {37.0, 440.0, 1047.0, 7600.0, 15000.0}) {
        console::Voice voice;
        const auto wave = render({{hz, 0, 2.0 * kRate}}, 0, kRate, voice);
        float peak = 0;
        for (float sample : wave) peak = std::max(peak, std::abs(sample));
        EXPECT_LE(peak, console::kVolume) << hz << " Hz";
        EXPECT_GT(peak, console::kVolume * 0.9) << hz << " Hz";
        const double mean = std::accumulate(wave.begin(), wave.end(), 0.0) / wave.size();
        EXPECT_LT(std::abs(mean), 0.002) << hz << " Hz";
    }
}

TEST(SpeakerWave, BlocksJoinWithoutASeam) {
    const std::vector<console::ScheduledTone> tones = {
        {440, 100, 1500.5}, {0, 1500.5, 1700}, {7600, 1700, 2600.25}, {523, 2600.25, 4000}};
    console::Voice whole;
    const auto once = render(tones, 0, 4096, whole);
    console::Voice pieces;
    std::vector<float> joined;
    for (int first = 0; first < 4096; first += 1024) {
        const auto block = render(tones, first, 1024, pieces);
        joined.insert(joined.end(), block.begin(), block.end());
    }
    EXPECT_EQ(joined, once);
}

TEST(SpeakerWave, TonesRampInAndOutWithoutClicks) {
    console::Voice voice;
    const int start = 480, end = 4800;
    const auto wave = render({{440, start, end}, {0, end, 9600}}, 0, 9600, voice);
    EXPECT_EQ(wave[start - 1], 0);
    EXPECT_LT(std::abs(wave[start]), console::kVolume * 0.05) << "the first sample of a tone";
    // The flat of a band-limited square wave ripples a little below its peak.
    EXPECT_GT(std::abs(wave[end - 1]), console::kVolume * 0.75) << "full until its end";
    const int threeMs = kRate * 3 / 1000;
    for (int i = end + threeMs; i < 9600; ++i) ASSERT_EQ(wave[i], 0) << "sample " << i;
}

// Takes out of `rest` its component at one frequency and returns that component's strength relative
// to the wave's full scale. Over a whole number of periods of every frequency taken out, the
// components are independent of one another, so each one is found by itself.
double takeOut(std::vector<double>& rest, double hz) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < rest.size(); ++i)
        sum += rest[i] * std::polar(1.0, -2 * std::numbers::pi * hz * i / kRate);
    const std::complex<double> component = 2.0 * sum / double(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i)
        rest[i] -= (component * std::polar(1.0, 2 * std::numbers::pi * hz * i / kRate)).real();
    return std::abs(component) / console::kVolume;
}

TEST(SpeakerWave, ToneHasTheHarmonicsOfASquareWaveBelowHalfTheRateAndNothingElse) {
    // A naive square wave of 7600 Hz at 48000 Hz folds its 5th harmonic (38000 Hz) back to
    // 10000 Hz and its 7th (53200 Hz) to 5200 Hz, at 1/5 and 1/7 of the tone: what is left
    // of the wave once its harmonics are taken out is what folded back.
    for (double hz : {7600.0, 5000.0, 3040.0, 1520.0, 560.0, 110.0, 70.0}) {
        console::Voice voice;
        const auto wave = render({{hz, 0, 2.0 * kRate}}, 0, kRate, voice);
        // 0.1 s of the steady tone: a whole number of periods of each of these tones.
        std::vector<double> rest(wave.begin() + kRate / 2, wave.begin() + kRate * 6 / 10);
        double energy = 0;
        for (double sample : rest) energy += sample * sample;
        const double fundamental = takeOut(rest, hz);
        for (int k = 2; k * hz < kRate / 2.0; ++k) {
            // Odd harmonics at 1/k of the tone (the wave keeps its edges), no even ones.
            const double expected = k % 2 ? fundamental / k : 0;
            ASSERT_NEAR(takeOut(rest, k * hz), expected, fundamental * 0.01)
                << hz << " Hz, harmonic " << k;
        }
        double folded = 0;
        for (double sample : rest) folded += sample * sample;
        EXPECT_LT(10 * std::log10(folded / energy), -55) << hz << " Hz";
    }
}

// A sound device on the virtual clock, looked after as the window looks after its own: it
// asks for a buffer of 1024 samples whenever the clock reaches the end of the one before,
// rests (asks for nothing) once the speaker reports nothing left to play and wants nothing,
// and wakes when an entry is queued. Until `opensAt` it is still being opened.
class DeviceConsole : public console::Backend {
  public:
    static constexpr int kBuffer = 1024;
    // Whether the device rests at all; one that never does is the standard to compare with.
    bool rests = true;
    double opensAt = 0;
    bool opens = true;
    // Every sample the device asked for, in order.
    std::vector<float> played;
    // Where in `played` the device woke from a rest.
    std::vector<std::size_t> wokenAt;
    std::deque<double> keyTimes;

    void present(const console::Frame&, const console::CursorMark&,
                 const console::PixelArea&) override {}
    double now() override { return clock_; }
    void waitInput(double deadline) override {
        const double until = keyTimes.empty() ? deadline : std::min(deadline, keyTimes.front());
        // No key will come, or the speaker waits for a clock that stands still.
        if (until > 100) throw ProgramEnd{kExitScriptEnded};
        for (;;) {
            const double next = std::min(opening_ ? opensAt : kNever, running() ? due_ : kNever);
            if (next > until) break;
            clock_ = std::max(clock_, next);
            if (opening_ && opensAt <= clock_) {
                opening_ = false;
                open_ = opens;
                due_ = clock_;
                resting_ = open_ && !console::soundWanted();
            } else {
                playBuffer();
            }
        }
        clock_ = std::max(clock_, until);
        if (!keyTimes.empty() && keyTimes.front() <= clock_) {
            keyTimes.pop_front();
            console::pushKey("x");
        }
    }
    int audioRate() override {
        if (opening_) return console::kAudioOpening;
        return open_ ? kRate : 0;
    }
    void soundQueued(int, double, double) override {
        if (!resting_) return;
        resting_ = false;
        wokenAt.push_back(played.size());
        due_ = clock_;
    }

  private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    bool running() const { return open_ && !resting_; }
    void playBuffer() {
        played.resize(played.size() + kBuffer);
        const bool idle = console::renderSpeaker(played.data() + played.size() - kBuffer, kBuffer);
        due_ = clock_ + static_cast<double>(kBuffer) / kRate;
        if (idle && rests) resting_ = !console::soundWanted();
    }

    double clock_ = 0;
    double due_ = 0;
    bool opening_ = true;
    bool open_ = false;
    bool resting_ = false;
};

// What a device played: each stretch of sound between silences, and where it began.
struct Stretch {
    std::size_t start;
    std::vector<float> samples;
};
std::vector<Stretch> stretchesOf(const std::vector<float>& played) {
    // Shorter than any silence between the notes here; longer than a wave's run of zeros.
    const std::size_t kGap = 100;
    std::vector<Stretch> stretches;
    std::size_t zeros = kGap;
    for (std::size_t i = 0; i < played.size(); ++i) {
        if (played[i] == 0) {
            ++zeros;
            continue;
        }
        if (zeros >= kGap) stretches.push_back({i, {}});
        std::vector<float>& samples = stretches.back().samples;
        samples.insert(samples.end(), zeros < kGap ? zeros : 0, 0.0f);
        samples.push_back(played[i]);
        zeros = 0;
    }
    return stretches;
}

// Runs `program` on `device` from a fresh console.
void runOn(DeviceConsole& device, const std::function<void()>& program) {
    headless::start();
    console::setBackend(&device);
    ASSERT_EQ(headless::run(program), kExitNormal);
}

// Two tunes with a wait for a key between them that outlasts the first.
void twoTunes() {
    playMusic("MB T255 L8 CDE");
    waitKey();
    playMusic("L16 GAB");
    playMusic("MF");
}

TEST(SpeakerDevice, RestsBetweenTunesAndWakesWithTheScheduleUnchanged) {
    DeviceConsole resting, running;
    running.rests = false;
    for (DeviceConsole* device : {&resting, &running}) {
        device->keyTimes = {2.0};
        runOn(*device, twoTunes);
    }
    const double eighth = noteSeconds(255, 8) * kRate, sixteenth = noteSeconds(255, 16) * kRate;
    ASSERT_EQ(resting.wokenAt.size(), 1u);
    // The 2 s of silence between the tunes cost the resting device no buffer at all.
    EXPECT_LT(resting.played.size(), 3 * eighth + 3 * sixteenth + 2 * DeviceConsole::kBuffer);
    EXPECT_GT(running.played.size(), 2 * kRate);

    // Each note starts on the sample its place in the tune gives (within the one sample a
    // wave may spend at zero), the second tune on the first sample after the wake.
    const auto stretches = stretchesOf(resting.played);
    ASSERT_EQ(stretches.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const double start = k < 3 ? k * eighth : resting.wokenAt[0] + (k - 3) * sixteenth;
        EXPECT_GE(stretches[k].start, std::ceil(start)) << "note " << k;
        EXPECT_LE(stretches[k].start, std::ceil(start) + 1) << "note " << k;
        // No click: each note fades in from zero and out to zero.
        EXPECT_LT(std::abs(stretches[k].samples.front()), console::kVolume * 0.05) << k;
        EXPECT_LT(std::abs(stretches[k].samples.back()), console::kVolume * 0.05) << k;
    }
    // The same notes, sample for sample, as from a device that never rests, each tune
    // spaced as the notation says.
    const auto standard = stretchesOf(running.played);
    ASSERT_EQ(standard.size(), stretches.size());
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        EXPECT_EQ(stretches[k].samples, standard[k].samples) << "note " << k;
        if (k % 3 == 0) continue;
        EXPECT_EQ(stretches[k].start - stretches[k - 1].start,
                  standard[k].start - standard[k - 1].start)
            << "note " << k;
    }
}

TEST(SpeakerDevice, WaitsForSoundEndWhileTheDeviceRests) {
    DeviceConsole device;
    device.keyTimes = {2.0};
    double silentAt = -1;
    runOn(device, [&] {
        playMusic("MB T120 L4 C");
        waitKey();
        playMusic("MF");
        silentAt = device.now();
        playMusic("C");
    });
    EXPECT_EQ(silentAt, 2.0) << "nothing left to wait for";
    // The second note took its half second once the device woke at the key.
    EXPECT_NEAR(device.now(), 2.5, 2.0 * DeviceConsole::kBuffer / kRate);
}

TEST(SpeakerDevice, EntriesQueuedWhileTheDeviceOpensStartWithIt) {
    DeviceConsole atOnce, later;
    later.opensAt = 0.3;
    for (DeviceConsole* device : {&atOnce, &later}) {
        device->keyTimes = {2.0};
        runOn(*device, [] {
            pauseCounts(12000);
            twoTunes();
        });
    }
    const auto stretches = stretchesOf(later.played);
    const auto standard = stretchesOf(atOnce.played);
    ASSERT_EQ(stretches.size(), 6u);
    ASSERT_EQ(standard.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(stretches[k].samples, standard[k].samples) << "note " << k;
        if (k < 3) {
            EXPECT_EQ(stretches[k].start, standard[k].start) << "note " << k;
        }
    }
}

TEST(SpeakerDevice, WithNoDeviceAfterAllEntriesQueuedWhileItOpenedKeepTheirTime) {
    struct Case {
        const char* name;
        double opensAt;
        double keyAt;
        double returnsAt;
    };
    // A background note of 0.5 s from 0, then a foreground one after it or after the key.
    const std::vector<Case> cases = {
        {"found out during the first note", 0.3, 0.1, 1.0},
        {"found out after it", 0.8, 0.1, 1.0},
        {"found out after a key that came later", 0.8, 2.0, 2.5},
    };
    for (const Case& c : cases) {
        DeviceConsole device;
        device.opensAt = c.opensAt;
        device.opens = false;
        device.keyTimes = {c.keyAt};
        runOn(device, [] {
            playMusic("MB T120 L4 C");
            waitKey();
            playMusic("MF C");
        });
        EXPECT_NEAR(device.now(), std::max(c.returnsAt, c.opensAt), 1e-9) << c.name;
        EXPECT_TRUE(device.played.empty()) << c.name;
    }
}

}  // namespace
