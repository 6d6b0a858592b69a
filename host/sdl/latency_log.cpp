/*
 * Queues the key scan codes handed to the PC, each with SDL's time stamp and the boundary it was
 * handed for. When a present returns at or after that boundary, it writes one line per queued
 * event with the elapsed milliseconds and drops the event from the queue.
 */
#include "host/sdl/latency_log.h"

#include <cerrno>
#include <cstring>

namespace glorpak {

LatencyLog::~LatencyLog() {
    if (file_ != nullptr) std::fclose(file_);
}

bool LatencyLog::open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void LatencyLog::sent(double eventMs, std::uint64_t boundary,
                      const std::vector<InputEvent>& events) {
    // Nothing is queued before open succeeds, so presented never reaches fprintf with a null file.
    if (file_ == nullptr) return;
    std::string codes;
    for (const InputEvent& e : events) {
        if (e.kind != InputEvent::Kind::Key) continue;
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", e.scanCode);
        if (!codes.empty()) codes += ',';
        codes += hex;
    }
    // An event list with no key events, such as mouse motion only, leaves no line.
    if (!codes.empty()) pending_.push_back(Pending{eventMs, boundary, codes});
}

bool LatencyLog::awaitingPresent(std::uint64_t boundaryNow) const {
    return !pending_.empty() && pending_.front().boundary <= boundaryNow;
}

void LatencyLog::presented(std::uint64_t boundaryNow, double presentMs) {
    // Returning early skips the flush when nothing is due.
    if (!awaitingPresent(boundaryNow)) return;
    while (awaitingPresent(boundaryNow)) {
        const Pending& p = pending_.front();
        std::fprintf(file_, "%s %.3f\n", p.codes.c_str(), presentMs - p.eventMs);
        pending_.pop_front();
    }
    std::fflush(file_);
}

}  // namespace glorpak
