/*
 * Checks storedSprite, which returns a SpriteGrid of colour indices for one stored image in one
 * adapter's colour set. The tests cover the size of each image in each set, sampled pixel colours,
 * the palette bounds, the offset between the two 30-point frames, and out_of_range for a bad
 * adapter or image. Tables of cases drive most tests, and SCOPED_TRACE names the image, set and
 * pixel so that a failing row can be found. leftmostFilled and rightmostFilled find where the
 * figure lies in one row.
 */
#include "present/sprite_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace glorpak {
namespace {

// Adapter numbers as storedSprite takes them; label's table reads 0 as the 4-colour set, 1 as the
// 16-colour set and 2 as the 256-colour set.
constexpr int kCga = 0;
constexpr int kEga = 1;
constexpr int kVga = 2;

// The nine stored images, for the tests that loop over every image. An image is checked by those
// loops only if it is listed here.
constexpr std::array kAllImages = {
    StoredImage::Invader10A, StoredImage::Invader10B, StoredImage::Invader20A,
    StoredImage::Invader20B, StoredImage::Invader30A, StoredImage::Invader30B,
    StoredImage::Base,       StoredImage::Shield,     StoredImage::Mystery,
};

std::string nameOf(StoredImage image) {
    // Each listed enumerator has its own name. "?" is reached only for a value outside the
    // enumerators, such as a cast integer, and makes the function return on every path.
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
    // This array is indexed by adapter without a check, so only 0 to 2 may be passed. The
    // bad-adapter test below builds its own trace text instead of calling label.
    static const char* const sets[] = {"4-colour", "16-colour", "256-colour"};
    return nameOf(image) + " (" + sets[adapter] + " set)";
}

// ---------------------------------------------------------------------------

struct SizeCase {
    // One expected width and height per image and set, with three rows per image, one for each
    // adapter.
    StoredImage image;
    int adapter;
    int width;
    int height;
};

// clang-format off
constexpr SizeCase kSizeCases[] = {
    {StoredImage::Invader10A, kCga, 14, 8},  {StoredImage::Invader10A, kEga, 14, 8},
    {StoredImage::Invader10A, kVga, 14, 8},  {StoredImage::Invader10B, kCga, 14, 8},
    {StoredImage::Invader10B, kEga, 14, 8},  {StoredImage::Invader10B, kVga, 14, 8},
    {StoredImage::Invader20A, kCga, 14, 8},  {StoredImage::Invader20A, kEga, 14, 8},
    {StoredImage::Invader20A, kVga, 14, 8},  {StoredImage::Invader20B, kCga, 14, 8},
    {StoredImage::Invader20B, kEga, 14, 8},  {StoredImage::Invader20B, kVga, 14, 8},
    {StoredImage::Invader30A, kCga, 14, 8},  {StoredImage::Invader30A, kEga, 14, 8},
    {StoredImage::Invader30A, kVga, 14, 8},  {StoredImage::Invader30B, kCga, 14, 8},
    {StoredImage::Invader30B, kEga, 14, 8},  {StoredImage::Invader30B, kVga, 14, 8},
    {StoredImage::Base, kCga, 14, 9},        {StoredImage::Base, kEga, 14, 9},
    {StoredImage::Base, kVga, 14, 9},        {StoredImage::Shield, kCga, 17, 15},
    {StoredImage::Shield, kEga, 17, 15},     {StoredImage::Shield, kVga, 16, 15},
    {StoredImage::Mystery, kCga, 18, 10},    {StoredImage::Mystery, kEga, 18, 9},
    {StoredImage::Mystery, kVga, 18, 9},
};
// clang-format on

TEST(StoredSprite, EveryImageHasTheSizeOfItsSet) {
    // Only the shield (16 wide with 256 colours) and the mystery image (10 tall with 4 colours)
    // differ between sets. Every other image has one size in all three sets.
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(label(c.image, c.adapter));
        const SpriteGrid sprite = storedSprite(c.image, c.adapter);
        EXPECT_EQ(sprite.width, c.width);
        EXPECT_EQ(sprite.height, c.height);
        // pixels must hold exactly width times height entries; for example, the 4-colour Mystery
        // at 18 by 10 holds 180.
        EXPECT_EQ(sprite.pixels.size(), static_cast<std::size_t>(c.width * c.height));
    }
}

// ---------------------------------------------------------------------------

struct PixelCase {
    StoredImage image;
    int adapter;
    int x;
    int y;
    // The expected colour index at (x, y), where 0 is empty.
    int colour;
};

// Chosen where the sets differ from one another, where the frames differ,
// at the edges of the figures, and so that every letter of every 256-colour
// legend of the A frames, the Base, the shield and the ship is read once.
// clang-format off
constexpr PixelCase kPixelCases[] = {
    // Invader10A
    {StoredImage::Invader10A, kCga, 2, 0, 0},   {StoredImage::Invader10A, kCga, 3, 0, 1},
    {StoredImage::Invader10A, kCga, 1, 7, 1},   {StoredImage::Invader10A, kCga, 12, 7, 1},
    {StoredImage::Invader10A, kEga, 2, 3, 2},   {StoredImage::Invader10A, kEga, 3, 3, 0},
    {StoredImage::Invader10A, kEga, 0, 0, 0},   {StoredImage::Invader10A, kEga, 13, 2, 2},
    {StoredImage::Invader10A, kVga, 2, 6, 79},  {StoredImage::Invader10A, kVga, 6, 6, 30},
    {StoredImage::Invader10A, kVga, 1, 7, 31},  {StoredImage::Invader10A, kVga, 7, 2, 53},
    {StoredImage::Invader10A, kVga, 8, 2, 78},  {StoredImage::Invader10A, kVga, 3, 3, 55},
    {StoredImage::Invader10A, kVga, 0, 3, 76},  {StoredImage::Invader10A, kVga, 4, 6, 0},
    // Invader10B: the feet close in
    {StoredImage::Invader10B, kCga, 1, 7, 0},   {StoredImage::Invader10B, kCga, 3, 7, 1},
    {StoredImage::Invader10B, kEga, 4, 7, 2},   {StoredImage::Invader10B, kEga, 12, 7, 0},
    {StoredImage::Invader10B, kVga, 3, 7, 31},  {StoredImage::Invader10B, kVga, 10, 7, 31},
    {StoredImage::Invader10B, kVga, 1, 7, 0},   {StoredImage::Invader10B, kVga, 4, 1, 53},
    // Invader20A: the 16-colour antennae stand one pixel further in
    {StoredImage::Invader20A, kCga, 10, 0, 1},  {StoredImage::Invader20A, kCga, 9, 0, 0},
    {StoredImage::Invader20A, kCga, 9, 1, 1},   {StoredImage::Invader20A, kCga, 1, 3, 0},
    {StoredImage::Invader20A, kEga, 9, 0, 14},  {StoredImage::Invader20A, kEga, 10, 0, 0},
    {StoredImage::Invader20A, kEga, 8, 1, 14},  {StoredImage::Invader20A, kEga, 9, 1, 0},
    {StoredImage::Invader20A, kVga, 5, 5, 6},   {StoredImage::Invader20A, kVga, 4, 3, 40},
    {StoredImage::Invader20A, kVga, 6, 6, 43},  {StoredImage::Invader20A, kVga, 0, 1, 44},
    {StoredImage::Invader20A, kVga, 0, 2, 45},  {StoredImage::Invader20A, kVga, 0, 3, 46},
    {StoredImage::Invader20A, kVga, 0, 4, 47},  {StoredImage::Invader20A, kVga, 2, 5, 48},
    {StoredImage::Invader20A, kVga, 3, 6, 49},  {StoredImage::Invader20A, kVga, 10, 6, 50},
    {StoredImage::Invader20A, kVga, 5, 1, 64},  {StoredImage::Invader20A, kVga, 10, 0, 64},
    // Invader20B: the 4-colour body is narrower in rows 4 and 5
    {StoredImage::Invader20B, kCga, 0, 4, 0},   {StoredImage::Invader20B, kCga, 1, 4, 1},
    {StoredImage::Invader20B, kCga, 2, 5, 0},   {StoredImage::Invader20B, kCga, 3, 5, 1},
    {StoredImage::Invader20B, kEga, 0, 4, 14},  {StoredImage::Invader20B, kEga, 1, 5, 0},
    {StoredImage::Invader20B, kEga, 2, 5, 14},  {StoredImage::Invader20B, kEga, 13, 6, 14},
    {StoredImage::Invader20B, kVga, 1, 7, 44},  {StoredImage::Invader20B, kVga, 3, 7, 50},
    {StoredImage::Invader20B, kVga, 12, 7, 44}, {StoredImage::Invader20B, kVga, 13, 6, 45},
    {StoredImage::Invader20B, kVga, 13, 5, 46}, {StoredImage::Invader20B, kVga, 2, 7, 0},
    // Invader30A
    {StoredImage::Invader30A, kCga, 4, 4, 0},   {StoredImage::Invader30A, kCga, 6, 4, 1},
    {StoredImage::Invader30A, kCga, 12, 6, 1},  {StoredImage::Invader30A, kCga, 6, 0, 1},
    {StoredImage::Invader30A, kEga, 6, 0, 9},   {StoredImage::Invader30A, kEga, 5, 0, 0},
    {StoredImage::Invader30A, kEga, 12, 4, 9},  {StoredImage::Invader30A, kEga, 11, 7, 9},
    {StoredImage::Invader30A, kVga, 4, 4, 11},  {StoredImage::Invader30A, kVga, 10, 4, 11},
    {StoredImage::Invader30A, kVga, 6, 0, 35},  {StoredImage::Invader30A, kVga, 5, 1, 36},
    {StoredImage::Invader30A, kVga, 4, 2, 37},  {StoredImage::Invader30A, kVga, 3, 3, 38},
    {StoredImage::Invader30A, kVga, 2, 4, 39},  {StoredImage::Invader30A, kVga, 3, 5, 40},
    {StoredImage::Invader30A, kVga, 2, 6, 41},  {StoredImage::Invader30A, kVga, 3, 7, 42},
    {StoredImage::Invader30A, kVga, 5, 4, 44},  {StoredImage::Invader30A, kVga, 9, 4, 44},
    // Invader30B
    {StoredImage::Invader30B, kCga, 6, 0, 1},   {StoredImage::Invader30B, kCga, 4, 6, 1},
    {StoredImage::Invader30B, kCga, 5, 6, 0},   {StoredImage::Invader30B, kCga, 10, 6, 1},
    {StoredImage::Invader30B, kEga, 5, 0, 9},   {StoredImage::Invader30B, kEga, 8, 0, 0},
    {StoredImage::Invader30B, kEga, 2, 7, 9},   {StoredImage::Invader30B, kEga, 3, 7, 0},
    {StoredImage::Invader30B, kVga, 5, 0, 35},  {StoredImage::Invader30B, kVga, 1, 4, 39},
    {StoredImage::Invader30B, kVga, 3, 4, 11},  {StoredImage::Invader30B, kVga, 4, 4, 44},
    {StoredImage::Invader30B, kVga, 9, 6, 41},  {StoredImage::Invader30B, kVga, 10, 7, 42},
    // BaseImage
    {StoredImage::Base, kCga, 6, 0, 2},         {StoredImage::Base, kCga, 5, 0, 0},
    {StoredImage::Base, kCga, 0, 8, 0},         {StoredImage::Base, kCga, 1, 8, 2},
    {StoredImage::Base, kCga, 0, 5, 2},         {StoredImage::Base, kCga, 3, 2, 0},
    {StoredImage::Base, kEga, 2, 5, 6},         {StoredImage::Base, kEga, 3, 5, 7},
    {StoredImage::Base, kEga, 10, 5, 7},        {StoredImage::Base, kEga, 11, 5, 6},
    {StoredImage::Base, kEga, 1, 6, 6},         {StoredImage::Base, kEga, 2, 6, 8},
    {StoredImage::Base, kEga, 11, 6, 8},        {StoredImage::Base, kEga, 12, 6, 6},
    {StoredImage::Base, kEga, 5, 2, 12},        {StoredImage::Base, kEga, 6, 2, 14},
    {StoredImage::Base, kEga, 4, 3, 14},        {StoredImage::Base, kEga, 0, 4, 0},
    {StoredImage::Base, kVga, 2, 6, 32},        {StoredImage::Base, kVga, 3, 6, 36},
    {StoredImage::Base, kVga, 6, 6, 38},        {StoredImage::Base, kVga, 4, 4, 43},
    {StoredImage::Base, kVga, 10, 4, 43},       {StoredImage::Base, kVga, 6, 3, 46},
    {StoredImage::Base, kVga, 6, 2, 54},        {StoredImage::Base, kVga, 6, 0, 80},
    {StoredImage::Base, kVga, 5, 1, 81},        {StoredImage::Base, kVga, 4, 2, 82},
    {StoredImage::Base, kVga, 4, 3, 83},        {StoredImage::Base, kVga, 5, 4, 84},
    {StoredImage::Base, kVga, 0, 5, 85},        {StoredImage::Base, kVga, 5, 6, 86},
    {StoredImage::Base, kVga, 0, 7, 87},        {StoredImage::Base, kVga, 1, 8, 88},
    // ShieldImage: the rounded top corners and the notch at the bottom
    {StoredImage::Shield, kCga, 2, 0, 0},       {StoredImage::Shield, kCga, 3, 0, 2},
    {StoredImage::Shield, kCga, 13, 0, 2},      {StoredImage::Shield, kCga, 14, 0, 0},
    {StoredImage::Shield, kCga, 0, 2, 0},       {StoredImage::Shield, kCga, 16, 3, 2},
    {StoredImage::Shield, kCga, 5, 13, 2},      {StoredImage::Shield, kCga, 6, 13, 0},
    {StoredImage::Shield, kCga, 10, 13, 0},     {StoredImage::Shield, kCga, 11, 13, 2},
    {StoredImage::Shield, kCga, 4, 14, 2},      {StoredImage::Shield, kCga, 5, 14, 0},
    {StoredImage::Shield, kCga, 11, 14, 0},     {StoredImage::Shield, kCga, 12, 14, 2},
    {StoredImage::Shield, kEga, 3, 0, 4},       {StoredImage::Shield, kEga, 16, 12, 4},
    {StoredImage::Shield, kEga, 6, 13, 0},      {StoredImage::Shield, kEga, 11, 14, 0},
    {StoredImage::Shield, kEga, 12, 14, 4},     {StoredImage::Shield, kEga, 16, 14, 4},
    {StoredImage::Shield, kVga, 1, 0, 0},       {StoredImage::Shield, kVga, 2, 0, 20},
    {StoredImage::Shield, kVga, 13, 0, 20},     {StoredImage::Shield, kVga, 14, 0, 0},
    {StoredImage::Shield, kVga, 0, 1, 0},       {StoredImage::Shield, kVga, 1, 1, 21},
    {StoredImage::Shield, kVga, 15, 2, 21},     {StoredImage::Shield, kVga, 0, 3, 22},
    {StoredImage::Shield, kVga, 0, 5, 23},      {StoredImage::Shield, kVga, 15, 7, 24},
    {StoredImage::Shield, kVga, 15, 9, 25},     {StoredImage::Shield, kVga, 0, 11, 25},
    {StoredImage::Shield, kVga, 0, 12, 26},     {StoredImage::Shield, kVga, 4, 13, 26},
    {StoredImage::Shield, kVga, 5, 13, 0},      {StoredImage::Shield, kVga, 11, 13, 26},
    {StoredImage::Shield, kVga, 3, 14, 28},     {StoredImage::Shield, kVga, 4, 14, 0},
    {StoredImage::Shield, kVga, 11, 14, 0},     {StoredImage::Shield, kVga, 15, 14, 28},
    // MysteryImage
    {StoredImage::Mystery, kCga, 3, 9, 2},      {StoredImage::Mystery, kCga, 14, 9, 2},
    {StoredImage::Mystery, kCga, 4, 9, 0},      {StoredImage::Mystery, kCga, 6, 7, 0},
    {StoredImage::Mystery, kCga, 7, 7, 2},      {StoredImage::Mystery, kCga, 4, 4, 0},
    {StoredImage::Mystery, kCga, 5, 4, 2},      {StoredImage::Mystery, kCga, 8, 8, 2},
    {StoredImage::Mystery, kCga, 5, 8, 0},      {StoredImage::Mystery, kCga, 17, 6, 2},
    {StoredImage::Mystery, kEga, 2, 7, 6},      {StoredImage::Mystery, kEga, 15, 7, 6},
    {StoredImage::Mystery, kEga, 7, 7, 0},      {StoredImage::Mystery, kEga, 8, 7, 14},
    {StoredImage::Mystery, kEga, 3, 3, 12},     {StoredImage::Mystery, kEga, 7, 3, 15},
    {StoredImage::Mystery, kEga, 10, 3, 15},    {StoredImage::Mystery, kEga, 4, 4, 15},
    {StoredImage::Mystery, kEga, 13, 5, 15},    {StoredImage::Mystery, kEga, 3, 8, 14},
    {StoredImage::Mystery, kEga, 14, 8, 14},    {StoredImage::Mystery, kEga, 0, 6, 12},
    {StoredImage::Mystery, kVga, 7, 0, 70},     {StoredImage::Mystery, kVga, 5, 1, 69},
    {StoredImage::Mystery, kVga, 11, 1, 68},    {StoredImage::Mystery, kVga, 12, 1, 69},
    {StoredImage::Mystery, kVga, 3, 3, 67},     {StoredImage::Mystery, kVga, 7, 3, 64},
    {StoredImage::Mystery, kVga, 14, 3, 44},    {StoredImage::Mystery, kVga, 2, 4, 66},
    {StoredImage::Mystery, kVga, 12, 4, 64},    {StoredImage::Mystery, kVga, 0, 6, 43},
    {StoredImage::Mystery, kVga, 2, 7, 39},     {StoredImage::Mystery, kVga, 8, 7, 48},
    {StoredImage::Mystery, kVga, 3, 8, 31},     {StoredImage::Mystery, kVga, 14, 8, 31},
};
// clang-format on

TEST(StoredSprite, PixelsHaveTheColoursOfTheGrids) {
    // Each case checks one pixel in one set, and the trace gives the image, the set and the
    // coordinates.
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(label(c.image, c.adapter) + " at x=" + std::to_string(c.x) +
                     " y=" + std::to_string(c.y));
        const SpriteGrid sprite = storedSprite(c.image, c.adapter);
        // These bounds checks stop the case before at() is called outside the grid, so a wrong
        // size shows up as a failed ASSERT rather than a bad read.
        ASSERT_LT(c.x, sprite.width);
        ASSERT_LT(c.y, sprite.height);
        // Indices are specific to each set. For example, the top row of Invader20A is filled at
        // x=10 with 1 in the 4-colour set, but in the 16-colour set x=10 is 0 and x=9 is 14, the
        // antenna one pixel further in.
        EXPECT_EQ(sprite.at(c.x, c.y), c.colour);
    }
}

TEST(StoredSprite, BaseSixteenColourMiddleRowIsOuterSixesAroundSevens) {
    const SpriteGrid base = storedSprite(StoredImage::Base, kEga);
    const int row5[] = {6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6};  // "66677777777666"
    // Checks the whole middle row, while the pixel table samples only the edges between 6 and 7 at
    // x 2/3 and 10/11.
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
    // Only the 4- and 16-colour sets are bounded here, with 3 and 15 as their highest indices. The
    // 256-colour set is not limited by this test.
    constexpr PaletteCase kPalettes[] = {{kCga, 3}, {kEga, 15}};
    for (const PaletteCase& p : kPalettes) {
        for (StoredImage image : kAllImages) {
            SCOPED_TRACE(label(image, p.adapter));
            const SpriteGrid sprite = storedSprite(image, p.adapter);
            // The highest index both bounds the set and, by being above 0, shows that at least one
            // pixel of the figure is drawn.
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
    // Scans from the left and returns the first non-zero column, or -1 if the row is all 0.
    for (int x = 0; x < sprite.width; ++x) {
        if (sprite.at(x, y) != 0) return x;
    }
    return -1;
}

int rightmostFilled(const SpriteGrid& sprite, int y) {
    // The same scan from the right. With leftmostFilled, it gives the figure's extent in row y.
    for (int x = sprite.width - 1; x >= 0; --x) {
        if (sprite.at(x, y) != 0) return x;
    }
    return -1;
}

struct ShiftCase {
    int adapter;
    int shiftOfB;  // frame B's figure relative to frame A's, in pixels to the right
};

// For example, in the 256-colour set, row 4 has colour 11 at x=4 in frame A and at x=3 in frame B,
// as the pixel table checks.
constexpr ShiftCase kShiftCases[] = {{kCga, 0}, {kEga, -1}, {kVga, -1}};
// Rows 0 to 5 are the body the two frames share; rows 6 and 7 are the legs and are not compared
// cell by cell.
constexpr int kBodyRows = 6;

TEST(StoredSprite, Invader30BodyRowsOfFrameBStartWhereTheSetPutsThem) {
    for (const ShiftCase& c : kShiftCases) {
        const SpriteGrid a = storedSprite(StoredImage::Invader30A, c.adapter);
        const SpriteGrid b = storedSprite(StoredImage::Invader30B, c.adapter);
        for (int y = 0; y < kBodyRows; ++y) {
            SCOPED_TRACE(label(StoredImage::Invader30B, c.adapter) + " row " + std::to_string(y));
            // Each body row of frame A must be non-empty and start at column 1 or later, so that a
            // shift of -1 still lands inside the grid.
            ASSERT_GE(leftmostFilled(a, y), 1);
            // Both edges of every body row must move by the same shift, so the row keeps its
            // width.
            EXPECT_EQ(leftmostFilled(b, y), leftmostFilled(a, y) + c.shiftOfB);
            EXPECT_EQ(rightmostFilled(b, y), rightmostFilled(a, y) + c.shiftOfB);
        }
    }
}

TEST(StoredSprite, Invader30BodyOfFrameBIsFrameAsBodyMoved) {
    for (const ShiftCase& c : kShiftCases) {
        const SpriteGrid a = storedSprite(StoredImage::Invader30A, c.adapter);
        const SpriteGrid b = storedSprite(StoredImage::Invader30B, c.adapter);
        for (int y = 0; y < kBodyRows; ++y) {
            for (int x = 0; x < b.width; ++x) {
                // Maps B's column back to A's. With shift -1, B's x=3 reads A's x=4. A column that
                // falls past A's right edge counts as 0, so B's last column must be empty in the
                // body rows.
                const int xInA = x - c.shiftOfB;
                const int expected = (xInA >= 0 && xInA < a.width) ? a.at(xInA, y) : 0;
                SCOPED_TRACE(label(StoredImage::Invader30B, c.adapter) + " x=" + std::to_string(x) +
                             " y=" + std::to_string(y));
                // This compares colours as well as filled cells, so the moved body must also keep
                // its colours.
                EXPECT_EQ(b.at(x, y), expected);
            }
        }
    }
}

TEST(StoredSprite, Invader30WholeFigureOfFrameBIsOffsetLikeItsBody) {
    for (const ShiftCase& c : kShiftCases) {
        SCOPED_TRACE(label(StoredImage::Invader30B, c.adapter));
        const SpriteGrid a = storedSprite(StoredImage::Invader30A, c.adapter);
        const SpriteGrid b = storedSprite(StoredImage::Invader30B, c.adapter);
        // The left bounds start at the width and the right bounds at -1, so filled rows replace
        // them through min and max.
        int leftA = a.width, leftB = b.width, rightA = -1, rightB = -1;
        // Every row is scanned, legs included, so the whole figure's outer columns must move by
        // the same shift as the body.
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
    // These values lie below 0, just past 2, and at the edges of the signed 8-bit and 16-bit
    // ranges. Each one must throw for both the first and the last image in kAllImages.
    constexpr int kBadAdapters[] = {-1, 3, 4, 255, -32768};
    for (int adapter : kBadAdapters) {
        SCOPED_TRACE("adapter " + std::to_string(adapter));
        EXPECT_THROW(storedSprite(StoredImage::Invader10A, adapter), std::out_of_range);
        EXPECT_THROW(storedSprite(StoredImage::Mystery, adapter), std::out_of_range);
    }
}

TEST(StoredSprite, RejectsAnImageThatIsNotStored) {
    // Integers cast to StoredImage must also throw out_of_range, with either kCga or kVga as the
    // adapter.
    EXPECT_THROW(storedSprite(static_cast<StoredImage>(9), kCga), std::out_of_range);
    EXPECT_THROW(storedSprite(static_cast<StoredImage>(-1), kVga), std::out_of_range);
}

}  // namespace
}  // namespace glorpak
