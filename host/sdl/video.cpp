#include "host/sdl/video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace glorpak {

Video::~Video() {
    if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

namespace {

// Whether the renderer draws with OpenGL in software (Mesa's llvmpipe, as under
// Xvfb or in a virtual machine). There SDL's own software renderer, drawing
// straight into the window's shared-memory image, costs a third of the CPU.
bool softwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (name == nullptr) return false;
    const std::string text = name;
    return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
           text.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

bool Video::createWindow(std::string& error) {
    const Size size = initialWindowSize(options_.scale, options_.aspectCorrect);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("GLORPAK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    return true;
}

bool Video::open(const VideoOptions& options, std::string& error) {
    options_ = options;
    if (!createWindow(error)) return false;
    // No vsync: the host paces the game itself and must not be held in present.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ != nullptr && std::getenv("SDL_RENDER_DRIVER") == nullptr && softwareOpenGl(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!createWindow(error)) return false;
    }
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
