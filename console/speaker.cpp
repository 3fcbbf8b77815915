// The tone speaker: the music notation, the queue of at most 38 waiting entries on a sample
// clock, and the square wave the sound device plays.

#include "console/speaker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "console/backend.h"
#include "console/console.h"
#include "console/music.h"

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

// The correction that takes the corner off a step of the naive square wave, t the phase
// since the step and dt the phase advance of one sample (PolyBLEP).
double stepCorrection(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

void synthesize(float* out, int count, double firstSample, const std::deque<ScheduledTone>& tones,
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
                voice.frequency = frequency;
                target = kVolume;
            }
        }
        voice.amplitude = target > voice.amplitude ? std::min(target, voice.amplitude + rampStep)
                                                   : std::max(target, voice.amplitude - rampStep);
        if (voice.amplitude <= 0) {
            out[i] = 0;
            continue;
        }
        double dt = voice.frequency / rate;
        double wave = voice.phase < 0.5 ? 1.0 : -1.0;
        wave += stepCorrection(voice.phase, dt);
        wave -= stepCorrection(std::fmod(voice.phase + 0.5, 1.0), dt);
        out[i] = static_cast<float>(voice.amplitude * std::clamp(wave, -1.0, 1.0));
        voice.phase += dt;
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
// The shortest wait for a device that hands out its samples a buffer at a time.
constexpr double kDeviceWait = 0.002;

// The queue and the clock it runs on. Entries stay in the queue until they have finished:
// those that have started sound, the rest wait.
struct Speaker {
    std::mutex mutex;
    MusicState music;
    std::deque<ScheduledTone> queue;
    double scheduleEnd = 0;  // in samples: where the entry after the last one starts
    bool clockKnown = false;
    bool device = false;
    int rate = kNominalRate;
    double devicePosition = 0;  // samples the device has played since it opened
    Voice voice;
};

Speaker& speaker() {
    static Speaker instance;
    return instance;
}

// The clock is chosen on first use after a reset: the device's samples if one plays,
// otherwise the console's clock at a nominal rate. The backend is asked outside the lock,
// since a window may open its sound device then.
void knowClock() {
    Speaker& s = speaker();
    {
        std::lock_guard lock(s.mutex);
        if (s.clockKnown) return;
    }
    const int rate = backend().audioRate();
    std::lock_guard lock(s.mutex);
    s.device = rate > 0;
    s.rate = s.device ? rate : kNominalRate;
    s.clockKnown = true;
}

// Seconds on the speaker's clock. Called with the lock held.
double clockSeconds(const Speaker& s) {
    return s.device ? s.devicePosition / s.rate : backend().now();
}

// The time up to which entries count as started or finished: the clock, give or take the
// rounding of a silent clock that was asked to stop at a deadline.
double reachedSeconds(const Speaker& s) {
    return clockSeconds(s) + (s.device ? 0 : kClockSlack);
}

void dropFinished(Speaker& s, double seconds) {
    while (!s.queue.empty() && s.queue.front().endSample / s.rate <= seconds) s.queue.pop_front();
}

// Waits until the speaker's clock reaches `seconds`, the picture shown and keys collected.
void waitForClock(double seconds) {
    Speaker& s = speaker();
    for (;;) {
        double behind;
        bool device;
        {
            std::lock_guard lock(s.mutex);
            behind = seconds - reachedSeconds(s);
            device = s.device;
        }
        if (behind <= 0) return;
        refresh();
        backend().waitInput(device ? backend().now() + std::max(behind, kDeviceWait) : seconds);
    }
}

// Appends one entry, first waiting while the queue holds its full number of waiting ones.
void enqueue(const ToneEntry& entry) {
    knowClock();
    Speaker& s = speaker();
    for (;;) {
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
                backend().soundQueued(static_cast<int>(std::lround(entry.frequency)),
                                      start / s.rate, entry.seconds);
                return;
            }
            firstWaiting = waiting->startSample / s.rate;
        }
        waitForClock(firstWaiting);
    }
}

void waitForSilence() {
    knowClock();
    double end;
    {
        Speaker& s = speaker();
        std::lock_guard lock(s.mutex);
        end = s.scheduleEnd / s.rate;
    }
    waitForClock(end);
}

bool background() {
    std::lock_guard lock(speaker().mutex);
    return speaker().music.background;
}

}  // namespace

void renderSpeaker(float* out, int count) {
    Speaker& s = speaker();
    std::lock_guard lock(s.mutex);
    if (s.clockKnown && s.device) {
        synthesize(out, count, s.devicePosition, s.queue, s.rate, s.voice);
    } else {
        std::fill(out, out + count, 0.0f);
    }
    s.devicePosition += count;
    if (s.clockKnown && s.device) dropFinished(s, s.devicePosition / s.rate);
}

void resetSpeaker() {
    Speaker& s = speaker();
    std::lock_guard lock(s.mutex);
    s.music = MusicState{};
    s.queue.clear();
    s.scheduleEnd = 0;
    s.clockKnown = false;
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
