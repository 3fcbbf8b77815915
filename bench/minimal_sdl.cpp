// The floor the game is measured against: the least an SDL2 program does to show a 640 x 480
// picture on the software renderer and wait for a key.
//
//   minimal_sdl           presents one frame, waits for a key, exits
//   minimal_sdl --redraw  presents a frame of a new colour on every key, until the window closes

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// Clears the window to the colour numbered `step` of a small cycle and presents it.
void presentColour(SDL_Renderer* renderer, int step) {
    static const Uint8 kColours[][3] = {{0, 0, 170}, {0, 170, 0}, {170, 0, 0}, {170, 170, 170}};
    const Uint8* colour = kColours[step % 4];
    SDL_SetRenderDrawColor(renderer, colour[0], colour[1], colour[2], 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    const bool redraw = argc > 1 && std::strcmp(argv[1], "--redraw") == 0;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    int step = 0;
    presentColour(renderer, step);
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type != SDL_KEYDOWN) continue;
        if (!redraw) break;
        presentColour(renderer, ++step);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
