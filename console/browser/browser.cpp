// The console in a web browser: a canvas shows the picture, the page's keyboard events are the
// game's keys, the page's clock keeps time, WebAudio plays the speaker and the browser's
// storage keeps the files that the player writes. Its page side is console/browser/browser.js.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/keymap.h"
#include "console/private/backend.h"
#include "console/private/music.h"
#include "console/private/pixels.h"
#include "console/start_picture.h"
#include "console/window.h"

// Implemented in console/browser/browser.js. The storage calls answer 0, or 1 when the storage is
// full, 2 when there is none to be had.
extern "C" {
void hangman_open_page(const char* title, int audioRate);
void hangman_present(const std::uint32_t* pixels, int left, int top, int right, int bottom);
// The characters shown (console::TextGrid), bit r - 1 of changedRows set for each row r that
// changed since the last call.
void hangman_screen_text(const char32_t* grid, std::uint32_t changedRows);
// The characters beyond ASCII that the word lists hold, in UTF-8 and as their code-page-437
// codes (for the keys' faces), one a character; the keys picked in the game, in UTF-8.
void hangman_keys_offered(const char* characters, const char* codes);
void hangman_keys_picked(const char* characters);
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
// Waits (letting the page run) until the player starts the program: at the start picture a
// tap on the picture or a key, once the program has ended the page's offer to play again.
void hangman_wait_for_player();
}

namespace {

enum AudioState { kAudioSilent = 0, kAudioPlaying = 1, kAudioStarting = 2 };

// The sample rate asked of WebAudio; the speaker's schedule counts in it from the start.
constexpr int kAudioRate = 48000;
constexpr int kAudioBlock = 4096;
// How long the sound device goes on after the last sound before it stops: a device that
// plays silence costs the page about 4 % of a core.
constexpr double kAudioIdleSeconds = 0.5;
// How far ahead of the clock the sound device may take the speaker's samples: its buffers.
constexpr double kAudioLeadSeconds = 0.25;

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
        console::PixelRow withBar;
        for (int y = changed.top; y < changed.bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * console::kWidth;
            console::convertRow(console::shownRow(frame, cursor, y, withBar) + changed.left,
                                changed.right - changed.left, 1, palette_,
                                pixels_.data() + row + changed.left);
        }
        hangman_present(pixels_.data(), changed.left, changed.top, changed.right, changed.bottom);
    }

    void textShown(const console::TextGrid& grid, std::uint32_t changedRows) override {
        hangman_screen_text(grid.data(), changedRows);
    }

    void keysOffered(const std::string& codes) override {
        hangman_keys_offered(utf8FromCp437(codes).c_str(), codes.data());
    }

    // A function key's 0 has no key to mark, and would end the text.
    void keysPicked(const std::string& codes) override {
        std::string marked = codes;
        marked.erase(std::remove(marked.begin(), marked.end(), '\0'), marked.end());
        hangman_keys_picked(utf8FromCp437(marked).c_str());
    }

    double now() override { return (emscripten_get_now() - startMs_) / 1000; }

    void waitInput(double deadline) override {
        keepSilentClock();
        while (!takeArrival()) {
            const double left = deadline - now();
            if (left <= 0) return;
            hangman_wait(deadline == std::numeric_limits<double>::infinity() ? -1 : left * 1000);
            keepSilentClock();
        }
    }

    // Gives the game the keys of a key pressed on the page, as the window does: its meaning,
    // then the text it types unless the meaning keeps that back. Ctrl+U turns the sound off
    // and on, as in the window. Returns what the page does itself.
    console::HostAction keyDown(const console::KeyEvent& press, const std::string& text) {
        const console::KeyMeaning meaning = console::meaningOf(press);
        if (meaning.action == console::HostAction::ToggleSound)
            console::setSpeakerMuted(!console::speakerMuted());
        if (!meaning.key.empty()) push(meaning.key);
        if (!meaning.suppressesText) {
            for (const char code : console::keysOfText(text)) push(std::string(1, code));
        }
        return meaning.action;
    }

    int audioRate() override { return kAudioRate; }

    void soundQueued(int frequencyHz, double startSeconds, double seconds) override {
        soundUntil_ = std::max(soundUntil_, startSeconds + seconds);
        if (frequencyHz > 0) hangman_resume_audio();
    }

    void start() {
        startMs_ = emscripten_get_now();
        std::array<std::uint32_t, 16> colours;
        for (std::size_t index = 0; index < colours.size(); ++index) {
            const std::uint32_t rgb = console::kPalette[index];
            // The canvas's bytes are red, green, blue, alpha.
            colours[index] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
        palette_ = console::pixelPalette(colours);
    }

    // The speaker's next samples for the sound device. The device's count is not the
    // game's time: a device that starts late plays from where the clock was held for it,
    // and one that asks for samples faster than the clock runs (after a stall) gets
    // silence beyond kAudioLeadSeconds ahead of it, so that pauses keep their length.
    float* deviceSamples(int count) {
        count = std::clamp(count, 0, kAudioBlock);
        const double seconds = now();
        if (!devicePlaying_) {
            holdClock(seconds);
            devicePlaying_ = true;
        }
        const double allowed =
            std::floor((seconds - clockOrigin_ + kAudioLeadSeconds) * kAudioRate);
        const int taken = static_cast<int>(std::clamp<double>(allowed - rendered_, 0, count));
        renderSamples(taken);
        std::fill(audio_.begin() + taken, audio_.begin() + count, 0.0f);
        return audio_.data();
    }

    // The clock goes on from where it stands when a program starts: the page held the
    // program before it, with nothing to keep.
    void programStarts() { clockOrigin_ = now() - rendered_ / kAudioRate; }

    // True when the speaker has had nothing to play for a while, so the device may stop.
    bool audioIdle() const { return rendered_ / kAudioRate > soundUntil_ + kAudioIdleSeconds; }

  private:
    void push(const std::string& key) {
        console::pushKey(key);
        keysArrived_ = true;
    }

    // True once after keys arrived.
    bool takeArrival() { return std::exchange(keysArrived_, false); }

    // The clock stands where the speaker's samples have reached, unless they are ahead.
    void holdClock(double seconds) {
        clockOrigin_ = std::max(clockOrigin_, seconds - rendered_ / kAudioRate);
    }

    void renderSamples(int count) {
        console::renderSpeaker(audio_.data(), count);
        rendered_ += count;
    }

    // The speaker's clock is the page's clock from clockOrigin_ on. Until the page may
    // play sound (after the first key or click), and whenever the sound device stops, the
    // speaker's samples are taken silently at its pace, so that its waits last as long as
    // they would with sound. While the device is starting, within the page's allowance,
    // the clock holds, so that the sound that starts it is heard whole.
    void keepSilentClock() {
        const double seconds = now();
        const int state = hangman_audio_state();
        if (state == kAudioPlaying) return;
        devicePlaying_ = false;
        if (state == kAudioStarting) {
            holdClock(seconds);
            return;
        }
        const double due = std::floor((seconds - clockOrigin_) * kAudioRate);
        while (rendered_ < due) {
            renderSamples(static_cast<int>(std::min<double>(due - rendered_, kAudioBlock)));
        }
    }

    std::array<std::uint32_t, console::kWidth * console::kHeight> pixels_{};
    console::PixelPalette palette_;
    std::array<float, kAudioBlock> audio_{};
    double startMs_ = 0;
    double rendered_ = 0;
    double clockOrigin_ = 0;
    bool devicePlaying_ = false;
    bool keysArrived_ = false;
    // Where the last sound queued ends, in seconds of the speaker's clock.
    double soundUntil_ = 0;
};

BrowserBackend thePage;
BrowserStorage theStorage;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* hangman_render_audio(int count) {
    return thePage.deviceSamples(count);
}

extern "C" EMSCRIPTEN_KEEPALIVE int hangman_audio_idle() {
    return thePage.audioIdle();
}

// console/browser/browser.js lists console::Key and console::HostAction by value.
static_assert(static_cast<int>(console::Key::PrintScreen) == 32);
static_assert(static_cast<int>(console::HostAction::ToggleFullscreen) == 1);
static_assert(static_cast<int>(console::HostAction::ToggleSound) == 3);

// A keydown of the page: the key as console::Key, its letter, function key number and the
// letter of its place ('a' to 'z', or 0), the modifiers, and the character it types in UTF-8
// ("" for none). Returns the console::HostAction the page carries out.
extern "C" EMSCRIPTEN_KEEPALIVE int hangman_key_down(int key, int letter, int function, int placeOf,
                                                     bool shift, bool ctrl, bool leftAlt,
                                                     bool rightAlt, bool gui, bool numLock,
                                                     bool capsLock, const char* text) {
    console::KeyEvent press;
    press.key = static_cast<console::Key>(key);
    press.letter = static_cast<char>(letter);
    press.function = function;
    press.placeOf = static_cast<char>(placeOf);
    press.shift = shift;
    press.ctrl = ctrl;
    press.leftAlt = leftAlt;
    press.rightAlt = rightAlt;
    press.gui = gui;
    press.numLock = numLock;
    press.capsLock = capsLock;
    return static_cast<int>(thePage.keyDown(press, text));
}

extern "C" EMSCRIPTEN_KEEPALIVE void hangman_set_muted(bool muted) {
    console::setSpeakerMuted(muted);
}

extern "C" EMSCRIPTEN_KEEPALIVE int hangman_muted() {
    return console::speakerMuted();
}

namespace {

const char* theTitle = "";

// The picture that holds the program until the player's first gesture, which lets the
// page's sound start, so that the name screen's tune is heard from its first note.
void showStartPicture() {
    console::drawStartPicture(theTitle);
    console::refresh();
    hangman_wait_for_player();
}

}  // namespace

// In the page the program never ends for good: once it has ended, the page offers to play
// again, and the program starts afresh on the same console.
int runInWindow(const char* title, void (*program)()) {
    thePage.start();
    hangman_open_page(title, kAudioRate);
    console::setStorage(&theStorage);
    theTitle = title;
    console::runProgram(thePage, showStartPicture);
    for (;;) {
        thePage.programStarts();
        hangman_program_ended(console::runProgram(thePage, program));
        hangman_wait_for_player();
    }
}
