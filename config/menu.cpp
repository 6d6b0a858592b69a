#include "config/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config/store.h"
#include "input/key_text.h"
#include "input/mouse_input.h"
#include "present/text_colors.h"
#include "present/text_frame.h"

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
constexpr int kSpeeds = 3, kChoices = 9;  // three speeds for each of the three adapters

// Framed in blue on light grey from row 6, column 40; the choices black, the
// highlighted one on red.
constexpr MenuStyle kConfigMenuStyle{.frameRow = 6,
                                     .frameColumn = 40,
                                     .paper = textColors::kLightGrey,
                                     .frameInk = textColors::kBlue,
                                     .itemInk = textColors::kBlack,
                                     .barPaper = textColors::kRed};

constexpr char kEnter = 13;
constexpr char kEscape = 27;
// The arrows send code 0 + 80 and code 0 + 72; lower-cased they become 112
// and 104 (so Alt+F9 and Alt+F1, which send those codes, move the bar too).
constexpr unsigned char kDownCode = 112;
constexpr unsigned char kUpCode = 104;
// Mickeys of vertical motion, in either direction, that move the bar one line.
constexpr float kMotionThreshold = 18;

std::string twoCharacterKey(unsigned char code) {
    return std::string{'\0', static_cast<char>(code)};
}

// The number of entries before the first empty one, the title included, and
// the width of the frame's inside: the longest of them + 2.
struct MenuSize {
    int entries = 0;
    int width = 0;
};

MenuSize measure(const std::vector<std::string>& items) {
    MenuSize size;
    std::size_t longest = 0;
    while (size.entries < static_cast<int>(items.size()) &&
           !items[std::size_t(size.entries)].empty()) {
        longest = std::max(longest, items[std::size_t(size.entries)].size());
        ++size.entries;
    }
    size.width = static_cast<int>(longest) + 2;
    return size;
}

// The frame: its top, the title row and the rule, the title centred in its row
// (halves to the even neighbour), one row per choice, and the bottom, the
// only text whose line end moves the cursor on.
void drawFrame(Display& d, const MenuStyle& s, const MenuSize& size, const std::string& title) {
    const FrameTexts frame = frameTexts(static_cast<std::size_t>(size.width));
    d.setTextColor(s.frameInk, s.paper);
    d.locate(s.frameRow, s.frameColumn);
    d.printText(frame.top, false);
    d.locate(s.frameRow + 1, s.frameColumn);
    d.printText(frame.body, false);
    d.locate(s.frameRow + 2, s.frameColumn);
    d.printText(frame.rule, false);

    const float titleColumn =
        float(s.frameColumn) + float(size.width) / 2 - float(title.size()) / 2 + 1;
    d.locate(s.frameRow + 1, static_cast<int>(std::nearbyint(titleColumn)));
    d.printText(title, false);

    for (int row = s.frameRow + 3; row <= s.frameRow + size.entries + 1; ++row) {
        d.locate(row, s.frameColumn);
        d.printText(frame.body, false);
    }
    d.locate(s.frameRow + size.entries + 2, s.frameColumn);
    d.printText(frame.bottom, true);
}

// Choice `line` in its place under the rule, on the bar or not.
void showChoice(Game& g, const MenuStyle& s, int line, bool onBar) {
    Display& d = g.pc.display;
    d.setTextColor(s.itemInk, onBar ? s.barPaper : s.paper);
    d.locate(s.frameRow + 2 + line, s.frameColumn + 2);
    d.printText(g.menuItems[std::size_t(line)], false);
}

// One poll of the keyboard and, when enabled, the mouse, with no pause: the
// key given, lower-cased, or empty when there is none. A mouse button stands
// for Enter (the left one alone) or ESC (anything else) and is acted on once
// every button is up again; vertical motion past the threshold stands for an
// arrow key.
std::string nextKey(Game& g, bool mouseEnabled) {
    std::string key = lowerCase(g.pc.keyboard.readKey());
    if (!mouseEnabled) return key;

    const std::int16_t buttons = heldButtons(g);
    if (buttons != 0) {
        key = std::string(1, buttons == 1 ? kEnter : kEscape);
        waitMouseRelease(g);
        return key;
    }
    const std::int16_t motionY = readMotion(g).y;
    // One total for both directions: 10 down then 10 up also pass the
    // threshold, and move the bar the way of the last motion.
    if (motionY != 0) {
        g.menuMotionTotal += std::abs(float(motionY));
        if (g.menuMotionTotal > kMotionThreshold) {
            g.menuMotionTotal = 0;
            key = twoCharacterKey(motionY > 0 ? kDownCode : kUpCode);
        }
    }
    return key;
}

// The bar after a two-character key: down from the last choice goes to the
// first, up from the first to the last; any other such key leaves it.
int barAfter(int selected, unsigned char code, int choices) {
    if (code == kDownCode) return selected == choices ? 1 : selected + 1;
    if (code == kUpCode) return selected == 1 ? choices : selected - 1;
    return selected;
}

// Polls until Enter or ESC, moving the bar for the arrows: the chosen line, or
// 0 for ESC. Any other one-character key is ignored.
int chooseLine(Game& g, bool mouseEnabled, const MenuStyle& s, int choices) {
    int selected = 1;
    for (;;) {
        const std::string key = nextKey(g, mouseEnabled);
        if (key.size() == 1 && (key[0] == kEnter || key[0] == kEscape)) {
            return key[0] == kEscape ? 0 : selected;
        }
        if (key.size() == 2) {
            // The old line and the new one are both written again, even
            // when the bar has not moved.
            const int previous = selected;
            selected = barAfter(selected, static_cast<unsigned char>(key[1]), choices);
            showChoice(g, s, previous, false);
            showChoice(g, s, selected, true);
        }
    }
}

}  // namespace

void configMenu(Game& g) {
    g.menuItems = kConfigMenuItems;
    const int choice = runMenu(g, g.mousePresent == 1, kConfigMenuStyle);
    if (choice >= 1 && choice <= kChoices) {
        g.adapter = static_cast<i16>((choice - 1) / kSpeeds);
        g.speedLetter = kSpeedLetters[(choice - 1) % kSpeeds];
        // The player's choice replaces a configuration given for the run
        // (--adapter, --speed) from here on: the run plays what was picked.
        g.hardwareOverride = {};
        saveConfig(g);
    }
}

int runMenu(Game& g, bool mouseEnabled, const MenuStyle& style) {
    Display& d = g.pc.display;
    const MenuSize size = measure(g.menuItems);
    const int choices = size.entries - 1;

    // The screen under the menu is kept in page 1 and put back at the end.
    d.copyTextPage(0, 1);
    drawFrame(d, style, size, g.menuItems[0]);
    for (int line = 1; line <= choices; ++line) showChoice(g, style, line, line == 1);
    // Motion made before the menu does not count.
    if (mouseEnabled) readMotion(g);
    const int chosen = chooseLine(g, mouseEnabled, style, choices);
    d.copyTextPage(1, 0);
    return chosen;
}

}  // namespace glorpak
