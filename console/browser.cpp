// The console in a web browser: a canvas shows the picture, the page's keyboard events are the
// game's keys, the page's clock keeps time, WebAudio plays the speaker and the browser's
// storage keeps the files that the player writes. Its page side is console/browser.js.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/backend.h"
#include "console/music.h"
#include "console/window.h"

// Implemented in console/browser.js. The storage calls answer 0, or 1 when the storage is
// full, 2 when there is none to be had.
extern "C" {
void hangman_open_page(const char* title);
void hangman_present(const std::uint32_t* pixels, int left, int top, int right, int bottom);
// The next key typed and not yet taken: 0 for none, otherwise its kind (a Unicode character,
// one byte of a control key, or a PC scan code) with its value in `value`.
int hangman_next_key(int* value);
// Waits (letting the page run) until a key is typed or `milliseconds` have passed, for ever
// when negative.
void hangman_wait(double milliseconds);
// kAudioSilent while nothing plays the samples, kAudioPlaying while the sound device plays
// what hangman_render_audio hands it, kAudioStarting while it has been asked to begin.
int hangman_audio_state();
// Has the sound device begin again after it stopped for want of sound.
void hangman_resume_audio();
int hangman_load_file(const char* name);
int hangman_lock_file(const char* name);
void hangman_unlock_file(const char* name);
int hangman_store_file(const char* name);
void hangman_program_ended(int status);
}

namespace {

enum KeyKind { kNoKey = 0, kCharacter = 1, kControlByte = 2, kScanCode = 3 };
enum AudioState { kAudioSilent = 0, kAudioPlaying = 1, kAudioStarting = 2 };

// The sample rate asked of WebAudio; the speaker's schedule counts in it from the start.
constexpr int kAudioRate = 48000;
constexpr int kAudioBlock = 4096;
// How long the sound device goes on after the last sound before it stops: a device that
// plays silence costs the page about 4 % of a core.
constexpr double kAudioIdleSeconds = 0.5;

int errnoOfRefusal(int refusal) {
    return refusal == 0 ? 0 : refusal == 1 ? ENOSPC : EACCES;
}

// The browser's storage: IndexedDB under Web Locks.
class BrowserStorage : public console::Storage {
  public:
    int load(const std::string& name) override {
        return errnoOfRefusal(hangman_load_file(name.c_str()));
    }
    int lock(const std::string& name) override {
        return errnoOfRefusal(hangman_lock_file(name.c_str()));
    }
    void unlock(const std::string& name) override { hangman_unlock_file(name.c_str()); }
    int store(const std::string& name) override {
        return errnoOfRefusal(hangman_store_file(name.c_str()));
    }
};

class BrowserBackend : public console::Backend {
  public:
    // Converts the changed area of the frame into the canvas's pixels, the typing cursor
    // over it, and puts that area on the canvas.
    void present(const console::Frame& frame, const console::CursorMark& cursor,
                 const console::PixelArea& changed) override {
        if (changed.empty()) return;
        for (int y = changed.top; y < changed.bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * console::kWidth;
            for (int x = changed.left; x < changed.right; ++x)
                pixels_[row + x] = colours_[frame[row + x] & 15];
        }
        const console::PixelArea bar = console::cursorBar(cursor);
        for (int y = std::max(bar.top, changed.top); y < std::min(bar.bottom, changed.bottom);
             ++y) {
            for (int x = std::max(bar.left, changed.left); x < std::min(bar.right, changed.right);
                 ++x)
                pixels_[static_cast<std::size_t>(y) * console::kWidth + x] =
                    colours_[cursor.colour & 15];
        }
        hangman_present(pixels_.data(), changed.left, changed.top, changed.right, changed.bottom);
    }

    double now() override { return (emscripten_get_now() - startMs_) / 1000; }

    void waitInput(double deadline) override {
        bool arrived = takeKeys();
        keepSilentClock();
        while (!arrived) {
            const double left = deadline - now();
            if (left <= 0) return;
            hangman_wait(deadline == std::numeric_limits<double>::infinity() ? -1 : left * 1000);
            arrived = takeKeys();
            keepSilentClock();
        }
    }

    int audioRate() override { return kAudioRate; }

    void soundQueued(int frequencyHz, double startSeconds, double seconds) override {
        soundUntil_ = std::max(soundUntil_, startSeconds + seconds);
        if (frequencyHz > 0) hangman_resume_audio();
    }

    void start() {
        startMs_ = emscripten_get_now();
        for (std::size_t index = 0; index < colours_.size(); ++index) {
            const std::uint32_t rgb = console::kPalette[index];
            // The canvas's bytes are red, green, blue, alpha.
            colours_[index] =
                0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
    }

    // The speaker's next samples for the sound device.
    float* renderAudio(int count) {
        count = std::clamp(count, 0, kAudioBlock);
        console::renderSpeaker(audio_.data(), count);
        rendered_ += count;
        return audio_.data();
    }

    // True when the speaker has had nothing to play for a while, so the device may stop.
    bool audioIdle() const { return rendered_ / kAudioRate > soundUntil_ + kAudioIdleSeconds; }

  private:
    bool takeKeys() {
        bool arrived = false;
        int value = 0;
        while (const int kind = hangman_next_key(&value)) {
            if (kind == kCharacter) {
                const int code = console::cp437FromUnicode(static_cast<char32_t>(value));
                if (code <= 0 || code > 255) continue;
                console::pushKey(std::string(1, static_cast<char>(code)));
            } else if (kind == kControlByte) {
                console::pushKey(std::string(1, static_cast<char>(value)));
            } else {
                console::pushKey(std::string(1, '\0') + static_cast<char>(value));
            }
            arrived = true;
        }
        return arrived;
    }

    // Until the page may play sound (after the first key or click), and whenever the sound
    // device stops, the speaker's samples are taken silently at the pace of the clock, so
    // that its waits last as long as they would with sound. While the device is starting,
    // the clock holds, so that the sound that starts it is heard whole.
    void keepSilentClock() {
        const double seconds = now();
        const int state = hangman_audio_state();
        if (state != kAudioSilent) {
            silentClock_ = false;
            return;
        }
        if (!silentClock_) {
            silentStart_ = seconds - rendered_ / kAudioRate;
            silentClock_ = true;
        }
        const double due = std::floor((seconds - silentStart_) * kAudioRate);
        while (rendered_ < due) {
            renderAudio(static_cast<int>(std::min<double>(due - rendered_, kAudioBlock)));
        }
    }

    std::array<std::uint32_t, console::kWidth * console::kHeight> pixels_{};
    std::array<std::uint32_t, 16> colours_{};
    std::array<float, kAudioBlock> audio_{};
    double startMs_ = 0;
    double rendered_ = 0;
    double silentStart_ = 0;
    bool silentClock_ = true;
    // Where the last sound queued ends, in seconds of the speaker's clock.
    double soundUntil_ = 0;
};

BrowserBackend thePage;
BrowserStorage theStorage;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* hangman_render_audio(int count) {
    return thePage.renderAudio(count);
}

extern "C" EMSCRIPTEN_KEEPALIVE int hangman_audio_idle() {
    return thePage.audioIdle();
}

int runInWindow(const char* title, void (*program)()) {
    thePage.start();
    hangman_open_page(title);
    console::setStorage(&theStorage);
    const int status = console::runProgram(thePage, program);
    hangman_program_ended(status);
    return status;
}
