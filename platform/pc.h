#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/cost_model.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/input_event.h"
#include "platform/keyboard.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "platform/random.h"
#include "platform/speaker.h"

namespace glorpak {

// How a run of the PC begins.
struct PcSetup {
    std::int64_t startTimeOfDayNs = 12 * 3600 * Clock::kNsPerSecond;
    std::uint64_t seed = 1;
    // The attract screen's restart of the random source from the clock also
    // takes the seed, so that other seeds play other games (seed 1 plays
    // those of the clock alone). Off: the clock alone, as recordings made
    // before the seed varied the games were played.
    bool seedVariesGames = false;
    double cpuPercent = 100;
    bool mousePresent = true;
};

// The in-memory PC the game runs on: display, speaker, clock, random source,
// keyboard, mouse, command line and error output, and the step boundaries through which
// everything from outside (keys, the mouse, the periodic timer, the host)
// reaches the game's single thread.
//
// A step boundary is the moment between two actions of the game: every PC
// operation begins with one, and the idle loop and the waits pass through one
// at every virtual instant where something falls due. At a boundary the PC
//   1. delivers the input events that are due, one by one,
//   2. runs the periodic timer's handler if its period has ended (never re-entered),
//   3. gives the host its turn when a host frame is due.
class Pc {
  public:
    static constexpr std::int64_t kFramesPerSecond = 60;

    explicit Pc(const PcSetup& setup = {});
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    Clock clock;
    CostModel costs;
    Display display;
    Speaker speaker;
    Keyboard keyboard;
    Mouse mouse;
    Random random;
    CommandLine commandLine;
    Messages messages;

    // --- boundaries and time ---
    // An operation starts: a step boundary, then the operation's cost.
    void enter(std::int64_t costNs) {
        boundary();
        clock.advance(costNs);
    }
    void boundary() {
        ++boundaries_;
        if (clock.now() >= nextDue_ || boundaries_ >= nextInputBoundary_) dueWork();
    }
    std::uint64_t boundaryCount() const { return boundaries_; }

    // The empty counting loop of `iterations` idle iterations.
    void idle(std::int64_t iterations);
    // Moves the clock to `ns`, passing a boundary at every instant where
    // something falls due. Stops early when `stop` returns true after a boundary.
    void waitUntil(std::int64_t ns, const std::function<bool()>& stop = {});

    // Clock services of the game.
    float timerSeconds();
    void waitSeconds(float seconds);
    void sleepSeconds(int seconds);

    // --- the periodic timer event ---
    void setTimerHandler(std::function<void()> handler) { timerHandler_ = std::move(handler); }
    // Enables the timer with a fresh period.
    void armTimer(std::int64_t periodNs);
    // Disables it; an event that fell due and was not delivered is dropped.
    void disableTimer();
    bool timerEnabled() const { return timerEnabled_; }
    std::int64_t timerDue() const { return timerDue_; }

    // --- input from outside ---
    // Due at a virtual instant (scripts): delivered at the first boundary at or after it.
    void queueInputAt(std::int64_t dueNs, const InputEvent& event);
    // Due at a boundary number (live input: the next boundary; replays: the recorded one).
    void queueInputAtBoundary(std::uint64_t boundary, const InputEvent& event);
    bool inputPending() const { return !timedInput_.empty() || !numberedInput_.empty(); }
    // Called for every event as it is delivered, with the boundary number (recording).
    void setInputObserver(std::function<void(std::uint64_t, const InputEvent&)> observer) {
        inputObserver_ = std::move(observer);
    }

    // --- the host ---
    void setHost(Host* host) { host_ = host; }
    std::int64_t startNs() const { return startNs_; }
    std::int64_t nextFrameDue() const { return nextFrame_; }

  private:
    void dueWork();
    void deliver(const InputEvent& event);
    void recomputeDue();
    std::int64_t nextStopInstant() const;

    std::int64_t startNs_;
    std::uint64_t boundaries_ = 0;
    std::int64_t nextDue_ = 0;
    std::uint64_t nextInputBoundary_ = UINT64_MAX;

    struct TimedInput {
        std::int64_t dueNs;
        InputEvent event;
    };
    struct NumberedInput {
        std::uint64_t boundary;
        InputEvent event;
    };
    std::deque<TimedInput> timedInput_;
    std::deque<NumberedInput> numberedInput_;
    std::function<void(std::uint64_t, const InputEvent&)> inputObserver_;

    std::function<void()> timerHandler_;
    bool timerEnabled_ = false;
    bool inTimerHandler_ = false;
    std::int64_t timerDue_ = 0;
    std::int64_t timerPeriod_ = 0;
    std::uint64_t timerFires_ = 0;

    Host* host_ = nullptr;
    bool inHostFrame_ = false;
    std::int64_t frameIndex_ = 0;
    std::int64_t nextFrame_ = 0;
};

}  // namespace glorpak
