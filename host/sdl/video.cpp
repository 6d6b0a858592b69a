#include "host/sdl/video.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace glorpak {

Video::~Video() {
    if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool Video::open(const VideoOptions& options, std::string& error) {
    options_ = options;
    const Size size = initialWindowSize(options.scale, options.aspectCorrect);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("GLORPAK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // No vsync: the host paces the game itself and must not be held in present.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0) {
        maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

bool Video::ensureTextures(Size picture, Area area) {
    if (source_ == nullptr || !(sourceSize_ == picture)) {
        if (source_ != nullptr) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    picture.w, picture.h);
        if (source_ == nullptr) return false;
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        sourceSize_ = picture;
    }
    const int k = crispScale(area, picture, maxTexture_);
    const Size wanted{picture.w * k, picture.h * k};
    if (intermediate_ == nullptr || !(intermediateSize_ == wanted)) {
        if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
        intermediate_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          wanted.w, wanted.h);
        if (intermediate_ == nullptr) return false;
        SDL_SetTextureScaleMode(intermediate_, SDL_ScaleModeLinear);
        intermediateSize_ = wanted;
    }
    return true;
}

void Video::present(const Picture& picture) {
    const Size pictureSize{picture.width(), picture.height()};
    Size output;
    SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
    const Area area = fitPicture(output, pictureSize, options_.aspectCorrect);
    if (area.w <= 0 || area.h <= 0 || !ensureTextures(pictureSize, area)) return;

    SDL_UpdateTexture(source_, nullptr, picture.pixels(),
                      picture.width() * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderTarget(renderer_, intermediate_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect destination{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(renderer_, intermediate_, nullptr, &destination);
    SDL_RenderPresent(renderer_);
}

void Video::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace glorpak
