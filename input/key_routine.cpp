// The game's own keyboard routine. While a game is played every raw key event
// comes here instead of to the BIOS, and all it does is change the five bytes
// of KeyFlags: that way an arrow can be held while the space bar fires, and the
// keyboard's auto-repeat cannot pour out a stream of missiles.
#include "input/key_routine.h"

#include "platform/scan_codes.h"

namespace glorpak {

namespace {

// The codes the routine acts on. An arrow's codes are the same for the keypad
// arrow and the separate cursor key, which only adds a prefix.
constexpr std::uint8_t pressed(PcKey key) {
    return makeCode(key);
}
constexpr std::uint8_t released(PcKey key) {
    return static_cast<std::uint8_t>(makeCode(key) | kBreakBit);
}
constexpr std::uint8_t kSpacePressed = pressed(PcKey::Space),
                       kSpaceReleased = released(PcKey::Space);
constexpr std::uint8_t kSPressed = pressed(PcKey::KeyS);
constexpr std::uint8_t kEscPressed = pressed(PcKey::Escape), kQPressed = pressed(PcKey::KeyQ);
constexpr std::uint8_t kLeftPressed = pressed(PcKey::Numpad4),
                       kLeftReleased = released(PcKey::Numpad4);
constexpr std::uint8_t kRightPressed = pressed(PcKey::Numpad6),
                       kRightReleased = released(PcKey::Numpad6);

// arrowsHeld: a release clears only its own arrow's bit.
constexpr std::uint8_t kRightBit = 1, kLeftBit = 2;
constexpr std::uint8_t kClearRight = 0xFE, kClearLeft = 0xFD;

// The interrupt vector holds a plain routine and its context; this is the
// entry the PC calls for every scan code while the routine is installed.
void keyInterrupt(void* context, std::uint8_t scanCode) {
    keyRoutine(*static_cast<Game*>(context), scanCode);
}

}  // namespace

void keyRoutine(Game& g, std::uint8_t scanCode) {
    KeyFlags& k = g.keyFlags;
    // Every other code, the 0xE0 prefix of the separate cursor keys included,
    // is ignored, so both kinds of arrow key work.
    switch (scanCode) {
        case kSpaceReleased:
            k.spaceLatch = 0;
            break;
        case kSpacePressed:
            // The latch holds from the press until the release, so the
            // auto-repeat of a held space bar makes no further request.
            if (k.spaceLatch == 0) {
                k.spaceLatch = 1;
                k.fireRequest = 1;
            }
            break;
        case kSPressed:
            k.soundRequest = 1;
            break;  // auto-repeat keeps toggling, as it did
        case kEscPressed:
        case kQPressed:
            k.quitRequest = 1;
            break;
        case kLeftPressed:
            k.arrowsHeld |= kLeftBit;
            break;
        case kRightPressed:
            k.arrowsHeld |= kRightBit;
            break;
        case kLeftReleased:
            k.arrowsHeld &= kClearLeft;
            break;
        case kRightReleased:
            k.arrowsHeld &= kClearRight;
            break;
        default:
            break;
    }
}

void saveKeyVector(Game& g) {
    g.savedKeyVector = g.pc.keyboard.getVector();
}

void installKeyRoutine(Game& g) {
    g.pc.keyboard.setVector(KeyVector{keyInterrupt, &g});
    clearKeyFlags(g);
}

void removeKeyRoutine(Game& g) {
    flushKeyBuffer(g);
    // No shift or lock key may stay "down" or "on" after the routine was in charge.
    g.pc.keyboard.setShiftState(0);
    g.pc.keyboard.setVector(g.savedKeyVector);
}

void clearKeyFlags(Game& g) {
    g.keyFlags = KeyFlags{};
}

void flushKeyBuffer(Game& g) {
    g.pc.keyboard.flushKeyBuffer();
}

}  // namespace glorpak
