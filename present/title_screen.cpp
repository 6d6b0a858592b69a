#include "present/title_screen.h"

#include <string>

#include "config/menu.h"
#include "config/speed.h"
#include "config/store.h"
#include "input/key_routine.h"
#include "input/key_text.h"
#include "input/mouse_input.h"
#include "platform/illegal_call.h"
#include "present/images.h"
#include "present/text_colors.h"
#include "present/text_frame.h"
#include "present/video_setup.h"

namespace glorpak {

namespace {

// Text-screen colours: light grey characters, on blue or on red (paper 12
// shows as red, the text screen showing only papers 0 to 7).
constexpr int kInk = textColors::kLightGrey;
constexpr int kBlue = textColors::kBlue;
constexpr int kRed = textColors::kLightRed;
constexpr int kBlack = textColors::kBlack;

constexpr int kBoxInside = 28;
constexpr int kBoxColumn = 26;
constexpr int kTitleTextRow = 3, kTitleTextColumn = 28;  // inside the box
constexpr int kVersionRow = 1, kVersionColumn = 77;
constexpr int kPromptRow = 25, kPromptColumn = 20;

constexpr const char* kTitle = "      G L O R P A K       ";
constexpr const char* kVersion = "4.0";

struct Line {
    int row;
    const char* text;
};
// Written exactly so, trailing blanks and the spelling included.
constexpr Line kInstructions[] = {
    {10, "Press the S key on this screen to select the graphics adapter being used. "},
    {11, "CGA, EGA, and VGA adapters are supported. VGA will use the 256 color mode.  "},
    {12, "The Microsoft mouse or compatable is also supported.  Make sure your mouse"},
    {13, "driver is installed before running the game.                              "},
    {15, "To move your base use the arrows keys on the numeric pad.  To fire use the"},
    {16, "space bar.  A bonus base will be awarded at 1500 points.  You can exit the"},
    {17, "game at any time with the ESC key.  Use the S key to toggle sound effects."},
};
constexpr int kInstructionColumn = 4;
constexpr const char* kPrompt = " Press any key or mouse button to start game ";

void drawTitleAndInstructions(Game& g) {
    Display& d = g.pc.display;
    const FrameTexts frame = frameTexts(kBoxInside);
    d.setTextColor(kInk, kRed);
    d.locate(2, kBoxColumn);
    d.printText(frame.top, true);
    d.locate(3, kBoxColumn);
    d.printText(frame.body, true);
    d.locate(4, kBoxColumn);
    d.printText(frame.bottom, true);
    d.locate(kTitleTextRow, kTitleTextColumn);
    d.printText(kTitle, false);

    d.setTextColor(kInk, kBlue);
    d.locate(kVersionRow, kVersionColumn);
    d.printText(kVersion, false);

    for (const Line& line : kInstructions) {
        d.locate(line.row, kInstructionColumn);
        d.printText(line.text, false);
    }

    // Not ending the line: on row 25 that would scroll the screen.
    d.locate(kPromptRow, kPromptColumn);
    d.setTextColor(kInk, kRed);
    d.printText(kPrompt, false);
}

}  // namespace

void showTitleScreen(Game& g) {
    Display& d = g.pc.display;

    // The BIOS keyboard handler, to be put back whenever the game's own
    // routine is removed.
    saveKeyVector(g);
    // Sound effects start switched on.
    g.soundOn = 1;
    g.savedSoundOn = 1;
    // Blank blue text screen.
    d.setTextColor(kInk, kBlue);
    d.clearScreen();
    drawTitleAndInstructions(g);
    // The stored configuration, or the menu until a line is chosen.
    loadConfig(g);
    // Keys typed while the screen was written do not end the wait.
    flushKeyBuffer(g);
    // Wait for any key or a left or right click; S opens the menu and the
    // wait goes on.
    g.pendingKey.clear();
    while (g.pendingKey.empty()) {
        g.pendingKey = g.pc.keyboard.readKey();
        mousePlayerChoice(g);
        if (upperCase(g.pendingKey) == "S") {
            configMenu(g);
            g.pendingKey.clear();
        }
    }
    d.setTextColor(kInk, kBlack);
    d.clearScreen();
    // ESC ends the program here, still on the text screen.
    if (g.pendingKey == g.escapeKey) throw ProgramExit{0};
    // A HardwareConfig given for this run, unless the menu replaced it.
    applyHardwareOverride(g);
    // The speed values; the adapter's image set, video mode and colours; and
    // the images drawn in that mode's colours.
    applySpeedSetting(g);
    applyAdapter(g);
    captureDrawnImages(g);
}

}  // namespace glorpak
