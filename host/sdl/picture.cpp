#include "host/sdl/picture.h"

#include <algorithm>
#include <cstddef>

#include "host/common/screen_image.h"

namespace glorpak {

namespace {

// Changed rows closer than this are taken as one band: a few bands, each
// drawn and shown as one rectangle, cost less than many thin ones.
constexpr int kBandGap = 8;

// The bands of rows where `now` differs from `before` (both `width` wide).
std::vector<Area> changedBands(const std::vector<std::uint32_t>& now,
                               const std::vector<std::uint32_t>& before, int width, int height) {
    std::vector<Area> bands;
    int lastChangedRow = -kBandGap - 1;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* a = now.data() + std::ptrdiff_t{y} * width;
        const std::uint32_t* b = before.data() + std::ptrdiff_t{y} * width;
        int first = 0;
        while (first < width && a[first] == b[first]) ++first;
        if (first == width) continue;
        int last = width - 1;
        while (a[last] == b[last]) --last;
        if (y - lastChangedRow > kBandGap) {
            bands.push_back(Area{first, y, last - first + 1, 1});
        } else {
            Area& band = bands.back();
            const int right = std::max(band.x + band.w, last + 1);
            band.x = std::min(band.x, first);
            band.w = right - band.x;
            band.h = y - band.y + 1;
        }
        lastChangedRow = y;
    }
    return bands;
}

}  // namespace

bool Picture::render(const Display& display, bool blinkVisible) {
    pixels_.swap(previous_);
    renderScreenArgb(display, blinkVisible, pixels_);
    const int width = screenWidth(display);
    const int height = screenHeight(display);
    if (width != width_ || height != height_ || pixels_.size() != previous_.size()) {
        changes_.assign(1, Area{0, 0, width, height});
    } else {
        changes_ = changedBands(pixels_, previous_, width, height);
    }
    width_ = width;
    height_ = height;
    blinking_ = anyBlinking(display);
    blinkVisible_ = blinkVisible;
    return !changes_.empty();
}

}  // namespace glorpak
