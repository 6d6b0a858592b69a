#pragma once
// The double-line frames of the text screen (the title box and the
// configuration menu), drawn with code page 437's box-drawing characters.
#include <cstddef>
#include <string>

namespace glorpak {

// The lines of a frame whose inside is `width` characters wide, each
// width + 2 long: the top edge with its corners, a body line (the two sides
// with blanks between), a rule (a single line between the double sides) and
// the bottom edge with its corners.
struct FrameTexts {
    std::string top, body, rule, bottom;
};

inline FrameTexts frameTexts(std::size_t width) {
    constexpr char kTopLeft = '\xC9', kTopRight = '\xBB';
    constexpr char kBottomLeft = '\xC8', kBottomRight = '\xBC';
    constexpr char kDoubleAcross = '\xCD', kDoubleDown = '\xBA', kSingleAcross = '\xC4';
    return {
        kTopLeft + std::string(width, kDoubleAcross) + kTopRight,
        kDoubleDown + std::string(width, ' ') + kDoubleDown,
        kDoubleDown + std::string(width, kSingleAcross) + kDoubleDown,
        kBottomLeft + std::string(width, kDoubleAcross) + kBottomRight,
    };
}

}  // namespace glorpak
