#include "config/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config/store.h"
#include "input/mouse_input.h"

namespace glorpak {

namespace {

// The nine lines of the hardware configuration menu, after its title; every
// text is 23 characters long.
const std::vector<std::string> kConfigMenuItems = {
    " HARDWARE CONFIGURATION",
    "   CGA - Slow speed    ",
    "   CGA - Medium speed  ",
    "   CGA - Fast speed    ",
    "   EGA - Slow speed    ",
    "   EGA - Medium speed  ",
    "   EGA - Fast speed    ",
    "   VGA - Slow speed    ",
    "   VGA - Medium speed  ",
    "   VGA - Fast speed    ",
    "",
};
constexpr const char* kSpeedLetters[] = {"s", "m", "f"};

// Code page 437 box-drawing characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDoubleAcross = '\xCD', kDoubleDown = '\xBA', kSingleAcross = '\xC4';

constexpr char kEnter = 13;
constexpr char kEscape = 27;
// The arrows send code 0 + 80 and code 0 + 72; lower-cased they become 112
// and 104 (so Alt+F9 and Alt+F1, which send those codes, move the bar too).
constexpr unsigned char kDownCode = 112;
constexpr unsigned char kUpCode = 104;
// Mickeys of vertical motion, in either direction, that move the bar one line.
constexpr float kMotionThreshold = 18;

constexpr std::int16_t kButtonStatusService = 3;
constexpr std::int16_t kMotionService = 11;

std::string lowerCase(std::string key) {
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string twoCharacterKey(unsigned char code) { return std::string{'\0', static_cast<char>(code)}; }

}  // namespace

void configMenu(Game& g) {
    g.menuItems = kConfigMenuItems;
    const int choice = runMenu(g, g.mousePresent, 6, 40, 7, 1, 0, 4);
    if (choice >= 1 && choice <= 9) {
        g.adapter = static_cast<i16>((choice - 1) / 3);
        g.speedLetter = kSpeedLetters[(choice - 1) % 3];
        saveConfig(g);
    }
}

int runMenu(Game& g, int mouseEnabled, int frameRow, int frameColumn, int paper, int frameInk,
            int itemInk, int barPaper) {
    Display& d = g.pc.display;

    // 1. The codes of the down and up keys, as compared after lower-casing.
    const unsigned char down = kDownCode, up = kUpCode;

    // 2. n entries (the title included) before the first empty one; W wide.
    int n = 0;
    std::size_t longest = 0;
    while (n < static_cast<int>(g.menuItems.size()) && !g.menuItems[std::size_t(n)].empty()) {
        longest = std::max(longest, g.menuItems[std::size_t(n)].size());
        ++n;
    }
    const int w = static_cast<int>(longest) + 2;

    // 3. The screen under the menu is kept in page 1.
    d.copyTextPage(0, 1);

    // 4. The frame's texts.
    const std::size_t width = static_cast<std::size_t>(w);
    const std::string top = kTopLeft + std::string(width, kDoubleAcross) + kTopRight;
    const std::string body = kDoubleDown + std::string(width, ' ') + kDoubleDown;
    const std::string rule = kDoubleDown + std::string(width, kSingleAcross) + kDoubleDown;
    const std::string bottom = kBottomLeft + std::string(width, kDoubleAcross) + kBottomRight;

    // 5. Top, title row and rule.
    d.setTextColor(frameInk, paper);
    d.locate(frameRow, frameColumn);
    d.printText(top, false);
    d.locate(frameRow + 1, frameColumn);
    d.printText(body, false);
    d.locate(frameRow + 2, frameColumn);
    d.printText(rule, false);

    // 6. The title, centred (halves to the even neighbour).
    const std::string& title = g.menuItems[0];
    const float titleColumn =
        float(frameColumn) + float(w) / 2 - float(title.size()) / 2 + 1;
    d.locate(frameRow + 1, static_cast<int>(std::nearbyint(titleColumn)));
    d.printText(title, false);

    // 7. One body row per choice, and the bottom, whose line end moves the cursor on.
    for (int row = frameRow + 3; row <= frameRow + n + 1; ++row) {
        d.locate(row, frameColumn);
        d.printText(body, false);
    }
    d.locate(frameRow + n + 2, frameColumn);
    d.printText(bottom, true);

    // 8. The choices, the first one on the bar.
    std::vector<int> rowOf(static_cast<std::size_t>(n), 0);
    std::vector<int> columnOf(static_cast<std::size_t>(n), 0);
    for (int j = 1; j <= n - 1; ++j) {
        d.setTextColor(itemInk, j == 1 ? barPaper : paper);
        rowOf[std::size_t(j)] = frameRow + 2 + j;
        columnOf[std::size_t(j)] = frameColumn + 2;
        d.locate(rowOf[std::size_t(j)], columnOf[std::size_t(j)]);
        d.printText(g.menuItems[std::size_t(j)], false);
    }

    // 9. Motion made before the menu does not count.
    if (mouseEnabled == 1) {
        MouseRegisters r;
        r.ax = kMotionService;
        g.pc.mouse.interrupt33(r);
    }

    // 10. Poll the keys and the mouse, without a pause, until a choice or ESC.
    int selected = 1;
    int previous = 1;
    bool done = false;
    while (!done) {
        std::string key = lowerCase(g.pc.keyboard.readKey());

        if (mouseEnabled == 1) {
            MouseRegisters buttons;
            buttons.ax = kButtonStatusService;
            g.pc.mouse.interrupt33(buttons);
            if (buttons.bx != 0) {
                // The left button alone is Enter, anything else ESC; either is
                // acted on once every button is up again.
                key = std::string(1, buttons.bx == 1 ? kEnter : kEscape);
                waitMouseRelease(g);
            } else {
                MouseRegisters motion;
                motion.ax = kMotionService;
                g.pc.mouse.interrupt33(motion);
                const std::int16_t motionY = motion.dx;
                // One total for both directions: 10 down then 10 up also pass
                // the threshold, and move the bar the way of the last motion.
                if (motionY != 0) {
                    g.menuMotionTotal += std::abs(float(motionY));
                    if (g.menuMotionTotal > kMotionThreshold) {
                        g.menuMotionTotal = 0;
                        key = twoCharacterKey(motionY > 0 ? down : up);
                    }
                }
            }
        }

        if (key.empty()) continue;
        if (key.size() == 1 && (key[0] == kEnter || key[0] == kEscape)) {
            done = true;
            if (key[0] == kEscape) selected = 0;
        } else if (key.size() == 2) {
            previous = selected;
            const auto code = static_cast<unsigned char>(key[1]);
            if (code == down) {
                selected = selected + 1;
                if (selected > n - 1) selected = 1;
            } else if (code == up) {
                selected = selected - 1;
                if (selected < 1) selected = n - 1;
            }
            d.setTextColor(itemInk, paper);
            d.locate(rowOf[std::size_t(previous)], columnOf[std::size_t(previous)]);
            d.printText(g.menuItems[std::size_t(previous)], false);
            d.setTextColor(itemInk, barPaper);
            d.locate(rowOf[std::size_t(selected)], columnOf[std::size_t(selected)]);
            d.printText(g.menuItems[std::size_t(selected)], false);
        }
        // Any other one-character key is ignored.
    }

    // 11. The screen as it was before the menu.
    d.copyTextPage(1, 0);

    // 12.
    return selected;
}

}  // namespace glorpak
