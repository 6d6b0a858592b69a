#pragma once

namespace glorpak {

struct Size {
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
};

struct Area {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Area&) const = default;
};

// The shape a picture is shown in: a monitor of the time showed both the
// 320x200 modes and the 640x400 text screen filling a 4:3 tube, so pixels were
// taller than wide. Without aspect correction every pixel is square.
Size shownShape(Size picture, bool aspectCorrect);

// The window's size at start: about 960x720, or `scale` times the shown shape
// of a 320x200 picture.
Size initialWindowSize(int scale, bool aspectCorrect);

// The largest area of the picture's shown shape that fits the output, centred
// (black bars fill the rest).
Area fitPicture(Size output, Size picture, bool aspectCorrect);

// The whole-number factors, across and down, the picture is first enlarged by
// with nearest neighbour before the smooth scale to `area`: on each axis the
// smallest that is at least as large as the area, so the smooth step only
// shrinks and the pixels stay crisp (an axis that fits a whole number of times
// is not blurred at all); capped so the enlarged picture stays within
// `maxTexture` pixels on a side.
Size crispScale(Area area, Size picture, int maxTexture);

}  // namespace glorpak
