// The real console: an SDL2 window that shows the picture scaled by a whole factor, reads the
// keyboard as the game's keys, keeps time, and plays the speaker through the sound device.

#include "console/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <thread>

#include "console/backend.h"
#include "console/console.h"
#include "console/keymap.h"
#include "console/music.h"
#include "console/png.h"

namespace {

// Samples a second asked of the sound device, and samples in each of its buffers.
constexpr int kWantedRate = 48000;
constexpr int kBufferSamples = 1024;

// Holds standard error on /dev/null while it lives: the display and sound libraries under
// SDL write there directly about what they do not find.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

// While SDL waits for events it wakes itself by sending an event to its window over a second
// connection to the X server. When the server takes that event only after the window is gone
// (the program ended right after an event woke it), it answers BadWindow, and SDL_Quit reads
// the answer as it closes that connection: Xlib's default handler would then end the program
// with status 1. That error is harmless; every other one goes to the default handler.
XErrorHandler defaultXErrorHandler = nullptr;

int ignoreLateWakeup(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return defaultXErrorHandler(display, error);
}

// SDL's X11 key handling opens a character converter for every key: a 32 kB block taken
// from the top of the heap and given back at once. While X's small event blocks move that
// top up over the first games, the block's end reaches pages never touched before, and the
// resident size grew a page now and then. Touching the 64 kB above the top once, when the
// window is up, makes them resident from the start: freed, they stay at the bottom of the
// heap's free top, which the C library trims from its far end only. (Having such blocks
// mapped instead costs two system calls and a page fault on every key.)
void touchHeapAboveTop() {
    constexpr std::size_t kBytes = 64 * 1024;
    constexpr std::size_t kPage = 4096;
    auto* block = static_cast<volatile char*>(std::malloc(kBytes));
    if (block == nullptr) return;
    for (std::size_t at = 0; at < kBytes; at += kPage) block[at] = 0;
    std::free(const_cast<char*>(block));
}

// The keypad's digit keys in the order of their SDL key codes, 1 to 9 and then 0.
constexpr console::Key kKeypadDigits[10] = {
    console::Key::Keypad1, console::Key::Keypad2, console::Key::Keypad3, console::Key::Keypad4,
    console::Key::Keypad5, console::Key::Keypad6, console::Key::Keypad7, console::Key::Keypad8,
    console::Key::Keypad9, console::Key::Keypad0};

// Which of the keys that the translation tells apart an SDL key is.
console::Key keyOf(SDL_Keycode code) {
    using console::Key;
    if (code >= SDLK_a && code <= SDLK_z) return Key::Letter;
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key::Function;
    if (code >= SDLK_KP_1 && code <= SDLK_KP_0) return kKeypadDigits[code - SDLK_KP_1];
    switch (code) {
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_UP:
            return Key::Up;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_END:
            return Key::End;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_KP_PERIOD:
            return Key::KeypadPeriod;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_PRINTSCREEN:
            return Key::PrintScreen;
        default:
            return Key::Other;
    }
}

// An SDL key event in the translation's own terms.
console::KeyEvent pressOf(const SDL_Keysym& key) {
    console::KeyEvent press;
    press.key = keyOf(key.sym);
    if (press.key == console::Key::Letter) press.letter = static_cast<char>(key.sym);
    if (press.key == console::Key::Function) press.function = 1 + (key.sym - SDLK_F1);
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        press.placeOf = static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
    press.shift = (key.mod & KMOD_SHIFT) != 0;
    press.ctrl = (key.mod & KMOD_CTRL) != 0;
    press.leftAlt = (key.mod & KMOD_LALT) != 0;
    press.rightAlt = (key.mod & KMOD_RALT) != 0;
    press.gui = (key.mod & KMOD_GUI) != 0;
    press.numLock = (key.mod & KMOD_NUM) != 0;
    press.capsLock = (key.mod & KMOD_CAPS) != 0;
    return press;
}

// SIGTERM, SIGINT and SIGHUP (its terminal closed) end the program as a closed window does.
// SDL's own handlers only set a flag that its next look at the events reads, so a signal
// that comes after that look and before its event wait goes to sleep would wait for some
// other event. Instead the signals are blocked in every thread (the threads started later
// inherit that) and a thread of their own waits for them and posts SDL's quit event, which
// wakes any wait. They stay blocked until the program ends, so that one coming while it
// closes is no news either. A signal that the program was started ignoring (SIGINT in a
// script's background job, SIGHUP under nohup) stays ignored.
class QuitOnSignals {
  public:
    QuitOnSignals() {
        sigemptyset(&signals_);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction action {};
            if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
                sigaddset(&signals_, signal);
                wakeSignal_ = signal;
            }
        }
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    }
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;
    ~QuitOnSignals() { stop(); }

    // Once SDL's events are there: from now on a signal posts the quit event.
    void start() {
        if (!waiter_.joinable() && wakeSignal_ != 0)
            waiter_ = std::thread([this] { waitForSignals(); });
    }
    // Before SDL's events go away.
    void stop() {
        if (!waiter_.joinable()) return;
        stopping_ = true;
        pthread_kill(waiter_.native_handle(), wakeSignal_);
        waiter_.join();
    }

  private:
    void waitForSignals() {
        int signal = 0;
        while (sigwait(&signals_, &signal) == 0 && !stopping_) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

    sigset_t signals_;
    int wakeSignal_ = 0;  // one of them, which also wakes the waiting thread to stop it
    std::atomic<bool> stopping_{false};
    std::thread waiter_;
};

// Each byte of the palette's colours as the window's pixels hold them: table `byte` holds
// byte `byte` (in memory order) of colours 0 to 15.
using ColourBytes = std::array<std::array<std::uint8_t, 16>, 4>;

#if defined(__x86_64__)
// Converts palette indices into window pixels 16 at a time, `Scale` (1 or 2) pixels each:
// each byte of the 16 pixels comes out of its table by one byte shuffle, an instruction of
// SSSE3, which the program looks for before it calls this. A whole frame converts 3.4 times
// as fast as a pixel at a time at scale 1, 1.5 times at scale 2. Returns how many indices it
// converted: all but the last count % 16.
template <int Scale>
__attribute__((target("ssse3"))) int convertShuffled(const std::uint8_t* indices, int count,
                                                     const ColourBytes& bytes, Uint32* out) {
    auto load = [](const std::uint8_t* from) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    };
    const __m128i table0 = load(bytes[0].data()), table1 = load(bytes[1].data());
    const __m128i table2 = load(bytes[2].data()), table3 = load(bytes[3].data());
    const __m128i lowNibbles = _mm_set1_epi8(15);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i at = _mm_and_si128(load(indices + x), lowNibbles);
        const __m128i byte0 = _mm_shuffle_epi8(table0, at), byte1 = _mm_shuffle_epi8(table1, at);
        const __m128i byte2 = _mm_shuffle_epi8(table2, at), byte3 = _mm_shuffle_epi8(table3, at);
        const __m128i low01 = _mm_unpacklo_epi8(byte0, byte1);
        const __m128i high01 = _mm_unpackhi_epi8(byte0, byte1);
        const __m128i low23 = _mm_unpacklo_epi8(byte2, byte3);
        const __m128i high23 = _mm_unpackhi_epi8(byte2, byte3);
        const __m128i pixels[4] = {
            _mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
            _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)};
        auto* to = reinterpret_cast<__m128i*>(out + x * Scale);
        for (int four = 0; four < 4; ++four) {
            if (Scale == 1) {
                _mm_storeu_si128(to + four, pixels[four]);
            } else {
                _mm_storeu_si128(to + 2 * four, _mm_unpacklo_epi32(pixels[four], pixels[four]));
                _mm_storeu_si128(to + 2 * four + 1, _mm_unpackhi_epi32(pixels[four], pixels[four]));
            }
        }
    }
    return x;
}
#endif

class WindowBackend : public console::Backend {
  public:
    WindowBackend() = default;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;
    ~WindowBackend() override { close(); }

    // Opens the window, hidden until it has its size. With no display, says so on standard
    // error and returns false.
    bool open(const char* title) {
        if (!initVideo()) return noDisplay(SDL_GetError());
        if (!realDisplay()) return noDisplay("only SDL's invisible video driver is available");
        // The window's own pixels, not a texture of a renderer under them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow(
            title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, console::kWidth,
            console::kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) return noDisplay(SDL_GetError());
        fitToDesktop();
        soundEvent_ = SDL_RegisterEvents(1);
        // The window's pixels are ready before it shows, so the first picture goes straight up.
        takeSurface();
        start_ = SDL_GetPerformanceCounter();
        SDL_ShowWindow(window_);
        SDL_StartTextInput();
        touchHeapAboveTop();
        return true;
    }

    // Closes the sound device, then the window and SDL.
    void close() {
        quitOnSignals_.stop();
        closeSound();
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        surface_ = nullptr;
        if (sdlOpen_) SDL_Quit();
        sdlOpen_ = false;
    }

    // Paints the changed part of the picture into the window and shows that part alone.
    void present(const console::Frame& frame, const console::CursorMark& cursor,
                 const console::PixelArea& changed) override {
        frame_ = &frame;
        cursor_ = cursor;
        show(changed);
    }

    double now() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void waitInput(double deadline) override {
        bool keyArrived = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) keyArrived |= handle(event);
        while (!keyArrived) {
            int timeoutMs = -1;
            if (deadline != std::numeric_limits<double>::infinity()) {
                const double left = deadline - now();
                if (left <= 0) return;
                timeoutMs = static_cast<int>(std::min(std::ceil(left * 1000), 1e9));
            }
            if (!SDL_WaitEventTimeout(&event, timeoutMs)) continue;
            keyArrived = handle(event);
            while (SDL_PollEvent(&event)) keyArrived |= handle(event);
        }
    }

    // The sound device opens on a thread of its own when the speaker first asks for it, while
    // the program goes on drawing: no picture waits for the sound system.
    int audioRate() override {
        if (sound_ == Sound::Untried) {
            sound_ = Sound::Opening;
            // An SDL thread, so that SDL frees what it keeps for the thread when it ends.
            opener_ = SDL_CreateThread(
                [](void* window) {
                    static_cast<WindowBackend*>(window)->openSound();
                    return 0;
                },
                "sound opener", this);
            if (opener_ == nullptr) openSound();
        }
        takeOpenedSound();
        return sound_ == Sound::Opening ? console::kAudioOpening : audioRate_;
    }

    // A new entry wakes a resting device; its first sample is the entry's first.
    void soundQueued(int /*frequencyHz*/, double /*startSeconds*/, double /*seconds*/) override {
        if (!resting_) return;
        resting_ = false;
        SDL_UnlockAudioDevice(audio_);
    }

  private:
    bool noDisplay(const char* why) {
        std::fprintf(stderr, "hangman: no display found (set DISPLAY to an X server): %s\n", why);
        close();
        return false;
    }

    // Starts SDL's video; the display libraries it tries on the way may complain on
    // standard error about what they do not find, and that is no news to the player.
    bool initVideo() {
        // Set before SDL opens its connections: SDL restores this handler before it closes them.
        if (defaultXErrorHandler == nullptr)
            defaultXErrorHandler = XSetErrorHandler(ignoreLateWakeup);
        QuietStandardError quiet;
        // The signals are the program's own (QuitOnSignals).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdlOpen_ = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (sdlOpen_) quitOnSignals_.start();
        return sdlOpen_;
    }

    // False when SDL fell back to a driver that shows nothing without having been asked to.
    static bool realDisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr) return false;
        if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        return asked != nullptr && SDL_strcasecmp(asked, driver) == 0;
    }

    // The largest whole multiple of 640 x 480 that fits the desktop's usable area, in pixels
    // of the screen however many of them a window coordinate covers.
    void fitToDesktop() {
        SDL_Rect usable;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
        int drawableWidth = console::kWidth, drawableHeight = console::kHeight;
        SDL_GetWindowSizeInPixels(window_, &drawableWidth, &drawableHeight);
        const double density = static_cast<double>(drawableWidth) / console::kWidth;
        const int factor = std::max(
            1, static_cast<int>(std::min((usable.w - left - right) * density / console::kWidth,
                                         (usable.h - top - bottom) * density / console::kHeight)));
        SDL_SetWindowSize(window_, static_cast<int>(console::kWidth * factor / density),
                          static_cast<int>(console::kHeight * factor / density));
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }

    // Takes the window's pixels as they now are (new after every change of size), with the
    // palette in their format and the largest whole scale that fits. False without them.
    bool takeSurface() {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) return false;
        for (std::size_t index = 0; index < colours_.size(); ++index) {
            const std::uint32_t rgb = console::kPalette[index];
            colours_[index] =
                SDL_MapRGB(surface_->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            for (std::size_t byte = 0; byte < colourBytes_.size(); ++byte)
                colourBytes_[byte][index] =
                    reinterpret_cast<const std::uint8_t*>(&colours_[index])[byte];
        }
        layOut();
        return true;
    }

    // Places the picture in the part of the window's pixels that the window shows, at the
    // largest whole scale that fits; the whole window is painted afresh next.
    void layOut() {
        shownWidth_ = surface_->w;
        shownHeight_ = surface_->h;
        limitToDisplayedSize(shownWidth_, shownHeight_);
        scale_ =
            std::max(1, std::min(shownWidth_ / console::kWidth, shownHeight_ / console::kHeight));
        left_ = (shownWidth_ - console::kWidth * scale_) / 2;
        top_ = (shownHeight_ - console::kHeight * scale_) / 2;
        wholeDue_ = true;
    }

    // Lowers the size to that of the window as the X server shows it. SDL's idea of the size
    // can be larger: with no window manager, full screen changes it and not the window, and
    // the window shows only the top left of SDL's pixels.
    void limitToDisplayedSize(int& width, int& height) const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        XWindowAttributes attributes;
        if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 &&
            XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
            width = std::min(width, attributes.width);
            height = std::min(height, attributes.height);
        }
    }

    // Where `area` of the picture lies in the window's pixels.
    SDL_Rect scaled(const console::PixelArea& area) const {
        return {left_ + area.left * scale_, top_ + area.top * scale_,
                (area.right - area.left) * scale_, (area.bottom - area.top) * scale_};
    }

    // One row of palette indices as `Scale` window pixels each. A scale known when compiling
    // lets the loop unroll and vectorise: a whole frame at scale 2 converts in 0.65 ms in
    // place of 1.1 ms.
    template <int Scale>
    static void convertRowAt(const std::uint8_t* indices, int count, const Uint32* colours,
                             Uint32* out) {
        for (int x = 0; x < count; ++x) {
            const Uint32 colour = colours[indices[x] & 15];
            for (int copy = 0; copy < Scale; ++copy) out[x * Scale + copy] = colour;
        }
    }

    void convertRow(const std::uint8_t* indices, int count, Uint32* out) const {
#if defined(__x86_64__)
        static const bool shuffles = __builtin_cpu_supports("ssse3");
        if (shuffles && scale_ <= 2) {
            const int done = scale_ == 1 ? convertShuffled<1>(indices, count, colourBytes_, out)
                                         : convertShuffled<2>(indices, count, colourBytes_, out);
            indices += done;
            count -= done;
            out += done * scale_;
        }
#endif
        switch (scale_) {
            case 1:
                return convertRowAt<1>(indices, count, colours_.data(), out);
            case 2:
                return convertRowAt<2>(indices, count, colours_.data(), out);
            case 3:
                return convertRowAt<3>(indices, count, colours_.data(), out);
            case 4:
                return convertRowAt<4>(indices, count, colours_.data(), out);
            default:
                for (int x = 0; x < count; ++x)
                    out = std::fill_n(out, scale_, colours_[indices[x] & 15]);
        }
    }

    // Paints pixels `left` to `right` - 1 of row `y` of the picture, scaled, into the window's
    // pixels.
    void paintRun(const std::uint8_t* picture, int y, int left, int right) {
        if (surface_->format->BytesPerPixel != 4) {
            // Pixels of other sizes: each run of one colour is one filled rectangle.
            for (int x = left; x < right;) {
                int end = x + 1;
                while (end < right && picture[end] == picture[x]) ++end;
                const SDL_Rect run = scaled({x, y, end, y + 1});
                SDL_FillRect(surface_, &run, colours_[picture[x] & 15]);
                x = end;
            }
            return;
        }
        Uint8* first = static_cast<Uint8*>(surface_->pixels) +
                       (top_ + y * scale_) * surface_->pitch + (left_ + left * scale_) * 4;
        convertRow(picture + left, right - left, reinterpret_cast<Uint32*>(first));
        for (int copy = 1; copy < scale_; ++copy)
            std::memcpy(first + copy * surface_->pitch, first, (right - left) * scale_ * 4);
    }

    // Paints into the window's pixels the groups of pixels in `area` of the picture (the frame
    // with the typing cursor's bar over it) that differ from what they show, or all of `area`
    // when `everything`, and returns the part painted. Converting and writing the window's
    // pixels is most of what a frame costs, and a new screen seldom changes even half of the
    // picture's groups.
    console::PixelArea paintChanges(const console::PixelArea& area, bool everything) {
        const console::PixelArea bar = console::cursorBar(cursor_);
        std::array<std::uint8_t, console::kWidth> withBar;
        console::PixelArea painted;
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint8_t* picture = frame_->data() + y * console::kWidth;
            if (y >= bar.top && y < bar.bottom) {
                std::copy_n(picture, console::kWidth, withBar.begin());
                std::fill(withBar.begin() + bar.left, withBar.begin() + bar.right,
                          static_cast<std::uint8_t>(cursor_.colour));
                picture = withBar.data();
            }
            std::uint8_t* shown = shown_.data() + y * console::kWidth;
            auto differs = [&](int x) {
                if (everything) return true;
                // A whole group compares in a few wide words.
                if (area.right - x >= kGroup)
                    return std::memcmp(picture + x, shown + x, kGroup) != 0;
                return std::memcmp(picture + x, shown + x, area.right - x) != 0;
            };
            for (int x = area.left; x < area.right;) {
                if (!differs(x)) {
                    x += kGroup;
                    continue;
                }
                int end = x + kGroup;
                while (end < area.right && differs(end)) end += kGroup;
                end = std::min(end, area.right);
                std::copy(picture + x, picture + end, shown + x);
                paintRun(picture, y, x, end);
                painted.add({x, y, end, y + 1});
                x = end;
            }
        }
        return painted;
    }

    // Shows `area` of the picture, scaled and centred; the whole window, black bars and all,
    // when its pixels are new or were uncovered (black before the first picture).
    void show(console::PixelArea area) {
        if (surface_ == nullptr && !takeSurface()) return;
        const bool whole = wholeDue_;
        if (whole) {
            SDL_FillRect(surface_, nullptr, colours_[0]);
            area = {0, 0, console::kWidth, console::kHeight};
            wholeDue_ = false;
        }
        // A window smaller than the picture shows its middle (the scale is 1 then).
        area.left = std::max(area.left, -left_);
        area.top = std::max(area.top, -top_);
        area.right = std::min(area.right, (shownWidth_ - left_) / scale_);
        area.bottom = std::min(area.bottom, (shownHeight_ - top_) / scale_);
        console::PixelArea painted;
        if (frame_ != nullptr && !area.empty()) painted = paintChanges(area, whole);
        int failed = 0;
        if (whole) {
            failed = SDL_UpdateWindowSurface(window_);
        } else if (!painted.empty()) {
            const SDL_Rect shown = scaled(painted);
            failed = SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
        }
        // The window changed size under the painting: the next show starts afresh.
        if (failed != 0) surface_ = nullptr;
    }

    // On the opener's thread: opens the sound device for the speaker, paused. With none (or
    // only SDL's silent stand-ins) the audio subsystem closes again and the program runs
    // silent, and says nothing about it. Wakes the program's thread when done.
    void openSound() {
        {
            QuietStandardError quiet;
            SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                openedDevice_ = openDevice();
                if (openedDevice_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
        opened_ = true;
        wakeProgram();
    }

    SDL_AudioDeviceID openDevice() {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver == nullptr || std::strcmp(driver, "dummy") == 0) return 0;
        SDL_AudioSpec wanted{};
        wanted.freq = kWantedRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = kBufferSamples;
        wanted.callback = play;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        const SDL_AudioDeviceID device =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        openedRate_ = obtained.freq;
        return device;
    }

    // The sound device's callback, on SDL's audio thread. Once the speaker has nothing more
    // to play, it asks the program's thread to rest the device.
    static void play(void* window, Uint8* stream, int bytes) {
        auto* self = static_cast<WindowBackend*>(window);
        const bool idle = console::renderSpeaker(reinterpret_cast<float*>(stream),
                                                 bytes / static_cast<int>(sizeof(float)));
        if (idle && !self->restAsked_.exchange(true)) self->wakeProgram();
    }

    // Ends a wait of the program's thread for events, to look after the sound device.
    void wakeProgram() {
        if (soundEvent_ == kNoEvent) return;
        SDL_Event event{};
        event.type = soundEvent_;
        SDL_PushEvent(&event);
    }

    // Takes over the device once the opener is done with it: at rest, till the speaker wants it.
    void takeOpenedSound() {
        if (sound_ != Sound::Opening || !opened_) return;
        joinOpener();
        if (openedDevice_ == 0) {
            sound_ = Sound::Silent;
            return;
        }
        sound_ = Sound::Open;
        audio_ = openedDevice_;
        audioRate_ = openedRate_;
        SDL_LockAudioDevice(audio_);
        resting_ = true;
        SDL_PauseAudioDevice(audio_, 0);
    }

    // Lets the device play while the speaker has something for it, and rests it otherwise.
    // A resting device is held locked, which stops SDL's audio thread: a paused one would go
    // on writing silence, waking dozens of times a second.
    void tendSound() {
        restAsked_ = false;
        takeOpenedSound();
        if (audio_ == 0) return;
        if (!resting_) SDL_LockAudioDevice(audio_);
        resting_ = !console::soundWanted();
        if (!resting_) SDL_UnlockAudioDevice(audio_);
    }

    void joinOpener() {
        if (opener_ != nullptr) SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
    }

    // Waits for the opener, then closes the device and the audio subsystem.
    void closeSound() {
        joinOpener();
        takeOpenedSound();
        if (audio_ != 0) {
            SDL_PauseAudioDevice(audio_, 1);
            if (resting_) SDL_UnlockAudioDevice(audio_);
            SDL_CloseAudioDevice(audio_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        audio_ = 0;
        audioRate_ = 0;
        resting_ = false;
        sound_ = Sound::Silent;
    }

    // Turns one event into keys of the game (pushed to the keyboard buffer) or into what the
    // window does itself. True when a key was pushed.
    bool handle(const SDL_Event& event) {
        if (event.type == soundEvent_) {
            tendSound();
            return false;
        }
        switch (event.type) {
            case SDL_QUIT:
                throw ProgramEnd{kExitWindowClosed};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    throw ProgramEnd{kExitWindowClosed};
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface_ = nullptr;
                // A window manager may size the window after SDL has taken its pixels: the
                // window shows the change by exposing it.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED && surface_ != nullptr) layOut();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    wholeDue_ = true;
                    show({});
                }
                return false;
            case SDL_KEYDOWN:
                return keyDown(event.key.keysym);
            case SDL_TEXTINPUT:
                return text(event.text.text);
            default:
                return false;
        }
    }

    bool keyDown(const SDL_Keysym& key) {
        const console::KeyMeaning meaning = console::meaningOf(pressOf(key));
        textSuppressed_ = meaning.suppressesText;
        switch (meaning.action) {
            case console::HostAction::ToggleFullscreen:
                fullscreen_ = !fullscreen_;
                SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                break;
            case console::HostAction::SaveScreenshot:
                saveScreenshot();
                break;
            case console::HostAction::ToggleSound:
                console::setSpeakerMuted(!console::speakerMuted());
                break;
            case console::HostAction::Nothing:
                break;
        }
        return !meaning.key.empty() && push(meaning.key);
    }

    bool text(const char* utf8) {
        if (textSuppressed_) return false;
        bool pushed = false;
        for (const char code : console::keysOfText(utf8)) pushed |= push(std::string(1, code));
        return pushed;
    }

    // Saves the picture as shown, typing cursor and all, in the play folder.
    void saveScreenshot() const {
        if (frame_ == nullptr) return;
        const console::IndexedImage shown = console::imageShown(*frame_, cursor_);
        if (console::saveScreenshot(shown, std::time(nullptr)).empty()) {
            std::fprintf(stderr, "hangman: the picture could not be saved: %s\n",
                         std::strerror(errno));
        }
    }

    static bool push(const std::string& key) {
        console::pushKey(key);
        return true;
    }

    SDL_Window* window_ = nullptr;
    // The window's pixels, the part of them that the window shows, the palette in their
    // format, and where the picture lies in them.
    SDL_Surface* surface_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    std::array<Uint32, 16> colours_{};
    ColourBytes colourBytes_{};
    int scale_ = 1;
    int left_ = 0;
    int top_ = 0;
    bool wholeDue_ = true;
    // The picture as the window's pixels show it, typing cursor and all, in palette indices;
    // compared a group of pixels at a time. Groups of 32 cost a quarter of the comparing that
    // groups of a cell's width do, and add little converting.
    static constexpr int kGroup = 32;
    console::Frame shown_{};
    // The last picture shown (the console's own frame) and its typing cursor.
    const console::Frame* frame_ = nullptr;
    console::CursorMark cursor_;
    // The sound device: opened on a thread of its own, then looked after on the program's.
    enum class Sound { Untried, Opening, Open, Silent };
    static constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);
    Sound sound_ = Sound::Untried;
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};
    // Set by the opener before `opened_`.
    SDL_AudioDeviceID openedDevice_ = 0;
    int openedRate_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;
    bool resting_ = false;
    std::atomic<bool> restAsked_{false};
    Uint32 soundEvent_ = kNoEvent;
    bool sdlOpen_ = false;
    bool fullscreen_ = false;
    bool textSuppressed_ = false;
    Uint64 start_ = 0;
    QuitOnSignals quitOnSignals_;
};

}  // namespace

// Read by the leak checker of sanitized builds only: the D-Bus library that SDL loads keeps
// a buffer to the end, which is none of the program's doing (and no news on standard error).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

int runInWindow(const char* title, void (*program)()) {
    WindowBackend window;
    if (!window.open(title)) return kExitFatal;
    const int status = console::runProgram(window, program);
    window.close();
    return status;
}
