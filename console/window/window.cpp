// The real console: an SDL2 window that shows the picture scaled by a whole factor, reads the
// keyboard as the game's keys and keeps time. Its sound device is sound.cpp beside it, SDL's
// keys in the console's terms keys.cpp, and what it does to the process (standard error,
// X errors, signals) process.cpp.

#include "console/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/keymap.h"
#include "console/png.h"
#include "console/private/backend.h"
#include "console/private/music.h"
#include "console/private/pixels.h"
#include "console/window/keys.h"
#include "console/window/process.h"
#include "console/window/sound.h"

namespace {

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
        sound_.start();
        // The window's pixels are ready before it shows, so the first picture goes straight up.
        takeSurface();
        start_ = SDL_GetPerformanceCounter();
        SDL_ShowWindow(window_);
        SDL_StartTextInput();
        return true;
    }

    // Closes the sound device, then the window and SDL.
    void close() {
        quitOnSignals_.stop();
        sound_.close();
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

    int audioRate() override { return sound_.rate(); }
    void soundQueued(int /*frequencyHz*/, double /*startSeconds*/, double /*seconds*/) override {
        sound_.queued();
    }

  private:
    bool noDisplay(const char* why) {
        std::fprintf(stderr,
                     "hangman: no display found (set DISPLAY to an X server; a Wayland desktop "
                     "runs one, XWayland): %s\n",
                     why);
        close();
        return false;
    }

    // Starts SDL's video; the display libraries it tries on the way may complain on
    // standard error about what they do not find, and that is no news to the player.
    bool initVideo() {
        // Set before SDL opens its connections: SDL restores this handler before it closes them.
        console::ignoreLateXWakeup();
        console::QuietStandardError quiet;
        // The signals are the program's own (QuitOnSignals).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window is an X client (its errors and attributes are X's), on a Wayland desktop
        // through XWayland; SDL_VIDEODRIVER, where set, still chooses.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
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
        std::array<std::uint32_t, 16> colours;
        for (std::size_t index = 0; index < colours.size(); ++index) {
            const std::uint32_t rgb = console::kPalette[index];
            colours[index] =
                SDL_MapRGB(surface_->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        palette_ = console::pixelPalette(colours);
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

    // Paints pixels `left` to `right` - 1 of row `y` of the picture, scaled, into the window's
    // pixels.
    void paintRun(const std::uint8_t* picture, int y, int left, int right) {
        if (surface_->format->BytesPerPixel != 4) {
            // Pixels of other sizes: each run of one colour is one filled rectangle.
            for (int x = left; x < right;) {
                int end = x + 1;
                while (end < right && picture[end] == picture[x]) ++end;
                const SDL_Rect run = scaled({x, y, end, y + 1});
                SDL_FillRect(surface_, &run, palette_.colours[picture[x] & 15]);
                x = end;
            }
            return;
        }
        Uint8* first = static_cast<Uint8*>(surface_->pixels) +
                       (top_ + y * scale_) * surface_->pitch + (left_ + left * scale_) * 4;
        console::convertRow(picture + left, right - left, scale_, palette_,
                            reinterpret_cast<std::uint32_t*>(first));
        for (int copy = 1; copy < scale_; ++copy)
            std::memcpy(first + copy * surface_->pitch, first, (right - left) * scale_ * 4);
    }

    // Paints into the window's pixels the groups of pixels in `area` of the picture (the frame
    // with the typing cursor's bar over it) that differ from what they show, or all of `area`
    // when `everything`, and returns the part painted. Converting and writing the window's
    // pixels is most of what a frame costs, and a new screen seldom changes even half of the
    // picture's groups.
    console::PixelArea paintChanges(const console::PixelArea& area, bool everything) {
        console::PixelRow withBar;
        console::PixelArea painted;
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint8_t* picture = console::shownRow(*frame_, cursor_, y, withBar);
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
            SDL_FillRect(surface_, nullptr, palette_.colours[0]);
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

    // Turns one event into keys of the game (pushed to the keyboard buffer) or into what the
    // window does itself. True when a key was pushed.
    bool handle(const SDL_Event& event) {
        if (sound_.owns(event)) {
            sound_.tend();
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
        const console::KeyMeaning meaning = console::meaningOf(console::pressOf(key));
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
    console::PixelPalette palette_;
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
    bool sdlOpen_ = false;
    bool fullscreen_ = false;
    bool textSuppressed_ = false;
    Uint64 start_ = 0;
    console::WindowSound sound_;
    // Built with the window, before SDL starts a thread: the signals are blocked in every one.
    console::QuitOnSignals quitOnSignals_;
};

}  // namespace

int runInWindow(const char* title, void (*program)()) {
    WindowBackend window;
    if (!window.open(title)) return kExitFatal;
    const int status = console::runProgram(window, program);
    window.close();
    return status;
}
