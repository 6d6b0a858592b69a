/*
 * Tests for the translator that turns SDL keyboard, mouse, gamepad and window events into PC scan
 * codes, mouse-driver events and window actions. Each test builds SDL_Events with the small
 * helpers below and feeds them in order through one InputTranslator with run(), which checks the
 * events and action each translate() call returns. The translator keeps state across calls: which
 * keys, buttons and pad sources are held, whether a pause holds input back, and whether the
 * pointer is let go. So the order of steps is part of each case. Break codes in the expectations
 * are the make code plus 0x80: right arrow is 0xE0 0x4D pressed and 0xE0 0xCD released.
 */
#if defined(GLORPAK_HAVE_SDL)
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/input_translator.h"

namespace glorpak {
namespace {

using Events = std::vector<InputEvent>;

// Builds the expected key events from raw bytes, so an extended key reads as its 0xE0 prefix
// followed by its code; each value is cast to one byte.
Events keys(std::initializer_list<int> codes) {
    Events e;
    for (int c : codes) e.push_back(InputEvent::key(static_cast<std::uint8_t>(c)));
    return e;
}

// The event starts zeroed so that fields the translator might read but the test does not set are
// 0; mod carries the modifier state that decides whether Enter belongs to the window, and repeat
// marks an auto-repeat press.
SDL_Event keyEvent(bool down, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// Only the window sub-event is set; this covers focus changes, exposure and size changes.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Buttons use SDL's numbering (left, middle, right, X1), which the translator maps to driver
// button values.
SDL_Event mouseButton(bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}

// Only relative motion is set, since the translator forwards deltas, not positions.
SDL_Event mouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// The pad id lets the translator tell which pad held what when one is unplugged.
SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

// The value is cast to Sint16, so callers keep it within -32768..32767 as every case here does.
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// Removal names only the pad id; the translator must release whatever that pad still holds.
SDL_Event padRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

// One input and its expected result; action defaults to None so steps that only send codes can
// leave it out.
struct Step {
    SDL_Event event;
    Events expected;
    HostAction action = HostAction::None;
};

// Each translate() call sees the state left by the steps before it, and the step index in a
// failure points at the one that went wrong.
void run(InputTranslator& input, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Translation t = input.translate(steps[i].event);
        EXPECT_EQ(t.events, steps[i].expected) << "step " << i;
        EXPECT_EQ(t.action, steps[i].action) << "step " << i;
    }
}

// Auto-repeat presses resend the make code each time, while the release is sent once; later
// releases of a key that is not held, including Q which was never pressed, produce nothing.
TEST(InputTranslator, AHeldKeyRepeatsItsMakeCodeAndBreaksOnce) {
    // The true argument lets the mouse reach the PC; the noMouse translator below shows false
    // drops mouse input.
    InputTranslator input(true);
    run(input, {
                   {keyEvent(true, SDL_SCANCODE_RIGHT), keys({0xE0, 0x4D})},
                   {keyEvent(true, SDL_SCANCODE_RIGHT, KMOD_NONE, true), keys({0xE0, 0x4D})},
                   {keyEvent(true, SDL_SCANCODE_RIGHT, KMOD_NONE, true), keys({0xE0, 0x4D})},
                   {keyEvent(false, SDL_SCANCODE_RIGHT), keys({0xE0, 0xCD})},
                   // A release the PC never saw the press of sends nothing.
                   {keyEvent(false, SDL_SCANCODE_RIGHT), {}},
                   {keyEvent(false, SDL_SCANCODE_Q), {}},
               });
}

// Window keys act on their first press and swallow the repeat and release; the volume keys also
// act on repeats. After Alt+Enter toggles full screen, the lone Enter release sends nothing
// because the PC never saw that press.
TEST(InputTranslator, TheWindowsOwnKeysNeverReachThePc) {
    InputTranslator input(true);
    run(input,
        {
            {keyEvent(true, SDL_SCANCODE_F12), {}, HostAction::Screenshot},
            {keyEvent(true, SDL_SCANCODE_F12, KMOD_NONE, true), {}},
            {keyEvent(false, SDL_SCANCODE_F12), {}},
            {keyEvent(true, SDL_SCANCODE_PRINTSCREEN), {}, HostAction::Screenshot},
            {keyEvent(false, SDL_SCANCODE_PRINTSCREEN), {}},
            // Alt reaches the PC; Enter with Alt held is the window's.
            {keyEvent(true, SDL_SCANCODE_LALT, KMOD_LALT), keys({0x38})},
            {keyEvent(true, SDL_SCANCODE_RETURN, KMOD_LALT), {}, HostAction::ToggleFullscreen},
            {keyEvent(true, SDL_SCANCODE_RETURN, KMOD_LALT, true), {}},
            {keyEvent(false, SDL_SCANCODE_LALT), keys({0xB8})},
            {keyEvent(false, SDL_SCANCODE_RETURN), {}},
            {keyEvent(true, SDL_SCANCODE_KP_ENTER, KMOD_RALT), {}, HostAction::ToggleFullscreen},
            {keyEvent(false, SDL_SCANCODE_KP_ENTER), {}},
            // Enter alone is the PC's.
            {keyEvent(true, SDL_SCANCODE_RETURN), keys({0x1C})},
            {keyEvent(false, SDL_SCANCODE_RETURN), keys({0x9C})},
            // Pause, the volume keys (which go on stepping while held) and F10.
            {keyEvent(true, SDL_SCANCODE_PAUSE), {}, HostAction::TogglePause},
            {keyEvent(true, SDL_SCANCODE_PAUSE, KMOD_NONE, true), {}},
            {keyEvent(false, SDL_SCANCODE_PAUSE), {}},
            {keyEvent(true, SDL_SCANCODE_MINUS), {}, HostAction::VolumeDown},
            {keyEvent(true, SDL_SCANCODE_MINUS, KMOD_NONE, true), {}, HostAction::VolumeDown},
            {keyEvent(false, SDL_SCANCODE_MINUS), {}},
            {keyEvent(true, SDL_SCANCODE_EQUALS, KMOD_LSHIFT), {}, HostAction::VolumeUp},
            {keyEvent(false, SDL_SCANCODE_EQUALS), {}},
            {keyEvent(true, SDL_SCANCODE_F10), {}, HostAction::ReleasePointer},
            {keyEvent(false, SDL_SCANCODE_F10), {}},
            // The keypad's minus and plus stay the PC's.
            {keyEvent(true, SDL_SCANCODE_KP_MINUS), keys({0x4A})},
            {keyEvent(false, SDL_SCANCODE_KP_MINUS), keys({0xCA})},
        });
}

// A pause first releases everything held: the pad's A as space break 0xB9, then the right arrow,
// then the left mouse button.
TEST(InputTranslator, HeldBackForAPauseNothingReachesThePcButTheWindowsKeys) {
    InputTranslator input(true);
    run(input, {
                   {keyEvent(true, SDL_SCANCODE_RIGHT), keys({0xE0, 0x4D})},
                   {mouseButton(true, SDL_BUTTON_LEFT), {InputEvent::mouseButton(1, true)}},
                   {padButton(3, SDL_CONTROLLER_BUTTON_A, true), keys({0x39})},
               });
    // What was held is let go as the pause begins, last pressed first.
    EXPECT_EQ(input.holdBack(), (Events{InputEvent::key(0xB9), InputEvent::key(0xE0),
                                        InputEvent::key(0xCD), InputEvent::mouseButton(1, false)}));
    // While held back only window actions come through: a mouse click becomes Click, the pad's
    // Guide toggles the pause, and keys, motion and pad input send nothing.
    run(input, {
                   {keyEvent(true, SDL_SCANCODE_SPACE), {}},
                   {keyEvent(true, SDL_SCANCODE_RIGHT, KMOD_NONE, true), {}},
                   {keyEvent(false, SDL_SCANCODE_RIGHT), {}},
                   {mouseMotion(5, 0), {}},
                   {mouseButton(true, SDL_BUTTON_RIGHT), {}, HostAction::Click},
                   {padButton(3, SDL_CONTROLLER_BUTTON_A, false), {}},
                   {padButton(3, SDL_CONTROLLER_BUTTON_START, true), {}},
                   {padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 30000), {}},
                   {keyEvent(true, SDL_SCANCODE_F12), {}, HostAction::Screenshot},
                   {keyEvent(true, SDL_SCANCODE_EQUALS), {}, HostAction::VolumeUp},
                   {padButton(3, SDL_CONTROLLER_BUTTON_GUIDE, true), {}, HostAction::TogglePause},
                   {padButton(3, SDL_CONTROLLER_BUTTON_GUIDE, false), {}},
               });
    // goOn ends the hold; releases of keys and buttons pressed during it must not send breaks the
    // PC never had makes for.
    input.goOn();
    // Keys pressed during the pause send nothing when let go; new presses work.
    run(input, {
                   {keyEvent(false, SDL_SCANCODE_SPACE), {}},
                   {mouseButton(false, SDL_BUTTON_RIGHT), {}},
                   {padButton(3, SDL_CONTROLLER_BUTTON_START, false), {}},
                   {keyEvent(true, SDL_SCANCODE_LEFT), keys({0xE0, 0x4B})},
                   {mouseButton(true, SDL_BUTTON_LEFT), {InputEvent::mouseButton(1, true)}},
               });
}

// Letting the pointer go mid-press returns the left button's release so the driver does not see it
// stuck down.
TEST(InputTranslator, APointerLetGoInAGameKeepsTheMouseFromIt) {
    InputTranslator input(true);
    run(input, {{mouseButton(true, SDL_BUTTON_LEFT), {InputEvent::mouseButton(1, true)}}});
    EXPECT_EQ(input.setMouseLetGo(true), (Events{InputEvent::mouseButton(1, false)}));
    // While let go, motion and buttons stay away from the driver, a press becomes a Click, and the
    // keyboard still reaches the game.
    run(input, {
                   {mouseMotion(7, 1), {}},
                   {mouseButton(false, SDL_BUTTON_LEFT), {}},
                   {mouseButton(true, SDL_BUTTON_LEFT), {}, HostAction::Click},
                   // The keyboard is the game's as before.
                   {keyEvent(true, SDL_SCANCODE_SPACE), keys({0x39})},
               });
    // Taking the pointer back releases nothing, because nothing was left pressed; motion flows
    // again at once.
    EXPECT_EQ(input.setMouseLetGo(false), Events{});
    run(input, {{mouseMotion(7, 1), {InputEvent::motion(7, 1)}}});
}

// S was pressed and released before the focus loss, so it is missing from the breaks; shift 0xAA,
// space 0xB9 and right 0xE0 0xCD come out in reverse press order, and the mouse follows.
TEST(InputTranslator, LosingFocusReleasesEveryHeldKeyAndButtonOnce) {
    InputTranslator input(true);
    run(input, {
                   {keyEvent(true, SDL_SCANCODE_RIGHT), keys({0xE0, 0x4D})},
                   {keyEvent(true, SDL_SCANCODE_SPACE), keys({0x39})},
                   {keyEvent(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), keys({0x2A})},
                   {keyEvent(true, SDL_SCANCODE_S, KMOD_LSHIFT), keys({0x1F})},
                   {keyEvent(false, SDL_SCANCODE_S), keys({0x9F})},
                   {mouseButton(true, SDL_BUTTON_LEFT), {InputEvent::mouseButton(1, true)}},
                   // Last pressed first, then the mouse.
                   {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                    [] {
                        // A lambda builds the mixed key-and-mouse list in place, since keys()
                        // makes key events only.
                        Events e = keys({0xAA, 0xB9, 0xE0, 0xCD});
                        e.push_back(InputEvent::mouseButton(1, false));
                        return e;
                    }(),
                    HostAction::FocusLost},
                   // The real releases, seen later, send nothing more.
                   {keyEvent(false, SDL_SCANCODE_RIGHT), {}},
                   {keyEvent(false, SDL_SCANCODE_SPACE), {}},
                   {keyEvent(false, SDL_SCANCODE_LSHIFT), {}},
                   {mouseButton(false, SDL_BUTTON_LEFT), {}},
                   {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {}, HostAction::FocusLost},
                   // And keys work as before once the focus is back.
                   {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
                   {keyEvent(true, SDL_SCANCODE_SPACE), keys({0x39})},
               });
}

// Motion is clamped to 16 bits, so 100000 becomes 32767 and -100000 becomes -32768; zero motion
// sends nothing. Left, right and middle map to 1, 2 and 4, X1 is ignored, and a second right
// release sends nothing.
TEST(InputTranslator, MouseMotionAndButtonsGoToTheDriver) {
    InputTranslator input(true);
    run(input, {
                   {mouseMotion(5, -2), {InputEvent::motion(5, -2)}},
                   {mouseMotion(0, 0), {}},
                   {mouseMotion(100000, -100000), {InputEvent::motion(32767, -32768)}},
                   {mouseButton(true, SDL_BUTTON_LEFT), {InputEvent::mouseButton(1, true)}},
                   {mouseButton(true, SDL_BUTTON_RIGHT), {InputEvent::mouseButton(2, true)}},
                   {mouseButton(true, SDL_BUTTON_MIDDLE), {InputEvent::mouseButton(4, true)}},
                   {mouseButton(true, SDL_BUTTON_X1), {}},
                   {mouseButton(false, SDL_BUTTON_RIGHT), {InputEvent::mouseButton(2, false)}},
                   {mouseButton(false, SDL_BUTTON_RIGHT), {}},
               });
    // Without the mouse, motion and buttons produce neither events nor actions.
    InputTranslator noMouse(false);
    run(noMouse, {
                     {mouseMotion(5, -2), {}},
                     {mouseButton(true, SDL_BUTTON_LEFT), {}},
                 });
}

// A is space (0x39), Start is the 1 key (0x02), Back is Escape (0x01) and the pad arrows send the
// extended arrow codes; X and Y are not mapped.
TEST(InputTranslator, AGamepadStandsInForArrowsSpaceOneAndEscape) {
    InputTranslator input(true);
    run(input, {
                   {padButton(0, SDL_CONTROLLER_BUTTON_A, true), keys({0x39})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_A, false), keys({0xB9})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_START, true), keys({0x02})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_START, false), keys({0x82})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_BACK, true), keys({0x01})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_BACK, false), keys({0x81})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), keys({0xE0, 0x4B})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), keys({0xE0, 0xCB})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), keys({0xE0, 0x4D})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), keys({0xE0, 0xCD})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), keys({0xE0, 0x48})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), keys({0xE0, 0x50})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_X, true), {}},
                   {padButton(0, SDL_CONTROLLER_BUTTON_Y, true), {}},
                   // Guide (the logo button) is the window's pause.
                   {padButton(0, SDL_CONTROLLER_BUTTON_GUIDE, true), {}, HostAction::TogglePause},
                   {padButton(0, SDL_CONTROLLER_BUTTON_GUIDE, false), {}},
               });
}

// The hysteresis band keeps the arrow steady: 12000 is short of pressing, yet once 20000 has
// pressed, 12000 still holds and only 5000 lets go. A jump from full left to full right sends
// left's break before right's make.
TEST(InputTranslator, TheStickPressesBeyondHalfAndLetsGoBelowAQuarter) {
    InputTranslator input(true);
    run(input, {
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 12000), {}},  // within the dead zone
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 20000), keys({0xE0, 0x4D})},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 30000), {}},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 12000), {}},  // still held: hysteresis
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 5000), keys({0xE0, 0xCD})},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, -32768), keys({0xE0, 0x4B})},
                   // Straight across: left lets go, right presses.
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767), keys({0xE0, 0xCB, 0xE0, 0x4D})},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0), keys({0xE0, 0xCD})},
                   // The y axis grows downwards.
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -20000), keys({0xE0, 0x48})},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 20000), keys({0xE0, 0xC8, 0xE0, 0x50})},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 0), keys({0xE0, 0xD0})},
                   // The right stick and the triggers are not used.
                   {padAxis(0, SDL_CONTROLLER_AXIS_RIGHTX, 32767), {}},
                   {padAxis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), {}},
               });
}

// Each source of an arrow resends the make code as it presses, but the break comes only after the
// last of the key, the pad arrow and the stick lets go.
TEST(InputTranslator, TwoSourcesOfOneArrowReleaseItOnlyWhenBothLetGo) {
    InputTranslator input(true);
    run(input, {
                   {keyEvent(true, SDL_SCANCODE_LEFT), keys({0xE0, 0x4B})},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), keys({0xE0, 0x4B})},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, -30000), keys({0xE0, 0x4B})},
                   {keyEvent(false, SDL_SCANCODE_LEFT), {}},
                   {padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {}},
                   {padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0), keys({0xE0, 0xCB})},
               });
}

// Pad 1's right and A are released in reverse press order while pad 2's Start stays held and later
// sends its own break.
TEST(InputTranslator, AnUnpluggedPadReleasesWhatItHeldAndOnlyThat) {
    InputTranslator input(true);
    run(input, {
                   {padButton(1, SDL_CONTROLLER_BUTTON_A, true), keys({0x39})},
                   {padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 30000), keys({0xE0, 0x4D})},
                   {padButton(2, SDL_CONTROLLER_BUTTON_START, true), keys({0x02})},
                   {padRemoved(1), keys({0xE0, 0xCD, 0xB9})},  // last pressed first
                   {padButton(2, SDL_CONTROLLER_BUTTON_START, false), keys({0x82})},
               });
}

// Exposure and resizing ask for a redraw only, and SDL_QUIT maps to Quit; none of them sends
// anything to the PC.
TEST(InputTranslator, WindowChangesAskForARedrawAndClosingForTheEnd) {
    InputTranslator input(true);
    // The quit event is built inline because no helper makes one; only its type matters.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    run(input, {
                   {windowEvent(SDL_WINDOWEVENT_EXPOSED), {}, HostAction::Redraw},
                   {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), {}, HostAction::Redraw},
                   {quit, {}, HostAction::Quit},
               });
}

}  // namespace
}  // namespace glorpak
#endif
