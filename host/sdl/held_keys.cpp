#include "host/sdl/held_keys.h"

#include <algorithm>

namespace glorpak {

std::vector<std::uint8_t> HeldKeys::press(int source, PcKey key) {
    if (!held(source)) held_.push_back(Held{source, key});
    return makeBytes(key);
}

std::vector<std::uint8_t> HeldKeys::release(int source) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [source](const Held& h) { return h.source == source; });
    if (it == held_.end()) return {};
    const PcKey key = it->key;
    held_.erase(it);
    if (keyHeldByAnother(source, key)) return {};
    return breakBytes(key);
}

std::vector<std::uint8_t> HeldKeys::releaseAll() {
    std::vector<std::uint8_t> bytes;
    while (!held_.empty()) {
        const std::vector<std::uint8_t> b = release(held_.back().source);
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
