/*
 * Drives configMenu and runMenu on a simulated PC whose text screen is first filled with a letter
 * pattern, with keys and mouse events queued at virtual instants. A Watcher host, called at every
 * frame the menu waits through, copies the text page once a chosen instant is reached. From that
 * copy the tests check the frame, colours and bar while the menu is up. After the menu returns
 * they check the adapter and speed letter left in Game, that the covered screen is restored, and,
 * with a store path, the bytes written to the store.
 */
#include "config/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "config/pc_script.h"
#include "config/store.h"
#include "config/store_fixture.h"
#include "input/mouse_input.h"

namespace glorpak {
namespace {

using testing::ms;
using testing::Script;
using testing::Watcher;
namespace scan = testing::scan;

// Text attributes: ink in the low nibble, paper above it.
constexpr std::uint8_t attribute(int ink, int paper) {
    // Ink takes bits 0 to 3 and paper the bits above, so attribute(1, 7) is 1 | 0x70 = 0x71 and
    // attribute(0, 4) is 0x40.
    return static_cast<std::uint8_t>(ink | (paper << 4));
}
constexpr std::uint8_t kFrame = attribute(1, 7);  // blue on light grey
constexpr std::uint8_t kItem = attribute(0, 7);   // black on light grey
constexpr std::uint8_t kBar = attribute(0, 4);    // black on red

// The text screen with something on it, the mouse reset, no store; a page
// snapshot taken at a chosen instant while the menu is up.
struct MenuRun {
    // Members are built in declaration order, so pc exists before g, script and watcher take it;
    // the body draws the backdrop before recording it and re-basing the script.
    MenuRun() : g(pc) {
        fillConstantTables(g);
        resetMouse(g);
        Display& d = pc.display;
        d.setTextColor(7, 1);
        d.clearScreen();
        for (int row = 1; row <= 24; ++row) {
            d.locate(row, 1);
            // Row r is filled with 'a' + r % 26, so row 5 is all 'f', row 6 all 'g', row 9 all 'j'
            // and row 19 all 't'; row 25 stays cleared.
            d.printText(std::string(80, static_cast<char>('a' + row % 26)), false);
        }
        // The page as the menu will find it, compared with the page after the menu returns.
        under = d.textPage(0);
        // script was constructed before the drawing, so its offsets are re-based to the instant
        // the backdrop is complete.
        script.restart();
        // Adapter 1 with letter "x" is a configuration no menu line writes, so "x" still set
        // afterwards means no line was chosen.
        g.adapter = 1;
        g.speedLetter = "x";
    }
    // Stores an absolute virtual instant, which the watcher compares with the clock at each frame.
    void snapshotAt(std::int64_t offsetNs) { snapshotDue = script.at(offsetNs); }
    // Row and column are 1-based on an 80-column page: row 6, column 40 is index 5 * 80 + 39 =
    // 439. Valid only once a snapshot exists, which tests assert first.
    const TextCell& cell(int row, int column) const {
        return (*snapshot)[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
    }
    std::string text(int row, int column, int length) const {
        std::string t;
        for (int i = 0; i < length; ++i) t += static_cast<char>(cell(row, column + i).character);
        return t;
    }
    // Key codes pressed 50 ms apart from 100 ms on.
    void keys(const std::vector<std::uint8_t>& codes) {
        // Presses land at 100, 150, 200 ms and so on; each key is released 30 ms after it goes
        // down, before the next press.
        std::int64_t at = ms(100);
        for (std::uint8_t code : codes) {
            script.key(at, code);
            at += ms(50);
        }
    }
    int lineChosen() {
        configMenu(g);
        if (g.speedLetter == "x") return 0;
        return g.adapter * 3 + (g.speedLetter == "s" ? 1 : g.speedLetter == "m" ? 2 : 3);
    }

    Pc pc;
    Game g;
    Display::TextPage under{};
    Script script{pc};
    // INT64_MAX keeps the watcher from ever taking a snapshot unless snapshotAt is called.
    std::int64_t snapshotDue = INT64_MAX;
    std::optional<Display::TextPage> snapshot;
    // Declared after the fields its callback reads. The callback fills snapshot at the first frame
    // at or after snapshotDue and never again; after 20 virtual seconds the watcher throws
    // Deadline, so a menu that never returns fails instead of hanging.
    Watcher watcher{pc, ms(20'000), [this](Pc& p) {
                        if (!snapshot && p.clock.now() >= snapshotDue)
                            snapshot = p.display.textPage(0);
                    }};
};

TEST(ConfigMenu, FrameTitleAndChoicesStandWhereAndAsTheyShould) {
    MenuRun m;
    m.snapshotAt(ms(200));
    m.script.key(ms(300), scan::kEsc);
    EXPECT_EQ(m.lineChosen(), 0);
    ASSERT_TRUE(m.snapshot);

    // Double top and bottom edges with corners, a single rule under the title,
    // columns 40 to 66 and rows 6 to 18.
    const std::string across(25, '\xCD');
    EXPECT_EQ(m.text(6, 40, 27), "\xC9" + across + "\xBB");
    EXPECT_EQ(m.text(7, 40, 27), "\xBA  HARDWARE CONFIGURATION \xBA");
    EXPECT_EQ(m.text(8, 40, 27), "\xBA" + std::string(25, '\xC4') + "\xBA");
    EXPECT_EQ(m.text(18, 40, 27), "\xC8" + across + "\xBC");
    const char* lines[] = {"CGA - Slow speed    ", "CGA - Medium speed  ", "CGA - Fast speed    ",
                           "EGA - Slow speed    ", "EGA - Medium speed  ", "EGA - Fast speed    ",
                           "VGA - Slow speed    ", "VGA - Medium speed  ", "VGA - Fast speed    "};
    for (int j = 1; j <= 9; ++j) {
        // Choice j sits on row 8 + j, so the nine choices fill rows 9 to 17 between the rule on
        // row 8 and the bottom edge on row 18.
        const int row = 8 + j;
        // Frame cell, four spaces, the 20-character line, one space and the frame cell make the 27
        // columns 40 to 66.
        EXPECT_EQ(m.text(row, 40, 27), std::string("\xBA    ") + lines[j - 1] + " \xBA") << row;
        EXPECT_EQ(m.cell(row, 40).attribute, kFrame);
        EXPECT_EQ(m.cell(row, 41).attribute, kFrame);
        // The bar spans columns 42 to 64, 23 cells, on the selected line only.
        for (int column = 42; column <= 64; ++column) {
            EXPECT_EQ(m.cell(row, column).attribute, j == 1 ? kBar : kItem) << row << "," << column;
        }
        EXPECT_EQ(m.cell(row, 65).attribute, kFrame);
    }
    // Edge rows and the title row keep the frame colour across all 27 columns, title text
    // included.
    for (int column = 40; column <= 66; ++column) {
        EXPECT_EQ(m.cell(6, column).attribute, kFrame);
        EXPECT_EQ(m.cell(7, column).attribute, kFrame);
        EXPECT_EQ(m.cell(18, column).attribute, kFrame);
    }
    // Outside the frame the screen is untouched.
    EXPECT_EQ(m.cell(6, 39).character, 'g');
    EXPECT_EQ(m.cell(6, 67).character, 'g');
    EXPECT_EQ(m.cell(5, 40).character, 'f');
    EXPECT_EQ(m.cell(19, 40).character, 't');

    // Left with ESC: the screen as it was, the configuration unchanged.
    EXPECT_TRUE(testing::samePage(m.pc.display.textPage(0), m.under));
    EXPECT_EQ(m.g.adapter, 1);
    EXPECT_EQ(m.g.speedLetter, "x");
}

TEST(ConfigMenu, KeysMoveTheBarWithWrapAroundAndEnterChooses) {
    constexpr std::uint8_t kAltF1 = 0xF1, kAltF9 = 0xF9;  // stand-ins, pressed with Alt below
    struct Case {
        const char* what;
        std::vector<std::uint8_t> keys;
        int line;
    };
    const Case cases[] = {
        {"Enter at once", {scan::kEnter}, 1},
        {"down twice", {scan::kDown, scan::kDown, scan::kEnter}, 3},
        {"down past the last",
         {scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown,
          scan::kDown, scan::kDown, scan::kEnter},
         1},
        {"up from the first", {scan::kUp, scan::kEnter}, 9},
        {"down, down, up", {scan::kDown, scan::kDown, scan::kUp, scan::kEnter}, 2},
        {"Alt+F9 is down", {kAltF9, kAltF9, scan::kEnter}, 3},
        {"Alt+F1 is up", {kAltF1, scan::kEnter}, 9},
        {"other keys ignored", {scan::kX, scan::kS, scan::kF1, scan::kDown, scan::kEnter}, 2},
        {"ESC", {scan::kDown, scan::kEsc}, 0},
    };
    for (const Case& c : cases) {
        MenuRun m;
        std::int64_t at = ms(100);
        // kAltF1 and kAltF9 never reach the script; press turns them into Alt held around F1 or
        // F9. Presses are 80 ms apart because keyWith releases Alt 50 ms after its start, so one
        // press's Alt is up before the next begins.
        auto press = [&](std::uint8_t code) {
            if (code == kAltF1 || code == kAltF9) {
                m.script.keyWith(at, scan::kAlt, code == kAltF1 ? scan::kF1 : scan::kF9);
            } else {
                m.script.key(at, code);
            }
            at += ms(80);
        };
        for (std::uint8_t code : c.keys) press(code);
        EXPECT_EQ(m.lineChosen(), c.line) << c.what;
        // A choice and ESC alike must leave the backdrop exactly as it was.
        EXPECT_TRUE(testing::samePage(m.pc.display.textPage(0), m.under)) << c.what;
    }
}

TEST(ConfigMenu, EachLineSetsItsAdapterAndSpeed) {
    const struct {
        int line;
        int adapter;
        const char* speed;
    } cases[] = {{1, 0, "s"}, {2, 0, "m"}, {3, 0, "f"}, {4, 1, "s"}, {5, 1, "m"},
                 {6, 1, "f"}, {7, 2, "s"}, {8, 2, "m"}, {9, 2, "f"}};
    for (const auto& c : cases) {
        MenuRun m;
        std::vector<std::uint8_t> keys(static_cast<std::size_t>(c.line - 1), scan::kDown);
        keys.push_back(scan::kEnter);
        m.keys(keys);
        // Called directly rather than through lineChosen, so the adapter and letter themselves are
        // checked.
        configMenu(m.g);
        EXPECT_EQ(m.g.adapter, c.adapter) << c.line;
        EXPECT_EQ(m.g.speedLetter, c.speed) << c.line;
    }
}

TEST(ConfigMenu, TheBarIsRedrawnAsItMoves) {
    MenuRun m;
    m.script.key(ms(100), scan::kUp);
    m.snapshotAt(ms(300));
    m.script.key(ms(400), scan::kEnter);
    m.lineChosen();
    ASSERT_TRUE(m.snapshot);
    EXPECT_EQ(m.cell(9, 42).attribute, kItem);
    EXPECT_EQ(m.cell(17, 42).attribute, kBar);
    EXPECT_EQ(m.cell(17, 64).attribute, kBar);
    // Three blanks of the indent then the 20-character line fill the 23 bar columns.
    EXPECT_EQ(m.text(17, 42, 23), "   VGA - Fast speed    ");
}

// Vertical motion counts up one total for both directions; past 18 mickeys the
// bar moves one line the way of the last motion and the total starts again.
TEST(ConfigMenu, MouseMotionMovesTheBarPastEighteenMickeys) {
    struct Case {
        const char* what;
        std::vector<int> motions;  // vertical mickeys, one event each
        int line;
    };
    const Case cases[] = {
        {"18 moves nothing", {18}, 1},
        {"19 moves down", {19}, 2},
        {"19 up moves up", {-19}, 9},
        {"10 then 9", {10, 9}, 2},
        {"10 down then 10 up is one step up", {10, -10}, 9},
        {"the excess is dropped", {30, 10}, 2},
        {"three lines", {19, 19, 19}, 4},
        {"sideways motion does not count", {}, 1},
    };
    for (const Case& c : cases) {
        MenuRun m;
        std::int64_t at = ms(100);
        for (int dy : c.motions) {
            m.script.motion(at, 0, dy);
            at += ms(50);
        }
        // A large horizontal motion before each Enter; the expected lines show it adds nothing to
        // the vertical total.
        m.script.motion(at, 500, 0);
        m.script.key(at + ms(50), scan::kEnter);
        EXPECT_EQ(m.lineChosen(), c.line) << c.what;
    }
}

TEST(ConfigMenu, MotionBeforeTheMenuDoesNotCountButTheTotalIsKeptBetweenMenus) {
    MenuRun m;
    m.pc.mouse.applyMotion(0, 100);  // made on the title screen
    m.script.motion(ms(100), 0, 10);
    m.script.key(ms(200), scan::kEnter);
    EXPECT_EQ(m.lineChosen(), 1);

    // A new Script because m.script's offsets count from the first run's start, which virtual time
    // has passed.
    Script again(m.pc);
    again.motion(ms(100), 0, 9);  // 10 + 9 passes the threshold
    again.key(ms(200), scan::kEnter);
    configMenu(m.g);
    EXPECT_EQ(m.g.speedLetter, "m");
}

TEST(ConfigMenu, WithoutAMouseMotionAndButtonsAreIgnored) {
    MenuRun m;
    m.g.mousePresent = 0;
    m.script.motion(ms(100), 0, 100);
    m.script.click(ms(150), Mouse::kRight);
    m.script.key(ms(400), scan::kEnter);
    EXPECT_EQ(m.lineChosen(), 1);
}

TEST(ConfigMenu, ALeftClickChoosesOnceReleasedAnyOtherButtonsLeave) {
    struct Case {
        int buttons;
        int line;
    };
    const Case cases[] = {{Mouse::kLeft, 2},
                          {Mouse::kRight, 0},
                          {Mouse::kMiddle, 0},
                          {Mouse::kLeft | Mouse::kRight, 0}};
    for (const Case& c : cases) {
        MenuRun m;
        m.script.key(ms(100), scan::kDown);
        // Pressed at 200 ms and held 500 ms, so released at 700 ms; the snapshot at 600 ms falls
        // while held.
        m.script.click(ms(200), c.buttons, ms(500));
        m.snapshotAt(ms(600));  // button still held
        EXPECT_EQ(m.lineChosen(), c.line) << c.buttons;
        EXPECT_GE(m.pc.clock.now(), m.script.at(ms(700))) << "acted on after the release";
        ASSERT_TRUE(m.snapshot);
        // The first test's top-left frame cell, no longer the backdrop's 'g'.
        EXPECT_EQ(m.cell(6, 40).character, 0xC9) << "the menu is still up while the button is held";
    }
}

// runMenu works for any list: the frame fits the longest entry + 2, and the
// title is centred with halves going to the even neighbour.
TEST(RunMenu, SizesTheFrameByTheLongestEntryAndCentresTheTitle) {
    // An even and an odd frame column, so the title's half-column rounding shows going both ways.
    for (int frameColumn : {10, 11}) {
        MenuRun m;
        // "T" is the title, "ab" and "c" the choices; nothing after the empty entry is drawn and
        // the frame closes on row 8.
        m.g.menuItems = {"T", "ab", "c", "", "never shown"};
        // The snapshot at 100 ms comes before the Up at 200 ms, so the bar is still on "ab".
        m.snapshotAt(ms(100));
        m.script.key(ms(200), scan::kUp);
        m.script.key(ms(300), scan::kEnter);
        // Title takes frameInk on paper, unselected choices itemInk on paper, the selected one
        // itemInk on barPaper: attribute(14, 2), (15, 2) and (15, 1).
        const MenuStyle style{.frameRow = 3,
                              .frameColumn = frameColumn,
                              .paper = 2,
                              .frameInk = 14,
                              .itemInk = 15,
                              .barPaper = 1};
        const int chosen = runMenu(m.g, true, style);
        EXPECT_EQ(chosen, 2) << "up from line 1 wraps to the last of n - 1 = 2 lines";
        ASSERT_TRUE(m.snapshot);
        // W = 4: the frame is 6 columns wide; top, title, rule, two choices, bottom.
        EXPECT_EQ(m.text(3, frameColumn, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
        EXPECT_EQ(m.text(5, frameColumn, 6), "\xBA\xC4\xC4\xC4\xC4\xBA");
        EXPECT_EQ(m.text(8, frameColumn, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
        EXPECT_EQ(m.cell(9, frameColumn).character, 'j') << "nothing below the bottom";
        // column + 4/2 - 1/2 + 1 = column + 2.5: 12 from column 10, 14 from 11.
        const int titleColumn = frameColumn == 10 ? 12 : 14;
        EXPECT_EQ(m.cell(4, titleColumn).character, 'T');
        EXPECT_EQ(m.cell(4, titleColumn).attribute, attribute(14, 2));
        EXPECT_EQ(m.text(6, frameColumn + 2, 2), "ab");
        EXPECT_EQ(m.cell(6, frameColumn + 2).attribute, attribute(15, 1));
        EXPECT_EQ(m.text(7, frameColumn + 2, 1), "c");
        EXPECT_EQ(m.cell(7, frameColumn + 2).attribute, attribute(15, 2));
    }
}

TEST(ConfigMenu, AChoiceIsStoredAndEscStoresNothing) {
    testing::TempFolder folder;
    const std::string path = folder.path("glorpak.sav");
    // Bytes 55 to 73: score "   700", then "ABCD", "XXXXXX" and configuration " 1f", adapter 1 and
    // speed letter f.
    const std::string contents = testing::storeWith("   700ABCDXXXXXX 1f");
    testing::writeBytes(path, contents);

    MenuRun esc;
    esc.g.storePath = path;
    loadHighScore(esc.g);
    esc.keys({scan::kEsc});
    configMenu(esc.g);
    // ESC leaves every byte of the file as written.
    EXPECT_EQ(testing::readBytes(path), contents);

    MenuRun chosen;
    chosen.g.storePath = path;
    loadHighScore(chosen.g);
    chosen.keys({scan::kDown, scan::kEnter});
    configMenu(chosen.g);
    EXPECT_EQ(testing::bytesAt(path, 71, 73), " 0m");
}

}  // namespace
}  // namespace glorpak
