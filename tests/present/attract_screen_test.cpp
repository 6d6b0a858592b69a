#include "present/attract_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/pc_script.h"
#include "input/key_routine.h"
#include "input/mouse_input.h"
#include "platform/illegal_call.h"
#include "support/fight_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::ms;
using testing::Rig;
using testing::Script;
using testing::Watcher;
using testing::fight::inkColours;
using testing::fight::screenText;
using testing::fight::showsImage;
namespace scan = testing::scan;

constexpr int kTitleLetterX = 136;  // 8 * (12 + 7 - 2) for "GLORPAK"

// A PC as the title screen leaves it, the mouse reset, and a host that sees
// every frame of the scene.
struct AttractRun {
    explicit AttractRun(int adapter = 2) : rig(adapter, "m") {
        resetMouse(g);
        saveKeyVector(g);
        script.restart();
    }
    // Runs the attract screen; false when it ended the program.
    bool run() {
        try {
            runAttractScreen(g);
            return true;
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.exitCode, 0);
            return false;
        }
    }
    double secondsSinceStart() const {
        return double(pc.clock.now() - script.at(0)) / Clock::kNsPerSecond;
    }

    Rig rig;
    Game& g = rig.g;
    Pc& pc = rig.pc;
    Script script{pc};
    std::function<void(const Display&)> onFrame;
    Watcher watcher{pc, ms(60'000), [this](Pc& p) {
                        if (onFrame) onFrame(p.display);
                    }};
};

// The single colour of a text cell's glyph pixels (-1 when blank or mixed).
int textColour(const Display& d, int row, int column) {
    const std::vector<int> colours = inkColours(d, row, column);
    if (colours.empty()) return -1;
    for (int c : colours) {
        if (c != colours[0]) return -1;
    }
    return colours[0];
}

bool cellBlank(const Display& d, int row, int column) {
    return inkColours(d, row, column).empty();
}

// Where along a lane one of the images stands exactly, recorded each time it
// moves: the path of a figure through the scene. Only places held for two
// frames or more count; a figure drawn over at once, without a wait, may or
// may not be caught by a frame.
class Track {
  public:
    Track(int y, std::vector<const Image*> images, int fromX = 0)
        : y_(y), images_(std::move(images)), fromX_(fromX) {}
    void look(const Display& d) {
        const int x = find(d);
        if (x >= 0 && x == candidate_) {
            if (path.empty() || path.back() != x) path.push_back(x);
        }
        candidate_ = x;
    }
    std::vector<int> path;

  private:
    int find(const Display& d) const {
        for (int x = fromX_; x + images_[0]->width() <= Display::kWidth; ++x) {
            for (const Image* image : images_) {
                if (!image->empty() && showsImage(d, x, y_, *image)) return x;
            }
        }
        return -1;
    }
    int y_;
    std::vector<const Image*> images_;
    int fromX_;
    int candidate_ = -1;
};

std::vector<int> steps(int from, int to, int by) {
    std::vector<int> values;
    for (int v = from; by > 0 ? v <= to : v >= to; v += by) values.push_back(v);
    return values;
}

TEST(AttractScreen, TextsPicturesAndColoursInEachAdapter) {
    struct Colours {
        int adapter, label, high, table, press, quit, title;
    };
    const Colours cases[] = {
        {0, 3, 3, 3, 3, 3, 3},  // text is colour 3 in Mode4, whatever is asked
        {1, 2, 4, 2, 13, 12, 14},
        {2, 43, 47, 53, 64, 89, 14},
    };
    for (const Colours& c : cases) {
        AttractRun a(c.adapter);
        a.g.highScore = 1500;
        a.script.key(ms(2000), scan::kEsc);
        bool looked = false;
        a.onFrame = [&](const Display& d) {
            if (looked || a.pc.clock.now() < a.script.at(ms(1000))) return;
            looked = true;
            EXPECT_EQ(screenText(d, 1, 1, 6), "SCORE=");
            EXPECT_EQ(screenText(d, 1, 29, 6), "SCORE=");
            EXPECT_EQ(screenText(d, 1, 15, 5), "HIGH=");
            EXPECT_EQ(screenText(d, 1, 20, 6), "  1500");
            EXPECT_EQ(screenText(d, 12, 18, 10), "=? MYSTERY");
            EXPECT_EQ(screenText(d, 14, 18, 10), "=30 POINTS");
            EXPECT_EQ(screenText(d, 16, 18, 10), "=20 POINTS");
            EXPECT_EQ(screenText(d, 18, 18, 10), "=10 POINTS");
            EXPECT_EQ(screenText(d, 22, 7, 25), "PPRESS (1) OR (2) PLAYERS");
            EXPECT_EQ(screenText(d, 24, 14, 11), "ESC TO QUIT");
            EXPECT_EQ(screenText(d, 8, 12, 6), "GLORPA") << "the K stands turned over";
            EXPECT_TRUE(showsImage(d, kTitleLetterX, 56, a.g.images.TurnedLetterImage));

            EXPECT_EQ(textColour(d, 1, 1), c.label);
            EXPECT_EQ(textColour(d, 1, 29), c.label);
            EXPECT_EQ(textColour(d, 1, 15), c.high);
            EXPECT_EQ(textColour(d, 1, 23), c.high);
            EXPECT_EQ(textColour(d, 12, 18), c.table);
            EXPECT_EQ(textColour(d, 18, 20), c.table);
            EXPECT_EQ(textColour(d, 22, 7), c.press);
            EXPECT_EQ(textColour(d, 24, 14), c.quit);
            EXPECT_EQ(textColour(d, 8, 12), c.title);

            EXPECT_TRUE(showsImage(d, 109, 86, a.g.images.MysteryImage));
            EXPECT_TRUE(showsImage(d, 110, 103, a.g.images.Invader30A));
            EXPECT_TRUE(showsImage(d, 110, 119, a.g.images.Invader20A));
            EXPECT_TRUE(showsImage(d, 110, 135, a.g.images.Invader10A));
        };
        EXPECT_FALSE(a.run());
        EXPECT_TRUE(looked);
        if (c.adapter == 0) {
            EXPECT_EQ(a.pc.display.background(), 0) << "every text call keeps the background black";
        }
    }
}

TEST(AttractScreen, NoHighScoreIsWrittenWhileItIsZero) {
    AttractRun a;
    a.g.highScore = 0;
    a.script.key(ms(2000), scan::kEsc);
    bool blank = false;
    a.onFrame = [&](const Display& d) {
        if (a.pc.clock.now() < a.script.at(ms(1000))) return;
        blank = true;
        for (int column = 20; column <= 25; ++column) blank = blank && cellBlank(d, 1, column);
    };
    EXPECT_FALSE(a.run());
    EXPECT_TRUE(blank);
}

// The paths of the scene's figures, step by step, with the loop bounds that
// meet exactly for "GLORPAK".
TEST(AttractScreen, TheSceneFollowsItsPathsAndEndsWithTheDemonstrationGame) {
    AttractRun a;
    const ImageSlots& im = a.g.images;
    a.g.savedSoundOn = 1;
    Track first(15, {&im.Invader10A, &im.Invader10B});
    std::vector<int> bombYs;
    int bombCandidate = -1;
    Track second(55, {&im.Invader30A, &im.Invader30B}, 140);
    // The turned letter and the right one: in this font "K" reads the same
    // upside down, so one track follows both.
    Track letter(56, {&im.TurnedLetterImage, &im.TitleLetterSave}, 130);
    a.onFrame = [&](const Display& d) {
        first.look(d);
        int bombY = -1;
        for (int y = 20; y <= 175 && bombY < 0; ++y) {
            if (showsImage(d, 49, y, im.BombImage)) bombY = y;
        }
        if (bombY >= 0 && bombY == bombCandidate && (bombYs.empty() || bombYs.back() != bombY)) {
            bombYs.push_back(bombY);
        }
        bombCandidate = bombY;
        second.look(d);
        letter.look(d);
    };
    ASSERT_TRUE(a.run());

    // The first positions (301 and 25) are drawn over at once, without a wait.
    EXPECT_EQ(first.path, steps(298, 4, -3));
    // From y 165 on the bomb overlaps the prompt's first letter.
    EXPECT_EQ(bombYs, steps(27, 163, 2));

    std::vector<int> expected = steps(299, 146, -3);          // in from the right
    for (int v : steps(149, 299, 3)) expected.push_back(v);   // dragging the letter
    for (int v : steps(296, 146, -3)) expected.push_back(v);  // pushing it back
    for (int v : steps(149, 299, 3)) expected.push_back(v);   // away (302 is blanked at once)
    EXPECT_EQ(second.path, expected);
    for (std::size_t i = 0; i < std::min(second.path.size(), expected.size()); ++i) {
        if (second.path[i] != expected[i]) {
            ADD_FAILURE() << "first difference at step " << i << ": " << second.path[i];
            break;
        }
    }

    // The letter jerks along at x - 2 after an odd x and at x after an even
    // one, ending at 287; it comes back at x - 13 and x - 15, ending in its place.
    std::vector<int> dragged = {kTitleLetterX};
    for (int x : steps(kTitleLetterX + 3, 289, 3)) dragged.push_back(x % 2 ? x - 2 : x);
    ASSERT_EQ(dragged.back(), 287);
    // At 287 the right letter is put over the turned one at once; "K" reads the
    // same both ways up, so the mix is blank until the push begins.
    dragged.pop_back();
    std::vector<int> letterPath = dragged;
    for (int x : steps(299, kTitleLetterX + 13, -3)) {
        const int at = x % 2 ? x - 13 : x - 15;
        if (at != letterPath.back()) letterPath.push_back(at);  // 286 twice in a row
    }
    EXPECT_EQ(letter.path, letterPath);
    EXPECT_EQ(letterPath.back(), kTitleLetterX);

    // What the scene leaves: the prompt from its second letter, the title whole.
    const Display& d = a.pc.display;
    EXPECT_TRUE(cellBlank(d, 22, 7));
    EXPECT_EQ(screenText(d, 22, 8, 24), "PRESS (1) OR (2) PLAYERS");
    EXPECT_EQ(screenText(d, 8, 12, 7), "GLORPAK");
    EXPECT_EQ(textColour(d, 8, 18), 14);
    for (int y = 9; y < 64; ++y) {
        if (y >= 56) continue;  // the title's row
        for (int x = 0; x < Display::kWidth; ++x) ASSERT_EQ(d.pixel(x, y), 0) << x << "," << y;
    }
    for (int y = 56; y < 64; ++y) {
        for (int x = 144; x < Display::kWidth; ++x) ASSERT_EQ(d.pixel(x, y), 0) << x << "," << y;
    }

    // About 99 steps of 0.09 s, 71 of 0.03 s, 1.1 s, 205 of 0.1 s and 1 s, each
    // wait lengthened to whole clock ticks: 2, 1, 21 and 2 ticks.
    const double ticks = 99 * 2 + 71 * 1 + 21 + 205 * 2;
    EXPECT_NEAR(a.secondsSinceStart(), ticks / 18.2 + 1.0, 0.1);

    const Game& g = a.g;
    EXPECT_EQ(g.startRequested, 0);
    EXPECT_EQ(g.demoMode, 1);
    EXPECT_EQ(g.lives, 1);
    EXPECT_EQ(g.playerCount, 1);
    EXPECT_EQ(g.soundOn, 0);
    EXPECT_EQ(g.savedSoundOn, 1);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.firstTurn, 1);
    EXPECT_EQ(g.currentPlayer, 1);
    EXPECT_EQ(g.nextWave, 0);
    EXPECT_EQ(g.formation.waveStartY, 30);
    EXPECT_TRUE(a.pc.keyboard.biosHandlerInForce()) << "the demonstration game reads keys as text";
}

// 1 or 2, or a left or right click, starts a real game at once, here during
// the bomb's fall, whose picture stays on the screen.
TEST(AttractScreen, OneTwoOrAClickStartsARealGameAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Script&)> input;
        int players;
    };
    const Case cases[] = {
        {"1", [](Script& s) { s.key(ms(11'000), scan::kOne); }, 1},
        {"2", [](Script& s) { s.key(ms(11'000), scan::kTwo); }, 2},
        {"left click", [](Script& s) { s.click(ms(11'000), Mouse::kLeft); }, 1},
        {"right click", [](Script& s) { s.click(ms(11'000), Mouse::kRight); }, 2},
    };
    for (const Case& c : cases) {
        AttractRun a;
        a.g.savedSoundOn = 0;
        a.g.soundOn = 1;
        a.g.bonusAwarded = 1;
        a.g.playerSlot.bonusAwarded = 1;
        a.g.score = 700;
        a.g.playerSlot.score = 800;
        a.pc.armTimer(30 * Clock::kNsPerSecond);
        c.input(a.script);
        ASSERT_TRUE(a.run()) << c.what;
        EXPECT_LT(a.secondsSinceStart(), 11.5) << c.what;
        const Game& g = a.g;
        EXPECT_EQ(g.startRequested, 1);
        EXPECT_EQ(g.playerCount, c.players) << c.what;
        EXPECT_EQ(g.lives, 3);
        EXPECT_EQ(g.playerSlot.lives, 3);
        EXPECT_EQ(g.demoMode, 0);
        EXPECT_EQ(g.score, 0);
        EXPECT_EQ(g.playerSlot.score, 0);
        EXPECT_EQ(g.bonusAwarded, 0);
        EXPECT_EQ(g.playerSlot.bonusAwarded, 0);
        EXPECT_EQ(g.soundOn, 0) << "the player's own sound choice";
        EXPECT_EQ(g.firstTurn, 1);
        EXPECT_FALSE(a.pc.keyboard.biosHandlerInForce())
            << "the game's keyboard routine is in force";
        EXPECT_FALSE(a.pc.timerEnabled());
        bool bombShown = false;
        for (int y = 25; y <= 171; ++y)
            bombShown = bombShown || showsImage(a.pc.display, 49, y, g.images.BombImage);
        EXPECT_TRUE(bombShown) << c.what;
        EXPECT_EQ(screenText(a.pc.display, 1, 7, 6), "     0") << "player one's score";
    }
}

TEST(AttractScreen, BothButtonsTogetherAreNoChoice) {
    AttractRun a;
    a.script.click(ms(3000), Mouse::kLeft | Mouse::kRight);
    a.script.key(ms(4000), scan::kEsc);
    EXPECT_FALSE(a.run());
}

TEST(AttractScreen, EscDuringTheSceneClearsTheScreenAndEndsTheProgram) {
    AttractRun a;
    a.script.key(ms(25'000), scan::kEsc);  // while the letter is dragged away
    EXPECT_FALSE(a.run());
    EXPECT_LT(a.secondsSinceStart(), 25.2);
    for (int y = 0; y < Display::kHeight; ++y) {
        for (int x = 0; x < Display::kWidth; ++x) ASSERT_EQ(a.pc.display.pixel(x, y), 0);
    }
}

// The game's keyboard routine, in force after a real game, is removed first:
// keys reach the screen as text again.
TEST(AttractScreen, KeysArriveAsTextEvenAfterARealGame) {
    AttractRun a;
    installKeyRoutine(a.g);
    a.script.key(ms(3000), scan::kEsc);
    EXPECT_FALSE(a.run());
}

TEST(AttractScreen, BCyclesTheBackgroundInEachAdapter) {
    struct Case {
        int adapter;
        bool shifted;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{1, true}, Case{2, false}}) {
        AttractRun a(c.adapter);
        std::vector<int> seen;
        for (int press = 0; press < 17; ++press) {
            Script now(a.pc);
            if (c.shifted) {
                now.keyWith(0, scan::kLeftShift, scan::kB);
                a.pc.waitSeconds(0.1f);
            } else {
                now.key(0, scan::kB);
            }
            pollAttractInput(a.g);
            EXPECT_EQ(a.g.startRequested, 0);
            const Display& d = a.pc.display;
            seen.push_back(c.adapter == 0 ? d.background() : d.zeroColor());
        }
        std::vector<int> expected = steps(1, 15, 1);
        expected.push_back(0);
        expected.push_back(1);
        if (c.adapter == 2) expected.assign(17, 0);  // the VGA palette is never changed
        EXPECT_EQ(seen, expected) << "adapter " << c.adapter << (c.shifted ? " B" : " b");
        EXPECT_EQ(a.g.backgroundIndex, 1);
    }
}

TEST(AttractScreen, OtherKeysAreTakenAndIgnored) {
    AttractRun a;
    const std::uint64_t version = a.pc.display.version();
    for (std::uint8_t code : {scan::kX, scan::kS, scan::kSpace, scan::kF1, scan::kEnter}) {
        Script now(a.pc);
        now.key(0, code);
        pollAttractInput(a.g);
        EXPECT_EQ(a.g.startRequested, 0);
        EXPECT_EQ(a.pc.keyboard.bufferedKeys(), 0);
    }
    EXPECT_EQ(a.pc.display.version(), version) << "nothing drawn";
}

}  // namespace
}  // namespace glorpak
