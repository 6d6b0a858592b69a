#pragma once
// Random but sensible input for the soak: what a player at the keyboard and
// the mouse might do on each screen. On the title screen and in the menu, a
// key or a choice after a while; on the attract screen, mostly a wait for the
// demonstration game, else a one- or two-player game; in a game, moving,
// firing, now and then the sound key or the quit key. ESC is never pressed
// outside a game, so the program itself never ends.
#include <cstdint>
#include <random>

#include "app/game.h"

namespace glorpak::fuzzing {

class SoakInput {
  public:
    explicit SoakInput(std::uint64_t seed) : random_(seed) {}
    // Called at every host frame: queues what is to happen from now on.
    void frame(Game& g);

  private:
    enum class Screen { Text, Attract, Demo, Game };
    static Screen screenOf(const Game& g);
    void onText(Game& g);
    void onAttract(Game& g);
    void onDemo(Game& g);
    void onGame(Game& g);
    // Queues a key pressed at `at` (ns, virtual) and released `holdNs` later.
    void tap(Game& g, std::int64_t at, std::uint8_t make, std::int64_t holdNs, bool cursor = false);
    std::int64_t between(std::int64_t lowNs, std::int64_t highNs);
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    std::mt19937_64 random_;
    Screen screen_ = Screen::Text;
    std::int64_t nextActionNs_ = 0;  // nothing new is queued before this instant
};

}  // namespace glorpak::fuzzing
