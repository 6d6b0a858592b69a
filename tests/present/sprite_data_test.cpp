#include "present/sprite_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace glorpak {
namespace {

constexpr int CGA = 0;
constexpr int EGA = 1;
constexpr int VGA = 2;

constexpr std::array allImages = {
    StoredImage::Invader10A, StoredImage::Invader10B, StoredImage::Invader20A,
    StoredImage::Invader20B, StoredImage::Invader30A, StoredImage::Invader30B,
    StoredImage::Base,       StoredImage::Shield,     StoredImage::Mystery,
};

std::string nameOf(StoredImage image) {
    switch (image) {
        case StoredImage::Invader10A:
            return "Invader10A";
        case StoredImage::Invader10B:
            return "Invader10B";
        case StoredImage::Invader20A:
            return "Invader20A";
        case StoredImage::Invader20B:
            return "Invader20B";
        case StoredImage::Invader30A:
            return "Invader30A";
        case StoredImage::Invader30B:
            return "Invader30B";
        case StoredImage::Base:
            return "BaseImage";
        case StoredImage::Shield:
            return "ShieldImage";
        case StoredImage::Mystery:
            return "MysteryImage";
    }
    return "?";
}

std::string label(StoredImage image, int adapter) {
    static const char* const sets[] = {"4-colour", "16-colour", "256-colour"};
    return nameOf(image) + " (" + sets[adapter] + " set)";
}

// ---------------------------------------------------------------------------

struct SizeCase {
    StoredImage image;
    int adapter;
    int width;
    int height;
};

// clang-format off
constexpr SizeCase sizeCases[] = {
    {StoredImage::Invader10A, CGA, 14, 8},  {StoredImage::Invader10A, EGA, 14, 8},
    {StoredImage::Invader10A, VGA, 14, 8},  {StoredImage::Invader10B, CGA, 14, 8},
    {StoredImage::Invader10B, EGA, 14, 8},  {StoredImage::Invader10B, VGA, 14, 8},
    {StoredImage::Invader20A, CGA, 14, 8},  {StoredImage::Invader20A, EGA, 14, 8},
    {StoredImage::Invader20A, VGA, 14, 8},  {StoredImage::Invader20B, CGA, 14, 8},
    {StoredImage::Invader20B, EGA, 14, 8},  {StoredImage::Invader20B, VGA, 14, 8},
    {StoredImage::Invader30A, CGA, 14, 8},  {StoredImage::Invader30A, EGA, 14, 8},
    {StoredImage::Invader30A, VGA, 14, 8},  {StoredImage::Invader30B, CGA, 14, 8},
    {StoredImage::Invader30B, EGA, 14, 8},  {StoredImage::Invader30B, VGA, 14, 8},
    {StoredImage::Base, CGA, 14, 9},        {StoredImage::Base, EGA, 14, 9},
    {StoredImage::Base, VGA, 14, 9},        {StoredImage::Shield, CGA, 17, 15},
    {StoredImage::Shield, EGA, 17, 15},     {StoredImage::Shield, VGA, 16, 15},
    {StoredImage::Mystery, CGA, 18, 10},    {StoredImage::Mystery, EGA, 18, 9},
    {StoredImage::Mystery, VGA, 18, 9},
};
// clang-format on

TEST(StoredSprite, EveryImageHasTheSizeOfItsSet) {
    for (const SizeCase& c : sizeCases) {
        SCOPED_TRACE(label(c.image, c.adapter));
        const SpriteGrid sprite = storedSprite(c.image, c.adapter);
        EXPECT_EQ(sprite.width, c.width);
        EXPECT_EQ(sprite.height, c.height);
        EXPECT_EQ(sprite.pixels.size(), static_cast<std::size_t>(c.width * c.height));
    }
}

// ---------------------------------------------------------------------------

struct PixelCase {
    StoredImage image;
    int adapter;
    int x;
    int y;
    int colour;
};

// Chosen where the sets differ from one another, where the frames differ,
// at the edges of the figures, and so that every letter of every 256-colour
// legend of the A frames, the Base, the shield and the ship is read once.
// clang-format off
constexpr PixelCase pixelCases[] = {
    // Invader10A
    {StoredImage::Invader10A, CGA, 2, 0, 0},   {StoredImage::Invader10A, CGA, 3, 0, 1},
    {StoredImage::Invader10A, CGA, 1, 7, 1},   {StoredImage::Invader10A, CGA, 12, 7, 1},
    {StoredImage::Invader10A, EGA, 2, 3, 2},   {StoredImage::Invader10A, EGA, 3, 3, 0},
    {StoredImage::Invader10A, EGA, 0, 0, 0},   {StoredImage::Invader10A, EGA, 13, 2, 2},
    {StoredImage::Invader10A, VGA, 2, 6, 79},  {StoredImage::Invader10A, VGA, 6, 6, 30},
    {StoredImage::Invader10A, VGA, 1, 7, 31},  {StoredImage::Invader10A, VGA, 7, 2, 53},
    {StoredImage::Invader10A, VGA, 8, 2, 78},  {StoredImage::Invader10A, VGA, 3, 3, 55},
    {StoredImage::Invader10A, VGA, 0, 3, 76},  {StoredImage::Invader10A, VGA, 4, 6, 0},
    // Invader10B: the feet close in
    {StoredImage::Invader10B, CGA, 1, 7, 0},   {StoredImage::Invader10B, CGA, 3, 7, 1},
    {StoredImage::Invader10B, EGA, 4, 7, 2},   {StoredImage::Invader10B, EGA, 12, 7, 0},
    {StoredImage::Invader10B, VGA, 3, 7, 31},  {StoredImage::Invader10B, VGA, 10, 7, 31},
    {StoredImage::Invader10B, VGA, 1, 7, 0},   {StoredImage::Invader10B, VGA, 4, 1, 53},
    // Invader20A: the 16-colour antennae stand one pixel further in
    {StoredImage::Invader20A, CGA, 10, 0, 1},  {StoredImage::Invader20A, CGA, 9, 0, 0},
    {StoredImage::Invader20A, CGA, 9, 1, 1},   {StoredImage::Invader20A, CGA, 1, 3, 0},
    {StoredImage::Invader20A, EGA, 9, 0, 14},  {StoredImage::Invader20A, EGA, 10, 0, 0},
    {StoredImage::Invader20A, EGA, 8, 1, 14},  {StoredImage::Invader20A, EGA, 9, 1, 0},
    {StoredImage::Invader20A, VGA, 5, 5, 6},   {StoredImage::Invader20A, VGA, 4, 3, 40},
    {StoredImage::Invader20A, VGA, 6, 6, 43},  {StoredImage::Invader20A, VGA, 0, 1, 44},
    {StoredImage::Invader20A, VGA, 0, 2, 45},  {StoredImage::Invader20A, VGA, 0, 3, 46},
    {StoredImage::Invader20A, VGA, 0, 4, 47},  {StoredImage::Invader20A, VGA, 2, 5, 48},
    {StoredImage::Invader20A, VGA, 3, 6, 49},  {StoredImage::Invader20A, VGA, 10, 6, 50},
    {StoredImage::Invader20A, VGA, 5, 1, 64},  {StoredImage::Invader20A, VGA, 10, 0, 64},
    // Invader20B: the 4-colour body is narrower in rows 4 and 5
    {StoredImage::Invader20B, CGA, 0, 4, 0},   {StoredImage::Invader20B, CGA, 1, 4, 1},
    {StoredImage::Invader20B, CGA, 2, 5, 0},   {StoredImage::Invader20B, CGA, 3, 5, 1},
    {StoredImage::Invader20B, EGA, 0, 4, 14},  {StoredImage::Invader20B, EGA, 1, 5, 0},
    {StoredImage::Invader20B, EGA, 2, 5, 14},  {StoredImage::Invader20B, EGA, 13, 6, 14},
    {StoredImage::Invader20B, VGA, 1, 7, 44},  {StoredImage::Invader20B, VGA, 3, 7, 50},
    {StoredImage::Invader20B, VGA, 12, 7, 44}, {StoredImage::Invader20B, VGA, 13, 6, 45},
    {StoredImage::Invader20B, VGA, 13, 5, 46}, {StoredImage::Invader20B, VGA, 2, 7, 0},
    // Invader30A
    {StoredImage::Invader30A, CGA, 4, 4, 0},   {StoredImage::Invader30A, CGA, 6, 4, 1},
    {StoredImage::Invader30A, CGA, 12, 6, 1},  {StoredImage::Invader30A, CGA, 6, 0, 1},
    {StoredImage::Invader30A, EGA, 6, 0, 9},   {StoredImage::Invader30A, EGA, 5, 0, 0},
    {StoredImage::Invader30A, EGA, 12, 4, 9},  {StoredImage::Invader30A, EGA, 11, 7, 9},
    {StoredImage::Invader30A, VGA, 4, 4, 11},  {StoredImage::Invader30A, VGA, 10, 4, 11},
    {StoredImage::Invader30A, VGA, 6, 0, 35},  {StoredImage::Invader30A, VGA, 5, 1, 36},
    {StoredImage::Invader30A, VGA, 4, 2, 37},  {StoredImage::Invader30A, VGA, 3, 3, 38},
    {StoredImage::Invader30A, VGA, 2, 4, 39},  {StoredImage::Invader30A, VGA, 3, 5, 40},
    {StoredImage::Invader30A, VGA, 2, 6, 41},  {StoredImage::Invader30A, VGA, 3, 7, 42},
    {StoredImage::Invader30A, VGA, 5, 4, 44},  {StoredImage::Invader30A, VGA, 9, 4, 44},
    // Invader30B
    {StoredImage::Invader30B, CGA, 6, 0, 1},   {StoredImage::Invader30B, CGA, 4, 6, 1},
    {StoredImage::Invader30B, CGA, 5, 6, 0},   {StoredImage::Invader30B, CGA, 10, 6, 1},
    {StoredImage::Invader30B, EGA, 5, 0, 9},   {StoredImage::Invader30B, EGA, 8, 0, 0},
    {StoredImage::Invader30B, EGA, 2, 7, 9},   {StoredImage::Invader30B, EGA, 3, 7, 0},
    {StoredImage::Invader30B, VGA, 5, 0, 35},  {StoredImage::Invader30B, VGA, 1, 4, 39},
    {StoredImage::Invader30B, VGA, 3, 4, 11},  {StoredImage::Invader30B, VGA, 4, 4, 44},
    {StoredImage::Invader30B, VGA, 9, 6, 41},  {StoredImage::Invader30B, VGA, 10, 7, 42},
    // BaseImage
    {StoredImage::Base, CGA, 6, 0, 2},         {StoredImage::Base, CGA, 5, 0, 0},
    {StoredImage::Base, CGA, 0, 8, 0},         {StoredImage::Base, CGA, 1, 8, 2},
    {StoredImage::Base, CGA, 0, 5, 2},         {StoredImage::Base, CGA, 3, 2, 0},
    {StoredImage::Base, EGA, 2, 5, 6},         {StoredImage::Base, EGA, 3, 5, 7},
    {StoredImage::Base, EGA, 10, 5, 7},        {StoredImage::Base, EGA, 11, 5, 6},
    {StoredImage::Base, EGA, 1, 6, 6},         {StoredImage::Base, EGA, 2, 6, 8},
    {StoredImage::Base, EGA, 11, 6, 8},        {StoredImage::Base, EGA, 12, 6, 6},
    {StoredImage::Base, EGA, 5, 2, 12},        {StoredImage::Base, EGA, 6, 2, 14},
    {StoredImage::Base, EGA, 4, 3, 14},        {StoredImage::Base, EGA, 0, 4, 0},
    {StoredImage::Base, VGA, 2, 6, 32},        {StoredImage::Base, VGA, 3, 6, 36},
    {StoredImage::Base, VGA, 6, 6, 38},        {StoredImage::Base, VGA, 4, 4, 43},
    {StoredImage::Base, VGA, 10, 4, 43},       {StoredImage::Base, VGA, 6, 3, 46},
    {StoredImage::Base, VGA, 6, 2, 54},        {StoredImage::Base, VGA, 6, 0, 80},
    {StoredImage::Base, VGA, 5, 1, 81},        {StoredImage::Base, VGA, 4, 2, 82},
    {StoredImage::Base, VGA, 4, 3, 83},        {StoredImage::Base, VGA, 5, 4, 84},
    {StoredImage::Base, VGA, 0, 5, 85},        {StoredImage::Base, VGA, 5, 6, 86},
    {StoredImage::Base, VGA, 0, 7, 87},        {StoredImage::Base, VGA, 1, 8, 88},
    // ShieldImage: the rounded top corners and the notch at the bottom
    {StoredImage::Shield, CGA, 2, 0, 0},       {StoredImage::Shield, CGA, 3, 0, 2},
    {StoredImage::Shield, CGA, 13, 0, 2},      {StoredImage::Shield, CGA, 14, 0, 0},
    {StoredImage::Shield, CGA, 0, 2, 0},       {StoredImage::Shield, CGA, 16, 3, 2},
    {StoredImage::Shield, CGA, 5, 13, 2},      {StoredImage::Shield, CGA, 6, 13, 0},
    {StoredImage::Shield, CGA, 10, 13, 0},     {StoredImage::Shield, CGA, 11, 13, 2},
    {StoredImage::Shield, CGA, 4, 14, 2},      {StoredImage::Shield, CGA, 5, 14, 0},
    {StoredImage::Shield, CGA, 11, 14, 0},     {StoredImage::Shield, CGA, 12, 14, 2},
    {StoredImage::Shield, EGA, 3, 0, 4},       {StoredImage::Shield, EGA, 16, 12, 4},
    {StoredImage::Shield, EGA, 6, 13, 0},      {StoredImage::Shield, EGA, 11, 14, 0},
    {StoredImage::Shield, EGA, 12, 14, 4},     {StoredImage::Shield, EGA, 16, 14, 4},
    {StoredImage::Shield, VGA, 1, 0, 0},       {StoredImage::Shield, VGA, 2, 0, 20},
    {StoredImage::Shield, VGA, 13, 0, 20},     {StoredImage::Shield, VGA, 14, 0, 0},
    {StoredImage::Shield, VGA, 0, 1, 0},       {StoredImage::Shield, VGA, 1, 1, 21},
    {StoredImage::Shield, VGA, 15, 2, 21},     {StoredImage::Shield, VGA, 0, 3, 22},
    {StoredImage::Shield, VGA, 0, 5, 23},      {StoredImage::Shield, VGA, 15, 7, 24},
    {StoredImage::Shield, VGA, 15, 9, 25},     {StoredImage::Shield, VGA, 0, 11, 25},
    {StoredImage::Shield, VGA, 0, 12, 26},     {StoredImage::Shield, VGA, 4, 13, 26},
    {StoredImage::Shield, VGA, 5, 13, 0},      {StoredImage::Shield, VGA, 11, 13, 26},
    {StoredImage::Shield, VGA, 3, 14, 28},     {StoredImage::Shield, VGA, 4, 14, 0},
    {StoredImage::Shield, VGA, 11, 14, 0},     {StoredImage::Shield, VGA, 15, 14, 28},
    // MysteryImage
    {StoredImage::Mystery, CGA, 3, 9, 2},      {StoredImage::Mystery, CGA, 14, 9, 2},
    {StoredImage::Mystery, CGA, 4, 9, 0},      {StoredImage::Mystery, CGA, 6, 7, 0},
    {StoredImage::Mystery, CGA, 7, 7, 2},      {StoredImage::Mystery, CGA, 4, 4, 0},
    {StoredImage::Mystery, CGA, 5, 4, 2},      {StoredImage::Mystery, CGA, 8, 8, 2},
    {StoredImage::Mystery, CGA, 5, 8, 0},      {StoredImage::Mystery, CGA, 17, 6, 2},
    {StoredImage::Mystery, EGA, 2, 7, 6},      {StoredImage::Mystery, EGA, 15, 7, 6},
    {StoredImage::Mystery, EGA, 7, 7, 0},      {StoredImage::Mystery, EGA, 8, 7, 14},
    {StoredImage::Mystery, EGA, 3, 3, 12},     {StoredImage::Mystery, EGA, 7, 3, 15},
    {StoredImage::Mystery, EGA, 10, 3, 15},    {StoredImage::Mystery, EGA, 4, 4, 15},
    {StoredImage::Mystery, EGA, 13, 5, 15},    {StoredImage::Mystery, EGA, 3, 8, 14},
    {StoredImage::Mystery, EGA, 14, 8, 14},    {StoredImage::Mystery, EGA, 0, 6, 12},
    {StoredImage::Mystery, VGA, 7, 0, 70},     {StoredImage::Mystery, VGA, 5, 1, 69},
    {StoredImage::Mystery, VGA, 11, 1, 68},    {StoredImage::Mystery, VGA, 12, 1, 69},
    {StoredImage::Mystery, VGA, 3, 3, 67},     {StoredImage::Mystery, VGA, 7, 3, 64},
    {StoredImage::Mystery, VGA, 14, 3, 44},    {StoredImage::Mystery, VGA, 2, 4, 66},
    {StoredImage::Mystery, VGA, 12, 4, 64},    {StoredImage::Mystery, VGA, 0, 6, 43},
    {StoredImage::Mystery, VGA, 2, 7, 39},     {StoredImage::Mystery, VGA, 8, 7, 48},
    {StoredImage::Mystery, VGA, 3, 8, 31},     {StoredImage::Mystery, VGA, 14, 8, 31},
};
// clang-format on

TEST(StoredSprite, PixelsHaveTheColoursOfTheGrids) {
    for (const PixelCase& c : pixelCases) {
        SCOPED_TRACE(label(c.image, c.adapter) + " at x=" + std::to_string(c.x) +
                     " y=" + std::to_string(c.y));
        const SpriteGrid sprite = storedSprite(c.image, c.adapter);
        ASSERT_LT(c.x, sprite.width);
        ASSERT_LT(c.y, sprite.height);
        EXPECT_EQ(sprite.at(c.x, c.y), c.colour);
    }
}

TEST(StoredSprite, BaseSixteenColourMiddleRowIsOuterSixesAroundSevens) {
    const SpriteGrid base = storedSprite(StoredImage::Base, EGA);
    const int row5[] = {6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6};  // "66677777777666"
    for (int x = 0; x < 14; ++x) {
        SCOPED_TRACE("x=" + std::to_string(x));
        EXPECT_EQ(base.at(x, 5), row5[x]);
    }
}

// ---------------------------------------------------------------------------

TEST(StoredSprite, FourAndSixteenColourSetsStayWithinTheirPalettes) {
    struct PaletteCase {
        int adapter;
        int highestColour;
    };
    constexpr PaletteCase palettes[] = {{CGA, 3}, {EGA, 15}};
    for (const PaletteCase& p : palettes) {
        for (StoredImage image : allImages) {
            SCOPED_TRACE(label(image, p.adapter));
            const SpriteGrid sprite = storedSprite(image, p.adapter);
            const int highest = *std::max_element(sprite.pixels.begin(), sprite.pixels.end());
            EXPECT_LE(highest, p.highestColour);
            EXPECT_GT(highest, 0) << "an image with no figure";
        }
    }
}

// ---------------------------------------------------------------------------
// The 30-point invader: in the 16- and 256-colour sets frame B's figure sits
// one pixel left of frame A's in the same box, in the 4-colour set the two
// frames line up. The body (rows 0 to 5) is the same in both frames; the legs
// below it are what the animation changes.

int leftmostFilled(const SpriteGrid& sprite, int y) {
    for (int x = 0; x < sprite.width; ++x) {
        if (sprite.at(x, y) != 0) return x;
    }
    return -1;
}

int rightmostFilled(const SpriteGrid& sprite, int y) {
    for (int x = sprite.width - 1; x >= 0; --x) {
        if (sprite.at(x, y) != 0) return x;
    }
    return -1;
}

struct ShiftCase {
    int adapter;
    int shiftOfB;  // frame B's figure relative to frame A's, in pixels to the right
};

constexpr ShiftCase shiftCases[] = {{CGA, 0}, {EGA, -1}, {VGA, -1}};
constexpr int bodyRows = 6;

TEST(StoredSprite, Invader30BodyRowsOfFrameBStartWhereTheSetPutsThem) {
    for (const ShiftCase& c : shiftCases) {
        const SpriteGrid a = storedSprite(StoredImage::Invader30A, c.adapter);
        const SpriteGrid b = storedSprite(StoredImage::Invader30B, c.adapter);
        for (int y = 0; y < bodyRows; ++y) {
            SCOPED_TRACE(label(StoredImage::Invader30B, c.adapter) + " row " + std::to_string(y));
            ASSERT_GE(leftmostFilled(a, y), 1);
            EXPECT_EQ(leftmostFilled(b, y), leftmostFilled(a, y) + c.shiftOfB);
            EXPECT_EQ(rightmostFilled(b, y), rightmostFilled(a, y) + c.shiftOfB);
        }
    }
}

TEST(StoredSprite, Invader30BodyOfFrameBIsFrameAsBodyMoved) {
    for (const ShiftCase& c : shiftCases) {
        const SpriteGrid a = storedSprite(StoredImage::Invader30A, c.adapter);
        const SpriteGrid b = storedSprite(StoredImage::Invader30B, c.adapter);
        for (int y = 0; y < bodyRows; ++y) {
            for (int x = 0; x < b.width; ++x) {
                const int xInA = x - c.shiftOfB;
                const int expected = (xInA >= 0 && xInA < a.width) ? a.at(xInA, y) : 0;
                SCOPED_TRACE(label(StoredImage::Invader30B, c.adapter) + " x=" + std::to_string(x) +
                             " y=" + std::to_string(y));
                EXPECT_EQ(b.at(x, y), expected);
            }
        }
    }
}

TEST(StoredSprite, Invader30WholeFigureOfFrameBIsOffsetLikeItsBody) {
    for (const ShiftCase& c : shiftCases) {
        SCOPED_TRACE(label(StoredImage::Invader30B, c.adapter));
        const SpriteGrid a = storedSprite(StoredImage::Invader30A, c.adapter);
        const SpriteGrid b = storedSprite(StoredImage::Invader30B, c.adapter);
        int leftA = a.width, leftB = b.width, rightA = -1, rightB = -1;
        for (int y = 0; y < a.height; ++y) {
            leftA = std::min(leftA, leftmostFilled(a, y));
            leftB = std::min(leftB, leftmostFilled(b, y));
            rightA = std::max(rightA, rightmostFilled(a, y));
            rightB = std::max(rightB, rightmostFilled(b, y));
        }
        EXPECT_EQ(leftB, leftA + c.shiftOfB);
        EXPECT_EQ(rightB, rightA + c.shiftOfB);
    }
}

// ---------------------------------------------------------------------------

TEST(StoredSprite, RejectsAnAdapterOutsideTheThree) {
    constexpr int badAdapters[] = {-1, 3, 4, 255, -32768};
    for (int adapter : badAdapters) {
        SCOPED_TRACE("adapter " + std::to_string(adapter));
        EXPECT_THROW(storedSprite(StoredImage::Invader10A, adapter), std::out_of_range);
        EXPECT_THROW(storedSprite(StoredImage::Mystery, adapter), std::out_of_range);
    }
}

TEST(StoredSprite, RejectsAnImageThatIsNotStored) {
    EXPECT_THROW(storedSprite(static_cast<StoredImage>(9), CGA), std::out_of_range);
    EXPECT_THROW(storedSprite(static_cast<StoredImage>(-1), VGA), std::out_of_range);
}

}  // namespace
}  // namespace glorpak
