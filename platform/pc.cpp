#include "platform/pc.h"

#include <algorithm>
#include <limits>

namespace glorpak {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The instant host frame `index` falls due, exactly on the 1/60 s grid.
std::int64_t frameInstant(std::int64_t start, std::int64_t index) {
    return start + index * Clock::kNsPerSecond / Pc::kFramesPerSecond;
}

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class FlagGuard {
  public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
};

}  // namespace

Pc::Pc(const PcSetup& setup)
    : clock(setup.startTimeOfDayNs),
      costs(CostModel{}.scaledForCpu(setup.cpuPercent)),
      display(*this),
      speaker(*this),
      keyboard(*this),
      mouse(*this),
      random(*this),
      commandLine(*this),
      startNs_(setup.startTimeOfDayNs) {
    random.reseed(setup.seed);
    if (setup.seedVariesGames) random.mixIntoRestarts(setup.seed);
    mouse.setPresent(setup.mousePresent);
    frameIndex_ = 1;
    nextFrame_ = frameInstant(startNs_, frameIndex_);
    recomputeDue();
}

void Pc::recomputeDue() {
    std::int64_t due = nextFrame_;
    if (timerEnabled_) due = std::min(due, timerDue_);
    if (!timedInput_.empty()) due = std::min(due, timedInput_.front().dueNs);
    nextDue_ = due;
    nextInputBoundary_ = numberedInput_.empty() ? std::numeric_limits<std::uint64_t>::max()
                                                : numberedInput_.front().boundary;
}

void Pc::deliver(const InputEvent& event) {
    if (inputObserver_) inputObserver_(boundaries_, event);
    switch (event.kind) {
        case InputEvent::Kind::Key:
            keyboard.deliver(event.scanCode);
            break;
        case InputEvent::Kind::MouseMotion:
            mouse.applyMotion(event.dx, event.dy);
            break;
        case InputEvent::Kind::MouseButton:
            mouse.applyButton(event.button, event.down);
            break;
    }
}

void Pc::dueWork() {
    const std::int64_t now = clock.now();

    // 1. Input that is due, one event at a time, in the order it arrived.
    while (!timedInput_.empty() && timedInput_.front().dueNs <= now) {
        const InputEvent event = timedInput_.front().event;
        timedInput_.pop_front();
        deliver(event);
    }
    while (!numberedInput_.empty() && numberedInput_.front().boundary <= boundaries_) {
        const InputEvent event = numberedInput_.front().event;
        numberedInput_.pop_front();
        deliver(event);
    }

    // 2. The periodic timer, never re-entered: an event that falls due while
    // its handler runs waits until the handler has returned.
    if (timerEnabled_ && !inTimerHandler_ && now >= timerDue_) {
        timerDue_ += timerPeriod_;
        if (timerDue_ <= now) timerDue_ = now + timerPeriod_;
        ++timerFires_;
        recomputeDue();
        if (timerHandler_) {
            FlagGuard guard(inTimerHandler_);
            timerHandler_();
        }
    }

    // 3. The host's turn, once per 1/60 s of virtual time.
    if (clock.now() >= nextFrame_ && !inHostFrame_) {
        const std::int64_t elapsed = clock.now() - startNs_;
        frameIndex_ = elapsed * kFramesPerSecond / Clock::kNsPerSecond + 1;
        while (frameInstant(startNs_, frameIndex_) <= clock.now()) ++frameIndex_;
        nextFrame_ = frameInstant(startNs_, frameIndex_);
        recomputeDue();
        if (host_ != nullptr) {
            FlagGuard guard(inHostFrame_);
            host_->frame(*this);
        }
    }
    recomputeDue();
}

std::int64_t Pc::nextStopInstant() const {
    // Something already overdue (an operation's cost carried the clock past
    // it) makes a boundary at once, so a wait never jumps over a host frame,
    // the timer or a scripted event.
    const std::int64_t now = clock.now();
    std::int64_t next = kNever;
    if (!inHostFrame_) next = std::min(next, std::max(nextFrame_, now));
    if (timerEnabled_ && !inTimerHandler_) next = std::min(next, std::max(timerDue_, now));
    if (!timedInput_.empty()) next = std::min(next, std::max(timedInput_.front().dueNs, now));
    return next;
}

void Pc::waitUntil(std::int64_t ns, const std::function<bool()>& stop) {
    while (clock.now() < ns) {
        clock.advanceTo(std::min(ns, nextStopInstant()));
        boundary();
        if (stop && stop()) return;
    }
}

void Pc::idle(std::int64_t iterations) {
    if (iterations <= 0) return;
    waitUntil(clock.now() + iterations * costs.idleIteration);
}

float Pc::timerSeconds() {
    enter(costs.timerRead);
    return clock.timerSeconds();
}

void Pc::waitSeconds(float seconds) {
    enter(costs.timerRead);
    // Busy-waits on the tick count: start + seconds is compared with the timer
    // in single precision, as the original did. Ticks are counted from the
    // midnight before the start, so a wait across midnight still ends.
    const std::int64_t startTick = Clock::tickAt(clock.now());
    const std::int64_t dayStart = startTick - startTick % Clock::kTicksPerDay;
    const float end = Clock::tickSeconds(startTick - dayStart) + seconds;
    std::int64_t tick = startTick;
    while (Clock::tickSeconds(tick - dayStart) < end) ++tick;
    if (tick > startTick) waitUntil(Clock::tickStart(tick));
}

void Pc::sleepSeconds(int seconds) {
    enter(costs.timerRead);
    // Ended early by a key the BIOS handler takes (never while the game's own
    // keyboard routine is installed) and by the timer event falling due.
    const std::uint64_t keysBefore = keyboard.biosKeyPresses();
    const std::uint64_t firesBefore = timerFires_;
    waitUntil(clock.now() + std::int64_t{seconds} * Clock::kNsPerSecond, [&] {
        return keyboard.biosKeyPresses() != keysBefore || timerFires_ != firesBefore;
    });
}

void Pc::armTimer(std::int64_t periodNs) {
    enter(costs.portAccess);
    timerEnabled_ = true;
    timerPeriod_ = periodNs;
    timerDue_ = clock.now() + periodNs;
    recomputeDue();
}

void Pc::disableTimer() {
    enter(costs.portAccess);
    timerEnabled_ = false;
    recomputeDue();
}

void Pc::queueInputAt(std::int64_t dueNs, const InputEvent& event) {
    // Kept in order of due time; events due at the same instant stay in the order given.
    auto at = std::upper_bound(timedInput_.begin(), timedInput_.end(), dueNs,
                               [](std::int64_t due, const TimedInput& t) { return due < t.dueNs; });
    timedInput_.insert(at, TimedInput{dueNs, event});
    recomputeDue();
}

void Pc::queueInputAtBoundary(std::uint64_t boundary, const InputEvent& event) {
    auto at =
        std::upper_bound(numberedInput_.begin(), numberedInput_.end(), boundary,
                         [](std::uint64_t b, const NumberedInput& n) { return b < n.boundary; });
    numberedInput_.insert(at, NumberedInput{boundary, event});
    recomputeDue();
}

}  // namespace glorpak
