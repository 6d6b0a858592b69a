/*
 * Checks the mapping from SDL scancodes to PC keys and the scan-code set one bytes each key sends.
 * A key's break byte is its make byte with the high bit set, and keys of the separate cursor block
 * send an 0xE0 byte before both. Keys a PC keyboard did not have, and keys the window keeps for
 * itself, map to no key. A sweep over every scancode shows that make codes are unique. A last test
 * feeds the bytes to an emulated Pc's keyboard to show that its BIOS handler reads them as the
 * intended keys.
 */
#if defined(GLORPAK_HAVE_SDL)
#include "host/sdl/scan_codes.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace glorpak {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The expected bytes for one key. The break field is named brk because "break" is a keyword.
struct Case {
    SDL_Scancode scancode;
    Bytes make;
    Bytes brk;
};

TEST(ScanCodes, KeysSendTheirSetOneMakeAndBreakBytes) {
    // Escape shows the rule: make 0x01 becomes break 0x81. For extended keys only the second byte
    // gains the high bit, for example Up is 0xE0 0x48 for make and 0xE0 0xC8 for break.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_1, {0x02}, {0x82}},
        {SDL_SCANCODE_2, {0x03}, {0x83}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
        {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
        {SDL_SCANCODE_Q, {0x10}, {0x90}},
        {SDL_SCANCODE_P, {0x19}, {0x99}},
        {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_S, {0x1F}, {0x9F}},
        {SDL_SCANCODE_L, {0x26}, {0xA6}},
        {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
        {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
        {SDL_SCANCODE_B, {0x30}, {0xB0}},
        {SDL_SCANCODE_M, {0x32}, {0xB2}},
        {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
        {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
        {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
        {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        // The keypad's arrows come without a prefix...
        {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
        {SDL_SCANCODE_KP_4, {0x4B}, {0xCB}},
        {SDL_SCANCODE_KP_6, {0x4D}, {0xCD}},
        {SDL_SCANCODE_KP_2, {0x50}, {0xD0}},
        {SDL_SCANCODE_KP_0, {0x52}, {0xD2}},
        // ...the separate cursor block with 0xE0 before make and break.
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
        {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
        {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
        {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
        {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
        {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
        {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
        {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
    };
    for (const Case& c : cases) {
        // ASSERT stops the test at the first unmapped key, because the next lines dereference the
        // optional.
        const auto key = pcKeyFor(c.scancode);
        ASSERT_TRUE(key.has_value()) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(makeCodes(*key), c.make) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(breakCodes(*key), c.brk) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(ScanCodes, TheWindowsOwnKeysAndKeysNoPcHadSendNothing) {
    for (SDL_Scancode s : {SDL_SCANCODE_F12, SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_F13,
                           SDL_SCANCODE_AUDIOMUTE, SDL_SCANCODE_UNKNOWN}) {
        // An empty optional means that pressing the key sends no byte to the PC.
        EXPECT_FALSE(pcKeyFor(s).has_value()) << SDL_GetScancodeName(s);
    }
}

TEST(ScanCodes, NoTwoKeysShareACodeExceptTheTwoBackslashPlaces) {
    // Codes are grouped by make code and extended flag, since keypad 8 and the cursor Up key share
    // 0x48 and differ only by the prefix.
    std::map<std::pair<int, bool>, std::vector<std::string>> byCode;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        if (const auto key = pcKeyFor(static_cast<SDL_Scancode>(s))) {
            byCode[{makeCode(*key), isExtended(*key)}].push_back(
                SDL_GetScancodeName(static_cast<SDL_Scancode>(s)));
        }
    }
    for (const auto& [code, names] : byCode) {
        // The one make code allowed to come from two scancodes.
        if (code == std::make_pair(0x2B, false)) continue;  // US and ISO keyboards put "\" apart
        // names[0] and names.back() name two of the clashing keys when more than one share a code.
        EXPECT_EQ(names.size(), 1u)
            << "code " << code.first << " from " << names[0] << " and " << names.back();
    }
    // Every key of the 83-key keyboard, 0x01 to 0x53, is reachable.
    for (int make = 0x01; make <= 0x53; ++make) {
        // This checks only that each plain make code from 0x01 to 0x53 is reached by at least one
        // scancode.
        EXPECT_TRUE(byCode.count({make, false}) == 1) << "make code " << make;
    }
}

// The bytes reach the PC's BIOS keyboard handler as a PC keyboard's would.
TEST(ScanCodes, TheBiosHandlerReadsTheBytesAsTheKeysThemselves) {
    struct Typed {
        SDL_Scancode scancode;
        std::string text;
    };
    // A character key reads as its character. Arrow, keypad and function keys read as a NUL
    // followed by their make code, for example Right gives 0x4D.
    const Typed cases[] = {
        {SDL_SCANCODE_ESCAPE, "\x1b"},
        {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_S, "s"},
        {SDL_SCANCODE_SPACE, " "},
        {SDL_SCANCODE_RIGHT, std::string{'\0', 0x4D}},
        {SDL_SCANCODE_KP_4, std::string{'\0', 0x4B}},  // Num Lock off, as the PC starts
        {SDL_SCANCODE_F1, std::string{'\0', 0x3B}},
    };
    for (const Typed& c : cases) {
        // A new Pc for each case keeps the keyboard state of one case from reaching the next.
        Pc pc;
        const PcKey key = *pcKeyFor(c.scancode);
        for (std::uint8_t b : makeCodes(key)) pc.keyboard.deliver(b);
        for (std::uint8_t b : breakCodes(key)) pc.keyboard.deliver(b);
        EXPECT_EQ(pc.keyboard.readKey(), c.text) << SDL_GetScancodeName(c.scancode);
        // The break bytes must add no text, so one press and release yields exactly one key.
        EXPECT_EQ(pc.keyboard.readKey(), "") << SDL_GetScancodeName(c.scancode);
    }
}

}  // namespace
}  // namespace glorpak
#endif
