// The music notation: any string read from any state must stop only at a command that
// makes no sense, and what it read before then must be what that prefix alone reads; the
// speaker must queue exactly the entries read, one after another, and end the program with
// a fatal report only for a string that stops.
//
// Input: byte 0 the octave, byte 1 the note length, byte 2 the tempo, byte 3 the
// articulation (bits 0 and 1) and background mode (bit 2) of the starting state; the rest
// is the music string.

#include "console/private/music.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/speaker.h"
#include "fuzz_support.h"

namespace {

using console::MusicState;
using console::ParsedMusic;

bool sameEntries(const ParsedMusic& a, const ParsedMusic& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].frequency != b.entries[i].frequency ||
            a.entries[i].seconds != b.entries[i].seconds) {
            return false;
        }
    }
    return true;
}

bool sameState(const MusicState& a, const MusicState& b) {
    return a.background == b.background && a.octave == b.octave && a.tempo == b.tempo &&
           a.length == b.length && a.articulation == b.articulation;
}

void checkParse(const std::string& music, const MusicState& start, const ParsedMusic& parsed) {
    const MusicState& s = parsed.state;
    fuzz::require(parsed.errorAt >= -1 && parsed.errorAt < static_cast<int>(music.size()),
                  "the error lies outside the string");
    fuzz::require(s.octave >= 0 && s.octave <= 6 && s.tempo >= 32 && s.tempo <= 255 &&
                      s.length >= 1 && s.length <= 64,
                  "a setting out of its range");
    for (const console::ToneEntry& entry : parsed.entries) {
        // The highest note: B sharp of octave 6, a semitone above 7,902 Hz.
        fuzz::require(entry.frequency == 0 || (entry.frequency > 60 && entry.frequency < 8400),
                      "a tone of " + std::to_string(entry.frequency) + " Hz");
        fuzz::require(std::isfinite(entry.seconds) && entry.seconds >= 0 && entry.seconds <= 7.5,
                      "an entry of " + std::to_string(entry.seconds) + " s");
    }
    if (parsed.errorAt < 0) return;
    const ParsedMusic before = console::parseMusic(music.substr(0, parsed.errorAt), start);
    fuzz::require(before.errorAt == -1 && sameEntries(before, parsed) &&
                      sameState(before.state, parsed.state),
                  "the prefix before the error reads otherwise on its own");
}

// Plays the string on the headless console from the starting state (set by a string of
// settings that can always be read) and checks what the speaker queued.
void checkPlay(const std::string& music, const MusicState& start, const ParsedMusic& parsed) {
    static const char* const kArticulations[] = {"MN", "ML", "MS"};
    const std::string settings = std::string(start.background ? "MB" : "MF") +
                                 kArticulations[static_cast<int>(start.articulation)] + "O" +
                                 std::to_string(start.octave) + "L" + std::to_string(start.length) +
                                 "T" + std::to_string(start.tempo);
    headless::start();
    setScreenMode();
    const int status = headless::run([&] {
        playMusic(settings);
        playMusic(music);
    });
    fuzz::require(status == (parsed.errorAt < 0 ? kExitNormal : kExitFatal),
                  "playing ended with status " + std::to_string(status));
    if (parsed.errorAt >= 0) return;
    const std::vector<headless::Sound> sounds = headless::sounds();
    fuzz::require(sounds.size() == parsed.entries.size(), "the speaker queued other entries");
    double end = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        fuzz::require(sounds[i].frequencyHz == std::lround(parsed.entries[i].frequency) &&
                          sounds[i].seconds == parsed.entries[i].seconds,
                      "entry " + std::to_string(i) + " queued otherwise than read");
        fuzz::require(sounds[i].startSeconds >= end - 1e-9, "entries overlap");
        end = sounds[i].startSeconds + sounds[i].seconds;
    }
    if (!parsed.state.background) {
        fuzz::require(headless::clockSeconds() >= end - 1e-6,
                      "foreground music returned before its end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    MusicState start;
    start.octave = data[0] % 7;
    start.length = 1 + data[1] % 64;
    start.tempo = 32 + data[2] % 224;
    start.articulation = static_cast<console::Articulation>((data[3] & 3) % 3);
    start.background = (data[3] & 4) != 0;
    const std::string music(reinterpret_cast<const char*>(data) + 4, size - 4);

    const ParsedMusic parsed = console::parseMusic(music, start);
    checkParse(music, start, parsed);
    checkPlay(music, start, parsed);
    return 0;
}
