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
using layout::kTitleLetterX;
using layout::kTitleRow;
constexpr int kLetterY = layout::kTitleLetterY;
constexpr int kLetterSize = layout::kTitleLetterSize;
static_assert(kTitleLetterX % Display::kCellPixels == 0,
              "the scene's parities need a cell-aligned letter");

// The prompt's doubled first letter is the game's own: the scene bombs it away.
constexpr const char* kPrompt = "PPRESS (1) OR (2) PLAYERS";
constexpr int kPromptRow = 22, kPromptColumn = 7;
constexpr int kQuitHintRow = 24, kQuitHintColumn = 14;

// The point table: an image and, right of it, what it is worth.
struct PointText {
    int row;
    const char* text;
};
constexpr int kPointColumn = 18;
constexpr PointText kPointTexts[] = {
    {12, "=? MYSTERY"}, {14, "=30 POINTS"}, {16, "=20 POINTS"}, {18, "=10 POINTS"}};
struct PointImage {
    int x, y;
    Image ImageSlots::*image;
};
constexpr PointImage kPointImages[] = {{109, 86, &ImageSlots::MysteryImage},
                                       {110, 103, &ImageSlots::Invader30A},
                                       {110, 119, &ImageSlots::Invader20A},
                                       {110, 135, &ImageSlots::Invader10A}};

// The B key steps through the background colours 0 to 15.
constexpr int kLastBackground = 15;

constexpr int kFirstInvaderY = 15;
constexpr int kBombX = 49;
constexpr int kBombDropX = 43;  // where the first invader drops its bomb
constexpr int kSecondInvaderY = 55;
constexpr int kRightmostX = 299;
constexpr int kDragEndX = 289;

// The first part: the invader walks from x 301 to x 7, 3 pixels a step, and
// its bomb falls 2 pixels a step from y 25 to 167.
constexpr int kFirstStartX = 301, kFirstEndX = 7;
constexpr int kBombTopY = 25, kBombFall = 2, kBombLastY = 165;
constexpr float kWalkSeconds = 0.09f, kBombFallSeconds = 0.03f;

// The second part, 3 pixels a step: in from the right to just right of the
// letter, the drag from just left of it, back, and away to the right, where
// its last picture stands at x 302.
constexpr int kApproachEndX = kTitleLetterX + 13;
constexpr int kDragStartX = kTitleLetterX + 3;
constexpr int kLeaveStartX = kTitleLetterX + 10;
constexpr int kDraggedLetterX = 287;  // where the drag leaves the turned letter
constexpr int kLastPictureX = 302;
constexpr float kStepSeconds = 0.1f;
constexpr float kBetweenPartsSeconds = 1.1f;

// A step of the drag or the push back: images put at the step's x + dx, on
// the letter's row or the invader's, in this order; even and odd x differ.
struct ScenePut {
    int dx;
    bool onLetterRow;
    Image ImageSlots::*image;
    PutAction action;
};
using SceneStep = ScenePut[4];
// Dragging the turned letter away: it jerks along by 1 and 5 pixels.
constexpr SceneStep kDragEven = {{-5, true, &ImageSlots::TurnedLetterImage, PutAction::Xor},
                                 {7, false, &ImageSlots::Invader30A, PutAction::Xor},
                                 {10, false, &ImageSlots::Invader30B, PutAction::Pset},
                                 {0, true, &ImageSlots::TurnedLetterImage, PutAction::Pset}};
constexpr SceneStep kDragOdd = {{-3, true, &ImageSlots::TurnedLetterImage, PutAction::Xor},
                                {7, false, &ImageSlots::Invader30B, PutAction::Xor},
                                {10, false, &ImageSlots::Invader30A, PutAction::Pset},
                                {-2, true, &ImageSlots::TurnedLetterImage, PutAction::Pset}};
// Pushing the right letter back into the title.
constexpr SceneStep kPushEven = {{0, false, &ImageSlots::Invader30B, PutAction::Xor},
                                 {-10, true, &ImageSlots::TitleLetterSave, PutAction::Xor},
                                 {-3, false, &ImageSlots::Invader30A, PutAction::Pset},
                                 {-15, true, &ImageSlots::TitleLetterSave, PutAction::Pset}};
constexpr SceneStep kPushOdd = {{0, false, &ImageSlots::Invader30A, PutAction::Xor},
                                {-12, true, &ImageSlots::TitleLetterSave, PutAction::Xor},
                                {-3, false, &ImageSlots::Invader30B, PutAction::Pset},
                                {-13, true, &ImageSlots::TitleLetterSave, PutAction::Pset}};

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
    for (const PointText& p : kPointTexts) text(c.pointTableColor, p.row, kPointColumn, p.text);
    for (const PointImage& p : kPointImages) d.putImage(p.x, p.y, im.*p.image, PutAction::Pset);
    text(c.pressColor, kPromptRow, kPromptColumn, kPrompt);
    text(c.quitHintColor, kQuitHintRow, kQuitHintColumn, "ESC TO QUIT");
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
    d.putImage(kFirstStartX, kFirstInvaderY, im.Invader10A, PutAction::Xor);
    for (int x = kFirstStartX; x >= kFirstEndX; x -= 3) {
        const bool inFrameA = g.marchPhase == 1;
        walkStep(d, inFrameA ? im.Invader10A : im.Invader10B,
                 inFrameA ? im.Invader10B : im.Invader10A, x, kFirstInvaderY, -3);
        if (x == kBombDropX) {
            d.putImage(kBombX, kBombTopY, im.BombImage, PutAction::Xor);
            for (int y = kBombTopY; y <= kBombLastY; y += kBombFall) {
                d.putImage(kBombX, y, im.BombImage, PutAction::Xor);
                d.putImage(kBombX, y + kBombFall, im.BombImage, PutAction::Xor);
                g.pc.waitSeconds(kBombFallSeconds);
                if (poll(g)) return false;
            }
            d.putImage(kBombX, kBombLastY + kBombFall, im.BombImage, PutAction::Xor);
            d.locate(kPromptRow, kPromptColumn);
            d.printText(" ", false);
        }
        g.pc.waitSeconds(kWalkSeconds);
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
    const int y = kSecondInvaderY;
    auto step = [&](const SceneStep& puts, int x) {
        for (const ScenePut& p : puts)
            d.putImage(x + p.dx, p.onLetterRow ? kLetterY : y, im.*p.image, p.action);
    };

    // In from the right edge to just right of the letter.
    d.putImage(kRightmostX, y, im.Invader30A, PutAction::Xor);
    for (int x = kRightmostX; x >= kApproachEndX; x -= 3) {
        g.pc.waitSeconds(kStepSeconds);
        secondInvaderStep(g, x, -3);
        if (poll(g)) return false;
    }

    // Dragging the turned letter away.
    for (int x = kDragStartX; x <= kDragEndX; x += 3) {
        g.pc.waitSeconds(kStepSeconds);
        step(x % 2 == 0 ? kDragEven : kDragOdd, x);
        if (poll(g)) return false;
    }

    // For one step the turned and the right letter show mixed.
    d.putImage(kDraggedLetterX, kLetterY, im.TitleLetterSave, PutAction::Xor);

    // Pushing the right letter back into the title.
    for (int x = kRightmostX; x >= kApproachEndX; x -= 3) {
        g.pc.waitSeconds(kStepSeconds);
        step(x % 2 == 0 ? kPushEven : kPushOdd, x);
        if (poll(g)) return false;
    }

    // The invader leaves to the right.
    for (int x = kLeaveStartX; x <= kRightmostX; x += 3) {
        g.pc.waitSeconds(kStepSeconds);
        secondInvaderStep(g, x, 3);
        if (poll(g)) return false;
    }

    // Its last picture is blanked out.
    d.putImage(kLastPictureX, y, im.BlankImage, PutAction::Pset);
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
    d.getImage(kTitleLetterX, kLetterY, kTitleLetterX + kLetterSize - 1, kLetterY + kLetterSize - 1,
               g.images.TitleLetterSave);
    d.putImage(kTitleLetterX, kLetterY, g.images.TurnedLetterImage, PutAction::Pset);
    setGameStartValues(g);
    // The scene; a game started on the way ends it at once.
    if (!firstCrossing(g)) return;
    g.pc.waitSeconds(kBetweenPartsSeconds);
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
    g.formation.waveStartY =
        layout::kFirstWaveY - layout::kWaveDrop;  // the first setupWave adds the drop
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
        g.backgroundIndex =
            static_cast<i16>(g.backgroundIndex == kLastBackground ? 0 : g.backgroundIndex + 1);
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
