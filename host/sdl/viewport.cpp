/*
 * Does the integer arithmetic that sizes and places the picture: shownShape gives the 4:3 or
 * square-pixel shape, which initialWindowSize multiplies and fitPicture fits into the output,
 * while crispScale picks whole-number enlargement factors.
 */
#include "host/sdl/viewport.h"

#include <algorithm>

#include "platform/display.h"

namespace glorpak {

Size shownShape(Size picture, bool aspectCorrect) {
    if (!aspectCorrect) return picture;
    // The height comes from the width alone, so 320x200 shows as 320x240 and 640x400 as 640x480.
    return Size{picture.w, picture.w * 3 / 4};
}

Size initialWindowSize(int scale, bool aspectCorrect) {
    const Size shape = shownShape(Size{Display::kWidth, Display::kHeight}, aspectCorrect);
    // Scale 0 falls back to 3, so 320x240 becomes 960x720.
    const int factor = scale > 0 ? scale : 3;
    return Size{shape.w * factor, shape.h * factor};
}

Area fitPicture(Size output, Size picture, bool aspectCorrect) {
    const Size shape = shownShape(picture, aspectCorrect);
    if (output.w <= 0 || output.h <= 0 || shape.w <= 0 || shape.h <= 0) return Area{};
    // Compare output.w / output.h with shape.w / shape.h in integers.
    Area a;
    // For a 1920x1080 output and a 320x240 shape, 460800 > 345600, so the else branch gives height
    // 1080, width 1440 and x = 240.
    if (static_cast<long long>(output.w) * shape.h <= static_cast<long long>(output.h) * shape.w) {
        a.w = output.w;
        a.h = static_cast<int>(static_cast<long long>(output.w) * shape.h / shape.w);
    } else {
        a.h = output.h;
        a.w = static_cast<int>(static_cast<long long>(output.h) * shape.w / shape.h);
    }
    a.x = (output.w - a.w) / 2;
    a.y = (output.h - a.h) / 2;
    return a;
}

Size crispScale(Area area, Size picture, int maxTexture) {
    if (picture.w <= 0 || picture.h <= 0) return Size{1, 1};
    const auto factor = [maxTexture](int want, int source) {
        const int fits = std::max(1, maxTexture / source);
        // Rounds up, so 1440 over 320 gives 5 (1600 wide); the cap is 4096 / 320 = 12.
        return std::clamp((want + source - 1) / source, 1, fits);
    };
    return Size{factor(area.w, picture.w), factor(area.h, picture.h)};
}

}  // namespace glorpak
