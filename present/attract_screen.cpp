#include "present/attract_screen.h"

#include <string>
#include <string_view>

#include "flow/score_display.h"
#include "flow/waves.h"
#include "input/key_routine.h"
#include "input/mouse_input.h"
#include "platform/illegal_call.h"
#include "present/layout.h"

namespace glorpak {

namespace {

// The title, whose last letter the scene turns over, drags away and brings back.
using layout::kTitle;
using layout::kTitleColumn;
using layout::kTitleRow;
using layout::kTitleLetterX;
constexpr int kLetterY = layout::kTitleLetterY;
static_assert(kTitleLetterX % 8 == 0, "the scene's parities need a cell-aligned letter");

// The prompt's doubled first letter is the game's own: the scene bombs it away.
constexpr const char* kPrompt = "PPRESS (1) OR (2) PLAYERS";
constexpr int kPromptRow = 22, kPromptColumn = 7;

constexpr int kFirstInvaderY = 15;
constexpr int kBombX = 49;
constexpr int kBombDropX = 43;  // where the first invader drops its bomb
constexpr int kSecondInvaderY = 55;
constexpr int kRightmostX = 299;
constexpr int kDragEndX = 289;

// The pause-and-poll between two pictures of the scene. True when a real game
// has been started: the scene then ends at once, leaving its pictures.
bool poll(Game& g) {
    pollAttractInput(g);
    return g.startRequested == 1;
}

void writeTexts(Game& g) {
    Display& d = g.pc.display;
    const AdapterColors& c = g.colors;
    const ImageSlots& im = g.images;
    auto text = [&](int color, int row, int column, const char* what) {
        d.setTextColor(color);
        d.locate(row, column);
        d.printText(what, false);
    };
    text(c.scoreLabelColor, layout::kHeadUpRow, layout::kScoreLabelColumn[1], "SCORE=");
    text(c.scoreLabelColor, layout::kHeadUpRow, layout::kScoreLabelColumn[2], "SCORE=");
    text(c.highScoreColor, layout::kHeadUpRow, layout::kHighScoreLabelColumn, "HIGH=");
    text(c.pointTableColor, 12, 18, "=? MYSTERY");
    text(c.pointTableColor, 14, 18, "=30 POINTS");
    text(c.pointTableColor, 16, 18, "=20 POINTS");
    text(c.pointTableColor, 18, 18, "=10 POINTS");
    d.putImage(109, 86, im.MysteryImage, PutAction::Pset);
    d.putImage(110, 103, im.Invader30A, PutAction::Pset);
    d.putImage(110, 119, im.Invader20A, PutAction::Pset);
    d.putImage(110, 135, im.Invader10A, PutAction::Pset);
    text(c.pressColor, kPromptRow, kPromptColumn, kPrompt);
    text(c.quitHintColor, 24, 14, "ESC TO QUIT");
    // In Mode4 the first colour argument is the background, and text is
    // colour 3 whatever is asked, so the title's colour is not set there.
    if (d.mode() != VideoMode::Mode4) d.setTextColor(kTitleColor);
    d.locate(kTitleRow, kTitleColumn);
    d.printText(kTitle, false);
    if (g.highScore > 0) {
        d.setTextColor(c.highScoreColor);
        d.locate(layout::kHeadUpRow, layout::kHighScoreColumn);
        d.printNumberField(g.highScore);
    }
}

// One step of a walking invader: the frame shown at x is erased and the other
// frame drawn dx pixels on, both with Xor.
void walkStep(Display& d, const Image& shown, const Image& next, int x, int y, int dx) {
    d.putImage(x, y, shown, PutAction::Xor);
    d.putImage(x + dx, y, next, PutAction::Xor);
}

// A step of the second invader walking on its own: its frame follows x, B at
// an even x and A at an odd one.
void secondInvaderStep(Game& g, int x, int dx) {
    const ImageSlots& im = g.images;
    const bool even = x % 2 == 0;
    walkStep(g.pc.display, even ? im.Invader30B : im.Invader30A,
             even ? im.Invader30A : im.Invader30B, x, kSecondInvaderY, dx);
}

// The scene's first part: a 10-point invader crosses the top from right to left
// and, on the way, bombs the prompt's first letter. False when a game was
// started.
bool firstCrossing(Game& g) {
    Display& d = g.pc.display;
    const ImageSlots& im = g.images;
    d.putImage(301, kFirstInvaderY, im.Invader10A, PutAction::Xor);
    for (int x = 301; x >= 7; x -= 3) {
        const bool inFrameA = g.marchPhase == 1;
        walkStep(d, inFrameA ? im.Invader10A : im.Invader10B,
                 inFrameA ? im.Invader10B : im.Invader10A, x, kFirstInvaderY, -3);
        if (x == kBombDropX) {
            d.putImage(kBombX, 25, im.BombImage, PutAction::Xor);
            for (int y = 25; y <= 165; y += 2) {
                d.putImage(kBombX, y, im.BombImage, PutAction::Xor);
                d.putImage(kBombX, y + 2, im.BombImage, PutAction::Xor);
                g.pc.waitSeconds(0.03f);
                if (poll(g)) return false;
            }
            d.putImage(kBombX, 167, im.BombImage, PutAction::Xor);
            d.locate(kPromptRow, kPromptColumn);
            d.printText(" ", false);
        }
        g.pc.waitSeconds(0.09f);
        if (poll(g)) return false;
        g.marchPhase = static_cast<i16>(-g.marchPhase);
    }
    // After the last step (x = 7) the invader stands at x 4.
    d.putImage(4, kFirstInvaderY, im.BlankImage, PutAction::Pset);
    return true;
}

// The scene's second part: a 30-point invader walks to the turned letter, drags
// it to the right edge, brings it back the right way up and leaves. The
// parities below rely on kTitleLetterX being a multiple of 8.
bool secondInvader(Game& g) {
    Display& d = g.pc.display;
    const ImageSlots& im = g.images;
    const Image& turned = im.TurnedLetterImage;
    const Image& letter = im.TitleLetterSave;
    const int y = kSecondInvaderY;

    // In from the right edge to just right of the letter.
    d.putImage(kRightmostX, y, im.Invader30A, PutAction::Xor);
    for (int x = kRightmostX; x >= kTitleLetterX + 13; x -= 3) {
        g.pc.waitSeconds(0.1f);
        secondInvaderStep(g, x, -3);
        if (poll(g)) return false;
    }

    // Dragging the turned letter away: it jerks along by 1 and 5 pixels.
    for (int x = kTitleLetterX + 3; x <= kDragEndX; x += 3) {
        g.pc.waitSeconds(0.1f);
        if (x % 2 == 0) {
            d.putImage(x - 5, kLetterY, turned, PutAction::Xor);
            d.putImage(x + 7, y, im.Invader30A, PutAction::Xor);
            d.putImage(x + 10, y, im.Invader30B, PutAction::Pset);
            d.putImage(x, kLetterY, turned, PutAction::Pset);
        } else {
            d.putImage(x - 3, kLetterY, turned, PutAction::Xor);
            d.putImage(x + 7, y, im.Invader30B, PutAction::Xor);
            d.putImage(x + 10, y, im.Invader30A, PutAction::Pset);
            d.putImage(x - 2, kLetterY, turned, PutAction::Pset);
        }
        if (poll(g)) return false;
    }

    // For one step the turned and the right letter show mixed.
    d.putImage(287, kLetterY, letter, PutAction::Xor);

    // Pushing the right letter back into the title.
    for (int x = kRightmostX; x >= kTitleLetterX + 13; x -= 3) {
        g.pc.waitSeconds(0.1f);
        if (x % 2 == 0) {
            d.putImage(x, y, im.Invader30B, PutAction::Xor);
            d.putImage(x - 10, kLetterY, letter, PutAction::Xor);
            d.putImage(x - 3, y, im.Invader30A, PutAction::Pset);
            d.putImage(x - 15, kLetterY, letter, PutAction::Pset);
        } else {
            d.putImage(x, y, im.Invader30A, PutAction::Xor);
            d.putImage(x - 12, kLetterY, letter, PutAction::Xor);
            d.putImage(x - 3, y, im.Invader30B, PutAction::Pset);
            d.putImage(x - 13, kLetterY, letter, PutAction::Pset);
        }
        if (poll(g)) return false;
    }

    // The invader leaves to the right.
    for (int x = kTitleLetterX + 10; x <= kRightmostX; x += 3) {
        g.pc.waitSeconds(0.1f);
        secondInvaderStep(g, x, 3);
        if (poll(g)) return false;
    }

    // Its last picture, at x 302, is blanked out.
    d.putImage(302, y, im.BlankImage, PutAction::Pset);
    return true;
}

}  // namespace

void runAttractScreen(Game& g) {
    Display& d = g.pc.display;

    // No MysteryShip; from here on keys arrive through the platform's
    // keyboard handling.
    disableMysteryTimer(g);
    removeKeyRoutine(g);
    flushKeyBuffer(g);
    // A new random sequence for every attract screen, from the clock.
    g.pc.random.reseedRandom(g.pc.timerSeconds());
    // Whatever game comes next starts with its first turn.
    g.firstTurn = 1;
    // On the play field that the mode set-up or the game over left blank.
    writeTexts(g);
    // The title's last letter stands upside down.
    d.getImage(kTitleLetterX, kLetterY, kTitleLetterX + 6, kLetterY + 6, g.images.TitleLetterSave);
    d.putImage(kTitleLetterX, kLetterY, g.images.TurnedLetterImage, PutAction::Pset);
    setGameStartValues(g);
    // The scene; a game started on the way ends it at once.
    if (!firstCrossing(g)) return;
    g.pc.waitSeconds(1.1f);
    if (!secondInvader(g)) return;
    // A key press ends this last pause early.
    g.pc.sleepSeconds(1);
    // Nobody started a game: the demonstration game.
    g.demoMode = 1;
    g.lives = 1;
    g.playerCount = 1;
    g.soundOn = 0;
    g.score = 0;
}

void setGameStartValues(Game& g) {
    g.formation.waveStartY = 30;  // the first setupWave makes it 45
    g.bonusAwarded = 0;
    g.playerSlot.bonusAwarded = 0;
    g.currentPlayer = 1;
    g.nextWave = 0;
    g.marchPhase = 1;
}

void startRealGame(Game& g, int players) {
    g.startRequested = 1;
    g.lives = g.initialLives;
    g.playerSlot.lives = g.lives;
    g.demoMode = 0;
    g.score = 0;
    g.playerSlot.score = 0;
    g.soundOn = g.savedSoundOn;
    showScore(g);
    g.playerCount = static_cast<i16>(players);
    installKeyRoutine(g);
}

void pollAttractInput(Game& g) {
    g.startRequested = 0;
    g.pendingKey = g.pc.keyboard.readKey();
    // A click, acted on once released.
    mousePlayerChoice(g);
    // A button still held now counts too.
    if (g.mousePresent == 1) {
        const std::int16_t buttons = heldButtons(g);
        if (buttons == 1) g.pendingKey = "1";
        if (buttons == 2) g.pendingKey = "2";
    }
    if (g.pendingKey.empty()) return;
    // ESC ends the program, leaving a clear screen.
    if (g.pendingKey == g.escapeKey) {
        g.pc.display.clearScreen();
        throw ProgramExit{0};
    }
    if (g.pendingKey == "1" || g.pendingKey == "2") {
        startRealGame(g, g.pendingKey == "1" ? 1 : 2);
        return;
    }
    // B: the next background colour, 0 to 15 and round again.
    if (g.pendingKey == "B" || g.pendingKey == "b") {
        g.backgroundIndex = static_cast<i16>(g.backgroundIndex == 15 ? 0 : g.backgroundIndex + 1);
        if (g.adapter == 0) {
            g.pc.display.setTextColor(g.backgroundIndex);  // the background in Mode4
        } else if (g.adapter == 1) {
            g.pc.display.setTextColor(std::nullopt, g.backgroundIndex);  // the colour shown for 0
        }
        // With the VGA adapter nothing changes.
        return;
    }
    // Any other key is taken and ignored.
}

}  // namespace glorpak
