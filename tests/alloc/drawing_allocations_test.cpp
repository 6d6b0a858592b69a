// Drawing must not allocate: putImage is the most frequent operation of the
// game. This program counts every allocation made through operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/rig.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// g++ takes the malloc in this replaced operator new for a mismatch with the
// free below when it inlines them (as at -O1 with the sanitizers); they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace glorpak {
namespace {

TEST(Drawing, PutImageGetImagePixelAtAndPlotDoNotAllocate) {
    testing::Rig rig(2);
    Display& d = rig.pc.display;
    ImageSlots& im = rig.g.images;
    const long before = allocations.load();
    for (int i = 0; i < 1000; ++i) {
        d.putImage(100, 50, im.Invader10A, PutAction::Xor);
        d.putImage(100, 50, im.BlankImage, PutAction::Pset);
        d.getImage(32, 150, 48, 165, im.playerShields[1][1]);
        d.plot(i % 320, 10, 5);
        (void)d.pixelAt(i % 320, 10);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace glorpak
