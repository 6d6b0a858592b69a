#include "host/sdl/pacer.h"

namespace glorpak {

std::int64_t Pacer::sleepNs(std::int64_t wallNs, std::int64_t virtualNs) {
    if (!anchored_) {
        anchored_ = true;
        wallAnchor_ = wallNs;
        virtualAnchor_ = virtualNs;
        return 0;
    }
    const std::int64_t due = wallAnchor_ + (virtualNs - virtualAnchor_);
    const std::int64_t ahead = due - wallNs;
    // Far behind, or absurdly far ahead (the virtual clock jumped): start over
    // from here rather than race or stall.
    if (ahead < -kResyncNs || ahead > kResyncNs) {
        wallAnchor_ = wallNs;
        virtualAnchor_ = virtualNs;
        ++resyncs_;
        return 0;
    }
    return ahead > 0 ? ahead : 0;
}

}  // namespace glorpak
