#pragma once
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <string>

#include "host/sdl/picture.h"
#include "host/sdl/viewport.h"

namespace glorpak {

struct VideoOptions {
    int scale = 0;  // window size as a multiple of 320x200 shown; 0: about 960x720
    bool fullscreen = false;
    bool aspectCorrect = true;
};

// The window: the picture is enlarged by a whole number with nearest
// neighbour into an intermediate texture, which is then scaled smoothly to the
// largest 4:3 area (or square pixels) that fits the window, black around it.
class Video {
public:
    Video() = default;
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool open(const VideoOptions& options, std::string& error);
    void present(const Picture& picture);
    void toggleFullscreen();
    SDL_Window* window() const { return window_; }

private:
    bool createWindow(std::string& error);
    bool ensureTextures(Size picture, Area area);

    VideoOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;        // the picture, pixel for pixel
    SDL_Texture* intermediate_ = nullptr;  // the picture enlarged crisply
    Size sourceSize_;
    Size intermediateSize_;
    int maxTexture_ = 4096;
};

}  // namespace glorpak
