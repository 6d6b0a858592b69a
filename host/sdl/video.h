#pragma once
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <string>

#include "host/sdl/crisp_scaler.h"
#include "host/sdl/picture.h"
#include "host/sdl/viewport.h"

namespace glorpak {

struct VideoOptions {
    int scale = 0;  // window size as a multiple of 320x200 shown; 0: about 960x720
    bool fullscreen = false;
    bool aspectCorrect = true;
    bool scanlines = false;  // every other row of the window's picture darker (CrispScaler)
};

// The window: the picture is enlarged by whole numbers with nearest neighbour
// and then scaled smoothly to the largest 4:3 area (or square pixels) that
// fits the window, black around it. With a graphics card the card does both
// steps (an intermediate texture); without one the CPU does them in one pass
// straight into the window's image.
class Video {
  public:
    Video() = default;
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool open(const VideoOptions& options, std::string& error);
    // Shows the picture. Unless `whole`, the window may show only what
    // changed since the last present (the CPU path does).
    void present(const Picture& picture, bool whole);
    // Shows `pixels` (0xAARRGGBB rows of `size`) whole: the picture with
    // what the window draws over it.
    void present(const std::vector<std::uint32_t>& pixels, Size size);
    void toggleFullscreen();
    SDL_Window* window() const { return window_; }
    // "surface" when the CPU scales, else the name of SDL's renderer.
    std::string drawingName() const;

  private:
    bool createWindow(std::string& error);
    bool ensureTextures(Size picture, Area area);
    void presentWithRenderer(const std::uint32_t* pixels, Size picture);
    // `changes`: the parts of the picture that changed since the last
    // present, which are all that is drawn when the window is as it was;
    // null to draw everything.
    void presentToSurface(const std::uint32_t* pixels, Size picture,
                          const std::vector<Area>* changes);
    void presentChanges(const std::uint32_t* pixels, Size picture, const std::vector<Area>& changes,
                        SDL_Surface* surface, Area area);

    VideoOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;     // null: the CPU draws into the window surface
    SDL_Texture* source_ = nullptr;        // the picture, pixel for pixel
    SDL_Texture* intermediate_ = nullptr;  // the picture enlarged crisply
    SDL_Texture* scanlines_ =
        nullptr;  // one column, bright and dark rows, multiplied over the area
    Size sourceSize_;
    Size intermediateSize_;
    int maxTexture_ = 4096;
    CrispScaler scaler_;
    std::vector<std::uint32_t> scaled_;  // for a window surface of another pixel format
    // The window surface the last picture was drawn into, whole, and its size:
    // only while both stay may a present draw just the changes.
    SDL_Surface* drawnSurface_ = nullptr;
    Size drawnSize_;
    std::vector<SDL_Rect> changedRects_;
};

}  // namespace glorpak
