#pragma once
// The speaker's insides, kept pure so that they can be tested on their own: the music
// notation read into queue entries, and the square wave a block of samples is made of.

#include <span>
#include <string>
#include <vector>

namespace console {

// How much of its length a note sounds: normal 7/8, legato all, staccato 3/4.
enum class Articulation { Normal, Legato, Staccato };

// What one music string leaves for the next.
struct MusicState {
    bool background = false;
    int octave = 4;
    int tempo = 120;
    int length = 4;
    Articulation articulation = Articulation::Normal;
};

// One entry of the speaker's queue: a tone, or a silence when frequency is 0.
struct ToneEntry {
    double frequency;
    double seconds;
};

// The entries of a music string and the state after it. errorAt is the index of the
// character where the string stops making sense (an unknown command or a number out of
// range), or -1 when all of it was read.
struct ParsedMusic {
    std::vector<ToneEntry> entries;
    MusicState state;
    int errorAt = -1;
};
ParsedMusic parseMusic(const std::string& music, const MusicState& state);

// Full scale of the square wave: a modest volume.
inline constexpr float kVolume = 0.2f;

// An entry placed on the sample clock: sounds for the samples n with start <= n < end.
struct ScheduledTone {
    double frequency;
    double startSample;
    double endSample;
};

// What the wave carries from one block to the next, so that its phase never jumps, with one
// period of the wave at its frequency (built when a tone of a new frequency starts).
struct Voice {
    double phase = 0;
    double amplitude = 0;
    double frequency = 0;
    std::vector<float> period;
};

// Fills out[0, count) with the samples firstSample, firstSample + 1, ... of the tones (in
// order, not overlapping): a square wave made of its harmonics below half the rate alone,
// whose amplitude ramps over about 2 ms at the start and end of each tone. Tones at or above
// half the rate stay silent.
void synthesize(float* out, int count, double firstSample, std::span<const ScheduledTone> tones,
                int rate, Voice& voice);

// The sound device's callback: the next `count` samples of the queue, at the rate that
// backend().audioRate() gives. The samples handed out here are the clock the queue runs on.
// True when the queue has run out and the wave has died away: the device may rest, its
// clock standing still, until backend().soundQueued tells of a new entry. The device's
// owner rests it outside the callback, on the program's thread.
bool renderSpeaker(float* out, int count);

// Whether the sound device has anything to play: entries in the queue, or a wave dying away.
// First moves the entries queued while the device was being opened onto its clock, if it
// has opened since. Called on the program's thread with the device's callback held off.
bool soundWanted();

// While muted, the samples handed to the device are silence; the queue and its clock go on
// exactly as they would.
void setSpeakerMuted(bool muted);
bool speakerMuted();

}  // namespace console
