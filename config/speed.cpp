#include "config/speed.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glorpak {

namespace {

struct SpeedValues {
    i16 marchDelay, waveStep, baseStep, shotStep, bombStep, bombsPerStep, aimedBombRange,
        mysteryStep, mouseSteps;
};

// By speed (slow, medium, fast) and adapter (CGA, EGA, VGA).
constexpr std::array<std::array<SpeedValues, 3>, 3> kSpeedTable{{
    {{{600, 2, 1, 2, 1, 8, 40, 1, 3},
      {300, 2, 1, 1, 2, 5, 60, 1, 3},
      {900, 2, 1, 1, 2, 5, 40, 1, 3}}},
    {{{25, 3, 1, 2, 2, 5, 30, 1, 3}, {1, 3, 2, 2, 3, 5, 40, 2, 2}, {1, 3, 1, 1, 2, 5, 40, 2, 3}}},
    {{{1, 4, 2, 3, 4, 3, 30, 2, 2}, {1, 4, 3, 4, 4, 3, 30, 2, 1}, {1, 4, 3, 4, 4, 3, 30, 2, 1}}},
}};

int speedIndex(const std::string& letter) {
    if (letter == "m") return 1;
    if (letter == "f") return 2;
    return 0;
}

}  // namespace

void applySpeedSetting(Game& g) {
    // An adapter outside 0..2 never comes from the menu; it plays as CGA would.
    const int adapter = g.adapter >= 0 && g.adapter <= 2 ? g.adapter : 0;
    const SpeedValues& v = kSpeedTable[static_cast<std::size_t>(speedIndex(g.speedLetter))]
                                      [static_cast<std::size_t>(adapter)];
    g.marchDelay = v.marchDelay;
    g.waveStep = v.waveStep;
    g.baseStep = v.baseStep;
    g.shotStep = v.shotStep;
    g.bombStep = v.bombStep;
    g.bombsPerStep = v.bombsPerStep;
    g.aimedBombRange = v.aimedBombRange;
    g.mysteryStep = v.mysteryStep;
    g.mouseSteps = v.mouseSteps;

    // A positive number on the command line replaces the march delay, rounded
    // halves to even; beyond the 16-bit range it is held at 32767 rather than
    // wrapping to a negative delay.
    const double value = numericValue(g.pc.commandLine.commandLineText());
    if (value > 0) {
        const double rounded = std::nearbyint(std::min(value, 32767.0));
        g.marchDelay = static_cast<i16>(rounded);
    }
}

}  // namespace glorpak
