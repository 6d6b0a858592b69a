#pragma once
// The game's two kinds of random draw: randomUnit() times a range, in single
// precision, then either rounded to the nearest whole number (halves going to
// the even neighbour) or cut to its whole part.
#include <cmath>

#include "app/game.h"

namespace glorpak {

inline int roundedDraw(Game& g, float range) {
    return static_cast<int>(std::nearbyint(g.pc.random.randomUnit() * range));
}

inline int wholeDraw(Game& g, float range) {
    return static_cast<int>(g.pc.random.randomUnit() * range);
}

}  // namespace glorpak
