#include "present/video_setup.h"

#include "present/images.h"

namespace glorpak {

VideoMode adapterMode(int adapter) {
    switch (adapter) {
        case 1:
            return VideoMode::Mode16;
        case 2:
            return VideoMode::Mode256;
        default:
            return VideoMode::Mode4;
    }
}

namespace {

// The colours of each adapter, in AdapterColors' order.
constexpr AdapterColors kCgaColors{3, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr AdapterColors kEgaColors{11, 5, 15, 12, 16, 14, 4, 14, 3, 2, 2, 13, 12};
constexpr AdapterColors kVgaColors{68, 40, 65, 12, 100, 97, 47, 24, 60, 43, 53, 64, 89};
//                                 shot bomb blast impact debris score high message lives label
//                                 table press quit

}  // namespace

AdapterColors adapterColors(int adapter) {
    switch (adapter) {
        case 1:
            return kEgaColors;
        case 2:
            return kVgaColors;
        default:
            return kCgaColors;
    }
}

void applyAdapter(Game& g) {
    loadImageSet(g, g.adapter);
    g.pc.display.setVideoMode(adapterMode(g.adapter));
    g.colors = adapterColors(g.adapter);
    // On CGA the first colour argument is the background: black, with palette
    // set 0 (green, red, brown).
    if (adapterMode(g.adapter) == VideoMode::Mode4) g.pc.display.setTextColor(0, 0);
}

}  // namespace glorpak
