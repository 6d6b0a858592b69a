/*
 * Opens the window and picks how to draw into it: an accelerated SDL renderer when a graphics
 * device exists and OpenGL is not a software one, or else the window's own surface, where the CPU
 * scales the picture. Either present overload sends pixels down the chosen path; only a Picture
 * brings a change list that lets the surface path redraw just the changed areas. The renderer path
 * uploads the picture to a streaming texture, copies it at whole-number factors into an
 * intermediate texture, then stretches that into the fitted area between black bars, with an
 * optional scanline texture on top. Textures are made lazily and remade when sizes change.
 */
#include "host/sdl/video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/display.h"

namespace glorpak {

namespace {

// Whether the machine has a graphics device OpenGL could draw with. Without
// one OpenGL can only be Mesa in software, and opening it just to find that
// out costs a tenth of a second before the first picture.
bool graphicsDevicePresent() {
#if defined(__linux__)
    // The error_code overload turns a missing /dev/dri into an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix: "card0" and "renderD128" count, while an entry
        // such as "by-path" does not.
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    // Elsewhere a device is assumed, so an accelerated renderer is always tried.
    return true;
#endif
}

// Whether the renderer draws with OpenGL in software (Mesa's llvmpipe, as under
// Xvfb or in a virtual machine): there the CPU does the scaling more cheaply
// itself, straight into the window's shared-memory image.
bool softwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Only renderers whose name begins with "opengl" are examined; if the info cannot be read, the
    // renderer is kept as if it were hardware.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    // glGetString is looked up through SDL at run time, and any failure along the way counts as
    // hardware.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (name == nullptr) return false;
    const std::string text = name;
    // A plain substring test on the renderer string reported by OpenGL.
    return text.find("llvmpipe") != std::string::npos ||
           text.find("softpipe") != std::string::npos ||
           text.find("Software Rasterizer") != std::string::npos;
}

// The four black bars around `area` in an output of `output` pixels.
void barsAround(Area area, Size output, SDL_Rect bars[4]) {
    // For an output of 800x600 and an area of {100, 0, 600, 600}: top {0,0,800,0}, bottom
    // {0,600,800,0}, left {0,0,100,600}, right {700,0,100,600}. Bars of zero size fill nothing,
    // and the side bars span only the picture's rows, so no two bars overlap.
    bars[0] = {0, 0, output.w, area.y};
    bars[1] = {0, area.y + area.h, output.w, output.h - area.y - area.h};
    bars[2] = {0, area.y, area.x, area.h};
    bars[3] = {area.x + area.w, area.y, output.w - area.x - area.w, area.h};
}

}  // namespace

// Textures go before the renderer that made them, and the renderer before its window.
Video::~Video() {
    if (scanlines_ != nullptr) SDL_DestroyTexture(scanlines_);
    if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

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
    // Never smaller than the PC's picture at one screen pixel per pixel.
    SDL_SetWindowMinimumSize(window_, Display::kWidth, Display::kHeight);
    return true;
}

bool Video::open(const VideoOptions& options, std::string& error) {
    options_ = options;
    scaler_.setScanlines(options.scanlines);
    // The scaler learns about scanlines before anything can fail, since the surface path relies on
    // it.
    if (!createWindow(error)) return false;
    // Naming a driver in SDL_RENDER_DRIVER skips both the device probe and the software-OpenGL
    // check, and lets a non-accelerated renderer be taken below.
    const bool chosenByUser = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    // No vsync: the host paces the game itself and must not be held in present.
    if (chosenByUser || graphicsDevicePresent()) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    // A software-OpenGL renderer is thrown away with its window; the new window has no renderer,
    // so the code falls through to the surface path.
    if (renderer_ != nullptr && !chosenByUser && softwareOpenGl(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        if (!createWindow(error)) return false;
    }
    // A non-accelerated renderer is tried only when the user named a driver; otherwise a missing
    // renderer means drawing to the surface.
    if (renderer_ == nullptr && chosenByUser) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ == nullptr) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
    }
    if (renderer_ != nullptr) {
        SDL_RendererInfo info{};
        // The smaller of the two limits bounds the intermediate texture through crispScale; a
        // reported width of zero leaves the default in place.
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0) {
            maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
        }
        // The window is cleared and presented once, so it shows black until the first picture
        // arrives.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        return true;
    }
    // The window's own image, kept in memory the X server shares, not one
    // SDL would draw through OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

std::string Video::drawingName() const {
    SDL_RendererInfo info{};
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "surface";
    return info.name;
}

void Video::present(const Picture& picture, bool whole) {
    const Size size{picture.width(), picture.height()};
    if (renderer_ != nullptr) {
        // The renderer redraws the whole picture every time, so `whole` and the change list only
        // matter on the surface path.
        presentWithRenderer(picture.pixels(), size);
    } else {
        presentToSurface(picture.pixels(), size, whole ? nullptr : &picture.changes());
    }
}

// A composed buffer carries no change list and is always drawn whole.
void Video::present(const std::vector<std::uint32_t>& pixels, Size size) {
    if (renderer_ != nullptr) {
        presentWithRenderer(pixels.data(), size);
    } else {
        presentToSurface(pixels.data(), size, nullptr);
    }
}

bool Video::ensureTextures(Size picture, Area area) {
    // The source texture follows the picture's size and is remade only when that size changes.
    if (source_ == nullptr || !(sourceSize_ == picture)) {
        if (source_ != nullptr) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, picture.w, picture.h);
        if (source_ == nullptr) return false;
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        sourceSize_ = picture;
    }
    const Size k = crispScale(area, picture, maxTexture_);
    // The intermediate texture is the picture multiplied per axis: a 640x200 picture with k = {2,
    // 4} gives 1280x800.
    const Size wanted{picture.w * k.w, picture.h * k.h};
    if (intermediate_ == nullptr || !(intermediateSize_ == wanted)) {
        if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
        intermediate_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, wanted.w, wanted.h);
        if (intermediate_ == nullptr) return false;
        // Nearest sampling keeps the whole-number step sharp; linear sampling softens only the
        // final, fractional stretch into the area.
        SDL_SetTextureScaleMode(intermediate_, SDL_ScaleModeLinear);
        intermediateSize_ = wanted;
    }
    return true;
}

void Video::presentWithRenderer(const std::uint32_t* pixels, Size pictureSize) {
    Size output;
    SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
    const Area area = fitPicture(output, pictureSize, options_.aspectCorrect);
    // A zero-sized area, as in a minimized window, or a texture that cannot be made skips the
    // frame without presenting.
    if (area.w <= 0 || area.h <= 0 || !ensureTextures(pictureSize, area)) return;

    // The picture's rows are packed, so the pitch is its width times four bytes.
    SDL_UpdateTexture(source_, nullptr, pixels,
                      pictureSize.w * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderTarget(renderer_, intermediate_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    // The target is switched back to the window before the bars are filled and the picture is
    // copied.
    SDL_SetRenderTarget(renderer_, nullptr);
    // Only the bars around the picture are cleared: the picture covers the rest.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_Rect bars[4];
    barsAround(area, output, bars);
    SDL_RenderFillRects(renderer_, bars, 4);
    const SDL_Rect destination{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(renderer_, intermediate_, nullptr, &destination);
    if (options_.scanlines && CrispScaler::scanlinesShown(pictureSize, Size{area.w, area.h})) {
        // The same rows as the CPU darkens: one texture row per window row.
        int rows = 0;
        if (scanlines_ != nullptr) SDL_QueryTexture(scanlines_, nullptr, nullptr, nullptr, &rows);
        // The texture is one pixel wide and stretched across the area; it is remade whenever the
        // area's height changes, so that its rows stay one per window row.
        if (rows != area.h) {
            if (scanlines_ != nullptr) SDL_DestroyTexture(scanlines_);
            scanlines_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, 1, area.h);
            if (scanlines_ != nullptr) {
                std::vector<std::uint32_t> column(static_cast<std::size_t>(area.h));
                const std::uint32_t k = CrispScaler::kScanlineLevel;
                for (int y = 0; y < area.h; ++y)
                    column[static_cast<std::size_t>(y)] =
                        (y & 1) != 0 ? 0xFF000000u | k << 16 | k << 8 | k : 0xFFFFFFFFu;
                SDL_UpdateTexture(scanlines_, nullptr, column.data(),
                                  static_cast<int>(sizeof(std::uint32_t)));
                SDL_SetTextureBlendMode(scanlines_, SDL_BLENDMODE_MOD);
                SDL_SetTextureScaleMode(scanlines_, SDL_ScaleModeNearest);
            }
        }
        if (scanlines_ != nullptr) SDL_RenderCopy(renderer_, scanlines_, nullptr, &destination);
    }
    SDL_RenderPresent(renderer_);
}

void Video::presentToSurface(const std::uint32_t* pixels, Size pictureSize,
                             const std::vector<Area>* changes) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    const Size output{surface->w, surface->h};
    const Area area = fitPicture(output, pictureSize, options_.aspectCorrect);
    if (area.w <= 0 || area.h <= 0) return;
    const Uint32 format = surface->format->format;
    // The scaler writes 32-bit pixels, so these two formats take them directly; any other format
    // goes through scaled_ and SDL_ConvertPixels.
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    // Only changes are drawn when a change list came, the format is direct, and the surface and
    // its size are those of the last whole draw; a resize brings a new size, so the next present
    // is drawn whole.
    if (changes != nullptr && direct && surface == drawnSurface_ && output == drawnSize_) {
        presentChanges(pixels, pictureSize, *changes, surface, area);
        return;
    }
    // A non-direct surface is never remembered, so the partial path stays off for it.
    drawnSurface_ = direct ? surface : nullptr;
    drawnSize_ = output;

    SDL_Rect bars[4];
    barsAround(area, output, bars);
    SDL_FillRects(surface, bars, 4, SDL_MapRGB(surface->format, 0, 0, 0));
    // If the lock fails, the frame ends after the bars are filled and the window is not updated.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    if (direct) {
        // The pitch is given in bytes; it is turned into whole pixels, and `at` points at the
        // area's top-left pixel.
        auto* at = reinterpret_cast<std::uint32_t*>(base + area.y * surface->pitch) + area.x;
        scaler_.scale(pixels, pictureSize, Size{area.w, area.h}, at,
                      surface->pitch / static_cast<int>(sizeof(std::uint32_t)));
    } else {
        // scaled_ is kept between frames and only resized when the area changes.
        scaled_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
        scaler_.scale(pixels, pictureSize, Size{area.w, area.h}, scaled_.data(), area.w);
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, scaled_.data(),
                          area.w * static_cast<int>(sizeof(std::uint32_t)), format,
                          base + area.y * surface->pitch + area.x * surface->format->BytesPerPixel,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

void Video::presentChanges(const std::uint32_t* pixels, Size picture,
                           const std::vector<Area>& changes, SDL_Surface* surface, Area area) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* at = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                area.y * surface->pitch) +
               area.x;
    const int pitch = surface->pitch / static_cast<int>(sizeof(std::uint32_t));
    changedRects_.clear();
    for (const Area& change : changes) {
        // scalePart reports what it covered relative to the area, so it is shifted by the area's
        // origin into window coordinates.
        const Area part =
            scaler_.scalePart(pixels, picture, Size{area.w, area.h}, at, pitch, change);
        if (part.w > 0 && part.h > 0) {
            changedRects_.push_back(SDL_Rect{area.x + part.x, area.y + part.y, part.w, part.h});
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // When no change covered any pixel, the window is not updated at all.
    if (!changedRects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(),
                                     static_cast<int>(changedRects_.size()));
    }
}

void Video::toggleFullscreen() {
    // Switches between desktop fullscreen and a window, going by the flag the window currently
    // has.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace glorpak
