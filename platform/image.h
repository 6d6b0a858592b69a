#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video_mode.h"

namespace glorpak {

// How putImage combines an image with the screen.
enum class PutAction { Pset, Xor };

// A fixed-capacity image slot. The capacity is counted in 16-bit words of the
// PC's packed image format; whether an image fits is decided by that format's
// size, while the pixels themselves are kept one colour number per byte so that
// drawing is a plain loop. The storage is allocated once, with the slot.
class Image {
  public:
    Image(std::string name, int capacityWords);

    const std::string& name() const { return name_; }
    int capacityWords() const { return capacityWords_; }
    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    VideoMode mode() const { return mode_; }
    int pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    const std::uint8_t* data() const { return pixels_.data(); }

    // Words of the packed format for an image of this size in this mode:
    // 2 + ceil(bytesPerRow * height / 2).
    static int packedWords(VideoMode mode, int width, int height);
    bool fits(VideoMode mode, int width, int height) const {
        return packedWords(mode, width, height) <= capacityWords_;
    }

    // Fills the slot from colour numbers (row-major). Throws IllegalCall when
    // the image does not fit the slot.
    void assign(VideoMode mode, int width, int height, const std::uint8_t* pixels);
    // Direct access for the Display's getImage.
    std::uint8_t* prepare(VideoMode mode, int width, int height);

  private:
    std::string name_;
    int capacityWords_;
    VideoMode mode_ = VideoMode::TextMode;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace glorpak
