/*
 * Implements the image slot. The constructor sizes the pixel storage once, for the largest image
 * the capacity allows. packedWords gives the packed-format size that decides whether an image
 * fits. prepare checks a size against the slot and records the mode and dimensions before handing
 * out the buffer, which assign then fills with one byte per pixel.
 */
#include "platform/image.h"

#include <algorithm>
#include <cstring>

#include "platform/illegal_call.h"

namespace glorpak {

Image::Image(std::string name, int capacityWords)
    : name_(std::move(name)), capacityWords_(capacityWords) {
    // The most pixels a slot of this capacity can hold is in the 4-colour
    // format: four pixels per byte, two bytes per word after the two header words.
    const int maxPixels = std::max(0, capacityWords - 2) * 8;
    pixels_.resize(static_cast<std::size_t>(maxPixels));
}

int Image::packedWords(VideoMode mode, int width, int height) {
    int bytesPerRow = 0;
    switch (mode) {
        case VideoMode::Mode4:
            // Two bits per pixel, rounded up to whole bytes: width 10 needs (20 + 7) / 8 = 3 bytes
            // per row.
            bytesPerRow = (2 * width + 7) / 8;
            break;
        case VideoMode::Mode16:
            // Four planes of one bit per pixel, each padded to whole bytes: width 10 needs 4 * 2 =
            // 8 bytes.
            bytesPerRow = 4 * ((width + 7) / 8);
            break;
        case VideoMode::Mode256:
        case VideoMode::TextMode:
            bytesPerRow = width;
            break;
    }
    // Example: 3 bytes by 5 rows is 15 bytes, which rounds up to 8 words, plus 2 header words,
    // giving 10.
    return 2 + (bytesPerRow * height + 1) / 2;
}

std::uint8_t* Image::prepare(VideoMode mode, int width, int height) {
    if (width <= 0 || height <= 0 || !fits(mode, width, height)) {
        throw IllegalCall("image " + name_ + " of " + std::to_string(width) + "x" +
                          std::to_string(height) + " needs " +
                          std::to_string(packedWords(mode, width, height)) +
                          " words, the slot holds " + std::to_string(capacityWords_));
    }
    mode_ = mode;
    width_ = width;
    height_ = height;
    return pixels_.data();
}

void Image::assign(VideoMode mode, int width, int height, const std::uint8_t* pixels) {
    std::uint8_t* out = prepare(mode, width, height);
    std::memcpy(out, pixels, static_cast<std::size_t>(width * height));
}

}  // namespace glorpak
