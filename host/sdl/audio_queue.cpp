#include "host/sdl/audio_queue.h"

#include <algorithm>

namespace glorpak {

QueuePlan planQueue(int queued, int fresh, int longerWait) {
    // Planned as the queue will stand when a frame's wait would have ended.
    queued -= std::max(0, longerWait);
    QueuePlan plan;
    if (queued < AudioQueuePolicy::kLowWater) {
        plan.silence = std::max(0, AudioQueuePolicy::kTarget - queued - fresh);
    }
    const int total = queued + plan.silence + fresh;
    if (total > AudioQueuePolicy::kTarget + AudioQueuePolicy::kSlack) {
        plan.trim = std::min(fresh, total - AudioQueuePolicy::kTarget);
        plan.mustTrim = total > AudioQueuePolicy::kMaxLead;
    }
    return plan;
}

int trimSamples(std::vector<std::int16_t>& samples, int count, bool mustTrim) {
    if (count <= 0) return 0;
    // Shorten the silent runs, keeping their first kShortestGap samples so a
    // pause between two tones is never removed whole.
    std::vector<std::int16_t> kept;
    kept.reserve(samples.size());
    int taken = 0;
    std::size_t i = 0;
    while (i < samples.size()) {
        std::size_t end = i;
        while (end < samples.size() && samples[end] == 0) ++end;
        const int run = static_cast<int>(end - i);
        if (run >= AudioQueuePolicy::kShortestGap) {
            const int cut = std::min(count - taken, run - AudioQueuePolicy::kShortestGap);
            kept.insert(kept.end(), static_cast<std::size_t>(run - cut), 0);
            taken += cut;
            i = end;
        } else {
            kept.push_back(samples[i]);
            ++i;
        }
    }
    samples.swap(kept);
    if (mustTrim && taken < count) {
        const int more = std::min(count - taken, static_cast<int>(samples.size()));
        samples.erase(samples.begin(), samples.begin() + more);
        taken += more;
    }
    return taken;
}

}  // namespace glorpak
