#pragma once
#include <cstdint>
#include <vector>

#include "host/sdl/viewport.h"

namespace glorpak {

// The crisp scale done on the CPU, for windows drawn without a graphics card:
// the same picture as enlarging by whole numbers with nearest neighbour and
// then scaling smoothly to the area, computed in one pass. Every output pixel
// is one picture pixel, or, where it straddles the edge between two, a blend
// of those two; so most of the work is copying.
class CrispScaler {
  public:
    // Scales a picture of `picture` pixels (0xAARRGGBB, rows top first) to
    // `area` pixels written at `out`, whose rows are `outPitch` pixels apart.
    void scale(const std::uint32_t* pixels, Size picture, Size area, std::uint32_t* out,
               int outPitch);
    // Scales again only what the part `changed` of the picture shows (most
    // frames change a few figures, not the whole picture) and returns the
    // part of the area it rewrote. `out` must still hold the last picture
    // scaled at these sizes; at other sizes everything is scaled.
    Area scalePart(const std::uint32_t* pixels, Size picture, Size area, std::uint32_t* out,
                   int outPitch, Area changed);

    // One output pixel along an axis: the picture pixels it shows and the
    // weight of the second, 0 to 256.
    struct Tap {
        int first = 0;
        int second = 0;
        int weight = 0;
        bool operator==(const Tap&) const = default;
    };
    static std::vector<Tap> taps(int source, int output, int factor);

    // Scanlines: every other output row (the second, fourth...) darkened to
    // kScanlineLevel/256, as the dark gaps between a CRT's lines, wherever
    // the area has at least two rows for each row of the picture (so every
    // picture row keeps a bright one). The darkening is part of the copy
    // the scale makes anyway.
    static constexpr int kScanlineLevel = 160;  // 5/8
    void setScanlines(bool on) { scanlines_ = on; }
    static bool scanlinesShown(Size picture, Size area) { return area.h >= 2 * picture.h; }

  private:
    void prepare(Size picture, Size area);
    // Picture row `y` scaled across into its cached row, output columns x0 to x1.
    void scaleAcross(const std::uint32_t* pixels, int y, int x0, int x1);
    // Output row `y`, columns x0 to x1, from the cached rows it shows.
    void scaleDown(int y, int x0, int x1, std::uint32_t* out, int outPitch);

    bool scanlines_ = false;
    bool darkRows_ = false;  // scanlines on, at this size
    Size picture_;
    Size area_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<std::uint32_t> scaledRows_;  // every picture row, scaled across
};

}  // namespace glorpak
