#pragma once
#include <cstdint>
#include <vector>
namespace glorpak {
enum class StoredImage {
    Invader10A,
    Invader10B,
    Invader20A,
    Invader20B,
    Invader30A,
    Invader30B,
    Base,
    Shield,
    Mystery
};
struct SpriteGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers, row-major, top row first
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
// adapter: 0 = CGA (4-colour set), 1 = EGA (16-colour set), 2 = VGA (256-colour set).
SpriteGrid storedSprite(StoredImage image, int adapter);
}  // namespace glorpak
