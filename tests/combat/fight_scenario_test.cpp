// A whole one-player game run headless from a script, as a player would play
// it: the Base is walked back under the Formation again and again, and the
// invaders' bombs take its three bases before the Formation lands.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/session.h"
#include "support/fight_fixture.h"

namespace glorpak {
namespace {

using namespace testing::fight;

// Watches the game at every host frame: each lost base, and the "Game Over".
class GameWatch : public Host {
  public:
    explicit GameWatch(Game& g) : g_(g) {}

    struct Loss {
        int from, to;
        bool landed;
        double atSeconds;
    };

    void frame(Pc& pc) override {
        if (pc.display.mode() == VideoMode::TextMode) return;
        if (!started_) {
            started_ = g_.demoMode == 0 && g_.lives == 3;
            lives_ = g_.lives;
            return;
        }
        if (over_) {
            if (screenText(pc.display, 12, 15, 9) == "Game Over") gameOverShown_ = true;
            return;
        }
        if (g_.lives < lives_) {
            const Formation& f = g_.formation;
            const bool landed = 16 * f.bottomRow + f.originY > 181;
            losses_.push_back(
                {lives_, g_.lives, landed,
                 static_cast<double>(pc.clock.now() - pc.startNs()) / Clock::kNsPerSecond});
            over_ = g_.lives == 0;
        }
        lives_ = g_.lives;
    }

    const std::vector<Loss>& losses() const { return losses_; }
    bool gameOverShown() const { return gameOverShown_; }

  private:
    Game& g_;
    bool started_ = false;
    bool over_ = false;
    bool gameOverShown_ = false;
    int lives_ = 0;
    std::vector<Loss> losses_;
};

// Leaves the title screen, starts a one-player game, and then every three
// seconds walks the Base to the left edge and back out under the Formation.
std::string writeScript(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "lose_three_bases.txt";
    std::ofstream out(path);
    out << "at 1.0 tap space\n"
        << "at 4.0 tap 1\n";
    char line[80];
    for (double t = 6.0; t < 60.0; t += 3.0) {
        std::snprintf(line, sizeof line, "at %.2f down left\nat %.2f up left\n", t, t + 1.4);
        out << line;
        std::snprintf(line, sizeof line, "at %.2f down right\nat %.2f up right\n", t + 1.5,
                      t + 2.05);
        out << line;
    }
    return path.string();
}

TEST(FightScenario, AOnePlayerGameLosesItsThreeBasesToBombsAndEndsWithGameOver) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "glorpak_fight";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "store.sav");

    RunOptions options;
    options.headless = true;
    options.scriptPath = writeScript(folder);
    options.untilSeconds = 40;
    options.adapter = 2;
    options.speedLetter = "m";
    options.storePath = (folder / "store.sav").string();
    std::string error;
    const auto session = Session::prepare(options, HostKind::Headless, error);
    ASSERT_TRUE(session) << error;
    GameWatch watch(session->game());
    EXPECT_EQ(session->run(watch), 0);

    const auto& losses = watch.losses();
    ASSERT_EQ(losses.size(), 3u);
    for (std::size_t i = 0; i < losses.size(); ++i) {
        SCOPED_TRACE(::testing::Message()
                     << "loss " << i + 1 << " at " << losses[i].atSeconds << " s");
        // One base at a time, each to a bomb: the Formation had not landed.
        EXPECT_EQ(losses[i].from, 3 - static_cast<int>(i));
        EXPECT_EQ(losses[i].to, 2 - static_cast<int>(i));
        EXPECT_FALSE(losses[i].landed);
    }
    EXPECT_TRUE(watch.gameOverShown());
}

}  // namespace
}  // namespace glorpak
