// The floor the game is measured against: the least an SDL2 program does to show a 640 x 480
// picture in its window's own pixels, at the same whole scale the game takes on the same
// desktop, and wait for a key.
//
//   minimal_sdl [--audio] [--redraw | --redraw-echo]
//
// With no mode it presents one frame and waits for a key, then exits. --redraw presents a
// whole frame of a new colour on every key, --redraw-echo what a typed letter changes (its
// 8 x 16 cell, and the next, where the typing cursor goes), until the window closes.
// --audio also opens the sound device (SDL_AUDIODRIVER) and leaves it paused, as a program at
// rest with a device would.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

enum class Redraw { None, Whole, Echo };

// The largest whole multiple of 640 x 480 that fits the usable desktop, as the game takes.
int scaleForDesktop() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
}

// Fills the window's pixels (all of them, or the first two cells of the picture) with the
// colour numbered `step` of a small cycle and shows what changed.
void present(SDL_Window* window, int scale, int step, bool whole) {
    static const Uint8 kColours[][3] = {{0, 0, 170}, {0, 170, 0}, {170, 0, 0}, {170, 170, 170}};
    const Uint8* colour = kColours[step % 4];
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    const Uint32 pixel = SDL_MapRGB(surface->format, colour[0], colour[1], colour[2]);
    const SDL_Rect cells = {0, 0, 2 * 8 * scale, 16 * scale};
    SDL_FillRect(surface, whole ? nullptr : &cells, pixel);
    if (whole) {
        SDL_UpdateWindowSurface(window);
    } else {
        SDL_UpdateWindowSurfaceRects(window, &cells, 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Redraw redraw = Redraw::None;
    bool audio = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--redraw") == 0) redraw = Redraw::Whole;
        if (std::strcmp(argv[i], "--redraw-echo") == 0) redraw = Redraw::Echo;
        if (std::strcmp(argv[i], "--audio") == 0) audio = true;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    const int scale = scaleForDesktop();
    SDL_Window* window =
        SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kWidth * scale, kHeight * scale, 0);
    if (window == nullptr) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    int step = 0;
    present(window, scale, step, true);
    SDL_AudioDeviceID device = 0;
    if (audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = 48000;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        wanted.callback = [](void*, Uint8* stream, int bytes) { std::memset(stream, 0, bytes); };
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type != SDL_KEYDOWN) continue;
        if (redraw == Redraw::None) break;
        present(window, scale, ++step, redraw == Redraw::Whole);
    }
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
