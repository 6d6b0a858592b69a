/*
 * Keeps the held keys as a list of (source, key) pairs in order of press. press and release turn
 * changes in that list into make and break bytes, and a key shared by several sources breaks only
 * when its last holder lets go.
 */
#include "host/sdl/held_keys.h"

#include <algorithm>
#include <climits>

namespace glorpak {

std::vector<std::uint8_t> HeldKeys::press(int source, PcKey key) {
    // A repeat from a source that already holds a key adds no second entry but still sends the
    // make bytes again.
    if (!held(source)) held_.push_back(Held{source, key});
    return makeCodes(key);
}

std::vector<std::uint8_t> HeldKeys::release(int source) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [source](const Held& h) { return h.source == source; });
    if (it == held_.end()) return {};
    const PcKey key = it->key;
    held_.erase(it);
    // The entry is erased first, so keyHeldByAnother sees only the remaining holders.
    if (keyHeldByAnother(source, key)) return {};
    return breakCodes(key);
}

std::vector<std::uint8_t> HeldKeys::releaseAll() {
    return releaseRange(INT_MIN, INT_MAX);
}

std::vector<std::uint8_t> HeldKeys::releaseRange(int first, int last) {
    std::vector<int> sources;
    // The sources are collected before any release, because release erases from held_; walking
    // backwards gives the last-pressed-first order.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if (it->source >= first && it->source <= last) sources.push_back(it->source);
    }
    std::vector<std::uint8_t> bytes;
    for (int source : sources) {
        const std::vector<std::uint8_t> b = release(source);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

bool HeldKeys::held(int source) const {
    return std::any_of(held_.begin(), held_.end(),
                       [source](const Held& h) { return h.source == source; });
}

bool HeldKeys::keyHeldByAnother(int source, PcKey key) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.source != source && h.key == key; });
}

}  // namespace glorpak
