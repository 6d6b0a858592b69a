/*
 * Tests the emulated PC's input side through the Pc object: the BIOS keyboard handler turning
 * set-1 scan codes into the texts readKey returns, its type-ahead buffer and replaceable vector,
 * the interrupt 33 mouse driver and queued input events, plus numericValue, the command-line text
 * and the random source. Each test builds its own Pc, default unless a PcSetup says otherwise, so
 * no shift, lock, buffer or mouse state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"

namespace glorpak {
namespace {

// The text readKey gives for an extended key: a NUL byte, then the code as a char; the up arrow's
// make 0x48 reads back as code0(72).
std::string code0(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

// Sends make/break codes through the BIOS handler and reads what readKey gives.
std::vector<std::string> typed(std::initializer_list<int> codes) {
    // A new Pc for every case, so a shift or lock left set by one case cannot change the next.
    Pc pc;
    for (int c : codes) pc.keyboard.deliver(static_cast<std::uint8_t>(c));
    std::vector<std::string> keys;
    // An empty string from readKey means the buffer is empty, which ends the loop.
    for (std::string k = pc.keyboard.readKey(); !k.empty(); k = pc.keyboard.readKey())
        keys.push_back(k);
    return keys;
}

TEST(BiosKeyboard, TranslatesScanCodesToTheTextsReadKeyGives) {
    struct Case {
        const char* what;
        std::initializer_list<int> codes;
        std::vector<std::string> keys;
    };
    // Keys act on their make codes: "enter" sends only 0x1C and still gives "\r", while breaks
    // alone give nothing, and an E0 prefix leaves the cursor keys reading like the keypad arrows.
    const Case cases[] = {
        {"letter", {0x1F, 0x9F}, {"s"}},
        {"shifted letter", {0x2A, 0x1F, 0x9F, 0xAA}, {"S"}},
        {"digit", {0x02, 0x82}, {"1"}},
        {"escape", {0x01, 0x81}, {"\x1b"}},
        {"enter", {0x1C}, {"\r"}},
        {"space", {0x39}, {" "}},
        {"keypad arrows without Num Lock",
         {0x48, 0x50, 0x4B, 0x4D},
         {code0(72), code0(80), code0(75), code0(77)}},
        {"cursor keys with the E0 prefix",
         {0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x50},
         {code0(72), code0(80)}},
        {"F1 and F10", {0x3B, 0x44}, {code0(59), code0(68)}},
        {"Alt+F1 and Alt+F9", {0x38, 0x3B, 0x43, 0xB8}, {code0(104), code0(112)}},
        {"Shift+F1, Ctrl+F1", {0x2A, 0x3B, 0xAA, 0x1D, 0x3B, 0x9D}, {code0(84), code0(94)}},
        {"Alt+letter", {0x38, 0x10, 0xB8}, {code0(0x10)}},
        {"Ctrl+C", {0x1D, 0x2E, 0x9D}, {"\x03"}},
        {"caps lock", {0x3A, 0xBA, 0x1E}, {"A"}},
        {"num lock keypad digits", {0x45, 0xC5, 0x48}, {"8"}},
        {"modifiers alone give nothing", {0x2A, 0xAA, 0x1D, 0x9D, 0x38, 0xB8}, {}},
        {"breaks give nothing", {0x9F, 0xB9, 0x81}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(typed(c.codes), c.keys) << c.what;
}

TEST(BiosKeyboard, TheTypeAheadBufferHoldsFifteenKeysAndFlushEmptiesIt) {
    Pc pc;
    // Twenty presses into the buffer: 15 kept and 5 dropped, so kBufferKeys must be 15 for both
    // checks to hold.
    for (int i = 0; i < 20; ++i) pc.keyboard.deliver(0x1E);
    EXPECT_EQ(pc.keyboard.bufferedKeys(), Keyboard::kBufferKeys);
    EXPECT_EQ(pc.keyboard.droppedKeys(), 5u);
    // The flush empties the buffer but does not stop it: a later B still reads back as "b".
    pc.keyboard.flushKeyBuffer();
    EXPECT_EQ(pc.keyboard.readKey(), "");
    pc.keyboard.deliver(0x30);
    EXPECT_EQ(pc.keyboard.readKey(), "b");
}

TEST(BiosKeyboard, AnotherRoutineInTheVectorGetsEveryCodeAndTheBiosNone) {
    Pc pc;
    // Kept so the BIOS routine can be put back at the end.
    const KeyVector bios = pc.keyboard.getVector();
    std::vector<int> seen;
    pc.keyboard.setVector(KeyVector{
        [](void* c, std::uint8_t code) { static_cast<std::vector<int>*>(c)->push_back(code); },
        &seen});
    // While the other routine is in the vector it gets every byte, even the E0 prefix and the
    // Shift make, and the BIOS neither buffers a key nor sets a shift.
    pc.keyboard.deliver(0xE0);
    pc.keyboard.deliver(0x2A);
    pc.keyboard.deliver(0x1E);
    EXPECT_EQ(seen, (std::vector<int>{0xE0, 0x2A, 0x1E}));
    EXPECT_EQ(pc.keyboard.readKey(), "");
    EXPECT_EQ(pc.keyboard.shiftState(), 0);
    pc.keyboard.setVector(bios);
    pc.keyboard.deliver(0x1E);
    EXPECT_EQ(pc.keyboard.readKey(), "a");
}

TEST(MouseDriver, ServicesResetButtonsPressDataAndMotion) {
    Pc pc;
    MouseRegisters r;
    r.ax = 0;
    pc.mouse.interrupt33(r);
    // A reset with the driver present answers -1 in ax; without one, as in the next test, ax stays
    // 0.
    EXPECT_EQ(r.ax, -1);
    // Motion adds up until read: 500 + 1 = 501 across and -3 down, which service 11 returns.
    pc.mouse.applyMotion(500, -3);
    pc.mouse.applyMotion(1, 0);
    pc.mouse.applyButton(Mouse::kLeft, true);
    pc.mouse.applyButton(Mouse::kRight, true);
    r = {};
    r.ax = 3;
    pc.mouse.interrupt33(r);
    // bx 3 is both buttons held, left and right.
    EXPECT_EQ(r.bx, 3);
    r = {};
    r.ax = 5;
    r.bx = 0;
    pc.mouse.interrupt33(r);
    EXPECT_EQ(r.ax, 3);
    r = {};
    r.ax = 11;
    pc.mouse.interrupt33(r);
    EXPECT_EQ(r.cx, 501);
    EXPECT_EQ(r.dx, -3);
    r = {};
    r.ax = 11;
    // Reading the counters resets them, so a second read gives 0 and 0.
    pc.mouse.interrupt33(r);  // the counters restart at 0
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
}

TEST(MouseDriver, WithoutADriverTheResetAnswersNothing) {
    PcSetup setup;
    setup.mousePresent = false;
    Pc pc(setup);
    MouseRegisters r;
    r.ax = 0;
    pc.mouse.interrupt33(r);
    EXPECT_EQ(r.ax, 0);
}

TEST(MouseDriver, EventsReachTheDriverAtBoundaries) {
    Pc pc;
    // Both events are due a second later, so the driver sees neither until the idle call passes
    // that time.
    pc.queueInputAt(pc.clock.now() + 1'000'000, InputEvent::motion(4, 2));
    pc.queueInputAt(pc.clock.now() + 1'000'000, InputEvent::mouseButton(Mouse::kMiddle, true));
    EXPECT_EQ(pc.mouse.buttons(), 0);
    pc.idle(200);
    EXPECT_EQ(pc.mouse.buttons(), Mouse::kMiddle);
    EXPECT_EQ(pc.mouse.motionX(), 4);
}

TEST(NumericValue, ReadsTheNumberAtTheStartOfAText) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue a number: leading blanks are
    // skipped, "12ABC" gives 12, "1E" gives 1, and "- 5" gives 0 because a blank follows the sign.
    const Case cases[] = {
        {"", 0},           {"500", 500},         {"  500", 500},   {"2.5", 2.5}, {"-3", -3},
        {"+7", 7},         {"1E3", 1000},        {"1.5E-1", 0.15}, {"ABC", 0},   {"12ABC", 12},
        {" 32767", 32767}, {"     5", 5},        {".5", 0.5},      {"-", 0},     {"1E", 1},
        {"- 5", 0},        {"  1500    ", 1500}, {"1e30", 1e30},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(CommandLineText, DropsLeadingBlanksAndUpperCasesLetters) {
    Pc pc;
    pc.commandLine.setArguments("   25 fast");
    EXPECT_EQ(pc.commandLine.commandLineText(), "25 FAST");
}

TEST(RandomSource, IsUniformInZeroToOneAndRepeatsFromItsSeed) {
    Pc a;
    Pc b;
    double sum = 0;
    // Both PCs start from the same seed, so their draws match one for one, and the mean of 100000
    // draws must lie within 0.005 of 0.5.
    for (int i = 0; i < 100000; ++i) {
        const float u = a.random.randomUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        ASSERT_EQ(u, b.random.randomUnit());
        sum += u;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.005);
    a.random.reseedRandom(43200.0f);
    b.random.reseedRandom(43200.0f);
    EXPECT_EQ(a.random.randomUnit(), b.random.randomUnit());
    // Times 0.055 s apart must give different draws after a reseed, so the seed keeps fractions of
    // a second at least that fine.
    b.random.reseedRandom(43200.055f);
    EXPECT_NE(a.random.randomUnit(), b.random.randomUnit());
}

}  // namespace
}  // namespace glorpak
