#pragma once
// The map of the play screen: where the Base, the shields, the Formation, the
// MysteryShip's lane, the ground bar and the texts of the head-up and bottom
// lines stand. The same in all three modes, which share the 320 by 200 pixel
// grid and the 40 by 25 text grid (text positions are 1-based row, column).
#include <string_view>

#include "platform/display.h"

namespace glorpak::layout {

// A rectangle of pixels, both corners included, as fillBox takes it.
struct Box {
    int x1, y1, x2, y2;
};

inline void fillBox(Display& d, const Box& box, int color) {
    d.fillBox(box.x1, box.y1, box.x2, box.y2, color);
}

constexpr int kRightEdge = Display::kWidth - 1;
constexpr int kBottomEdge = Display::kHeight - 1;

// The play field: everything below the head-up line. A new wave clears all
// of it, the end of a game all but its left column, and a change of player
// all above the ground bar (the bar and the lives row stay).
constexpr int kPlayFieldTop = 7;
constexpr Box kPlayField{0, kPlayFieldTop, kRightEdge, kBottomEdge};
constexpr Box kGameOverClear{1, kPlayFieldTop, kRightEdge, kBottomEdge};
constexpr Box kAboveGround{0, kPlayFieldTop, kRightEdge, 186};
// The ground bar, 290 pixels wide: it stops short of the right edge.
constexpr Box kGroundBar{1, 187, 290, 189};
constexpr int kGroundColor = 1;

// The Base: its top edge stands on the Base line, its left edge moves within
// kBaseMinX..kBaseMaxX, and every turn and every wave starts it at kBaseMinX.
constexpr int kBaseLine = 176;
constexpr int kBaseMinX = 10, kBaseMaxX = 265;
constexpr int kBaseStartX = kBaseMinX;

// The four shields, 70 pixels apart; each is captured as a 17 by 16 rectangle.
// shieldX(k) is the left edge of shield k = 1..4.
constexpr int kShieldCount = 4;
constexpr int kShieldY = 150;
constexpr int kShieldWidth = 17, kShieldHeight = 16;
constexpr int kFirstShieldX = 32, kShieldSpacing = 70;
constexpr int shieldX(int k) {
    return kFirstShieldX + kShieldSpacing * (k - 1);
}

// The Formation's cells: invader (c, r) has its top-left corner at
// (originX + columnX[c], originY + rowY[r]), where columnX[c] = columnOffset(c)
// for c = 1..11 and rowY[r] = rowOffset(r) for r = 1..5; each new wave starts
// at originX 30.
constexpr int kColumnSpacing = 18, kRowSpacing = 16;
constexpr int columnOffset(int c) {
    return 1 + kColumnSpacing * (c - 1);
}
constexpr int rowOffset(int r) {
    return 1 + kRowSpacing * (r - 1);
}
constexpr int kWaveOriginX = 30;
// Each wave starts kWaveDrop pixels lower than the last: 45, 60, 75, then 45
// again once the next would pass kLowestWaveY.
constexpr int kFirstWaveY = 45, kWaveDrop = 15, kLowestWaveY = 85;

// The MysteryShip's lane: top at y 15, left edge from x 10 to 265; its points
// are written on text row 3.
constexpr int kMysteryY = 15;
constexpr int kMysteryMinX = 10, kMysteryMaxX = 265;
constexpr int kMysteryPointsRow = 3;

// The head-up line, text row 1: a score field is six columns after its
// "SCORE=" label, the high score after "HIGH=".
constexpr int kHeadUpRow = 1;
constexpr int kScoreLabelColumn[3] = {0, 1, 29};  // by player 1..2
constexpr int kScoreColumn[3] = {0, 7, 35};       // by player 1..2
constexpr int kHighScoreLabelColumn = 15;
constexpr int kHighScoreColumn = 20;
constexpr const char* kBlankScoreField = "      ";

// The turn and game-over texts in the middle of the field.
// "Game Over" and the name of a player who is out of a two-player game:
constexpr int kPlayerOutRow = 10, kPlayerNameRow = 12, kPlayerOutColumn = 15;
// "Ready Player One" or "Ready Player Two":
constexpr int kReadyRow = 11, kReadyColumn = 12;
// "Game Over" at the end of every real game:
constexpr int kGameOverRow = 12, kGameOverColumn = 15;

// The bottom line, text row 25: the lives count from column 1, then a
// BaseImage for every spare base, 17 pixels apart.
constexpr int kLivesRow = 25, kLivesColumn = 1;
constexpr Box kSpareBaseArea{26, 190, kRightEdge, kBottomEdge};
constexpr int kSpareBaseX = 26, kSpareBaseY = 191, kSpareBaseSpacing = 17;

// The title on the attract screen. Its last letter's cell starts at x
// kTitleLetterX (136 for "GLORPAK") and y 56; the scene turns that letter over.
constexpr std::string_view kTitle = "GLORPAK";
constexpr int kTitleRow = 8, kTitleColumn = 12;
constexpr int kTitleLetterX = 8 * (kTitleColumn + static_cast<int>(kTitle.size()) - 2);
constexpr int kTitleLetterY = 8 * (kTitleRow - 1);
constexpr int kTitleLetterSize = 7;  // the letter's pixels, 7 by 7 from the cell's corner

}  // namespace glorpak::layout
