/*
 * Checks showScore, showLives and addPoints against the screen and the speaker. showScore writes
 * the current player's score right-aligned in that player's field, raises and writes the high
 * score, grants one bonus base per player with a run of falling tones, and can flash the field at
 * a change of player. The demonstration game must leave the screen blank and the tones silent.
 * Most cases build a fresh Rig each, so one case's screen, speaker and game state cannot reach the
 * next. Tones are counted from a mark taken just before the call.
 */
#include "flow/score_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fight_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using namespace testing::fight;

// VGA: the score in colour 97, the high score in 47, the lives count in 60.
class ScoreDisplay : public ::testing::Test {
  protected:
    // Every test starts from the state that playerOneInPlay sets on the fixture's game.
    ScoreDisplay() { playerOneInPlay(g); }
    // Reads the six characters of text row 1 from the given column. The cases below put player
    // one's field at column 7 and player two's at 35.
    std::string scoreField(int column) const { return screenText(d, 1, column, 6); }

    // rig must stay declared before g and d: both are references bound to its members, and members
    // are initialised in declaration order.
    Rig rig{2, "m"};
    Game& g = rig.g;
    Display& d = rig.pc.display;
};

TEST_F(ScoreDisplay, WritesTheScoreRightAlignedInThePlayersField) {
    struct Case {
        int player, column, otherColumn;
    };
    // Each case takes a fresh two-player rig, so the other player's field starts blank and must
    // stay blank after the write.
    for (const Case& k : {Case{1, 7, 35}, Case{2, 35, 7}}) {
        SCOPED_TRACE(k.player);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        playerOneInPlay(h);
        h.currentPlayer = static_cast<i16>(k.player);
        h.score = 150;
        h.highScore = 5000;
        showScore(h);
        EXPECT_EQ(screenText(fresh.pc.display, 1, k.column, 6), "   150");
        // Every ink colour inkColours reports at row 1 up to the field's last column must be the
        // score colour 97.
        for (int c : inkColours(fresh.pc.display, 1, k.column + 5)) EXPECT_EQ(c, 97);
        EXPECT_EQ(screenText(fresh.pc.display, 1, k.otherColumn, 6), "      ");
    }
}

TEST_F(ScoreDisplay, RaisesTheHighScoreOnlyWhenStrictlyBeaten) {
    struct Case {
        int score, highScore;
        bool raised;
    };
    // Only a strictly higher score raises the high score: 1000 against 1000 and 0 against 0 leave
    // it, while 10 against 0 raises it.
    for (const Case& k : {Case{1200, 1000, true}, Case{1000, 1000, false}, Case{990, 1000, false},
                          Case{0, 0, false}, Case{10, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << k.score << " against " << k.highScore);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        playerOneInPlay(h);
        h.score = k.score;
        h.highScore = k.highScore;
        showScore(h);
        const Display& e = fresh.pc.display;
        EXPECT_EQ(h.highScore, k.raised ? k.score : k.highScore);
        if (k.raised) {
            const std::string digits = std::to_string(k.score);
            // The high score goes right-aligned in six characters from column 20, so 1200 is shown
            // as "  1200".
            EXPECT_EQ(screenText(e, 1, 20, 6), std::string(6 - digits.size(), ' ') + digits);
            for (int c : inkColours(e, 1, 25)) EXPECT_EQ(c, 47);
            // After a raise the text ink stays 47, the high-score colour. Without a raise it stays
            // at the score's 97.
            EXPECT_EQ(e.textInk(), 47);  // later text is written in it
        } else {
            EXPECT_EQ(screenText(e, 1, 20, 6), "      ");  // the field is not rewritten
            EXPECT_EQ(e.textInk(), 97);
        }
    }
}

// Eight runs from 900 down to 500 Hz in steps of 20, 21 tones each, give the 168 tones the bonus
// case asserts.
std::vector<int> bonusTones() {
    std::vector<int> tones;
    for (int run = 0; run < 8; ++run) {
        for (int f = 900; f >= 500; f -= 20) tones.push_back(f);
    }
    return tones;
}

TEST_F(ScoreDisplay, TheBonusBaseComesAt1500OncePerPlayer) {
    struct Case {
        int score;
        int bonusAwarded;
        bool awarded;
    };
    // 1500 and 40000 both award, so the test is reaching at least 1500, not equalling it. A set
    // flag blocks the award at 1500.
    for (const Case& k :
         {Case{1499, 0, false}, Case{1500, 0, true}, Case{1500, 1, false}, Case{40'000, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << k.score << " flag " << k.bonusAwarded);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        playerOneInPlay(h);
        h.score = k.score;
        h.bonusAwarded = static_cast<i16>(k.bonusAwarded);
        const std::uint64_t mark = fresh.pc.speaker.toneCount();
        showScore(h);
        const auto tones = tonesSince(fresh.pc.speaker, mark);

        EXPECT_EQ(h.lives, k.awarded ? 4 : 3);
        // The flag ends at 1 whether it was set by this call or already set before it.
        EXPECT_EQ(h.bonusAwarded, k.awarded || k.bonusAwarded ? 1 : 0);
        if (k.awarded) {
            const std::vector<int> expected = bonusTones();
            ASSERT_EQ(tones.size(), 168u);
            for (std::size_t i = 0; i < tones.size(); ++i) {
                EXPECT_EQ(tones[i].frequency, expected[i]) << i;
                EXPECT_TRUE(lastsTicks(tones[i], 0.1)) << i;
            }
            // The lives count and icons change at once.
            EXPECT_EQ(screenText(fresh.pc.display, 25, 1, 3), " 4 ");
            // With four lives the icons sit at x 26, 43 and 60 (26 + 17 * i), so this checks the
            // third, new icon.
            EXPECT_TRUE(showsImage(fresh.pc.display, 60, 191, h.images.BaseImage));
        } else {
            EXPECT_TRUE(tones.empty());
        }
    }
}

TEST_F(ScoreDisplay, ASecondPlayerEarnsABonusBaseOfTheirOwn) {
    // Player one has had the bonus (the flag waits in the PlayerSlot); player
    // two's own flag is clear.
    g.playerCount = 2;
    g.currentPlayer = 2;
    // Player one's flag is parked in the PlayerSlot. Only the live flag in g decides whether
    // player two gets a bonus.
    g.playerSlot.bonusAwarded = 1;
    g.bonusAwarded = 0;
    g.lives = 2;
    g.score = 1510;
    showScore(g);
    EXPECT_EQ(g.lives, 3);
    EXPECT_EQ(g.bonusAwarded, 1);
    // Player two's score goes in the field at column 35, and player one's field at column 7 stays
    // blank.
    EXPECT_EQ(scoreField(35), "  1510");
    EXPECT_EQ(scoreField(7), "      ");
}

TEST_F(ScoreDisplay, TheBonusIsSilentWithSoundOff) {
    // The sound switch only silences the bonus: the extra life is still granted.
    g.soundOn = 0;
    g.score = 1500;
    const std::uint64_t mark = rig.pc.speaker.toneCount();
    showScore(g);
    EXPECT_EQ(g.lives, 4);
    EXPECT_TRUE(tonesSince(rig.pc.speaker, mark).empty());
}

TEST_F(ScoreDisplay, AtAChangeOfPlayerTheScoreFlashesFiveTimes) {
    g.currentPlayer = 2;
    g.score = 730;
    g.highScore = 5000;
    g.flashScore = 1;
    std::string states;  // S shown, B blank, as the field changed
    std::int64_t firstShown = -1, lastChange = -1;
    {
        // Records each change of player two's field as S or B, skipping the blank state before the
        // first write and any repeat of the last state.
        ScreenWatch watch(rig.pc, [&](const Display& e) {
            const std::string field = screenText(e, 1, 35, 6);
            const char state = field == "   730" ? 'S' : field == "      " ? 'B' : '?';
            if (states.empty() && state == 'B') return;  // before the first write
            if (!states.empty() && states.back() == state) return;
            states += state;
            if (firstShown < 0) firstShown = rig.pc.clock.now();
            lastChange = rig.pc.clock.now();
        });
        showScore(g);
        watch.finish();
    }
    // Shown, then five blank-and-shown pairs: eleven states, five blanks.
    EXPECT_EQ(states, "SBSBSBSBSBS");
    // Ten waits of 0.15 s on the 18.2 Hz clock: about 1.5 s.
    EXPECT_GE(lastChange - firstShown, 1'100'000'000);
    EXPECT_LE(lastChange - firstShown, 1'700'000'000);
}

TEST_F(ScoreDisplay, TheDemonstrationGameShowsNothingAndBeatsNoHighScore) {
    g.demoMode = 1;
    g.lives = 1;
    g.score = 2000;
    g.highScore = 100;
    g.flashScore = 1;
    const std::uint64_t mark = rig.pc.speaker.toneCount();
    const std::int64_t start = rig.pc.clock.now();
    showScore(g);
    showLives(g);
    EXPECT_TRUE(screenBlank(d));
    EXPECT_EQ(g.highScore, 100);
    EXPECT_EQ(g.lives, 1);
    EXPECT_EQ(g.bonusAwarded, 0);
    EXPECT_TRUE(tonesSince(rig.pc.speaker, mark).empty());
    // Under a millisecond, so showScore made no flashing pause even with flashScore set.
    EXPECT_LT(rig.pc.clock.now() - start, 1'000'000);  // no flashing pause
}

TEST_F(ScoreDisplay, ScoresBeyond32767StayPositiveAndStopAt999999) {
    struct Case {
        int before, points, after;
        const char* shown;
    };
    // 32760 + 10 goes past the 16-bit range. 99990 + 30 fills all six digits. 999980 + 30 is
    // capped at 999999, and a capped score stays there.
    for (const Case& k :
         {Case{32'760, 10, 32'770, " 32770"}, Case{99'990, 30, 100'020, "100020"},
          Case{999'980, 30, 999'999, "999999"}, Case{999'999, 150, 999'999, "999999"}}) {
        SCOPED_TRACE(k.before);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        playerOneInPlay(h);
        // These scores are all past 1500, so the flag is set to keep the bonus base and its tones
        // out of the case.
        h.bonusAwarded = 1;
        h.score = k.before;
        // The high score starts equal to the old score, so any rise beats it strictly.
        h.highScore = k.before;
        addPoints(h, k.points);
        showScore(h);
        EXPECT_EQ(h.score, k.after);
        EXPECT_EQ(screenText(fresh.pc.display, 1, 7, 6), k.shown);
        // In the capped case the score does not rise, so the high score is left unchecked.
        if (k.after > k.before) {
            EXPECT_EQ(h.highScore, k.after);
            EXPECT_EQ(screenText(fresh.pc.display, 1, 20, 6), k.shown);
        }
    }
}

TEST_F(ScoreDisplay, LivesShowTheCountAndOneIconPerSpareBase) {
    struct Case {
        int lives;
        const char* count;
        int icons;
    };
    // One icon per spare base, that is lives - 1, and none for one life or zero.
    for (const Case& k :
         {Case{3, " 3 ", 2}, Case{1, " 1 ", 0}, Case{4, " 4 ", 3}, Case{0, " 0 ", 0}}) {
        SCOPED_TRACE(k.lives);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        Display& e = fresh.pc.display;
        // A marker pixel: if the lives line scrolled the screen, it would move up a text row to y
        // 92.
        e.plot(100, 100, 9);              // would move if the screen scrolled
        // Colour 5 fills the icon area first, so every zero found later must come from showLives
        // clearing it.
        e.fillBox(26, 190, 319, 199, 5);  // old icons and anything else in their area
        h.lives = static_cast<i16>(k.lives);
        showLives(h);

        EXPECT_EQ(screenText(e, 25, 1, 3), k.count);
        for (int c : inkColours(e, 25, 2)) EXPECT_EQ(c, 60);
        EXPECT_EQ(e.textInk(), 60);
        for (int i = 0; i < k.icons; ++i) {
            EXPECT_TRUE(showsImage(e, 26 + 17 * i, 191, h.images.BaseImage)) << i;
        }
        // Nothing else in the icons' area, row 190 included.
        const int iconsEnd = 26 + 17 * k.icons;
        // The skipped box stops 3 pixels short of the next icon slot. With no icons, iconsEnd is
        // 26 and the whole area from row 190 must be zero.
        for (int y = 190; y <= 199; ++y) {
            for (int x = 26; x <= 319; ++x) {
                if (x < iconsEnd - 3 && y >= 191) continue;  // inside the icons drawn
                ASSERT_EQ(e.pixel(x, y), 0) << x << "," << y;
            }
        }
        // The marker still sits at y 100 and y 92 is empty, so nothing scrolled.
        EXPECT_EQ(e.pixel(100, 100), 9);
        EXPECT_EQ(e.pixel(100, 92), 0);
    }
}

}  // namespace
}  // namespace glorpak
