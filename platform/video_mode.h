#pragma once

namespace glorpak {

// The PC display modes the game uses: the 80x25 text screen and the three
// 320x200 graphics modes with 4, 16 and 256 colours.
enum class VideoMode { TextMode, Mode4, Mode16, Mode256 };

inline int highestColor(VideoMode mode) {
    switch (mode) {
        case VideoMode::Mode4:
            return 3;
        case VideoMode::Mode16:
            return 15;
        case VideoMode::Mode256:
            return 255;
        case VideoMode::TextMode:
            break;
    }
    return 15;
}

inline const char* modeName(VideoMode mode) {
    switch (mode) {
        case VideoMode::TextMode:
            return "text";
        case VideoMode::Mode4:
            return "mode4";
        case VideoMode::Mode16:
            return "mode16";
        case VideoMode::Mode256:
            return "mode256";
    }
    return "?";
}

}  // namespace glorpak
