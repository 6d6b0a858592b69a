/*
 * Checks that applySpeedSetting turns the adapter and speed letter into one row of nine timing
 * values, and that a numeric command-line argument replaces the march delay alone. apply builds a
 * fresh Pc and Game per call, setting the command line before the Game is made, so cases never
 * share state.
 */
#include "config/speed.h"

#include <gtest/gtest.h>

#include "app/game.h"

namespace glorpak {
namespace {

struct Values {
    int marchDelay, waveStep, baseStep, shotStep, bombStep, bombsPerStep, aimedBombRange,
        mysteryStep, mouseSteps;
    // Defaulted equality lets one EXPECT_EQ compare all nine values of a row at once.
    bool operator==(const Values&) const = default;
};

Values apply(int adapter, const char* speed, const char* commandLine = "") {
    Pc pc;
    pc.commandLine.setArguments(commandLine);
    Game g(pc);
    g.adapter = static_cast<i16>(adapter);
    g.speedLetter = speed;
    applySpeedSetting(g);
    return {g.marchDelay,   g.waveStep,       g.baseStep,    g.shotStep,  g.bombStep,
            g.bombsPerStep, g.aimedBombRange, g.mysteryStep, g.mouseSteps};
}

TEST(SpeedSetting, EveryHardwareConfigGetsItsRowOfTheTable) {
    struct Case {
        int adapter;
        const char* speed;
        Values values;
    };
    const Case cases[] = {
        {0, "s", {600, 2, 1, 2, 1, 8, 40, 1, 3}}, {1, "s", {300, 2, 1, 1, 2, 5, 60, 1, 3}},
        {2, "s", {900, 2, 1, 1, 2, 5, 40, 1, 3}}, {0, "m", {25, 3, 1, 2, 2, 5, 30, 1, 3}},
        {1, "m", {1, 3, 2, 2, 3, 5, 40, 2, 2}},   {2, "m", {1, 3, 1, 1, 2, 5, 40, 2, 3}},
        {0, "f", {1, 4, 2, 3, 4, 3, 30, 2, 2}},   {1, "f", {1, 4, 3, 4, 4, 3, 30, 2, 1}},
        {2, "f", {1, 4, 3, 4, 4, 3, 30, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(c.adapter, c.speed), c.values) << c.adapter << c.speed;
}

TEST(SpeedSetting, APositiveCommandLineNumberReplacesOnlyTheMarchDelay) {
    struct Case {
        const char* commandLine;
        int marchDelay;
    };
    // For adapter 2 at slow speed the table gives 900; zero, negative and non-numeric arguments
    // keep it, while a leading blank or exponent form still reads as a number.
    const Case cases[] = {
        {"", 900},     {"0", 900},   {"-5", 900},
        {"fast", 900}, {"500", 500}, {"2.5", 2},        // halves to the even neighbour
        {"3.5", 4},    {"0.4", 0},                      // positive, rounds to 0
        {"  7", 7},    {"1e2", 100}, {"99999", 32767},  // held at the 16-bit limit instead of
                                                        // wrapping
    };
    for (const Case& c : cases) {
        Values v = apply(2, "s", c.commandLine);
        EXPECT_EQ(v.marchDelay, c.marchDelay) << '"' << c.commandLine << '"';
        // The plain table row, given the overridden delay, so every other value must match
        // exactly.
        Values table = apply(2, "s");
        v.marchDelay = table.marchDelay;
        EXPECT_EQ(v, table) << "only the march delay changes";
    }
}

}  // namespace
}  // namespace glorpak
