#pragma once
// Turns fuzzer bytes into the input of a game: keys the game knows (with or
// without the cursor keys' 0xE0 prefix), raw scan codes and mouse events,
// each after a pause. The layout, which fuzz/seeds.py writes, is one event per
// group of bytes:
//   pause (x 20 ms), kind, then by kind:
//   0-5  key: index into kKeys, bit 7 the 0xE0 prefix; kind % 3 is press,
//        release, or a tap of 60 ms
//   6    raw scan code: the code
//   7-8  mouse motion: dx, dy (signed bytes, x 3 mickeys)
//   9    mouse button: bits 0-1 left/right/middle, bit 2 down
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/input_event.h"

namespace glorpak::fuzzing {

struct TimedEvent {
    std::int64_t atNs;
    InputEvent event;
};

// 1, 2, space, S, Q, ESC, B, Enter, left, right, up, down: what the screens and the game read.
inline constexpr std::uint8_t kKeys[] = {0x02, 0x03, 0x39, 0x1F, 0x10, 0x01,
                                         0x30, 0x1C, 0x4B, 0x4D, 0x48, 0x50};

inline std::vector<TimedEvent> playInput(ByteReader& in, std::int64_t untilNs) {
    std::vector<TimedEvent> events;
    std::int64_t at = 0;
    while (!in.empty() && at < untilNs) {
        at += std::int64_t{in.byte()} * 20'000'000;
        const int kind = in.byte() % 10;
        if (kind <= 5) {
            const std::uint8_t pick = in.byte();
            const std::uint8_t make = kKeys[(pick & 0x7F) % sizeof kKeys];
            const bool prefixed = pick & 0x80;
            const int what = kind % 3;
            auto add = [&](std::int64_t t, std::uint8_t code) {
                if (prefixed) events.push_back({t, InputEvent::key(0xE0)});
                events.push_back({t, InputEvent::key(code)});
            };
            if (what != 1) add(at, make);
            if (what != 0)
                add(at + (what == 2 ? 60'000'000 : 0), static_cast<std::uint8_t>(make | 0x80));
        } else if (kind == 6) {
            events.push_back({at, InputEvent::key(in.byte())});
        } else if (kind <= 8) {
            const int dx = in.signedByte() * 3;
            events.push_back({at, InputEvent::motion(dx, in.signedByte() * 3)});
        } else {
            const std::uint8_t b = in.byte();
            static constexpr int kButtons[] = {1, 2, 4, 1};
            events.push_back({at, InputEvent::mouseButton(kButtons[b & 3], (b & 4) != 0)});
        }
    }
    return events;
}

}  // namespace glorpak::fuzzing
