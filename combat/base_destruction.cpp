// The Base struck by a bomb: play stops, the Base is eaten away and bursts into
// flickering debris with a long falling tone, a life is taken and the next
// turn begins. Everything here holds the game until it ends.
#include "combat/base_destruction.h"

#include <array>

#include "app/random_draws.h"
#include "combat/base_missile.h"
#include "combat/bombs.h"
#include "flow/score_display.h"
#include "flow/waves.h"
#include "present/layout.h"
#include "present/tone_sweep.h"

namespace glorpak {

namespace {

using layout::kBaseLine;
constexpr int kFrames = 40;
constexpr int kIdleInsteadOfTone = 500;  // the same idle unit as the march's delay

// The Base is eaten away: its top four rows up to x + 10 cut out, then three
// growing rings of black at its two ends and its middle, with a falling burst.
constexpr int kCutRight = 10, kCutRows = 4;
struct Crater {
    int dx;  // from the Base's left edge
    int dy;  // below the Base line
};
constexpr Crater kCraters[] = {{0, 4}, {12, 4}, {6, 3}};
constexpr int kCraterRadius = 3;
constexpr ToneSweep kBurst{2000, 800, 50, 0.1f};

// The debris flickers with a falling tone, 5 Hz lower on every pass; the
// second group's tone is 100 Hz below the first's.
constexpr int kDebrisTone = 600, kDebrisToneStep = 5, kSecondGroupBelow = 100;
constexpr float kDebrisToneTicks = 0.1f;

// At the end the Base's cell and its debris are cleared, and play waits.
constexpr int kWreckWidth = 15, kWreckHeight = 10;
constexpr float kAfterSeconds = 0.3f;

// One debris pixel: x offset from the Base's left edge (plus the jitter), its
// y, and whether the jitter also moves it down.
struct Debris {
    int dx;
    int y;
    bool dropsWithJitter;
};

// Plotted before the pass's first tone.
constexpr std::array<Debris, 15> kFirstGroup{{
    {4, 174, false},
    {7, 175, false},
    {3, 177, true},
    {6, 177, false},
    {8, 177, false},
    {5, 179, false},
    {9, 179, false},
    {8, 180, false},
    {6, 179, false},
    {4, 181, false},
    {8, 181, false},
    {10, 181, true},
    {1, 182, false},
    {5, 182, true},
    {2, 182, true},
}};
// Plotted after it.
constexpr std::array<Debris, 2> kSecondGroup{{{0, 182, false}, {12, 182, false}}};

// Each pixel draws its own colour, 0..debrisColorRange on the drawing pass. On
// the erasing pass the factor is 0, so the draw is still made (the random
// sequence advances) but the colour is always 0.
template <std::size_t N>
void plotDebris(Game& g, const std::array<Debris, N>& group, int x, int j, float colourFactor) {
    for (const Debris& p : group) {
        const int colour =
            roundedDraw(g, static_cast<float>(g.colors.debrisColorRange) * colourFactor);
        // A colour above the mode's highest is drawn as the highest by the
        // display, which makes white a little more frequent on EGA.
        g.pc.display.plot(x + j + p.dx, p.y + (p.dropsWithJitter ? j : 0), colour);
    }
}

}  // namespace

void destroyBase(Game& g) {
    disableMysteryTimer(g);
    // The striking bomb's slot has already been freed by the bomb step, so
    // clearing erases only the other falling bombs.
    clearBombs(g);
    if (g.shotReady == 0) {
        putShot(g);  // hidden
    }
    explodeBase(g);
    g.lives = static_cast<i16>(g.lives - 1);
    startTurn(g);
    showLives(g);
    if (g.lives == 0) {
        g.shotReady = 1;
    } else if (g.shotReady == 0) {
        // The hidden missile comes back where it was and flies on. After a
        // change of player startTurn has already made the shot ready.
        putShot(g);
    }
}

void explodeBase(Game& g) {
    Display& d = g.pc.display;
    const int x = g.baseX;

    d.fillBox(x, kBaseLine, x + kCutRight, kBaseLine + kCutRows - 1, 0);
    for (int radius = 1; radius <= kCraterRadius; ++radius) {
        for (const Crater& c : kCraters) d.drawCircle(x + c.dx, kBaseLine + c.dy, radius, 0);
    }
    if (g.soundOn == 1) playSweep(g.pc.speaker, kBurst);

    i16 tone = kDebrisTone;
    for (int frame = 0; frame < kFrames; ++frame) {
        g.debrisJitter = static_cast<i16>(1 - g.debrisJitter);
        const int j = g.debrisJitter;
        for (const float colourFactor : {1.0f, 0.0f}) {  // draw, then erase
            tone = static_cast<i16>(tone - kDebrisToneStep);
            plotDebris(g, kFirstGroup, x, j, colourFactor);
            if (g.soundOn == 1) {
                g.pc.speaker.sound(tone, kDebrisToneTicks);
            } else {
                g.pc.idle(kIdleInsteadOfTone);
            }
            plotDebris(g, kSecondGroup, x, j, colourFactor);
            if (g.soundOn == 1) g.pc.speaker.sound(tone - kSecondGroupBelow, kDebrisToneTicks);
        }
    }

    d.fillBox(x, kBaseLine, x + kWreckWidth - 1, kBaseLine + kWreckHeight - 1, 0);
    g.pc.waitSeconds(kAfterSeconds);
}

}  // namespace glorpak
