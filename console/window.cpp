// The real console: an SDL2 window that shows the picture scaled by a whole factor, reads the
// keyboard as the game's keys, keeps time, and plays the speaker through the sound device.

#include "console/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "console/music.h"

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

// The code of a Unicode character in UTF-8 text, moving `at` past it; -1 for a broken one.
char32_t nextCodePoint(const char* text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return static_cast<char32_t>(-1);
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        const auto next = static_cast<unsigned char>(text[at]);
        if ((next & 0xC0) != 0x80) return static_cast<char32_t>(-1);
        code = (code << 6) | (next & 0x3F);
        ++at;
    }
    return code;
}

// The PC keyboard's scan codes of the letter keys A to Z, by their place on the keyboard.
constexpr int kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The PC scan code of a function, cursor or editing key; 0 for any other key.
int extendedScanCode(SDL_Keycode key, bool numLock) {
    switch (key) {
        case SDLK_F11:
            return 133;
        case SDLK_F12:
            return 134;
        case SDLK_HOME:
            return 71;
        case SDLK_UP:
            return 72;
        case SDLK_PAGEUP:
            return 73;
        case SDLK_LEFT:
            return 75;
        case SDLK_RIGHT:
            return 77;
        case SDLK_END:
            return 79;
        case SDLK_DOWN:
            return 80;
        case SDLK_PAGEDOWN:
            return 81;
        case SDLK_INSERT:
            return 82;
        case SDLK_DELETE:
            return 83;
        default:
            break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + static_cast<int>(key - SDLK_F1);
    if (numLock) return 0;
    // The keypad's keys are cursor keys while Num Lock is off.
    switch (key) {
        case SDLK_KP_7:
            return 71;
        case SDLK_KP_8:
            return 72;
        case SDLK_KP_9:
            return 73;
        case SDLK_KP_4:
            return 75;
        case SDLK_KP_6:
            return 77;
        case SDLK_KP_1:
            return 79;
        case SDLK_KP_2:
            return 80;
        case SDLK_KP_3:
            return 81;
        case SDLK_KP_0:
            return 82;
        case SDLK_KP_PERIOD:
            return 83;
        default:
            return 0;
    }
}

// The control code of Ctrl with a key: letters 1 to 26, [ \ ] 27 to 29; 0 for others.
int controlCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 1 + static_cast<int>(key - SDLK_a);
    switch (key) {
        case SDLK_LEFTBRACKET:
            return 27;
        case SDLK_BACKSLASH:
            return 28;
        case SDLK_RIGHTBRACKET:
            return 29;
        default:
            return 0;
    }
}

std::string extendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

class WindowBackend : public console::Backend {
  public:
    WindowBackend() = default;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;
    ~WindowBackend() override { close(); }

    // Opens the window, hidden until its renderer and texture are set up. With no display,
    // says so on standard error and returns false.
    bool open(const char* title) {
        if (!initVideo()) return noDisplay(SDL_GetError());
        if (!realDisplay()) return noDisplay("only SDL's invisible video driver is available");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        window_ = SDL_CreateWindow(
            title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, console::kWidth,
            console::kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ != nullptr) {
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  console::kWidth, console::kHeight);
        }
        if (texture_ == nullptr) return noDisplay(SDL_GetError());
        SDL_RenderSetLogicalSize(renderer_, console::kWidth, console::kHeight);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        fitToDesktop();
        start_ = SDL_GetPerformanceCounter();
        SDL_ShowWindow(window_);
        SDL_StartTextInput();
        return true;
    }

    // Closes the sound device, then the window and SDL.
    void close() {
        if (audio_ != 0) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        audioRate_ = 0;
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (sdlOpen_) SDL_Quit();
        sdlOpen_ = false;
    }

    // The picture goes straight into the texture, each palette index as its colour, and the
    // typing cursor as a bar over the two bottom pixel rows of its cell.
    void present(const console::Frame& frame, const console::CursorMark& cursor) override {
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &locked, &pitch) != 0) return;
        const bool cursorShown =
            cursor.row >= 1 && cursor.row <= 30 && cursor.column >= 1 && cursor.column <= 80;
        for (int y = 0; y < console::kHeight; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) + y * pitch);
            const std::uint8_t* indices = frame.data() + y * console::kWidth;
            for (int x = 0; x < console::kWidth; ++x) row[x] = console::kPalette[indices[x] & 15];
            if (cursorShown && y >= cursor.row * 16 - 2 && y < cursor.row * 16) {
                std::fill_n(row + (cursor.column - 1) * 8, 8,
                            console::kPalette[cursor.colour & 15]);
            }
        }
        SDL_UnlockTexture(texture_);
        painted_ = true;
        draw();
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

    // The sound device opens when the speaker first asks for it, after the picture drawn so
    // far is shown: the first frame never waits for the sound system.
    int audioRate() override {
        if (!soundTried_) {
            soundTried_ = true;
            console::refresh();
            openSound();
        }
        return audioRate_;
    }

  private:
    bool noDisplay(const char* why) {
        std::cerr << "hangman: no display found (set DISPLAY to an X server): " << why << std::endl;
        close();
        return false;
    }

    // Starts SDL's video; the display libraries it tries on the way may complain on
    // standard error about what they do not find, and that is no news to the player.
    bool initVideo() {
        QuietStandardError quiet;
        sdlOpen_ = SDL_Init(SDL_INIT_VIDEO) == 0;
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
        SDL_GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight);
        const double density = static_cast<double>(drawableWidth) / console::kWidth;
        const int factor = std::max(
            1, static_cast<int>(std::min((usable.w - left - right) * density / console::kWidth,
                                         (usable.h - top - bottom) * density / console::kHeight)));
        SDL_SetWindowSize(window_, static_cast<int>(console::kWidth * factor / density),
                          static_cast<int>(console::kHeight * factor / density));
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }

    // The last picture (black before the first), scaled by a whole factor and centred
    // between black bars.
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (painted_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Opens the sound device for the speaker; with none (or only SDL's silent stand-ins) the
    // program runs silent, and says nothing about it.
    void openSound() {
        QuietStandardError quiet;
        SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
            std::strcmp(driver, "disk") == 0) {
            return;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kWantedRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = kBufferSamples;
        wanted.callback = [](void*, Uint8* stream, int bytes) {
            console::renderSpeaker(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(sizeof(float)));
        };
        SDL_AudioSpec obtained{};
        audio_ =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio_ == 0) return;
        audioRate_ = obtained.freq;
        SDL_PauseAudioDevice(audio_, 0);
    }

    // Turns one event into keys of the game (pushed to the keyboard buffer) or into what the
    // window does itself. True when a key was pushed.
    bool handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                throw ProgramEnd{kExitWindowClosed};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    throw ProgramEnd{kExitWindowClosed};
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    draw();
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
        const bool ctrl = (key.mod & KMOD_CTRL) != 0;
        // Left Alt is Alt; right Alt is left to the layout, which may use it as AltGr.
        const bool alt = (key.mod & KMOD_LALT) != 0;
        const bool host = (key.mod & KMOD_GUI) != 0;
        // The text that a combination with Ctrl or Alt brings is no key of the game; Ctrl
        // and Alt together are AltGr on some systems, which types text.
        textSuppressed_ = host || (ctrl != alt);
        if (host) return false;
        const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
        if (alt && enter) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            return false;
        }
        if (alt) {
            if (ctrl || key.scancode < SDL_SCANCODE_A || key.scancode > SDL_SCANCODE_Z)
                return false;
            return push(extendedKey(kLetterScanCodes[key.scancode - SDL_SCANCODE_A]));
        }
        if (enter) return push("\r");
        switch (key.sym) {
            case SDLK_ESCAPE:
                return push("\x1b");
            case SDLK_BACKSPACE:
                return push("\b");
            case SDLK_TAB:
                return push("\t");
            default:
                break;
        }
        if (const int scanCode = extendedScanCode(key.sym, (key.mod & KMOD_NUM) != 0)) {
            return push(extendedKey(scanCode));
        }
        if (ctrl) {
            if (const int code = controlCode(key.sym))
                return push(std::string(1, static_cast<char>(code)));
        }
        return false;
    }

    bool text(const char* utf8) {
        if (textSuppressed_) return false;
        bool pushed = false;
        for (std::size_t at = 0; utf8[at] != '\0';) {
            const int code = console::cp437FromUnicode(nextCodePoint(utf8, at));
            if (code > 0 && code < 256) pushed |= push(std::string(1, static_cast<char>(code)));
        }
        return pushed;
    }

    static bool push(const std::string& key) {
        console::pushKey(key);
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;
    bool sdlOpen_ = false;
    bool fullscreen_ = false;
    bool textSuppressed_ = false;
    bool painted_ = false;
    bool soundTried_ = false;
    Uint64 start_ = 0;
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
    console::setBackend(&window);
    console::resetConsole();
    console::resetSpeaker();
    int status = kExitNormal;
    try {
        program();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    window.close();
    return status;
}
