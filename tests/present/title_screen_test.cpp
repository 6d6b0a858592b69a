/*
 * Tests the title screen by running it on a simulated PC against timed input. TitleRun prepares
 * the machine and the game state, and each test queues keys or clicks on its script before calling
 * show(). The callback given to the Watcher copies text page 0 the first time it finds the clock
 * at or past snapshotDue, so the screen can be checked while it is still waiting for input.
 * expectedTitleScreen builds the reference page that the screen and menu tests compare against.
 * The cases cover which input ends the wait, ESC, the S menu and the video mode and settings
 * applied afterwards.
 */
#include "present/title_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/startup.h"
#include "config/pc_script.h"
#include "config/store.h"
#include "config/store_fixture.h"
#include "input/mouse_input.h"
#include "platform/illegal_call.h"

namespace glorpak {
namespace {

using testing::ms;
using testing::Script;
using testing::Watcher;
namespace scan = testing::scan;

// Ink fills the low bits unmasked, and only paper's low three bits go to bits 4..6: attribute(7,
// 1) is 7 | 0x10 = 0x17, and attribute(7, 12) is 7 | (4 << 4) = 0x47.
constexpr std::uint8_t attribute(int ink, int paper) {
    return static_cast<std::uint8_t>(ink | ((paper & 7) << 4));
}
constexpr std::uint8_t kOnBlue = attribute(7, 1);
constexpr std::uint8_t kOnRed = attribute(7, 12);  // background 12 shows as red (4)

// The program as it starts: text screen, constant tables, mouse reset. By
// default the run's HardwareConfig is given (VGA, medium), so no menu comes up.
struct TitleRun {
    // Without withConfig, hardwareOverride is left as it was, so a test can set only part of it or
    // leave the title screen to find no configuration.
    explicit TitleRun(bool withConfig = true) : g(pc) {
        fillConstantTables(g);
        resetMouse(g);
        if (withConfig) {
            g.hardwareOverride.adapter = 2;
            g.hardwareOverride.speedLetter = "m";
        }
        // The script is restarted last, after the setup calls above.
        script.restart();
    }
    // script.at turns the offset into the clock value the watcher compares against, and only the
    // first time past it is captured.
    void snapshotAt(std::int64_t offsetNs) { snapshotDue = script.at(offsetNs); }
    // Runs the title screen; true when it returned, false when it ended the program.
    bool show() {
        // Returning normally means the wait ended; ending the program throws ProgramExit, whose
        // code must be 0.
        try {
            showTitleScreen(g);
            return true;
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.exitCode, 0);
            return false;
        }
    }

    Pc pc;
    Game g;
    Script script{pc};
    // INT64_MAX keeps the watcher from ever capturing when a test does not call snapshotAt.
    std::int64_t snapshotDue = INT64_MAX;
    std::optional<Display::TextPage> snapshot;
    Watcher watcher{pc, ms(30'000), [this](Pc& p) {
                        if (!snapshot && p.clock.now() >= snapshotDue)
                            snapshot = p.display.textPage(0);
                    }};
};

// The title screen as it must look, cell by cell.
Display::TextPage expectedTitleScreen() {
    Display::TextPage page;
    page.fill(TextCell{' ', kOnBlue});
    // Rows and columns are 1-based on an 80-column page: row 2, column 26 is index 80 + 25 = 105,
    // the cell that the click test reads back as 0xC9.
    auto put = [&](int row, int column, const std::string& text, std::uint8_t attr) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            page[static_cast<std::size_t>((row - 1) * 80 + column - 1) + i] =
                TextCell{static_cast<std::uint8_t>(text[i]), attr};
        }
    };
    put(2, 26, "\xC9" + std::string(28, '\xCD') + "\xBB", kOnRed);
    put(3, 26, "\xBA" + std::string(28, ' ') + "\xBA", kOnRed);
    put(4, 26, "\xC8" + std::string(28, '\xCD') + "\xBC", kOnRed);
    // The title overwrites the blank row 3 of the box starting at column 28, so the corner and
    // side characters at columns 26 and 55 stay as put above.
    put(3, 28, "      G L O R P A K       ", kOnRed);
    put(1, 77, "4.0", kOnBlue);
    put(10, 4, "Press the S key on this screen to select the graphics adapter being used. ",
        kOnBlue);
    put(11, 4, "CGA, EGA, and VGA adapters are supported. VGA will use the 256 color mode.  ",
        kOnBlue);
    put(12, 4, "The Microsoft mouse or compatable is also supported.  Make sure your mouse",
        kOnBlue);
    put(13, 4, "driver is installed before running the game.                              ",
        kOnBlue);
    put(15, 4, "To move your base use the arrows keys on the numeric pad.  To fire use the",
        kOnBlue);
    put(16, 4, "space bar.  A bonus base will be awarded at 1500 points.  You can exit the",
        kOnBlue);
    put(17, 4, "game at any time with the ESC key.  Use the S key to toggle sound effects.",
        kOnBlue);
    put(25, 20, " Press any key or mouse button to start game ", kOnRed);
    return page;
}

TEST(TitleScreen, ShowsTheBoxedTitleVersionInstructionsAndPrompt) {
    TitleRun run;
    run.snapshotAt(ms(900));
    run.script.key(ms(1000), scan::kSpace);
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.snapshot);
    const Display::TextPage expected = expectedTitleScreen();
    // Checks all 25 rows by 80 columns, character and attribute separately, with the row and
    // column in each failure.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const auto i = static_cast<std::size_t>((row - 1) * 80 + column - 1);
            EXPECT_EQ((*run.snapshot)[i].character, expected[i].character) << row << "," << column;
            EXPECT_EQ((*run.snapshot)[i].attribute, expected[i].attribute) << row << "," << column;
        }
    }
}

// Every case gets a fresh TitleRun with the default VGA, medium configuration, so every kind of
// input must lead to the same mode 256 and the same applied values.
TEST(TitleScreen, AnyKeyOrClickAppliesTheConfigurationAndSetsTheGraphicsMode) {
    struct Case {
        const char* what;
        std::function<void(Script&)> input;
    };
    const Case cases[] = {
        {"space", [](Script& s) { s.key(ms(1000), scan::kSpace); }},
        {"a function key", [](Script& s) { s.key(ms(1000), scan::kF1); }},
        {"1", [](Script& s) { s.key(ms(1000), scan::kOne); }},
        {"a left click", [](Script& s) { s.click(ms(1000), Mouse::kLeft); }},
        {"a right click", [](Script& s) { s.click(ms(1000), Mouse::kRight); }},
    };
    for (const Case& c : cases) {
        TitleRun run;
        c.input(run.script);
        ASSERT_TRUE(run.show()) << c.what;
        EXPECT_EQ(run.pc.display.mode(), VideoMode::Mode256) << c.what;
        EXPECT_EQ(run.g.colors.scoreColor, 97);
        EXPECT_EQ(run.g.marchDelay, 1);
        EXPECT_EQ(run.g.mouseSteps, 3);
        EXPECT_FALSE(run.g.images.Invader10A.empty());
        EXPECT_EQ(run.g.images.BlankImage.width(), 14) << "the drawn images are captured";
        EXPECT_EQ(run.g.soundOn, 1);
        EXPECT_EQ(run.g.savedSoundOn, 1);
    }
}

// The click with both buttons, held 100 ms from 500 ms, must be ignored. The left click pressed at
// 1000 ms and held 600 ms only ends the wait at its release at 1600 ms. The snapshot at 1400 ms
// must therefore still show the box corner.
TEST(TitleScreen, AClickEndsTheWaitOnlyOnceReleasedAndBothButtonsDoNot) {
    TitleRun run;
    run.script.click(ms(500), Mouse::kLeft | Mouse::kRight, ms(100));
    run.script.click(ms(1000), Mouse::kLeft, ms(600));
    run.snapshotAt(ms(1400));
    ASSERT_TRUE(run.show());
    EXPECT_GE(run.pc.clock.now(), run.script.at(ms(1600)));
    ASSERT_TRUE(run.snapshot);
    EXPECT_EQ((*run.snapshot)[80 + 25].character, 0xC9)
        << "still the title while the button is held";
}

// After ESC the page must be all spaces with attribute(7, 0), 0x07, and the text ink and paper
// must be 7 and 0.
TEST(TitleScreen, EscEndsTheProgramOnAClearedTextScreen) {
    TitleRun run;
    run.script.key(ms(1000), scan::kEsc);
    EXPECT_FALSE(run.show());
    const Display& d = run.pc.display;
    EXPECT_EQ(d.mode(), VideoMode::TextMode) << "no graphics mode is ever set";
    for (const TextCell& cell : d.textPage(0)) {
        ASSERT_EQ(cell.character, ' ');
        ASSERT_EQ(cell.attribute, attribute(7, 0));
    }
    EXPECT_EQ(d.textInk(), 7);
    EXPECT_EQ(d.textPaper(), 0);
}

// The space at 1 ms and the X at 20 ms come while the screen is still being drawn. If either
// counted, show() would return true instead of ending on the later ESC.
TEST(TitleScreen, KeysPressedWhileTheScreenIsWrittenDoNotEndTheWait) {
    TitleRun run;
    run.script.key(ms(1), scan::kSpace);
    run.script.key(ms(20), scan::kX);
    run.script.key(ms(1500), scan::kEsc);
    EXPECT_FALSE(run.show()) << "only the ESC pressed after the screen was up counts";
}

// S or s opens the menu; the line chosen there is the configuration applied.
TEST(TitleScreen, SOpensTheMenuAndTheChoiceIsApplied) {
    // Each pass uses its own temporary store, loaded before show(), so the menu choice can be
    // checked in the file afterwards.
    for (bool shifted : {false, true}) {
        testing::TempFolder folder;
        const std::string path = folder.path("glorpak.sav");
        testing::writeBytes(path, testing::storeWith("   700ABCDXXXXXX 0s"));
        TitleRun run(false);
        run.g.storePath = path;
        loadHighScore(run.g);
        if (shifted) {
            run.script.keyWith(ms(1000), scan::kLeftShift, scan::kS);
        } else {
            run.script.key(ms(1000), scan::kS);
        }
        for (int i = 0; i < 4; ++i) run.script.key(ms(1200) + ms(100) * i, scan::kDown);
        run.script.key(ms(1700), scan::kEnter);  // line 5: EGA, medium
        run.snapshotAt(ms(1900));
        run.script.key(ms(2000), scan::kSpace);
        ASSERT_TRUE(run.show()) << shifted;
        ASSERT_TRUE(run.snapshot);
        EXPECT_TRUE(testing::samePage(*run.snapshot, expectedTitleScreen()))
            << "the menu gave back the screen and the wait went on";
        EXPECT_EQ(run.pc.display.mode(), VideoMode::Mode16);
        EXPECT_EQ(run.g.baseStep, 2);
        EXPECT_EQ(run.g.mouseSteps, 2);
        // Bytes 71..73 of the store must hold the chosen configuration once the menu returns.
        EXPECT_EQ(testing::bytesAt(path, 71, 73), " 1m");
    }
}

// With no override and no store path loaded, the menu appears before the title, so the first keys
// go to it.
TEST(TitleScreen, WithoutAStoredConfigurationTheMenuComesFirst) {
    TitleRun run(false);
    run.script.key(ms(1000), scan::kUp);  // line 9: VGA, fast
    run.script.key(ms(1100), scan::kEnter);
    run.script.key(ms(1500), scan::kSpace);
    ASSERT_TRUE(run.show());
    EXPECT_EQ(run.pc.display.mode(), VideoMode::Mode256);
    EXPECT_EQ(run.g.baseStep, 3);
    EXPECT_EQ(run.g.waveStep, 4);
}

// Only the adapter is changed from the default override; the speed stays medium.
TEST(TitleScreen, CgaSelectsBlackBackgroundAndPaletteZero) {
    TitleRun run;
    run.g.hardwareOverride.adapter = 0;
    run.script.key(ms(1000), scan::kSpace);
    ASSERT_TRUE(run.show());
    EXPECT_EQ(run.pc.display.mode(), VideoMode::Mode4);
    EXPECT_EQ(run.pc.display.paletteSet(), 0);
    EXPECT_EQ(run.pc.display.background(), 0);
}

// A choice made in the menu replaces the HardwareConfig given for the run
// (--adapter, --speed) and is stored for later runs: the run plays what the
// player picked, not a mix of the two.
TEST(TitleScreen, AMenuChoiceReplacesTheRunsOwnConfiguration) {
    // Enter with the bar unmoved picks the first line. The override must then be reset to -1 and
    // an empty letter, so only the menu's choice is in effect.
    TitleRun run;
    run.script.key(ms(1000), scan::kS);
    run.script.key(ms(1200), scan::kEnter);  // CGA, slow
    run.script.key(ms(1500), scan::kSpace);
    ASSERT_TRUE(run.show());
    EXPECT_EQ(run.pc.display.mode(), VideoMode::Mode4);
    EXPECT_EQ(run.g.adapter, 0);
    EXPECT_EQ(run.g.speedLetter, "s");
    EXPECT_EQ(run.g.hardwareOverride.adapter, -1);
    EXPECT_EQ(run.g.hardwareOverride.speedLetter, "");
}

// With only --adapter given and no speed stored, the menu comes up at once;
// the line chosen there is played whole, its adapter too.
TEST(TitleScreen, TheMenuAskedForASpeedDecidesTheAdapterToo) {
    // Only the adapter is set and no store is loaded, so the missing speed brings the menu up at
    // once.
    TitleRun run(false);
    run.g.hardwareOverride.adapter = 1;   // EGA given, no speed
    run.script.key(ms(1000), scan::kUp);  // the bar wraps to line 9: VGA, fast
    run.script.key(ms(1100), scan::kEnter);
    run.script.key(ms(1500), scan::kSpace);
    ASSERT_TRUE(run.show());
    EXPECT_EQ(run.pc.display.mode(), VideoMode::Mode256);
    EXPECT_EQ(run.g.speedLetter, "f");
}

}  // namespace
}  // namespace glorpak
