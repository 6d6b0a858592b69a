// Scan codes and step boundaries into the PC's keyboard and the game's key
// routine, with the routine installed and removed and the buffer read and
// flushed in between: the five KeyFlags keep their ranges (arrowsHeld 0..3,
// the others 0 or 1), the BIOS buffer never holds more than its 15 keys, and
// each handler sees only the keys meant for it.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "app/game.h"
#include "fuzz/fuzz_support.h"
#include "input/key_routine.h"

namespace glorpak {
namespace {

using fuzzing::require;

void checkFlags(const KeyFlags& k) {
    require(k.arrowsHeld <= 3, "arrowsHeld " + std::to_string(k.arrowsHeld));
    require(k.fireRequest <= 1 && k.soundRequest <= 1 && k.quitRequest <= 1 && k.spaceLatch <= 1,
            "a key flag other than 0 or 1");
}

bool sameFlags(const KeyFlags& a, const KeyFlags& b) {
    return a.arrowsHeld == b.arrowsHeld && a.fireRequest == b.fireRequest &&
           a.soundRequest == b.soundRequest && a.quitRequest == b.quitRequest &&
           a.spaceLatch == b.spaceLatch;
}

}  // namespace
}  // namespace glorpak

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glorpak;
    FuzzedDataProvider in(data, size);
    Pc pc;
    Game g(pc);
    saveKeyVector(g);
    bool installed = false;
    while (in.remaining_bytes() > 0) {
        const KeyFlags before = g.keyFlags;
        const int keysBefore = pc.keyboard.bufferedKeys();
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                // A burst of codes delivered one by one at the next boundaries.
                const int count = in.ConsumeIntegralInRange(1, 40);
                for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
                    pc.queueInputAtBoundary(
                        pc.boundaryCount() + 1 + in.ConsumeIntegralInRange<std::uint64_t>(0, 3),
                        InputEvent::key(in.ConsumeIntegral<std::uint8_t>()));
                }
                while (pc.inputPending()) pc.boundary();
                if (installed) {
                    require(pc.keyboard.bufferedKeys() == keysBefore,
                            "the BIOS buffer filled while the routine was in charge");
                } else {
                    require(sameFlags(g.keyFlags, before),
                            "KeyFlags changed while the BIOS handler was in charge");
                }
                break;
            }
            case 4:
                if (installed)
                    removeKeyRoutine(g);
                else
                    installKeyRoutine(g);
                installed = !installed;
                require(pc.keyboard.biosHandlerInForce() != installed,
                        "the vector does not name the right handler");
                if (!installed)
                    require(pc.keyboard.bufferedKeys() == 0,
                            "removing the routine left keys in the buffer");
                break;
            case 5: {
                const std::string key = pc.keyboard.readKey();
                require(key.size() <= 2, "readKey gave more than two characters");
                require(key.size() != 2 || key[0] == '\0',
                        "a two-character key that does not start with code 0");
                require(key.empty() == (keysBefore == 0), "readKey and the buffer disagree");
                break;
            }
            case 6:
                flushKeyBuffer(g);
                require(pc.keyboard.bufferedKeys() == 0, "flush left keys");
                break;
            case 7:
                clearKeyFlags(g);
                break;
            case 8:
                pc.idle(in.ConsumeIntegralInRange(0, 2000));
                break;
            case 9:
                keyRoutine(g, in.ConsumeIntegral<std::uint8_t>());
                break;  // the routine called directly
        }
        checkFlags(g.keyFlags);
        require(
            pc.keyboard.bufferedKeys() >= 0 && pc.keyboard.bufferedKeys() <= Keyboard::kBufferKeys,
            "the BIOS buffer holds " + std::to_string(pc.keyboard.bufferedKeys()) + " keys");
    }
    return 0;
}
