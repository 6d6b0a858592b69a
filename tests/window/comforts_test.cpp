#if defined(GLORPAK_HAVE_SDL)
// The window's comforts from outside, on a virtual X screen: pause, the
// volume keys, the pointer caught only in a game, scanlines, bindings. The
// game itself must not notice any of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/test_files.h"
#include "support/virtual_screen.h"
#include "window/window_run.h"

namespace glorpak {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;
using testing::WindowRun;

constexpr int kScreenW = 1024, kScreenH = 768;

std::uint32_t rgbAt(const std::vector<unsigned char>& rgb, std::size_t i) {
    return static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
           static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
}
long countColour(const std::vector<unsigned char>& rgb, std::uint32_t colour) {
    long n = 0;
    for (std::size_t i = 0; 3 * i + 2 < rgb.size(); ++i) n += rgbAt(rgb, i) == colour;
    return n;
}

// A PNG file's pixels as RGB bytes (ImageMagick reads it).
std::vector<unsigned char> pngPixels(const std::string& png, const ScratchFolder& folder) {
    const std::string out = folder.file("png.rgb");
    if (std::system(("convert '" + png + "' -depth 8 rgb:" + out).c_str()) != 0) return {};
    const std::string bytes = testing::readFile(out);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The path the window printed for its latest screenshot.
std::string lastScreenshot(const std::string& err) {
    const std::string mark = "screenshot saved to ";
    const std::size_t at = err.rfind(mark);
    if (at == std::string::npos) return {};
    return err.substr(at + mark.size(), err.find('\n', at) - at - mark.size());
}

// The title screen's paper (0000AA) darkened to an eighth under the
// window's own boxes: never a colour of the game's text screen.
constexpr std::uint32_t kDarkenedBlue = 0x000015;
constexpr std::uint32_t kBlue = 0x0000AA;

class WindowComforts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { screen_ = new testing::VirtualScreen(kScreenW, kScreenH); }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
            if (!testing::commandOnPath(tool))
                GTEST_SKIP() << tool << " is not installed (tools/setup.sh installs it)";
        }
        ASSERT_FALSE(screen_->display().empty()) << screen_->problem();
    }
    std::vector<std::string> gameArguments(std::vector<std::string> more = {}) const {
        std::vector<std::string> a = {"--store",   "x.sav", "--record", "r.rec",
                                      "--adapter", "vga",   "--speed",  "medium"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    static testing::VirtualScreen* screen_;
    ScratchFolder folder_;
};
testing::VirtualScreen* WindowComforts::screen_ = nullptr;

// Paused, no host frame returns to the game: its virtual clock stands still
// for a second of wall time, the window shows PAUSED over the picture, and a
// screenshot (F12) still holds only the game's own picture. Pause again and
// the clock runs on.
TEST_F(WindowComforts, PauseStopsVirtualTimeAndShowsPausedOverThePicture) {
    WindowRun game(*screen_, folder_, gameArguments());
    ASSERT_FALSE(game.window().empty()) << game.errors();
    ASSERT_GT(game.frames().size(), 10u) << game.errors();
    EXPECT_EQ(countColour(game.grabScreen(), kDarkenedBlue), 0);

    game.key("Pause");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return countColour(game.grabScreen(), kDarkenedBlue) > 1000; }, 5s))
        << "no PAUSED box shown";
    const long long frozen = game.virtualNow();
    const std::size_t frames = game.frames().size();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(game.virtualNow(), frozen);
    EXPECT_EQ(game.frames().size(), frames);

    game.key("F12");
    ASSERT_TRUE(testing::waitUntil([&] { return !lastScreenshot(game.errors()).empty(); }, 5s))
        << game.errors();
    const std::vector<unsigned char> shot = pngPixels(lastScreenshot(game.errors()), folder_);
    ASSERT_EQ(shot.size(), 640u * 400u * 3u);
    EXPECT_EQ(countColour(shot, kDarkenedBlue), 0) << "the screenshot shows the window's box";
    EXPECT_GT(countColour(shot, kBlue), 640 * 400 / 2);
    EXPECT_EQ(game.virtualNow(), frozen) << "the screenshot moved the game on";

    game.key("Pause");
    EXPECT_TRUE(testing::waitUntil([&] { return game.virtualNow() > frozen + 500'000'000; }, 5s))
        << "the game did not go on after the pause";
    EXPECT_TRUE(
        testing::waitUntil([&] { return countColour(game.grabScreen(), kDarkenedBlue) == 0; }, 5s));
    EXPECT_EQ(game.stop(), 0) << game.errors();
}

// Another window taking the focus pauses the game; a click into it goes on.
TEST_F(WindowComforts, LosingTheFocusPausesUntilAClick) {
    if (!testing::commandOnPath("xeyes"))
        GTEST_SKIP() << "no second window to give the focus to (xeyes)";
    WindowRun game(*screen_, folder_, gameArguments());
    ASSERT_FALSE(game.window().empty()) << game.errors();
    game.xdo("windowfocus --sync " + game.window());
    const pid_t other = ::fork();
    if (other == 0) {
        ::setenv("DISPLAY", screen_->display().c_str(), 1);
        ::execlp("xeyes", "xeyes", "-geometry", "80x80+900+650", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string eyes = game.xdo("search --sync --name xeyes");
    game.xdo("windowfocus --sync " + eyes.substr(0, eyes.find('\n')));
    ASSERT_TRUE(testing::waitUntil(
        [&] { return countColour(game.grabScreen(), kDarkenedBlue) > 1000; }, 5s))
        << "losing the focus did not pause";
    const long long frozen = game.virtualNow();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(game.virtualNow(), frozen);

    game.xdo("windowfocus --sync " + game.window());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(game.virtualNow(), frozen) << "the focus alone went on";
    game.xdo("mousemove --window " + game.window() + " 400 300 click 1");
    EXPECT_TRUE(testing::waitUntil([&] { return game.virtualNow() > frozen + 500'000'000; }, 5s));
    EXPECT_EQ(game.stop(), 0) << game.errors();
    ::kill(other, SIGTERM);
    ::waitpid(other, nullptr, 0);
}

// The largest sample in bytes [from, to) of a 16-bit sound file.
int peakBetween(const std::string& raw, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from & ~std::size_t{1}; i + 1 < std::min(to, raw.size()); i += 2) {
        std::int16_t v = 0;
        std::memcpy(&v, raw.data() + i, 2);
        peak = std::max(peak, std::abs(int{v}));
    }
    return peak;
}

// The two volume keys step the level the sound card gets by tens: five
// presses of - halve it, five more silence it. SDL's disk audio driver
// writes what the card would play to a file, in real time.
TEST_F(WindowComforts, TheVolumeKeysChangeTheOutputLevel) {
    const std::string raw = folder_.file("audio.raw");
    WindowRun game(*screen_, folder_, gameArguments(),
                   {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
    ASSERT_FALSE(game.window().empty()) << game.errors();
    ASSERT_TRUE(game.startOnePlayerGame()) << game.file("r.rec");
    const auto size = [&] { return testing::readFile(raw).size(); };
    std::this_thread::sleep_for(2000ms);  // the march's notes at full volume
    const std::size_t full = size();
    for (int i = 0; i < 5; ++i) game.key("minus");
    std::this_thread::sleep_for(300ms);  // what was queued before plays out
    const std::size_t halfFrom = size();
    std::this_thread::sleep_for(2000ms);
    const std::size_t halfTo = size();
    for (int i = 0; i < 5; ++i) game.key("minus");
    std::this_thread::sleep_for(300ms);
    const std::size_t muteFrom = size();
    std::this_thread::sleep_for(1500ms);
    const std::string sound = testing::readFile(raw);
    EXPECT_EQ(game.stop(), 0) << game.errors();

    const int peakFull = peakBetween(sound, full - 96'000 * 2, full);
    const int peakHalf = peakBetween(sound, halfFrom, halfTo);
    EXPECT_GT(peakFull, 5000) << "the march was not heard";
    EXPECT_NEAR(static_cast<double>(peakHalf) / peakFull, 0.5, 0.05)
        << peakFull << " then " << peakHalf;
    EXPECT_EQ(peakBetween(sound, muteFrom, sound.size()), 0);
}

// A run played with everything the window adds: the settings file's volume,
// speaker and bindings (D for right, W for fire), a pause in the middle, the
// volume keys. The bound key sends the game's own right arrow and moves the
// Base; the volume pressed is kept in the settings file, its comments intact;
// and the recording, replayed without any of it, goes the same way step for
// step to the same Base.
TEST_F(WindowComforts, BoundKeysAndEveryComfortLeaveTheRecordingAsIfNone) {
    const std::string settings = folder_.file("config/glorpak/settings.toml");
    std::filesystem::create_directories(folder_.file("config/glorpak"));
    folder_.write("config/glorpak/settings.toml",
                  "# my settings\nvolume = 40 # not too loud\nspeaker = \"pc\"\n\n[bindings]\n"
                  "right = \"d\"   # my keys\nfire = [\"w\", \"pad:b\"]\n");
    WindowRun game(*screen_, folder_, gameArguments());
    ASSERT_FALSE(game.window().empty()) << game.errors();
    ASSERT_TRUE(game.startOnePlayerGame()) << game.file("r.rec");
    game.xdo("windowfocus --sync " + game.window());
    game.xdo("keydown --window " + game.window() + " d");
    std::this_thread::sleep_for(600ms);
    game.xdo("keyup --window " + game.window() + " d");
    std::this_thread::sleep_for(100ms);
    const long long moved = game.virtualNow();
    game.key("Pause");
    std::this_thread::sleep_for(700ms);
    game.key("Pause");
    game.key("w");
    game.key("minus");
    game.key("minus");
    std::this_thread::sleep_for(2500ms);  // the volume's box goes and the volume is kept
    EXPECT_EQ(game.stop(), 0) << game.errors();

    const std::string recording = game.file("r.rec");
    EXPECT_NE(recording.find(" down right\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find(" up right\n"), std::string::npos) << recording;
    EXPECT_EQ(recording.find(" d\n"), std::string::npos) << "D reached the game as itself:\n"
                                                         << recording;
    EXPECT_EQ(testing::readFile(settings),
              "# my settings\nvolume = 20 # not too loud\nspeaker = \"pc\"\n\n[bindings]\n"
              "right = \"d\"   # my keys\nfire = [\"w\", \"pad:b\"]\n");

    // Headless, with none of the window's settings.
    const std::string script =
        folder_.write("state.script", "at " + std::to_string(static_cast<double>(moved) / 1e9) +
                                          " state moved.json\n");
    const testing::ProgramResult replay = testing::runProgram(
        {"--headless", "--replay", folder_.file("r.rec"), "--script", script}, folder_);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.err.find("astray"), std::string::npos) << replay.err;
    const std::string state = testing::readFile(folder_.file("moved.json"));
    const std::size_t at = state.find("\"baseX\":");
    ASSERT_NE(at, std::string::npos) << state;
    EXPECT_GT(std::atoi(state.c_str() + at + 8), 10) << "the Base did not move right from 10";
}

// The lit pixels' brightness summed over the even rows of the screen and
// over the odd ones: the darker against the brighter.
double rowParityBalance(const std::vector<unsigned char>& rgb) {
    double sums[2] = {0, 0};
    for (std::size_t i = 0; 3 * i + 2 < rgb.size(); ++i) {
        const std::size_t y = i / kScreenW;
        sums[y % 2] += rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
    }
    return std::min(sums[0], sums[1]) / std::max(sums[0], sums[1]);
}

// --scanlines darkens every other row of the window's picture (the attract
// screen, 320x200 shown 720 rows tall), and changes nothing the game draws:
// the screenshots (F12) of the title screen are the same with it and without.
TEST_F(WindowComforts, ScanlinesDarkenTheWindowsRowsAndNotTheScreenshot) {
    std::vector<unsigned char> shots[2];
    double balance[2] = {0, 0};
    for (int scanlines = 0; scanlines < 2; ++scanlines) {
        ScratchFolder folder;
        WindowRun game(*screen_, folder,
                       scanlines ? gameArguments({"--scanlines"}) : gameArguments());
        ASSERT_FALSE(game.window().empty()) << game.errors();
        game.key("F12");
        ASSERT_TRUE(testing::waitUntil([&] { return !lastScreenshot(game.errors()).empty(); }, 5s))
            << game.errors();
        shots[scanlines] = pngPixels(lastScreenshot(game.errors()), folder);
        game.key("space");  // on to the attract screen
        ASSERT_TRUE(
            testing::waitUntil([&] { return countColour(game.grabScreen(), kBlue) == 0; }, 5s));
        std::this_thread::sleep_for(500ms);
        balance[scanlines] = rowParityBalance(game.grabScreen());
        EXPECT_EQ(game.stop(), 0) << game.errors();
    }
    EXPECT_GT(balance[0], 0.85) << "rows differ without scanlines";
    EXPECT_LT(balance[1], 0.75) << "no darker rows with scanlines";
    ASSERT_EQ(shots[0].size(), 640u * 400u * 3u);
    EXPECT_TRUE(shots[0] == shots[1]) << "the screenshot changed with scanlines";
}

// Without a display, whatever names one (an X display nobody serves, a
// Wayland socket without its runtime folder), the program's own line is the
// only one: Xlib's and Wayland's complaints are held back.
TEST(WindowWithoutDisplay, SaysSoInItsOwnLineAlone) {
    ScratchFolder folder;
    for (const std::string env :
         {"DISPLAY=:59999", "WAYLAND_DISPLAY=glorpak-none", "DISPLAY=:59998 WAYLAND_DISPLAY=w-0"}) {
        const std::string command = "cd " + folder.path().string() +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR " +
                                    env + " " + GLORPAK_BINARY +
                                    " --store x.sav >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << env;
        EXPECT_EQ(testing::readFile(folder.file("err.txt")),
                  "glorpak: no display to open a window on (no X or Wayland display found); run "
                  "with --headless to "
                  "play without a window\n")
            << env;
    }
}

// Where the pointer is after being sent to the screen's corner: it stays in
// the window while the window has caught it.
std::pair<int, int> pointerAfterMovingAway(const WindowRun& game) {
    game.xdo("mousemove 3 3");
    std::this_thread::sleep_for(200ms);
    const std::string where = game.xdo("getmouselocation");  // "x:3 y:3 screen:0 window:..."
    int x = -1, y = -1;
    std::sscanf(where.c_str(), "x:%d y:%d", &x, &y);
    return {x, y};
}

// The pointer is caught only while a player's game is being played: on the
// title and attract screens it can leave the window (to reach its close
// button); in a game it cannot, until F10 lets it go; a click catches it again.
TEST_F(WindowComforts, ThePointerIsCaughtOnlyInAGame) {
    WindowRun game(*screen_, folder_, gameArguments());
    ASSERT_FALSE(game.window().empty()) << game.errors();
    game.xdo("windowfocus --sync " + game.window());
    game.xdo("mousemove --window " + game.window() + " 300 300");
    EXPECT_EQ(pointerAfterMovingAway(game), std::make_pair(3, 3)) << "caught on the title screen";

    ASSERT_TRUE(game.startOnePlayerGame()) << game.file("r.rec");
    game.xdo("mousemove --window " + game.window() + " 300 300 click 1");
    std::this_thread::sleep_for(300ms);
    const auto [x, y] = pointerAfterMovingAway(game);
    // The 960x720 window in the middle of the 1024x768 screen.
    EXPECT_GE(x, 32);
    EXPECT_GE(y, 24);

    game.key("F10");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(pointerAfterMovingAway(game), std::make_pair(3, 3)) << "F10 did not let it go";
    game.xdo("mousemove --window " + game.window() + " 300 300 click 1");
    std::this_thread::sleep_for(300ms);
    EXPECT_NE(pointerAfterMovingAway(game), std::make_pair(3, 3))
        << "a click did not catch it again";
    EXPECT_EQ(game.stop(), 0) << game.errors();
}

}  // namespace
}  // namespace glorpak
#endif
