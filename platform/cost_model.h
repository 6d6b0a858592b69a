#pragma once
#include <cstdint>

namespace glorpak {

// What each PC operation costs in virtual time, in nanoseconds. The original
// paced itself by the work it did; on a modern CPU that work takes nothing, so
// every operation charges a fixed cost to the virtual clock instead. All the
// numbers of the game's pace live here and nowhere else.
struct CostModel {
    // One iteration of an empty counting loop (the march's busy-wait and the
    // explosion's idle loop).
    std::int64_t idleIteration = 11'000;

    // Display.
    std::int64_t putImageCall = 300'000;
    std::int64_t putImagePerPixel = 18'000;
    std::int64_t getImageCall = 375'000;
    std::int64_t getImagePerPixel = 15'000;
    std::int64_t pixelAt = 200'000;
    std::int64_t plot = 200'000;
    std::int64_t fillBoxCall = 150'000;
    std::int64_t fillBoxPerPixel = 1'000;
    std::int64_t drawLineCall = 120'000;
    std::int64_t drawLinePerPixel = 2'000;
    std::int64_t drawCircleCall = 200'000;
    std::int64_t drawCirclePerPoint = 8'000;
    std::int64_t textCall = 60'000;  // locate, setTextColor, the start of a print
    std::int64_t textPerCharacter = 150'000;
    std::int64_t clearScreen = 3'000'000;
    std::int64_t setVideoMode = 20'000'000;
    std::int64_t copyTextPage = 500'000;

    // Speaker, clock, random, keys, mouse, store.
    std::int64_t sound = 100'000;
    std::int64_t timerRead = 20'000;
    std::int64_t randomUnit = 60'000;
    std::int64_t readKey = 80'000;
    std::int64_t portAccess = 5'000;  // the key buffer and shift bytes, the interrupt vector
    std::int64_t mouseCall = 300'000;
    std::int64_t storeAccess = 2'000'000;

    // The same model for a PC that runs at `percent` of the reference speed:
    // every cost is multiplied by 100 / percent; the clock, the waits and the
    // tones are unchanged.
    CostModel scaledForCpu(double percent) const;
};

}  // namespace glorpak
