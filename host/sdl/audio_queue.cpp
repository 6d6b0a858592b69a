#include "host/sdl/audio_queue.h"

#include <algorithm>

namespace glorpak {

QueuePlan planQueue(int queued, int fresh) {
    QueuePlan plan;
    if (queued < AudioQueuePolicy::kLowWater) {
        plan.silence = std::max(0, AudioQueuePolicy::kTarget - queued - fresh);
    }
    const int total = queued + plan.silence + fresh;
    if (total > AudioQueuePolicy::kMaxLead) {
        plan.drop = std::min(fresh, total - AudioQueuePolicy::kTarget);
    }
    return plan;
}

}  // namespace glorpak
