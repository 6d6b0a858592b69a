#include "host/sdl/crisp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glorpak {

namespace {

// (1 - w/256) a + (w/256) b on each of red, green and blue.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int w) {
    const auto wa = static_cast<std::uint32_t>(256 - w);
    const auto wb = static_cast<std::uint32_t>(w);
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb) >> 8) & 0x00FF00u;
    return 0xFF000000u | redBlue | green;
}

}  // namespace

std::vector<CrispScaler::Tap> CrispScaler::taps(int source, int output, int factor) {
    // Output pixel centres sampled, as a linear filter does, on the picture
    // enlarged `factor` times; only where two enlarged pixels of different
    // picture pixels meet is there anything to blend.
    std::vector<Tap> result(static_cast<std::size_t>(std::max(output, 0)));
    const int enlarged = source * factor;
    const double step = static_cast<double>(enlarged) / output;
    for (int i = 0; i < output; ++i) {
        const double t = std::clamp((i + 0.5) * step - 0.5, 0.0, enlarged - 1.0);
        const int low = static_cast<int>(std::floor(t));
        const int high = std::min(low + 1, enlarged - 1);
        Tap& tap = result[static_cast<std::size_t>(i)];
        tap.first = low / factor;
        tap.second = high / factor;
        tap.weight = tap.first == tap.second ? 0 : static_cast<int>(std::lround((t - low) * 256));
        if (tap.weight == 0) tap.second = tap.first;
        if (tap.weight == 256) tap = Tap{tap.second, tap.second, 0};
    }
    return result;
}

void CrispScaler::scale(const std::uint32_t* pixels, Size picture, Size area, std::uint32_t* out,
                        int outPitch) {
    if (area.w <= 0 || area.h <= 0 || picture.w <= 0 || picture.h <= 0) return;
    if (!(picture == picture_) || !(area == area_)) {
        picture_ = picture;
        area_ = area;
        columns_ = taps(picture.w, area.w, std::max(1, (area.w + picture.w - 1) / picture.w));
        rows_ = taps(picture.h, area.h, std::max(1, (area.h + picture.h - 1) / picture.h));
        scaledRows_.resize(static_cast<std::size_t>(picture.h) * static_cast<std::size_t>(area.w));
    }
    for (int y = 0; y < picture.h; ++y) {
        const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * picture.w;
        std::uint32_t* row = &scaledRows_[static_cast<std::size_t>(y) * area.w];
        for (int x = 0; x < area.w; ++x) {
            const Tap& c = columns_[static_cast<std::size_t>(x)];
            row[x] = c.weight == 0 ? in[c.first] : blend(in[c.first], in[c.second], c.weight);
        }
    }
    for (int y = 0; y < area.h; ++y) {
        const Tap& r = rows_[static_cast<std::size_t>(y)];
        std::uint32_t* to = out + static_cast<std::size_t>(y) * outPitch;
        const std::uint32_t* a = &scaledRows_[static_cast<std::size_t>(r.first) * area.w];
        if (r.weight == 0) {
            std::memcpy(to, a, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* b = &scaledRows_[static_cast<std::size_t>(r.second) * area.w];
        for (int x = 0; x < area.w; ++x) to[x] = blend(a[x], b[x], r.weight);
    }
}

}  // namespace glorpak
