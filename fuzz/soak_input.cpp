/*
 * Plays the soak's random player. frame runs once per host frame and sorts the game into a screen:
 * text mode, attract when no lives are left, demonstration, or game. On a change of screen it
 * waits a random 0.2 to 1.5 s. Once the wait is over and no queued input is pending, it calls the
 * handler for that screen. The handler queues timed key presses and releases or mouse events on
 * the PC and sets nextActionNs_. Every choice is drawn from random_, so a given seed gives the
 * same sequence of draws.
 */
#include "fuzz/soak_input.h"

namespace glorpak::fuzzing {

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1'000 * kMs;
// Set-1 make codes; tap makes the release by setting bit 7, e.g. kS 0x1F is released as 0x9F.
constexpr std::uint8_t kEsc = 0x01, kOne = 0x02, kTwo = 0x03, kQ = 0x10, kEnter = 0x1C, kS = 0x1F,
                       kB = 0x30, kSpace = 0x39, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;

}  // namespace

SoakInput::Screen SoakInput::screenOf(const Game& g) {
    // Text mode is tested first, so the title and menu screens count as Text whatever the lives
    // are.
    if (g.pc.display.mode() == VideoMode::TextMode) return Screen::Text;
    if (g.lives <= 0) return Screen::Attract;
    return g.demoMode == 1 ? Screen::Demo : Screen::Game;
}

std::int64_t SoakInput::between(std::int64_t lowNs, std::int64_t highNs) {
    // Both ends are included.
    return std::uniform_int_distribution<std::int64_t>(lowNs, highNs)(random_);
}

// With cursor set, both the press and the release are preceded by an 0xE0 prefix queued at the
// same instant. The release comes holdNs after the press.
void SoakInput::tap(Game& g, std::int64_t at, std::uint8_t make, std::int64_t holdNs, bool cursor) {
    Pc& pc = g.pc;
    if (cursor) pc.queueInputAt(at, InputEvent::key(0xE0));
    pc.queueInputAt(at, InputEvent::key(make));
    if (cursor) pc.queueInputAt(at + holdNs, InputEvent::key(0xE0));
    pc.queueInputAt(at + holdNs, InputEvent::key(static_cast<std::uint8_t>(make | 0x80)));
}

void SoakInput::frame(Game& g) {
    const Screen screen = screenOf(g);
    const std::int64_t now = g.pc.clock.now();
    if (screen != screen_) {
        // A new screen: a moment to look at it first.
        screen_ = screen;
        nextActionNs_ = now + between(200 * kMs, 1500 * kMs);
    }
    // Nothing new is queued while earlier input is still pending, so actions never pile up behind
    // a slow screen.
    if (now < nextActionNs_ || g.pc.inputPending()) return;
    switch (screen) {
        case Screen::Text:
            onText(g);
            break;
        case Screen::Attract:
            onAttract(g);
            break;
        case Screen::Demo:
            onDemo(g);
            break;
        case Screen::Game:
            onGame(g);
            break;
    }
}

void SoakInput::onText(Game& g) {
    // The title screen (a key goes on, S opens the menu) or the menu (a line
    // is chosen with the arrows and Enter, or left with ESC).
    const std::int64_t now = g.pc.clock.now();
    // 15% S, 40% Down keys then Enter, 45% Space.
    const double pick = std::uniform_real_distribution<double>(0, 1)(random_);
    if (pick < 0.15) {
        tap(g, now, kS, 60 * kMs);
    } else if (pick < 0.55) {
        // Zero to eight Down taps 120 ms apart, then Enter. For example, downs = 3 puts Downs at
        // 0, 120 and 240 ms and Enter at 360 ms.
        const int downs = static_cast<int>(between(0, 8));
        for (int i = 0; i < downs; ++i) tap(g, now + i * 120 * kMs, kDown, 60 * kMs, true);
        tap(g, now + downs * 120 * kMs, kEnter, 60 * kMs);
    } else {
        tap(g, now, kSpace, 60 * kMs);
    }
    nextActionNs_ = now + between(1 * kSecond, 3 * kSecond);
}

void SoakInput::onAttract(Game& g) {
    const std::int64_t now = g.pc.clock.now();
    const double pick = std::uniform_real_distribution<double>(0, 1)(random_);
    // 45% of the time nothing is pressed for 20 to 90 s.
    if (pick < 0.45) {
        // Nobody comes: the demonstration game starts by itself.
        nextActionNs_ = now + between(20 * kSecond, 90 * kSecond);
        return;
    }
    if (pick < 0.52) {
        tap(g, now, kB, 60 * kMs);
    } else if (g.mousePresent == 1 && pick < 0.6) {
        const int button = chance(0.5) ? 1 : 2;  // a click stands for 1 or 2
        g.pc.queueInputAt(now, InputEvent::mouseButton(button, true));
        g.pc.queueInputAt(now + 80 * kMs, InputEvent::mouseButton(button, false));
    } else {
        tap(g, now, pick < 0.8 ? kOne : kTwo, 60 * kMs);
    }
    nextActionNs_ = now + between(2 * kSecond, 6 * kSecond);
}

void SoakInput::onDemo(Game& g) {
    // Mostly watched to its end; sometimes a key ends it.
    const std::int64_t now = g.pc.clock.now();
    // 10% chance of a key, Space or 1 with equal odds.
    if (chance(0.1)) tap(g, now, chance(0.5) ? kSpace : kOne, 60 * kMs);
    nextActionNs_ = now + between(10 * kSecond, 40 * kSecond);
}

void SoakInput::onGame(Game& g) {
    Pc& pc = g.pc;
    const std::int64_t now = pc.clock.now();
    const double pick = std::uniform_real_distribution<double>(0, 1)(random_);
    // 35% moves. The arrow is held 50 to 1500 ms, with the 0xE0 prefix 70% of the time. 60% of
    // moves fire at the midpoint. The next action waits for the hold to end, so moves never
    // overlap.
    if (pick < 0.35) {
        // Move, firing on the way; cursor keys or the keypad's arrows.
        const std::int64_t hold = between(50 * kMs, 1500 * kMs);
        tap(g, now, chance(0.5) ? kLeft : kRight, hold, chance(0.7));
        if (chance(0.6)) tap(g, now + hold / 2, kSpace, 40 * kMs);
        nextActionNs_ = now + hold + between(0, 200 * kMs);
        return;
    }
    if (pick < 0.75) {
        // 40% fires with a hold of 20 to 300 ms.
        tap(g, now, kSpace, between(20 * kMs, 300 * kMs));
    } else if (pick < 0.93 && g.mousePresent == 1) {
        // Motion dx is drawn from -60..60 and dy from -5..5; 40% of moves also click the left
        // button.
        pc.queueInputAt(now, InputEvent::motion(static_cast<int>(between(-60, 60)),
                                                static_cast<int>(between(-5, 5))));
        if (chance(0.4)) {
            pc.queueInputAt(now + 10 * kMs, InputEvent::mouseButton(1, true));
            pc.queueInputAt(now + 70 * kMs, InputEvent::mouseButton(1, false));
        }
    } else if (pick < 0.997) {
        tap(g, now, kS, 60 * kMs);  // sound off and on
    } else {
        // The last 0.3% of picks quits.
        tap(g, now, chance(0.5) ? kQ : kEsc, 60 * kMs);  // gives up the game
    }
    nextActionNs_ = now + between(30 * kMs, 600 * kMs);
}

}  // namespace glorpak::fuzzing
