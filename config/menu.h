#pragma once
#include "app/game.h"

namespace glorpak {

// Where a menu stands on the 80 by 25 text screen and its colours (the PC's
// text colours): the frame's top-left corner, 1-based.
struct MenuStyle {
    int frameRow = 0, frameColumn = 0;
    int paper = 0;     // behind the frame, the title and every choice but the highlighted one
    int frameInk = 0;  // the frame and the title
    int itemInk = 0;   // the choices
    int barPaper = 0;  // behind the highlighted choice
};

// The hardware configuration menu: a choice of adapter and speed is stored,
// ESC changes nothing.
void configMenu(Game& g);
// Shows menuItems (the title, then the choices up to the first empty entry)
// in a frame over the text screen and lets the keys, and the mouse when
// `mouseEnabled`, move the bar and choose. Returns the chosen line, 1 to the
// number of choices, or 0 for ESC; the screen is as before.
int runMenu(Game& g, bool mouseEnabled, const MenuStyle& style);

}  // namespace glorpak
