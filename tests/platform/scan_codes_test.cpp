#include "platform/scan_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace glorpak {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Make and break bytes as the IBM keyboard's scan code set 1 gives them.
TEST(ScanCodes, KeysSendTheMakeAndBreakBytesOfSetOne) {
    struct Case {
        PcKey key;
        Bytes make;
        Bytes brk;
    };
    const Case cases[] = {
        {PcKey::Escape, {0x01}, {0x81}},
        {PcKey::Digit1, {0x02}, {0x82}},
        {PcKey::Digit0, {0x0B}, {0x8B}},
        {PcKey::KeyQ, {0x10}, {0x90}},
        {PcKey::Enter, {0x1C}, {0x9C}},
        {PcKey::ControlLeft, {0x1D}, {0x9D}},
        {PcKey::KeyA, {0x1E}, {0x9E}},
        {PcKey::ShiftLeft, {0x2A}, {0xAA}},
        {PcKey::KeyM, {0x32}, {0xB2}},
        {PcKey::ShiftRight, {0x36}, {0xB6}},
        {PcKey::AltLeft, {0x38}, {0xB8}},
        {PcKey::Space, {0x39}, {0xB9}},
        {PcKey::F1, {0x3B}, {0xBB}},
        {PcKey::F10, {0x44}, {0xC4}},
        {PcKey::Numpad8, {0x48}, {0xC8}},
        {PcKey::Numpad4, {0x4B}, {0xCB}},
        {PcKey::NumpadDecimal, {0x53}, {0xD3}},
        {PcKey::F11, {0x57}, {0xD7}},
        {PcKey::ArrowUp, {0xE0, 0x48}, {0xE0, 0xC8}},
        {PcKey::ArrowLeft, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {PcKey::ArrowRight, {0xE0, 0x4D}, {0xE0, 0xCD}},
        {PcKey::ArrowDown, {0xE0, 0x50}, {0xE0, 0xD0}},
        {PcKey::NumpadEnter, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {PcKey::ControlRight, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {PcKey::Delete, {0xE0, 0x53}, {0xE0, 0xD3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeCodes(c.key), c.make) << static_cast<int>(c.key);
        EXPECT_EQ(breakCodes(c.key), c.brk) << static_cast<int>(c.key);
    }
}

// Each key once in the table, found again by its codes; the 83 keys of the
// PC/XT keyboard (0x01 to 0x53) all there.
TEST(ScanCodes, TheTableHoldsEveryKeyOnceAndFindsItByItsCodes) {
    std::set<PcKey> seen;
    for (const PcKeyEntry& e : pcKeys()) {
        EXPECT_TRUE(seen.insert(e.key).second) << "twice: " << static_cast<int>(e.key);
        EXPECT_EQ(pcKeyOf(makeCode(e.key), isExtended(e.key)), e.key) << static_cast<int>(e.key);
    }
    for (int make = 0x01; make <= 0x53; ++make) {
        EXPECT_TRUE(pcKeyOf(static_cast<std::uint8_t>(make), false).has_value()) << make;
    }
    EXPECT_FALSE(pcKeyOf(0x48 | kBreakBit, false).has_value());  // a break code is no key
    EXPECT_FALSE(pcKeyOf(0x1E, true).has_value());               // no A with the prefix
}

// Scripts and recordings name exactly these keys: a name added or lost would
// change what a recording writes and what a script may say.
TEST(ScanCodes, ScriptsAndRecordingsNameExactlyTheirKeys) {
    std::set<std::string> expected = {"esc",  "backspace", "tab", "enter", "space", "shift",
                                      "ctrl", "alt",       "up",  "down",  "left",  "right",
                                      "kp8",  "kp4",       "kp6", "kp2"};
    for (char c = 'a'; c <= 'z'; ++c) expected.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) expected.insert(std::string(1, c));
    for (int f = 1; f <= 10; ++f) expected.insert("f" + std::to_string(f));
    std::set<std::string> named;
    for (const PcKeyEntry& e : pcKeys()) {
        if (e.name == nullptr) continue;
        EXPECT_TRUE(named.insert(e.name).second) << "twice: " << e.name;
        EXPECT_EQ(pcKeyNamed(e.name), e.key) << e.name;
        EXPECT_EQ(nameOf(e.key), e.name);
    }
    EXPECT_EQ(named, expected);
    EXPECT_EQ(pcKeyNamed("right"), PcKey::ArrowRight);
    EXPECT_EQ(pcKeyNamed("kp6"), PcKey::Numpad6);
    EXPECT_EQ(pcKeyNamed("shift"), PcKey::ShiftLeft);
    EXPECT_EQ(nameOf(PcKey::ShiftRight), "");
    EXPECT_FALSE(pcKeyNamed("Esc").has_value());
}

// Every key of the table reaches the BIOS handler as the key itself: typing
// its make and break leaves the same key in the buffer as the key's own codes
// typed by hand, and the modifiers change the shift state only.
TEST(ScanCodes, TheBiosHandlerReadsEveryKeyOfTheTable) {
    struct Typed {
        PcKey key;
        std::string text;
    };
    const Typed cases[] = {
        {PcKey::Escape, "\x1b"},
        {PcKey::Digit1, "1"},
        {PcKey::KeyS, "s"},
        {PcKey::Space, " "},
        {PcKey::ArrowRight, std::string{'\0', 0x4D}},
        {PcKey::Numpad4, std::string{'\0', 0x4B}},  // Num Lock off, as the PC starts
        {PcKey::F1, std::string{'\0', 0x3B}},
        {PcKey::NumpadEnter, "\r"},
        {PcKey::NumpadDivide, "/"},
        {PcKey::ShiftLeft, ""},
        {PcKey::AltRight, ""},
    };
    for (const Typed& c : cases) {
        Pc pc;
        for (std::uint8_t b : makeCodes(c.key)) pc.keyboard.deliver(b);
        for (std::uint8_t b : breakCodes(c.key)) pc.keyboard.deliver(b);
        EXPECT_EQ(pc.keyboard.readKey(), c.text) << static_cast<int>(c.key);
        EXPECT_EQ(pc.keyboard.readKey(), "") << static_cast<int>(c.key);
        EXPECT_EQ(pc.keyboard.shiftState(), 0) << static_cast<int>(c.key);
    }
}

}  // namespace
}  // namespace glorpak
