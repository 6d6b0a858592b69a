#if defined(GLORPAK_HAVE_SDL)
// The real program in a real window: an X server of its own (Xvfb), SDL's
// dummy audio driver, the first screen looked at from outside with an X
// screenshot, and ESC to end it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/virtual_screen.h"

extern char** environ;

namespace glorpak {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A child process started with extra environment variables (which replace
// those of the same name); ended (by its own pid) if still running when it
// goes out of scope.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const posix_spawn_file_actions_t* actions = nullptr,
          const std::vector<std::string>& dropEnv = {}) {
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& x : extraEnv) replaced = replaced || x.substr(0, x.find('=')) == name;
            for (const auto& d : dropEnv) replaced = replaced || d == name;
            if (!replaced) env.push_back(entry);
        }
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit code once the child has ended within `limit`; none otherwise.
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The id of the game's window on `display`; empty while there is none. The
// window may be made anew once the kind of drawing is known, so the newest counts.
std::string findWindow(const std::string& display) {
    std::string id = testing::commandOutput(
        "DISPLAY=" + display + " xdotool search --name '^GLORPAK$' 2>/dev/null | tail -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// The whole X screen as RGB bytes, row by row; empty when it cannot be read.
std::vector<unsigned char> grabScreen(const std::string& display, const fs::path& file) {
    const std::string command =
        "DISPLAY=" + display + " import -window root -depth 8 rgb:" + file.string();
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

// The title screen throws away keys typed while it is still being set up, so
// a key sent the moment the picture shows may be lost, as it would be for a
// person: ESC is pressed again, into the window that shows the picture now,
// until the program ends. Its exit code; none after ten presses.
std::optional<int> endWithEscape(Child& game, const std::string& display) {
    for (int press = 0; press < 10; ++press) {
        const std::string command =
            "DISPLAY=" + display + " xdotool key --window " + findWindow(display) + " Escape";
        if (std::system(command.c_str()) != 0) return std::nullopt;
        if (const std::optional<int> code = game.waitExit(2s)) return code;
    }
    return std::nullopt;
}

struct Counts {
    long blue = 0;  // the title screen's paper, 0000AA
    long red = 0;   // its box and prompt, AA0000
    long black = 0;
    long other = 0;
};

Counts countColors(const std::vector<unsigned char>& rgb) {
    Counts c;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r == 0 && g == 0 && b == 0xAA) {
            ++c.blue;
        } else if (r == 0xAA && g == 0 && b == 0) {
            ++c.red;
        } else if (r == 0 && g == 0 && b == 0) {
            ++c.black;
        } else {
            ++c.other;
        }
    }
    return c;
}

TEST(WindowSmoke, OpensShowsTheTitleScreenAndEndsOnEscape) {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (!testing::commandOnPath(tool))
            GTEST_SKIP() << tool << " is not installed: the window smoke test needs "
                         << "Xvfb, xdotool and ImageMagick (tools/setup.sh installs them)";
    }
    const fs::path dir =
        fs::temp_directory_path() / ("glorpak-smoke-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    testing::VirtualScreen screen(kScreenWidth, kScreenHeight);
    ASSERT_FALSE(screen.display().empty()) << screen.problem();
    const std::string& display = screen.display();

    // The frame log, asked for in the environment as the bench asks for it.
    const fs::path frameLog = dir / "frames.log";
    const std::vector<std::string> env = {
        "DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string(),
        "XDG_DATA_HOME=" + (dir / "data").string(), "GLORPAK_FRAME_LOG=" + frameLog.string()};
    Child game({GLORPAK_BINARY, "--adapter", "vga", "--speed", "medium", "--store",
                (dir / "store.sav").string()},
               env);
    ASSERT_TRUE(game.started());

    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        window = findWindow(display);
        if (window.empty()) {
            ASSERT_FALSE(game.waitExit(50ms).has_value())
                << "the game ended before its window opened";
        }
    }
    ASSERT_FALSE(window.empty()) << "no window named GLORPAK appeared";

    // The title screen: white on blue, the box and the prompt white on red.
    const fs::path shot = dir / "screen.rgb";
    Counts counts;
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(50ms);
        const std::vector<unsigned char> rgb = grabScreen(display, shot);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3));
        counts = countColors(rgb);
        if (counts.blue > 0 && counts.red > 0) break;
    }
    const long windowArea = 960L * 720L;
    // Blue fills most of the 4:3 picture; the red box and prompt a few per cent.
    EXPECT_GT(counts.blue, windowArea / 2) << "blue " << counts.blue;
    EXPECT_GT(counts.red, windowArea / 50) << "red " << counts.red;
    EXPECT_LT(counts.red, windowArea / 5) << "red " << counts.red;
    EXPECT_GT(counts.other, 0) << "no text drawn";

    const std::optional<int> code = endWithEscape(game, display);
    ASSERT_TRUE(code.has_value()) << "the game did not end after ten presses of ESC";
    EXPECT_EQ(*code, 0);
    std::ifstream log(frameLog);
    std::string line;
    ASSERT_TRUE(std::getline(log, line)) << "no frame log";
    EXPECT_EQ(line, "# wall_ns virtual_ns presented audio_ms underruns");
    int frames = 0;
    while (std::getline(log, line)) ++frames;
    EXPECT_GT(frames, 0) << "one line per host frame";
    fs::remove_all(dir);
}

// Full screen needs a window manager to grant it; with one, the picture keeps
// its 4:3 shape on a 5:4 screen (1280x960, black bars of 32 rows above and
// below) and Alt+Enter goes back to the 960x720 window.
TEST(WindowSmoke, FullScreenKeepsTheShapeAndAltEnterLeavesIt) {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"}) {
        if (!testing::commandOnPath(tool))
            GTEST_SKIP() << tool << " is not installed: the full-screen test needs "
                         << "Xvfb, xdotool, ImageMagick and openbox (tools/setup.sh installs them)";
    }
    constexpr int kWidth = 1280, kHeight = 1024;
    const fs::path dir =
        fs::temp_directory_path() / ("glorpak-fullscreen-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    testing::VirtualScreen screen(kWidth, kHeight);
    ASSERT_FALSE(screen.display().empty()) << screen.problem();
    const std::string& display = screen.display();
    const std::string x = "DISPLAY=" + display + " ";
    Child manager({"openbox", "--sm-disable"}, {"DISPLAY=" + display, "HOME=" + dir.string()});
    ASSERT_TRUE(manager.started());
    std::this_thread::sleep_for(300ms);  // openbox takes the screen before the game asks it

    Child game({GLORPAK_BINARY, "--fullscreen", "--adapter", "vga", "--speed", "medium", "--store",
                (dir / "store.sav").string()},
               {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string(),
                "XDG_DATA_HOME=" + (dir / "data").string()});
    ASSERT_TRUE(game.started());
    const auto geometry = [&x] {
        return testing::commandOutput(
            x + "xdotool search --name '^GLORPAK$' getwindowgeometry %@ 2>/dev/null");
    };

    // The title screen's blue paper reaches every edge of the 4:3 picture.
    const auto colorAt = [](const std::vector<unsigned char>& rgb, int px, int py) {
        const auto at = static_cast<std::size_t>((py * kWidth + px) * 3);
        return rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2];
    };
    constexpr int kPaper = 0x0000AA, kBar = 0x000000;
    std::vector<unsigned char> rgb;
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(50ms);
        ASSERT_FALSE(game.waitExit(0ms).has_value()) << "the game ended early";
        rgb = grabScreen(display, dir / "screen.rgb");
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
        if (colorAt(rgb, 5, 500) == kPaper && colorAt(rgb, kWidth - 6, 500) == kPaper) break;
    }
    EXPECT_NE(geometry().find("Geometry: 1280x1024"), std::string::npos) << geometry();
    for (int px : {0, 5, kWidth / 2, kWidth - 6, kWidth - 1}) {
        // Rows 32 and 991 are the picture's own edge rows, which the smooth
        // step may blend with the bars; every row between them is paper.
        for (int py = 0; py < 31; ++py) ASSERT_EQ(colorAt(rgb, px, py), kBar) << px << "," << py;
        for (int py = 993; py < kHeight; ++py)
            ASSERT_EQ(colorAt(rgb, px, py), kBar) << px << "," << py;
    }
    for (int px : {0, 5, kWidth - 6, kWidth - 1}) {
        for (int py = 33; py <= 990; ++py)
            ASSERT_EQ(colorAt(rgb, px, py), kPaper) << px << "," << py;
    }

    // Alt+Enter: back to the window of the default size.
    ASSERT_EQ(std::system((x + "xdotool key alt+Return").c_str()), 0);
    std::string seen;
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(50ms);
        seen = geometry();
        if (seen.find("Geometry: 960x720") != std::string::npos) break;
    }
    EXPECT_NE(seen.find("Geometry: 960x720"), std::string::npos) << seen;

    const std::optional<int> code = endWithEscape(game, display);
    ASSERT_TRUE(code.has_value()) << "the game did not end after ten presses of ESC";
    EXPECT_EQ(*code, 0);
    fs::remove_all(dir);
}

TEST(WindowSmoke, WithoutADisplayItSaysSoSuggestsHeadlessAndEndsWithCode2) {
    const fs::path dir =
        fs::temp_directory_path() / ("glorpak-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child game({GLORPAK_BINARY, "--store", (dir / "store.sav").string()},
               {"HOME=" + dir.string(), "SDL_AUDIODRIVER=dummy"}, &actions,
               {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(game.started());
    const std::optional<int> code = game.waitExit(5s);
    ASSERT_TRUE(code.has_value()) << "the game did not end";
    EXPECT_EQ(*code, 2);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glorpak
#endif
