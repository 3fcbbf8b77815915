// The tone speaker: the music notation, the queue of at most 38 waiting entries on a sample
// clock, and the square wave the sound device plays.

#include "console/speaker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <span>
#include <vector>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/private/console_internal.h"
#include "console/private/music.h"

namespace console {

namespace {

// Semitones above C of the notes A to G.
constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

bool isBlank(char c) {
    return c == ' ';
}

// Reads the music notation from one position on, blanks skipped.
class MusicReader {
  public:
    explicit MusicReader(const std::string& text) : text_(text) {}

    bool atEnd() {
        skipBlanks();
        return at_ >= text_.size();
    }
    std::size_t position() const { return at_; }
    // The next character, in capitals; 0 at the end.
    char next() {
        skipBlanks();
        if (at_ >= text_.size()) return 0;
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
    }
    // Takes a sharp ("+" or "#": 1) or a flat ("-": -1) if one follows; 0 otherwise.
    int accidental() {
        skipBlanks();
        if (at_ >= text_.size()) return 0;
        const char sign = text_[at_];
        if (sign != '+' && sign != '#' && sign != '-') return 0;
        ++at_;
        return sign == '-' ? -1 : 1;
    }
    bool hasNumber() {
        skipBlanks();
        return at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]));
    }
    // A number in low..high, or -1.
    int number(int low, int high) {
        if (!hasNumber()) return -1;
        long value = 0;
        while (hasNumber()) value = std::min(value * 10 + (text_[at_++] - '0'), 1000000L);
        return value >= low && value <= high ? static_cast<int>(value) : -1;
    }

  private:
    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    }
    const std::string& text_;
    std::size_t at_ = 0;
};

double soundingPart(Articulation articulation) {
    switch (articulation) {
        case Articulation::Legato:
            return 1.0;
        case Articulation::Staccato:
            return 0.75;
        case Articulation::Normal:
            break;
    }
    return 0.875;
}

}  // namespace

ParsedMusic parseMusic(const std::string& music, const MusicState& state) {
    ParsedMusic result{{}, state, -1};
    MusicState& s = result.state;
    MusicReader reader(music);
    auto lengthSeconds = [&s](int length) { return 240.0 / (s.tempo * length); };
    // Reads the number of a setting into `field`; false when it is missing or out of range.
    auto setting = [&reader](int low, int high, int& field) {
        const int value = reader.number(low, high);
        if (value >= 0) field = value;
        return value >= 0;
    };
    while (!reader.atEnd()) {
        const std::size_t commandAt = reader.position();
        const char command = reader.next();
        int length = s.length;
        bool ok = true;
        if (command == 'M') {
            switch (reader.next()) {
                case 'B':
                    s.background = true;
                    break;
                case 'F':
                    s.background = false;
                    break;
                case 'N':
                    s.articulation = Articulation::Normal;
                    break;
                case 'L':
                    s.articulation = Articulation::Legato;
                    break;
                case 'S':
                    s.articulation = Articulation::Staccato;
                    break;
                default:
                    ok = false;
            }
        } else if (command == 'O') {
            ok = setting(0, 6, s.octave);
        } else if (command == 'T') {
            ok = setting(32, 255, s.tempo);
        } else if (command == 'L') {
            ok = setting(1, 64, s.length);
        } else if (command == 'P') {
            ok = setting(1, 64, length);
            if (ok) result.entries.push_back({0, lengthSeconds(length)});
        } else if (command >= 'A' && command <= 'G') {
            const int semitone = kSemitones[command - 'A'] + reader.accidental();
            if (reader.hasNumber()) ok = setting(1, 64, length);
            if (ok) {
                const double frequency =
                    4186.0 / std::pow(2.0, 6 - s.octave) * std::pow(2.0, semitone / 12.0);
                const double seconds = lengthSeconds(length);
                const double sounding = seconds * soundingPart(s.articulation);
                result.entries.push_back({frequency, sounding});
                result.entries.push_back({0, seconds - sounding});
            }
        } else {
            ok = false;
        }
        if (!ok) {
            result.errorAt = static_cast<int>(commandAt);
            return result;
        }
    }
    return result;
}

namespace {

// Points of the wave's period for each sample it advances: few enough to build the period
// quickly when a tone starts, many enough that reading between points adds no audible error.
constexpr double kPointsPerStep = 16;

// Builds one period of a square wave of `frequency` from its odd harmonics below half the
// rate, so that none folds back, scaled to a peak of 1, with the first point again at the end.
void buildPeriod(std::vector<float>& period, double frequency, int rate) {
    const int quarter = static_cast<int>(std::ceil(kPointsPerStep * rate / (4 * frequency)));
    const int points = 4 * quarter;
    period.assign(points + 1, 0.0f);
    // The first quarter is worked out; the rest mirrors it: a square wave rises as it falls
    // about a quarter period and is the negative of itself half a period on.
    double peak = 0;
    for (int i = 1; i <= quarter; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        // sin((k + 2)x) = 2 cos(2x) sin(kx) - sin((k - 2)x)
        const double twiceCos = 2 * std::cos(2 * angle);
        double sine = std::sin(angle), before = -sine, sum = 0;
        for (int k = 1; k * frequency < rate / 2.0; k += 2) {
            sum += sine / k;
            const double next = twiceCos * sine - before;
            before = sine;
            sine = next;
        }
        period[i] = static_cast<float>(sum);
        peak = std::max(peak, std::abs(sum));
    }
    for (int i = 1; i <= quarter; ++i) period[i] = static_cast<float>(period[i] / peak);
    for (int i = quarter + 1; i <= 2 * quarter; ++i) period[i] = period[2 * quarter - i];
    for (int i = 2 * quarter + 1; i <= points; ++i) period[i] = -period[i - 2 * quarter];
}

// The wave at `phase` (0 to 1) of its period, read between the period's points.
double waveAt(const std::vector<float>& period, double phase) {
    const int points = static_cast<int>(period.size()) - 1;
    const double at = phase * points;
    const int index = std::min(static_cast<int>(at), points - 1);
    return period[index] + (period[index + 1] - period[index]) * (at - index);
}

}  // namespace

void synthesize(float* out, int count, double firstSample, std::span<const ScheduledTone> tones,
                int rate, Voice& voice) {
    const double rampStep = kVolume / (0.002 * rate);
    std::size_t current = 0;
    for (int i = 0; i < count; ++i) {
        double sample = firstSample + i;
        while (current < tones.size() && tones[current].endSample <= sample) ++current;
        double target = 0;
        if (current < tones.size() && tones[current].startSample <= sample) {
            double frequency = tones[current].frequency;
            if (frequency > 0 && frequency < rate / 2.0) {
                if (frequency != voice.frequency || voice.period.empty()) {
                    voice.frequency = frequency;
                    buildPeriod(voice.period, frequency, rate);
                }
                target = kVolume;
            }
        }
        voice.amplitude = target > voice.amplitude ? std::min(target, voice.amplitude + rampStep)
                                                   : std::max(target, voice.amplitude - rampStep);
        if (voice.amplitude <= 0) {
            out[i] = 0;
            continue;
        }
        out[i] = static_cast<float>(voice.amplitude * waveAt(voice.period, voice.phase));
        voice.phase += voice.frequency / rate;
        voice.phase -= std::floor(voice.phase);
    }
}

namespace {

constexpr std::size_t kQueueLimit = 38;
// The sample rate the schedule counts in when no device plays it.
constexpr int kNominalRate = 48000;
constexpr double kTickSeconds = 1 / 18.2;
// How far the silent clock may fall short of a deadline it was asked to reach.
constexpr double kClockSlack = 1e-9;
// The shortest wait for a device that hands out its samples a buffer at a time, and how
// often a wait looks whether a device being opened has come up.
constexpr double kDeviceWait = 0.002;

// Which clock the queue runs on.
enum class Clock {
    Unknown,  // not asked since the last reset
    Opening,  // a sound device is being opened: the entries wait for it, none plays
    Device,   // the samples the device has played
    Silent,   // the console's clock, at a nominal rate
};

// The queue and the clock it runs on. Entries stay in the queue until they have finished:
// those that have started sound, the rest wait.
struct Speaker {
    Speaker() { queue.reserve(kQueueLimit + 1); }

    std::mutex mutex;
    MusicState music;
    // The waiting entries and the one sounding. Its room is taken once, so that queuing a
    // tone never allocates.
    std::vector<ScheduledTone> queue;
    double scheduleEnd = 0;  // in samples: where the entry after the last one starts
    Clock clock = Clock::Unknown;
    int rate = kNominalRate;
    double devicePosition = 0;  // samples the device has played since it opened
    Voice voice;
    bool muted = false;  // the device gets silence; the queue goes on as ever
};

Speaker& speaker() {
    static Speaker instance;
    return instance;
}

// Moves the entries queued while the device was being opened (placed as if on the silent
// clock) onto the device's clock: they start where it stands, at its rate. Lock held.
void startOnDevice(Speaker& s, int rate) {
    const double origin = s.queue.empty() ? s.scheduleEnd : s.queue.front().startSample;
    const double scale = static_cast<double>(rate) / s.rate;
    auto place = [&](double sample) { return s.devicePosition + (sample - origin) * scale; };
    for (ScheduledTone& tone : s.queue) {
        tone.startSample = place(tone.startSample);
        tone.endSample = place(tone.endSample);
    }
    s.scheduleEnd = place(s.scheduleEnd);
    s.rate = rate;
}

// The clock is chosen on first use after a reset: the device's samples if one plays,
// otherwise the console's clock at a nominal rate; while a device is being opened, the
// choice waits for it. The backend is asked outside the lock, since a window takes its
// sound device then.
void knowClock() {
    Speaker& s = speaker();
    {
        std::lock_guard lock(s.mutex);
        if (s.clock == Clock::Device || s.clock == Clock::Silent) return;
    }
    const int rate = backend().audioRate();
    std::lock_guard lock(s.mutex);
    if (rate == kAudioOpening) {
        if (s.clock == Clock::Unknown) s.rate = kNominalRate;
        s.clock = Clock::Opening;
    } else if (rate > 0) {
        startOnDevice(s, rate);
        s.clock = Clock::Device;
    } else {
        s.rate = kNominalRate;
        s.clock = Clock::Silent;
    }
}

// Seconds on the speaker's clock (on the silent clock while a device is being opened).
// Called with the lock held.
double clockSeconds(const Speaker& s) {
    return s.clock == Clock::Device ? s.devicePosition / s.rate : backend().now();
}

// The time up to which entries count as started or finished: the clock, give or take the
// rounding of a silent clock that was asked to stop at a deadline; none has started while
// a device is being opened.
double reachedSeconds(const Speaker& s) {
    switch (s.clock) {
        case Clock::Device:
            return clockSeconds(s);
        case Clock::Opening:
            return -std::numeric_limits<double>::infinity();
        default:
            return clockSeconds(s) + kClockSlack;
    }
}

void dropFinished(Speaker& s, double seconds) {
    while (!s.queue.empty() && s.queue.front().endSample / s.rate <= seconds)
        s.queue.erase(s.queue.begin());
}

// Waits once towards the moment the speaker's clock reaches `sample`, the picture shown and
// keys collected. The callers look again afterwards: a key may end the wait early, and the
// clock changes when a device that was being opened comes up.
void waitTowards(double sample) {
    Speaker& s = speaker();
    double deadline;
    {
        std::lock_guard lock(s.mutex);
        const double now = backend().now();
        switch (s.clock) {
            case Clock::Device:
                deadline = now + std::max(sample / s.rate - clockSeconds(s), kDeviceWait);
                break;
            case Clock::Opening:
                deadline = now + kDeviceWait;
                break;
            default:
                deadline = sample / s.rate;
        }
    }
    refresh();
    backend().waitInput(deadline);
}

// Appends one entry, first waiting while the queue holds its full number of waiting ones.
void enqueue(const ToneEntry& entry) {
    Speaker& s = speaker();
    double startSeconds;
    for (;;) {
        knowClock();
        double firstWaiting;
        {
            std::lock_guard lock(s.mutex);
            double reached = reachedSeconds(s);
            dropFinished(s, reached);
            auto waiting = std::find_if(s.queue.begin(), s.queue.end(), [&](const auto& e) {
                return e.startSample / s.rate > reached;
            });
            if (static_cast<std::size_t>(s.queue.end() - waiting) < kQueueLimit) {
                double start = s.queue.empty() ? std::max(s.scheduleEnd, clockSeconds(s) * s.rate)
                                               : s.scheduleEnd;
                s.scheduleEnd = start + entry.seconds * s.rate;
                s.queue.push_back({entry.frequency, start, s.scheduleEnd});
                startSeconds = start / s.rate;
                break;
            }
            firstWaiting = waiting->startSample;
        }
        waitTowards(firstWaiting);
    }
    noteActivity();
    // Outside the lock: a window wakes its resting sound device here.
    backend().soundQueued(static_cast<int>(std::lround(entry.frequency)), startSeconds,
                          entry.seconds);
}

void waitForSilence() {
    Speaker& s = speaker();
    for (;;) {
        knowClock();
        double end;
        {
            std::lock_guard lock(s.mutex);
            end = s.scheduleEnd;
            if (end / s.rate <= reachedSeconds(s)) return;
        }
        waitTowards(end);
    }
}

bool background() {
    std::lock_guard lock(speaker().mutex);
    return speaker().music.background;
}

}  // namespace

bool renderSpeaker(float* out, int count) {
    Speaker& s = speaker();
    std::lock_guard lock(s.mutex);
    synthesize(out, count, s.devicePosition, s.queue, s.rate, s.voice);
    if (s.muted) std::fill(out, out + count, 0.0f);
    s.devicePosition += count;
    dropFinished(s, s.devicePosition / s.rate);
    return s.queue.empty() && s.voice.amplitude <= 0;
}

bool soundWanted() {
    knowClock();
    Speaker& s = speaker();
    std::lock_guard lock(s.mutex);
    return !s.queue.empty() || s.voice.amplitude > 0;
}

void setSpeakerMuted(bool muted) {
    std::lock_guard lock(speaker().mutex);
    speaker().muted = muted;
}

bool speakerMuted() {
    std::lock_guard lock(speaker().mutex);
    return speaker().muted;
}

void resetSpeaker() {
    Speaker& s = speaker();
    std::lock_guard lock(s.mutex);
    s.music = MusicState{};
    s.queue.clear();
    s.scheduleEnd = 0;
    s.clock = Clock::Unknown;
    s.voice = Voice{};
}

}  // namespace console

void playMusic(const std::string& music) {
    using namespace console;
    MusicState state;
    {
        std::lock_guard lock(speaker().mutex);
        state = speaker().music;
    }
    ParsedMusic parsed = parseMusic(music, state);
    if (parsed.errorAt >= 0) {
        fatalError("Illegal function call", "playMusic(\"" + music + "\") at character " +
                                                std::to_string(parsed.errorAt + 1));
    }
    {
        std::lock_guard lock(speaker().mutex);
        speaker().music = parsed.state;
    }
    for (const ToneEntry& entry : parsed.entries) enqueue(entry);
    if (!parsed.state.background) waitForSilence();
}

void playTone(int frequencyHz, double durationTicks) {
    using namespace console;
    if (frequencyHz < 37 || frequencyHz > 32767 ||
        !(durationTicks >= 0 && durationTicks <= 65535)) {
        fatalError("Illegal function call", "playTone(" + std::to_string(frequencyHz) + ", " +
                                                std::to_string(durationTicks) + ")");
    }
    if (!background()) waitForSilence();
    enqueue({static_cast<double>(frequencyHz), durationTicks * kTickSeconds});
}
