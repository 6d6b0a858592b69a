#include "platform/speaker.h"

#include <cmath>

#include "platform/illegal_call.h"
#include "platform/pc.h"

namespace glorpak {

void Speaker::sound(int frequency, float ticks) {
    pc_.enter(pc_.costs.sound);
    if (ticks < 0 || frequency < 0) {
        throw IllegalCall("sound(" + std::to_string(frequency) + ", " + std::to_string(ticks) +
                          ")");
    }
    const auto durationNs = static_cast<std::int64_t>(
        std::llround(static_cast<double>(ticks) * Clock::kNsPerSecond / 18.2));

    // Tones that have started no longer wait.
    while (!waitingStarts_.empty() && waitingStarts_.front() <= pc_.clock.now()) {
        waitingStarts_.pop_front();
    }
    // A request that finds the queue full holds the game until the playing
    // tone has ended and the next one has started. The timer's handler may run
    // during that wait and take the room with tones of its own; then the
    // request finds the queue full again and waits for the next start.
    while (background_ && static_cast<int>(waitingStarts_.size()) >= kQueueCapacity) {
        pc_.waitUntil(waitingStarts_.front());
        while (!waitingStarts_.empty() && waitingStarts_.front() <= pc_.clock.now()) {
            waitingStarts_.pop_front();
        }
    }

    const std::int64_t now = pc_.clock.now();
    const std::int64_t start = queueEnd_ > now ? queueEnd_ : now;
    schedule_.push_back(Tone{start, frequency, durationNs});
    queueEnd_ = start + durationNs;
    if (start > now) waitingStarts_.push_back(start);

    // Before background mode a request plays to its end before it returns.
    if (!background_) pc_.waitUntil(queueEnd_);
}

void Speaker::trimEndedBefore(std::int64_t ns) {
    while (!schedule_.empty() && schedule_.front().endNs() < ns) {
        schedule_.pop_front();
        ++firstIndex_;
    }
}

}  // namespace glorpak
