#pragma once
// What must hold after every cell of the march, whatever the input: the Base
// on its track, at most one bomb per column and every bomb on the screen, the
// Formation's counts and extents bounding its live invaders, the mystery ship
// in its lane, and the KeyFlags within their values. Shared by the random-play
// fuzz target, the soak and the reliability tests.
#include <array>
#include <string>

#include "app/game.h"

namespace glorpak::fuzzing {

inline std::string ruleText(const std::string& what, int value) {
    return what + " (" + std::to_string(value) + ")";
}

// The extents bound every live invader; while the player has bases, the
// counts match the table. (With no bases left the table is emptied for the
// rest of the sweep and the counts stay as they were: a faithful quirk.)
inline std::string brokenFormationRule(const Game& g) {
    const Formation& f = g.formation;
    if (g.invadersKilled >= 55) return {};  // the wave is about to be replaced
    if (f.leftColumn < 1 || f.rightColumn > kColumns || f.leftColumn > f.rightColumn) {
        return ruleText("column extents out of order, leftColumn", f.leftColumn);
    }
    if (f.topRow < 1 || f.bottomRow > kRows || f.topRow > f.bottomRow) {
        return ruleText("row extents out of order, topRow", f.topRow);
    }
    Table<int, kRows + 1> inRow{};
    int live = 0;
    for (int c = 1; c <= kColumns; ++c) {
        int inColumn = 0;
        for (int r = 1; r <= kRows; ++r) {
            if (f.alive[c][r] == 0) continue;
            ++inColumn;
            ++inRow[r];
            if (c < f.leftColumn || c > f.rightColumn || r < f.topRow || r > f.bottomRow) {
                return ruleText("a live invader outside the extents, column", c);
            }
        }
        if (g.lives > 0 && inColumn != f.columnCount[c]) {
            return ruleText("column " + std::to_string(c) + " holds " + std::to_string(inColumn) +
                                " live invaders but columnCount says",
                            f.columnCount[c]);
        }
        live += inColumn;
    }
    if (g.lives <= 0) return {};
    for (int r = 1; r <= kRows; ++r) {
        if (inRow[r] != f.rowCount[r]) {
            return ruleText("row " + std::to_string(r) + " holds " + std::to_string(inRow[r]) +
                                " live invaders but rowCount says",
                            f.rowCount[r]);
        }
    }
    if (live != 55 - g.invadersKilled)
        return ruleText("live invaders do not match invadersKilled", live);
    return {};
}

// The first broken rule, or an empty text.
inline std::string brokenPlayRule(const Game& g) {
    if (g.baseX < 10 || g.baseX > 265) return ruleText("baseX outside 10..265", g.baseX);
    if (g.shotReady != 0 && g.shotReady != 1) return ruleText("shotReady not 0 or 1", g.shotReady);
    for (int c = 1; c <= kColumns; ++c) {
        if (g.bombActive[c] != 0 && g.bombActive[c] != 1)
            return ruleText("bombActive not 0 or 1 in column", c);
        if (g.bombActive[c] == 1 &&
            (g.bombX[c] < 0 || g.bombX[c] > 318 || g.bombY[c] < 0 || g.bombY[c] > 195)) {
            return ruleText("a bomb off the screen in column", c);
        }
    }
    if (std::string rule = brokenFormationRule(g); !rule.empty()) return rule;
    if (g.mysteryActive == 1 && (g.mysteryX < 10 || g.mysteryX > 265)) {
        return ruleText("the mystery ship outside its lane", g.mysteryX);
    }
    const KeyFlags& k = g.keyFlags;
    if (k.arrowsHeld > 3) return ruleText("arrowsHeld outside 0..3", k.arrowsHeld);
    for (const std::uint8_t flag : {k.fireRequest, k.soundRequest, k.quitRequest, k.spaceLatch}) {
        if (flag > 1) return ruleText("a key flag not 0 or 1", flag);
    }
    return {};
}

}  // namespace glorpak::fuzzing
