#pragma once
// How a failed comparison of the game's records shows them: field by field,
// by name, the tables as rows of numbers, so that two printouts can be read
// side by side.
#include <ostream>

#include "app/game.h"

namespace glorpak {

namespace printing {

// A table indexed from 1, its unused entry 0 left out: "name=[a b c]".
template <typename Table>
void table(std::ostream& os, const char* name, const Table& values) {
    os << name << "=[";
    for (std::size_t i = 1; i < values.size(); ++i) os << (i > 1 ? " " : "") << +values[i];
    os << "] ";
}

// The alive table as five rows of eleven digits, row 1 first.
template <typename Alive>
void alive(std::ostream& os, const Alive& a) {
    os << "alive=";
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            os << a[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
        }
        os << (r < kRows ? "/" : " ");
    }
}

}  // namespace printing

inline void PrintTo(const Formation& f, std::ostream* os) {
    *os << "{origin=(" << f.originX << "," << f.originY << ") prevOrigin=(" << f.prevOriginX << ","
        << f.prevOriginY << ") marchStep=" << f.marchStep << " rightwardStep=" << f.rightwardStep
        << " leftwardStep=" << f.leftwardStep << " columns=" << f.leftColumn << ".."
        << f.rightColumn << " rows=" << f.topRow << ".." << f.bottomRow
        << " waveStartY=" << f.waveStartY << " sweep=(" << f.sweepColumn << "," << f.sweepRow
        << ") ";
    printing::alive(*os, f.alive);
    printing::table(*os, "columnCount", f.columnCount);
    printing::table(*os, "rowCount", f.rowCount);
    printing::table(*os, "columnX", f.columnX);
    printing::table(*os, "rowY", f.rowY);
    *os << "}";
}

inline void PrintTo(const PlayerSlot& s, std::ostream* os) {
    *os << "{lives=" << s.lives << " score=" << s.score << " bonusAwarded=" << s.bonusAwarded
        << " shotsFired=" << s.shotsFired << " invadersKilled=" << s.invadersKilled << " origin=("
        << s.originX << "," << s.originY << ") waveStartY=" << s.waveStartY
        << " marchStep=" << s.marchStep << " rightwardStep=" << s.rightwardStep
        << " leftwardStep=" << s.leftwardStep << " columns=" << s.leftColumn << ".."
        << s.rightColumn << " rows=" << s.topRow << ".." << s.bottomRow << " ";
    printing::alive(*os, s.alive);
    printing::table(*os, "columnCount", s.columnCount);
    printing::table(*os, "rowCount", s.rowCount);
    *os << "}";
}

inline void PrintTo(const KeyFlags& k, std::ostream* os) {
    *os << "{arrowsHeld=" << +k.arrowsHeld << " fireRequest=" << +k.fireRequest
        << " soundRequest=" << +k.soundRequest << " quitRequest=" << +k.quitRequest
        << " spaceLatch=" << +k.spaceLatch << "}";
}

}  // namespace glorpak
