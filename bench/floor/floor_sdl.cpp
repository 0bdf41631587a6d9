// The least an SDL program does for what the game shows: the floor the
// benchmarks measure the game against, on the same video driver.
//   floor_sdl fill SECONDS  a 540 x 960 window, the software renderer, one
//                           filled rectangle moved and presented every frame
//                           at 60 Hz; prints "frames N" at the end
//   floor_sdl start PNG TTF one picture and one font loaded, drawn and
//                           presented once; prints "First frame shown", exits
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kW = 540, kH = 960;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool open() {
        // As the game decides it on a machine without a GPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        return renderer != nullptr;
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

int fill(double seconds) {
    Window w;
    if (!w.open()) {
        std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 frame = freq / 60;
    long frames = 0;
    for (Uint64 next = start;; next += frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (static_cast<double>(now - start) / static_cast<double>(freq) >= seconds) break;
        SDL_SetRenderDrawColor(w.renderer, 194, 192, 190, 255);
        SDL_RenderClear(w.renderer);
        const SDL_Rect r{static_cast<int>(frames * 3 % (kW - 60)), 400, 60, 60};
        SDL_SetRenderDrawColor(w.renderer, 200, 60, 40, 255);
        SDL_RenderFillRect(w.renderer, &r);
        SDL_RenderPresent(w.renderer);
        ++frames;
        const Uint64 after = SDL_GetPerformanceCounter();
        if (after < next + frame) SDL_Delay(static_cast<Uint32>((next + frame - after) * 1000 / freq));
    }
    std::printf("frames %ld\n", frames);
    return 0;
}

int start(const char* png, const char* ttf) {
    Window w;
    if (!w.open()) {
        std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* picture = IMG_LoadTexture(w.renderer, png);
    if (TTF_Init() != 0) return 1;
    TTF_Font* font = TTF_OpenFont(ttf, 40);
    SDL_Surface* glyphs = font ? TTF_RenderUTF8_Blended(font, "Quenbo", SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Texture* text = glyphs ? SDL_CreateTextureFromSurface(w.renderer, glyphs) : nullptr;
    if (!picture || !text) {
        std::fprintf(stderr, "floor_sdl: cannot load %s or %s\n", png, ttf);
        return 1;
    }
    SDL_SetRenderDrawColor(w.renderer, 194, 192, 190, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, picture, nullptr, nullptr);
    const SDL_Rect at{100, 100, glyphs->w, glyphs->h};
    SDL_RenderCopy(w.renderer, text, nullptr, &at);
    SDL_RenderPresent(w.renderer);
    std::fprintf(stderr, "First frame shown\n");
    SDL_FreeSurface(glyphs);
    SDL_DestroyTexture(text);
    SDL_DestroyTexture(picture);
    TTF_CloseFont(font);
    TTF_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "fill") == 0) return fill(std::atof(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "start") == 0) return start(argv[2], argv[3]);
    std::fprintf(stderr, "usage: floor_sdl fill SECONDS | floor_sdl start PNG TTF\n");
    return 2;
}
