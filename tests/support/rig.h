#pragma once
// A PC and a Game ready for play in one adapter and speed, as the title screen
// leaves them: constant tables, speed values, video mode, colours and images.
#include <string>

#include "app/game.h"
#include "app/startup.h"
#include "config/speed.h"
#include "present/images.h"
#include "present/video_setup.h"

namespace glorpak::testing {

struct Rig {
    explicit Rig(int adapter = 2, const std::string& speed = "m", PcSetup setup = {})
        : pc(setup), g(pc) {
        fillConstantTables(g);
        g.adapter = static_cast<i16>(adapter);
        g.speedLetter = speed;
        g.soundOn = 1;
        g.savedSoundOn = 1;
        applySpeedSetting(g);
        applyAdapter(g);
        captureDrawnImages(g);
        pc.speaker.setBackgroundMode();
    }
    Pc pc;
    Game g;
};

}  // namespace glorpak::testing
