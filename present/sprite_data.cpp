// The stored figures of the game, one version per adapter. The three versions
// were drawn separately for each palette and differ in small details of shape
// and size, not only in colour, so each is kept here exactly as drawn.
//
// Grid notation: one character per pixel, rows top to bottom, pixels left to
// right; '.' is colour 0. In the 4- and 16-colour sets every other character
// is the colour number as one hexadecimal digit (1-9, A-F). In the 256-colour
// set a letter stands for the colour given in the image's own legend.
//
// The grids are checked while compiling (row count, row width, every
// character known to its set), so a slip of the pen does not build.

#include "present/sprite_data.h"

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

namespace glorpak {
namespace {

// Maps one lower-case letter of a 256-colour grid to its palette number. colourOf searches the
// entries in order, and checkGrid requires the letters to be lower case and distinct, so at most
// one entry can match.
struct Legend {
    char letter;
    // As std::uint8_t it holds 0 to 255, the whole 256-colour palette, so decode's narrowing of
    // colourOf's result never changes a legend colour.
    std::uint8_t colour;
};

// One drawn image in one set: its declared size, the palette size that bounds hex digits, and
// views of its rows and legend. The views refer to the constexpr arrays below, which have static
// storage, rather than holding copies.
struct StoredGrid {
    int width;
    int height;
    // colourOf rejects a hex digit that is not below this. The 4-colour set therefore accepts only
    // '1' to '3', and the 16-colour set accepts '1' to 'F'. checkGrid lets only 256 carry a
    // legend.
    int colours;                             // size of the set's palette: 4, 16 or 256
    std::span<const std::string_view> rows;  // top row first
    // colourOf chooses between the hex-digit rule and the letter lookup by whether this span is
    // empty, not by colours.
    std::span<const Legend> legend;          // empty for the hex-digit sets
};

// ---------------------------------------------------------------------------
// The grids, image by image: 4-colour set (kCga), 16-colour set (kEga),
// 256-colour legend and set (kVgaLegend, kVga).
// ---------------------------------------------------------------------------

// clang-format off

namespace invader10A {
constexpr std::string_view kCga[] = {
    "...11111111...",
    ".111111111111.",
    "11111111111111",
    "111..1111..111",
    ".111111111111.",
    "...11....11...",
    "..11..11..11..",
    ".1..........1.",
};
constexpr std::string_view kEga[] = {
    "...22222222...",
    ".222222222222.",
    "22222222222222",
    "222..2222..222",
    ".222222222222.",
    "...22....22...",
    "..22..22..22..",
    ".2..........2.",
};
constexpr Legend kVgaLegend[] = {
    {'a', 30}, {'b', 31}, {'c', 53}, {'d', 55}, {'e', 76}, {'f', 78}, {'g', 79},
};
constexpr std::string_view kVga[] = {
    "...gggggggg...",
    ".fffccccccfff.",
    "ccccccccfccccc",
    "eeeddeeeeddeee",
    ".ffffffffffff.",
    "...cc....cc...",
    "..gg..aa..gg..",
    ".b..........b.",
};
}  // namespace invader10A

namespace invader10B {
// Differs from invader10A's grid only in the bottom row, where the two outer single pixels become
// two inner pairs.
constexpr std::string_view kCga[] = {
    "...11111111...",
    ".111111111111.",
    "11111111111111",
    "111..1111..111",
    ".111111111111.",
    "...11....11...",
    "..11..11..11..",
    "...11....11...",
};
constexpr std::string_view kEga[] = {
    "...22222222...",
    ".222222222222.",
    "22222222222222",
    "222..2222..222",
    ".222222222222.",
    "...22....22...",
    "..22..22..22..",
    "...22....22...",
};
// Same letters and colours as invader10A's legend; each namespace keeps its own copy.
constexpr Legend kVgaLegend[] = {
    {'a', 30}, {'b', 31}, {'c', 53}, {'d', 55}, {'e', 76}, {'f', 78}, {'g', 79},
};
// Identical to invader10A::kVga except the bottom row, which follows the same change as the 4- and
// 16-colour grids.
constexpr std::string_view kVga[] = {
    "...gggggggg...",
    ".fffccccccfff.",
    "ccccccccfccccc",
    "eeeddeeeeddeee",
    ".ffffffffffff.",
    "...cc....cc...",
    "..gg..aa..gg..",
    "...bb....bb...",
};
}  // namespace invader10B

namespace invader20A {
constexpr std::string_view kCga[] = {
    "....1.....1...",
    "11...1...1..11",
    "1..11111111..1",
    "1.11..11..11.1",
    "11111111111111",
    "..1111111111..",
    "...1......1...",
    "..1........1..",
};
// Written in colour 14 ('E'), which the 4-colour set would reject because 14 is not below 4.
constexpr std::string_view kEga[] = {
    "....E....E....",
    "EE...E..E...EE",
    "E..EEEEEEEE..E",
    "E.EE..EE..EE.E",
    "EEEEEEEEEEEEEE",
    "..EEEEEEEEEE..",
    "...E......E...",
    "..E........E..",
};
constexpr Legend kVgaLegend[] = {
    {'a', 6}, {'b', 40}, {'c', 43}, {'d', 44}, {'e', 45}, {'f', 46}, {'g', 47}, {'h', 48},
    {'i', 49}, {'j', 50}, {'k', 64},
};
// Most rows use a letter of their own, 'd' to 'j', so the colour changes from row to row. 'k'
// appears only in the two top rows.
constexpr std::string_view kVga[] = {
    "....k.....k...",
    "dd...k...k..dd",
    "e..eeeeeeee..e",
    "f.ffbbffbbff.f",
    "gggggggggggggg",
    "..hhhaaaahhh..",
    "...i..cc..j...",
    "..jj......jj..",
};
}  // namespace invader20A

namespace invader20B {
constexpr std::string_view kCga[] = {
    "....1.....1...",
    ".....1...1....",
    "...11111111...",
    "..11..11..11..",
    ".111111111111.",
    "1..11111111..1",
    "1............1",
    ".1..11..11..1.",
};
constexpr std::string_view kEga[] = {
    "....E....E....",
    ".....E..E.....",
    "...EEEEEEEE...",
    "..EE..EE..EE..",
    "EEEEEEEEEEEEEE",
    "E.EEEEEEEEEE.E",
    "E............E",
    ".E..EE..EE..E.",
};
constexpr Legend kVgaLegend[] = {
    {'a', 6}, {'b', 40}, {'c', 43}, {'d', 44}, {'e', 45}, {'f', 46}, {'g', 47}, {'h', 48},
    {'i', 49}, {'j', 50}, {'k', 64},
};
constexpr std::string_view kVga[] = {
    "....k.....k...",
    ".....k...k....",
    "...eeeeeeee...",
    "..ffbbffbbff..",
    "gggggggggggggg",
    "f.hhhaaaahhh.f",
    "e..i..cc..j..e",
    ".d.jj....jj.d.",
};
}  // namespace invader20B

namespace invader30A {
constexpr std::string_view kCga[] = {
    "......111.....",
    ".....11111....",
    "....1111111...",
    "...111111111..",
    "..11..111..11.",
    "...111111111..",
    "..1.........1.",
    "...1.......1..",
};
constexpr std::string_view kEga[] = {
    "......999.....",
    ".....99999....",
    "....9999999...",
    "...999999999..",
    "..99..999..99.",
    "...999999999..",
    "..9.........9.",
    "...9.......9..",
};
constexpr Legend kVgaLegend[] = {
    {'a', 11}, {'b', 35}, {'c', 36}, {'d', 37}, {'e', 38}, {'f', 39}, {'g', 40}, {'h', 41},
    {'i', 42}, {'j', 44},
};
constexpr std::string_view kVga[] = {
    "......bbb.....",
    ".....ccccc....",
    "....ddddddd...",
    "...eeeeeeeee..",
    "..ffajfffjaff.",
    "...ggggggggg..",
    "..h.........h.",
    "...i.......i..",
};
}  // namespace invader30A

namespace invader30B {
constexpr std::string_view kCga[] = {
    "......111.....",
    ".....11111....",
    "....1111111...",
    "...111111111..",
    "..11..111..11.",
    "...111111111..",
    "....1.1.1.1...",
    "...1.1...1.1..",
};
// Sits one column further left than invader30B's 4-colour grid; the 256-colour grid below is
// placed the same way.
constexpr std::string_view kEga[] = {
    ".....999......",
    "....99999.....",
    "...9999999....",
    "..999999999...",
    ".99..999..99..",
    "..999999999...",
    "...9.9.9.9....",
    "..9.9...9.9...",
};
constexpr Legend kVgaLegend[] = {
    {'a', 11}, {'b', 35}, {'c', 36}, {'d', 37}, {'e', 38}, {'f', 39}, {'g', 40}, {'h', 41},
    {'i', 42}, {'j', 44},
};
constexpr std::string_view kVga[] = {
    ".....bbb......",
    "....ccccc.....",
    "...ddddddd....",
    "..eeeeeeeee...",
    ".ffajfffjaff..",
    "..ggggggggg...",
    "...h.h.h.h....",
    "..i.i...i.i...",
};
}  // namespace invader30B

namespace baseImage {
// Nine rows where the invaders have eight, so kStoredGrids declares it 14 x 9 in every set.
constexpr std::string_view kCga[] = {
    "......22......",
    ".....2222.....",
    "....222222....",
    "....222222....",
    ".222222222222.",
    "22222222222222",
    "22222222222222",
    "22222222222222",
    ".222222222222.",
};
// Uses colours 6, 7, 8, C and E. All of them are above 3, so none of these rows would pass as a
// 4-colour grid.
constexpr std::string_view kEga[] = {
    "......CC......",
    ".....CCCC.....",
    "....CCEECC....",
    "....EEEEEE....",
    ".666666666666.",
    "66677777777666",
    "66888888888866",
    "66677777777666",
    ".666666666666.",
};
constexpr Legend kVgaLegend[] = {
    {'a', 32}, {'b', 36}, {'c', 38}, {'d', 43}, {'e', 46}, {'f', 54}, {'g', 80}, {'h', 81},
    {'i', 82}, {'j', 83}, {'k', 84}, {'l', 85}, {'m', 86}, {'n', 87}, {'o', 88},
};
constexpr std::string_view kVga[] = {
    "......gg......",
    ".....hhhh.....",
    "....iiffii....",
    "....jjeejj....",
    ".kkkdkcckddkk.",
    "lllcblcclbclll",
    "mmabbmccmbbamm",
    "nnnbbnccnbbnnn",
    ".oooooooooooo.",
};
}  // namespace baseImage

namespace shieldImage {
// 17 x 15. The two bottom rows leave a gap of 5 and then 7 blank columns in the middle.
constexpr std::string_view kCga[] = {
    "...22222222222...",
    "..2222222222222..",
    ".222222222222222.",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "22222222222222222",
    "222222.....222222",
    "22222.......22222",
};
constexpr std::string_view kEga[] = {
    "...44444444444...",
    "..4444444444444..",
    ".444444444444444.",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "44444444444444444",
    "444444.....444444",
    "44444.......44444",
};
constexpr Legend kVgaLegend[] = {
    {'a', 20}, {'b', 21}, {'c', 22}, {'d', 23}, {'e', 24}, {'f', 25}, {'g', 26}, {'h', 28},
};
// 16 wide rather than 17. Each letter from 'a' to 'h' fills one to three whole rows, so the colour
// changes in bands from top to bottom.
constexpr std::string_view kVga[] = {
    "..aaaaaaaaaaaa..",
    ".bbbbbbbbbbbbbb.",
    "bbbbbbbbbbbbbbbb",
    "cccccccccccccccc",
    "cccccccccccccccc",
    "dddddddddddddddd",
    "dddddddddddddddd",
    "eeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeee",
    "ffffffffffffffff",
    "ffffffffffffffff",
    "ffffffffffffffff",
    "gggggggggggggggg",
    "ggggg......ggggg",
    "hhhh........hhhh",
};
}  // namespace shieldImage

namespace mysteryImage {
constexpr std::string_view kCga[] = {
    ".......2222.......",
    ".....22222222.....",
    "....2222222222....",
    "...222222222222...",
    "..22.22.22.22.22..",
    ".222.22.22.22.222.",
    "222222222222222222",
    "..2222.2222.2222..",
    "..222...22...222..",
    "...2..........2...",
};
constexpr std::string_view kEga[] = {
    ".......CCCC.......",
    ".....CCCCCCCC.....",
    "....CCCCCCCCCC....",
    "...CCCCFCCFCCCC...",
    "..CCFCCFCCFCCFCC..",
    ".CCCFCCCCCCCCFCCC.",
    "CCCCCCCCCCCCCCCCCC",
    "..6666..EE..6666..",
    "...EE........EE...",
};
// 'd' is used once, at the right end of the fourth row.
constexpr Legend kVgaLegend[] = {
    {'a', 31}, {'b', 39}, {'c', 43}, {'d', 44}, {'e', 48}, {'f', 64}, {'g', 66}, {'h', 67},
    {'i', 68}, {'j', 69}, {'k', 70},
};
constexpr std::string_view kVga[] = {
    ".......kkkk.......",
    ".....jjjjjjij.....",
    "....iiiiiiiiii....",
    "...hhhhfhhfhhhd...",
    "..gggfggggggfggg..",
    ".ffffffffffffffff.",
    "cccccccccccccccccc",
    "..bbbb..ee..bbbb..",
    "...aa........aa...",
};
}  // namespace mysteryImage

// clang-format on

// ---------------------------------------------------------------------------
// Sizes (w x h) per set, in StoredImage order. Declared separately from the
// rows so that a missing or extra row is caught too.
// ---------------------------------------------------------------------------

constexpr int kCgaColours = 4, kEgaColours = 16, kVgaColours = 256;

// The legend is left empty, so colourOf reads each non-'.' character as a hex digit bounded by 4.
constexpr StoredGrid cgaGrid(int w, int h, std::span<const std::string_view> rows) {
    return {w, h, kCgaColours, rows, {}};
}
constexpr StoredGrid egaGrid(int w, int h, std::span<const std::string_view> rows) {
    return {w, h, kEgaColours, rows, {}};
}
// The only builder that takes a legend, which matches checkGrid's first rule.
constexpr StoredGrid vgaGrid(int w, int h, std::span<const std::string_view> rows,
                             std::span<const Legend> legend) {
    return {w, h, kVgaColours, rows, legend};
}

// Gives both the inner array's length and the adapter range in storedSprite. Column 0 is the
// 4-colour set, 1 the 16-colour set and 2 the 256-colour set, in that order in every row.
constexpr int kAdapterCount = 3;

// Row i belongs to the StoredImage whose underlying value is i, so the rows must follow the enum's
// order, Invader10A through Mystery. Each size given here is checked against the row strings by
// checkGrid.
constexpr std::array<std::array<StoredGrid, kAdapterCount>, 9> kStoredGrids = {{
    {cgaGrid(14, 8, invader10A::kCga), egaGrid(14, 8, invader10A::kEga),
     vgaGrid(14, 8, invader10A::kVga, invader10A::kVgaLegend)},
    {cgaGrid(14, 8, invader10B::kCga), egaGrid(14, 8, invader10B::kEga),
     vgaGrid(14, 8, invader10B::kVga, invader10B::kVgaLegend)},
    {cgaGrid(14, 8, invader20A::kCga), egaGrid(14, 8, invader20A::kEga),
     vgaGrid(14, 8, invader20A::kVga, invader20A::kVgaLegend)},
    {cgaGrid(14, 8, invader20B::kCga), egaGrid(14, 8, invader20B::kEga),
     vgaGrid(14, 8, invader20B::kVga, invader20B::kVgaLegend)},
    {cgaGrid(14, 8, invader30A::kCga), egaGrid(14, 8, invader30A::kEga),
     vgaGrid(14, 8, invader30A::kVga, invader30A::kVgaLegend)},
    {cgaGrid(14, 8, invader30B::kCga), egaGrid(14, 8, invader30B::kEga),
     vgaGrid(14, 8, invader30B::kVga, invader30B::kVgaLegend)},
    {cgaGrid(14, 9, baseImage::kCga), egaGrid(14, 9, baseImage::kEga),
     vgaGrid(14, 9, baseImage::kVga, baseImage::kVgaLegend)},
    // The 256-colour shield is one pixel narrower.
    {cgaGrid(17, 15, shieldImage::kCga), egaGrid(17, 15, shieldImage::kEga),
     vgaGrid(16, 15, shieldImage::kVga, shieldImage::kVgaLegend)},
    // The 4-colour ship has a tenth row: the extra pair of feet.
    {cgaGrid(18, 10, mysteryImage::kCga), egaGrid(18, 9, mysteryImage::kEga),
     vgaGrid(18, 9, mysteryImage::kVga, mysteryImage::kVgaLegend)},
}};

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------

// Usable both while compiling (a failed check is then a compile error) and at
// run time (a failed check throws).
constexpr void require(bool ok, const char* what) {
    // Inside constant evaluation a reached throw makes the call non-constant, so static_assert
    // fails to compile. At run time it throws std::logic_error carrying the message.
    if (!ok) throw std::logic_error(what);
}

// Returns a character's hex value, or -1. For example 'E' is found at position 14 and yields 14,
// while a lower-case 'e' gives npos and yields -1.
constexpr int hexDigit(char c) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const std::size_t digit = kDigits.find(c);
    // '0' is not used: colour 0 is always written '.'
    return digit == std::string_view::npos || digit == 0 ? -1 : static_cast<int>(digit);
}

// The colour a grid character stands for in its set, or -1 if it stands for none.
constexpr int colourOf(const StoredGrid& grid, char c) {
    // Tested before either path, so '.' is colour 0 in every set and needs no legend entry.
    if (c == '.') return 0;
    if (grid.legend.empty()) {
        const int colour = hexDigit(c);
        // A hex digit not found also gives -1, which passes this test and is returned unchanged.
        // For example, with 4 colours '2' gives 2, but 'E' gives 14, which is not below 4, so the
        // result is -1.
        return colour < grid.colours ? colour : -1;
    }
    // A linear search over at most 15 entries; it returns the first match.
    for (const Legend& entry : grid.legend) {
        if (entry.letter == c) return entry.colour;
    }
    // Reached for a letter missing from the legend, including any hex digit in a 256-colour grid.
    return -1;
}

// Applies every rule to one grid and throws at the first breach. It checks the legend first, then
// the row count, then each row's width and characters.
constexpr void checkGrid(const StoredGrid& grid) {
    require(grid.colours == kVgaColours || grid.legend.empty(),
            "only the 256-colour set has a legend");
    // Compares every pair of entries once. With a duplicate, colourOf would silently use the first
    // entry.
    for (std::size_t i = 0; i < grid.legend.size(); ++i) {
        require(grid.legend[i].letter >= 'a' && grid.legend[i].letter <= 'z',
                "legend letters are lower case");
        for (std::size_t j = i + 1; j < grid.legend.size(); ++j) {
            require(grid.legend[i].letter != grid.legend[j].letter, "legend letter used twice");
        }
    }
    // Checking the count against the declared height catches a row added to or dropped from the
    // array.
    require(grid.rows.size() == static_cast<std::size_t>(grid.height), "wrong number of rows");
    for (std::string_view row : grid.rows) {
        require(row.size() == static_cast<std::size_t>(grid.width), "row of the wrong width");
        for (char c : row) {
            // colourOf is called with the same grid that decode later uses, so any character
            // accepted here decodes to a colour of 0 or more.
            require(colourOf(grid, c) >= 0, "character unknown to this image set");
        }
    }
}

// Returns true only so that it can be asserted. A failing grid stops evaluation before the return.
constexpr bool checkAllGrids() {
    for (const auto& sets : kStoredGrids) {
        for (const StoredGrid& grid : sets) checkGrid(grid);
    }
    return true;
}
// Every stored grid is validated at build time. A wrong width, height, character or legend letter
// becomes a compile error.
static_assert(checkAllGrids());

// Repeats the checks at run time and then copies the colours row by row, top row first. This gives
// the row-major order that SpriteGrid::at reads as pixels[y * width + x].
SpriteGrid decode(const StoredGrid& grid) {
    checkGrid(grid);
    SpriteGrid sprite;
    sprite.width = grid.width;
    sprite.height = grid.height;
    // Reserves the exact count so the pushes below never reallocate; an invader needs 14 * 8 = 112
    // pixels.
    sprite.pixels.reserve(static_cast<std::size_t>(grid.width * grid.height));
    for (std::string_view row : grid.rows) {
        // After checkGrid, colourOf returns 0 to 255 here: hex digits are at most 15 and legend
        // colours are uint8_t. The cast therefore keeps the value.
        for (char c : row) sprite.pixels.push_back(static_cast<std::uint8_t>(colourOf(grid, c)));
    }
    return sprite;
}

}  // namespace

// Decodes a new SpriteGrid on each call, and the caller owns it. For example, (Shield, 2) selects
// row 7, column 2: a 16 x 15 grid of 240 pixels.
SpriteGrid storedSprite(StoredImage image, int adapter) {
    // Checked before the image index, so a bad adapter is reported first even when the image is
    // also out of range.
    if (adapter < 0 || adapter >= kAdapterCount) {
        throw std::out_of_range("storedSprite: adapter must be 0 (CGA), 1 (EGA) or 2 (VGA)");
    }
    // A negative underlying value converts to a very large size_t, so the single test below also
    // rejects it.
    const auto index = static_cast<std::size_t>(image);
    if (index >= kStoredGrids.size()) {
        throw std::out_of_range("storedSprite: no such stored image");
    }
    return decode(kStoredGrids[index][static_cast<std::size_t>(adapter)]);
}

}  // namespace glorpak
