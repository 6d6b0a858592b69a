/*
 * Checks that Picture turns the Display's state into opaque 32-bit pixels: 320x200 for the
 * graphics modes, coloured through the current palette state, and 640x400 for the text screen,
 * where the boolean passed to render picks the phase of the blink. Each test builds its own Pc and
 * Picture, and a Picture reflects the display only as of its last render call, so every change is
 * followed by a render before the picture is read. Further tests cover where screenshots go, how
 * they are named, that a second save gets a new file, and how LatencyLog times key events up to
 * the next present.
 */
#if defined(GLORPAK_HAVE_SDL)
#include "host/sdl/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/common/user_folders.h"
#include "host/sdl/latency_log.h"
#include "host/sdl/screenshot.h"
#include "platform/pc.h"

namespace glorpak {
namespace {

// Every rendered pixel carries this alpha byte, so each expected colour is ORed with it and
// compared as a full 32-bit value.
constexpr std::uint32_t kOpaque = 0xFF000000;

TEST(Picture, GraphicsModesShow320By200ThroughTheirPaletteState) {
    Pc pc;
    Display& d = pc.display;
    Picture p;

    d.setVideoMode(VideoMode::Mode16);
    d.plot(0, 0, 14);
    d.plot(1, 0, 4);
    p.render(d, true);
    EXPECT_EQ(p.width(), 320);
    EXPECT_EQ(p.height(), 200);
    EXPECT_EQ(p.at(0, 0), kOpaque | 0xFFFF55);  // yellow
    EXPECT_EQ(p.at(1, 0), kOpaque | 0xAA0000);  // red
    EXPECT_EQ(p.at(319, 199), kOpaque | 0x000000);
    d.setTextColor(15, 1);  // colour 0 now shows blue
    p.render(d, true);
    EXPECT_EQ(p.at(319, 199), kOpaque | 0x0000AA);

    d.setVideoMode(VideoMode::Mode4);
    // Clears the background of 1 left from the Mode16 part, so colour 0 is expected as black
    // below.
    d.setTextColor(0, 0);
    for (int c = 0; c < 4; ++c) d.plot(c, 5, c);
    p.render(d, true);
    EXPECT_EQ(p.at(0, 5), kOpaque | 0x000000);
    EXPECT_EQ(p.at(1, 5), kOpaque | 0x00AA00);  // green
    EXPECT_EQ(p.at(2, 5), kOpaque | 0xAA0000);  // red
    EXPECT_EQ(p.at(3, 5), kOpaque | 0xAA5500);  // brown
    d.setTextColor(14);                         // a yellow background brightens 1 to 3
    p.render(d, true);
    // Colour 0 now shows the yellow background, 1 becomes light green and 3 becomes yellow, while
    // 2 is not checked.
    EXPECT_EQ(p.at(0, 5), kOpaque | 0xFFFF55);
    EXPECT_EQ(p.at(1, 5), kOpaque | 0x55FF55);
    EXPECT_EQ(p.at(3, 5), kOpaque | 0xFFFF55);

    d.setVideoMode(VideoMode::Mode256);
    d.plot(10, 10, 40);
    d.plot(11, 10, 47);
    p.render(d, true);
    EXPECT_EQ(p.at(10, 10), kOpaque | 0xFF0000);
    EXPECT_EQ(p.at(11, 10), kOpaque | 0x41FF00);
    // Graphics modes never report blinking text, even after the earlier text colour changes.
    EXPECT_FALSE(p.hasBlinkingText());
}

TEST(Picture, TheTextScreenShows640By400WithBlinkingInkAndEightPapers) {
    Pc pc;
    Display& d = pc.display;
    Picture p;
    d.setTextColor(7, 1);
    d.clearScreen();
    // Row 25, column 80 is the bottom-right cell. Cells are 640/80 = 8 pixels wide and 400/25 = 16
    // tall, so the cell starts at x = 79*8 = 632 and y = 24*16 = 384.
    d.locate(25, 80);
    d.setTextColor(20, 12);  // blinking red on background 12, shown as red's dark form
    d.printText("\xDB", false);
    p.render(d, true);
    EXPECT_EQ(p.width(), 640);
    EXPECT_EQ(p.height(), 400);
    EXPECT_EQ(p.at(0, 0), kOpaque | 0x0000AA);  // blank on blue
    EXPECT_TRUE(p.hasBlinkingText());
    // The full block fills its cell, x 632-639, y 384-399, in its ink.
    for (int y = 384; y < 400; ++y) {
        for (int x = 632; x < 640; ++x) ASSERT_EQ(p.at(x, y), kOpaque | 0xAA0000) << x << "," << y;
    }
    // The pixel just left of the block lies in the cleared column 79, which shows the block does
    // not spill out of its cell.
    EXPECT_EQ(p.at(631, 399), kOpaque | 0x0000AA);
    // In the hidden phase of the blink only the paper shows: 12 is shown as 4.
    d.locate(25, 79);
    d.setTextColor(14, 12);
    d.printText(" ", false);
    p.render(d, false);
    EXPECT_EQ(p.at(635, 390), kOpaque | 0xAA0000);
    EXPECT_EQ(p.at(625, 390), kOpaque | 0xAA0000);
    d.setTextColor(30, 1);
    d.locate(25, 80);
    d.printText("\xDB", false);  // blinking yellow on blue
    // In the hidden phase the blinking block shows only its blue paper. The render with true that
    // follows shows its yellow ink.
    p.render(d, false);
    EXPECT_EQ(p.at(635, 390), kOpaque | 0x0000AA);
    p.render(d, true);
    EXPECT_EQ(p.at(635, 390), kOpaque | 0xFFFF55);
}

TEST(Screenshot, GoesIntoTheUsersDataFolder) {
    EXPECT_EQ(screenshotFolder(userDataFolder("/data", "/home/ann")), "/data/glorpak/screenshots");
    EXPECT_EQ(screenshotFolder(userDataFolder(nullptr, "/home/ann")),
              "/home/ann/.local/share/glorpak/screenshots");
    // With neither folder given, the result is empty, and screenshotFolder passes that empty value
    // through.
    EXPECT_EQ(screenshotFolder(userDataFolder(nullptr, nullptr)), "");

    // tm_year counts from 1900 and tm_mon from 0, so the name's date digits are year + 1900 and
    // month + 1.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(screenshotName(t, 0), "glorpak-20240102-030405.png");
    // A nonzero second argument is added as a "-n" suffix, and 0 adds none.
    EXPECT_EQ(screenshotName(t, 2), "glorpak-20240102-030405-2.png");
}

TEST(Screenshot, SavesThePictureAsShownAndNeverOverwrites) {
    // A folder unique to this process keeps parallel runs apart. It is removed before the test and
    // again at its end.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("glorpak-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    Pc pc;
    pc.display.setVideoMode(VideoMode::Mode16);
    std::string error;
    const std::string first = saveScreenshot(pc.display, true, error);
    // Both saves will most likely fall in the same second and share a timestamp, so the differing
    // paths show that the second save picked a new name.
    const std::string second = saveScreenshot(pc.display, true, error);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), data / "glorpak" / "screenshots");
    std::ifstream in(first, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // Bytes 1 to 3 of a PNG signature are the ASCII letters "PNG". Byte 0 is not text, so it is
    // skipped.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove_all(data);
}

TEST(LatencyLog, MeasuresEachKeyEventToTheFirstPresentAfterItsDelivery) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("glorpak-latency-" + std::to_string(::getpid()));
    {
        LatencyLog log;
        std::string error;
        ASSERT_TRUE(log.open(path.string(), error)) << error;
        // The bytes of one sent batch are written on one line, in hex and joined by commas.
        log.sent(100.0, 50, {InputEvent::key(0xE0), InputEvent::key(0x4D)});
        log.sent(104.0, 51, {InputEvent::key(0x39)});
        log.sent(105.0, 51, {InputEvent::motion(3, 0)});  // not a key: not measured
        EXPECT_FALSE(log.awaitingPresent(49));
        log.presented(49, 110.0);  // a present before the delivery does not count
        EXPECT_TRUE(log.awaitingPresent(50));
        // The key delivered at frame 50 is measured as 121.5 - 100.0 = 21.5. The frame-51 key is
        // still waiting.
        log.presented(50, 121.5);
        EXPECT_FALSE(log.awaitingPresent(50));
        // Frame 60 is the first present after frame 51, which gives 137.25 - 104.0 = 33.25.
        log.presented(60, 137.25);
        EXPECT_FALSE(log.awaitingPresent(60));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "e0,4d 21.500\n39 33.250\n");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace glorpak
#endif
