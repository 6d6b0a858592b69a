#include "host/sdl/crisp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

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

// Each of red, green and blue times 5/8 (kScanlineLevel/256), by shifts
// alone so that the loop costs no more than the copy it replaces.
std::uint32_t darken(std::uint32_t p) {
    static_assert(CrispScaler::kScanlineLevel == 160);
    return p - ((p >> 2) & 0x3F3F3Fu) - ((p >> 3) & 0x1F1F1Fu);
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

void CrispScaler::prepare(Size picture, Size area) {
    darkRows_ = scanlines_ && scanlinesShown(picture, area);
    if (picture == picture_ && area == area_) return;
    picture_ = picture;
    area_ = area;
    columns_ = taps(picture.w, area.w, std::max(1, (area.w + picture.w - 1) / picture.w));
    rows_ = taps(picture.h, area.h, std::max(1, (area.h + picture.h - 1) / picture.h));
    scaledRows_.resize(static_cast<std::size_t>(picture.h) * static_cast<std::size_t>(area.w));
}

void CrispScaler::scaleAcross(const std::uint32_t* pixels, int y, int x0, int x1) {
    const std::uint32_t* in = pixels + std::ptrdiff_t{y} * picture_.w;
    std::uint32_t* row = scaledRows_.data() + std::ptrdiff_t{y} * area_.w;
    for (int x = x0; x <= x1; ++x) {
        const Tap& c = columns_[static_cast<std::size_t>(x)];
        row[x] = c.weight == 0 ? in[c.first] : blend(in[c.first], in[c.second], c.weight);
    }
}

namespace {

// Rows of the output never overlap the cached rows they come from; saying so
// lets the compiler do these loops several pixels at a time.
void darkenRow(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int n) {
    for (int i = 0; i < n; ++i) to[i] = darken(from[i]);
}

void blendRow(std::uint32_t* __restrict to, const std::uint32_t* __restrict a,
              const std::uint32_t* __restrict b, int weight, int n, bool dark) {
    if (dark) {
        for (int i = 0; i < n; ++i) to[i] = darken(blend(a[i], b[i], weight));
    } else {
        for (int i = 0; i < n; ++i) to[i] = blend(a[i], b[i], weight);
    }
}

}  // namespace

void CrispScaler::scaleDown(int y, int x0, int x1, std::uint32_t* out, int outPitch) {
    const Tap& r = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* to = out + std::ptrdiff_t{y} * outPitch;
    const std::uint32_t* a = scaledRows_.data() + std::ptrdiff_t{r.first} * area_.w;
    const bool dark = darkRows_ && (y & 1) != 0;
    const int n = x1 - x0 + 1;
    if (r.weight == 0) {
        if (dark)
            darkenRow(to + x0, a + x0, n);
        else
            std::memcpy(to + x0, a + x0, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
        return;
    }
    const std::uint32_t* b = scaledRows_.data() + std::ptrdiff_t{r.second} * area_.w;
    blendRow(to + x0, a + x0, b + x0, r.weight, n, dark);
}

void CrispScaler::scale(const std::uint32_t* pixels, Size picture, Size area, std::uint32_t* out,
                        int outPitch) {
    if (area.w <= 0 || area.h <= 0 || picture.w <= 0 || picture.h <= 0) return;
    prepare(picture, area);
    for (int y = 0; y < picture.h; ++y) scaleAcross(pixels, y, 0, area.w - 1);
    for (int y = 0; y < area.h; ++y) scaleDown(y, 0, area.w - 1, out, outPitch);
}

namespace {

// The output pixels that show any of the picture pixels `low` to `high`
// along an axis: the taps run in order, so they are one run.
std::pair<int, int> outputsShowing(const std::vector<CrispScaler::Tap>& taps, int low, int high) {
    using Tap = CrispScaler::Tap;
    const auto begin = std::partition_point(taps.begin(), taps.end(),
                                            [low](const Tap& t) { return t.second < low; });
    const auto end =
        std::partition_point(begin, taps.end(), [high](const Tap& t) { return t.first <= high; });
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin()) - 1};
}

}  // namespace

Area CrispScaler::scalePart(const std::uint32_t* pixels, Size picture, Size area,
                            std::uint32_t* out, int outPitch, Area changed) {
    if (area.w <= 0 || area.h <= 0 || picture.w <= 0 || picture.h <= 0) return Area{};
    if (!(picture == picture_) || !(area == area_)) {
        scale(pixels, picture, area, out, outPitch);
        return Area{0, 0, area.w, area.h};
    }
    const int top = std::max(changed.y, 0);
    const int bottom = std::min(changed.y + changed.h, picture.h) - 1;
    const int left = std::max(changed.x, 0);
    const int right = std::min(changed.x + changed.w, picture.w) - 1;
    if (top > bottom || left > right) return Area{};
    const auto [x0, x1] = outputsShowing(columns_, left, right);
    const auto [y0, y1] = outputsShowing(rows_, top, bottom);
    if (x0 > x1 || y0 > y1) return Area{};
    for (int y = top; y <= bottom; ++y) scaleAcross(pixels, y, x0, x1);
    for (int y = y0; y <= y1; ++y) scaleDown(y, x0, x1, out, outPitch);
    return Area{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace glorpak
