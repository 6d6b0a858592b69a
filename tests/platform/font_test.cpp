#include "platform/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace glorpak::font {
namespace {

constexpr int kWidth = 8;

// An element by the signed index the loops count with.
template <typename Table>
const auto& at(const Table& table, int i) {
    return table[static_cast<std::size_t>(i)];
}

template <std::size_t H>
bool pixel(const std::array<std::uint8_t, H>& g, int x, int y) {
    return (at(g, y) >> (7 - x)) & 1;
}

// The glyph as rows of '#' and '.', so a failure shows the shape.
template <std::size_t H>
std::string art(const std::array<std::uint8_t, H>& g) {
    std::string s = "\n";
    for (int y = 0; y < static_cast<int>(H); ++y) {
        for (int x = 0; x < kWidth; ++x) s += pixel(g, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Which cell edges a group of pixels reaches.
struct Edges {
    bool top = false, bottom = false, left = false, right = false;
    bool operator==(const Edges&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{top=" << e.top << " bottom=" << e.bottom << " left=" << e.left
              << " right=" << e.right << "}";
}

// Splits the lit pixels into strokes (4-connected groups) and reports the
// edges each stroke touches.
template <std::size_t H>
std::vector<Edges> strokes(const std::array<std::uint8_t, H>& g) {
    constexpr int kRows = static_cast<int>(H);
    std::array<std::array<bool, kWidth>, H> seenCells{};
    auto seen = [&](int x, int y) -> bool& {
        return seenCells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };
    std::vector<Edges> result;
    for (int sy = 0; sy < kRows; ++sy) {
        for (int sx = 0; sx < kWidth; ++sx) {
            if (!pixel(g, sx, sy) || seen(sx, sy)) continue;
            Edges e;
            std::vector<std::pair<int, int>> todo{{sx, sy}};
            seen(sx, sy) = true;
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                e.top |= y == 0;
                e.bottom |= y == kRows - 1;
                e.left |= x == 0;
                e.right |= x == kWidth - 1;
                const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (auto [nx, ny] : next) {
                    if (nx < 0 || nx >= kWidth || ny < 0 || ny >= kRows) continue;
                    if (!pixel(g, nx, ny) || seen(nx, ny)) continue;
                    seen(nx, ny) = true;
                    todo.push_back({nx, ny});
                }
            }
            result.push_back(e);
        }
    }
    return result;
}

template <std::size_t H>
int countRows(const std::array<std::uint8_t, H>& g, std::uint8_t value) {
    int n = 0;
    for (auto row : g) n += row == value;
    return n;
}

// Number of separate runs of lit pixels in one row.
int runs(std::uint8_t row) {
    int n = 0;
    for (int x = 0; x < kWidth; ++x) {
        bool on = (row >> (7 - x)) & 1;
        bool prevOn = x > 0 && ((row >> (8 - x)) & 1);
        n += on && !prevOn;
    }
    return n;
}

// --- Line drawing characters ------------------------------------------------

struct LineCase {
    int code;
    const char* name;
    int strokeCount;  // 2 for double lines, 1 for single
    Edges edges;      // the edges every stroke must reach, and no others
};

const LineCase kLineCases[] = {
    {201, "double top-left corner", 2, {.bottom = true, .right = true}},
    {187, "double top-right corner", 2, {.bottom = true, .left = true}},
    {200, "double bottom-left corner", 2, {.top = true, .right = true}},
    {188, "double bottom-right corner", 2, {.top = true, .left = true}},
    {205, "double horizontal", 2, {.left = true, .right = true}},
    {186, "double vertical", 2, {.top = true, .bottom = true}},
    {196, "single horizontal", 1, {.left = true, .right = true}},
};

template <std::size_t H>
void checkLineStrokes(const std::array<std::array<std::uint8_t, H>, 256>& font) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.name + art(at(font, c.code)));
        auto found = strokes(at(font, c.code));
        ASSERT_EQ(found.size(), static_cast<std::size_t>(c.strokeCount));
        for (const auto& e : found) EXPECT_EQ(e, c.edges);
    }
}

TEST(Font8x8, LineCharactersAreStrokesReachingTheRightEdges) {
    checkLineStrokes(kGlyphs8x8);
}
TEST(Font8x16, LineCharactersAreStrokesReachingTheRightEdges) {
    checkLineStrokes(kGlyphs8x16);
}

// A frame drawn from these characters must join without gaps or offsets:
// whatever a glyph shows on an edge is exactly what its neighbour shows on
// the facing edge. The double horizontal and vertical pieces are the rulers.
template <std::size_t H>
void checkSeams(const std::array<std::array<std::uint8_t, H>, 256>& font) {
    constexpr int kRows = static_cast<int>(H);
    const auto& horiz = font[205];
    const auto& vert = font[186];
    for (const auto& c : kLineCases) {
        if (c.strokeCount != 2) continue;
        const auto& g = at(font, c.code);
        SCOPED_TRACE(std::to_string(c.code) + " " + c.name + art(g));
        for (int y = 0; y < kRows; ++y) {
            EXPECT_EQ(pixel(g, 0, y), c.edges.left && pixel(horiz, kWidth - 1, y))
                << "left edge, row " << y;
            EXPECT_EQ(pixel(g, kWidth - 1, y), c.edges.right && pixel(horiz, 0, y))
                << "right edge, row " << y;
        }
        EXPECT_EQ(g[0], c.edges.top ? at(vert, kRows - 1) : 0) << "top row";
        EXPECT_EQ(at(g, kRows - 1), c.edges.bottom ? vert[0] : 0) << "bottom row";
    }
}

TEST(Font8x8, DoubleLinePiecesJoinSeamlessly) {
    checkSeams(kGlyphs8x8);
}
TEST(Font8x16, DoubleLinePiecesJoinSeamlessly) {
    checkSeams(kGlyphs8x16);
}

template <std::size_t H>
void checkHorizontals(const std::array<std::array<std::uint8_t, H>, 256>& font) {
    constexpr int kRows = static_cast<int>(H);
    const auto& dbl = font[205];
    SCOPED_TRACE(art(dbl));
    EXPECT_EQ(countRows(dbl, 0xFF), 2);
    EXPECT_EQ(countRows(dbl, 0x00), kRows - 2);
    // Two lines, not one thick bar.
    for (int y = 1; y < kRows; ++y)
        EXPECT_FALSE(at(dbl, y) == 0xFF && at(dbl, y - 1) == 0xFF) << "row " << y;

    const auto& single = font[196];
    SCOPED_TRACE(art(single));
    EXPECT_EQ(countRows(single, 0xFF), 1);
    EXPECT_EQ(countRows(single, 0x00), kRows - 1);
}

TEST(Font8x8, HorizontalLinesAreFullWidthRowsAndNothingElse) {
    checkHorizontals(kGlyphs8x8);
}
TEST(Font8x16, HorizontalLinesAreFullWidthRowsAndNothingElse) {
    checkHorizontals(kGlyphs8x16);
}

template <std::size_t H>
void checkDoubleVertical(const std::array<std::array<std::uint8_t, H>, 256>& font) {
    const auto& g = font[186];
    SCOPED_TRACE(art(g));
    // The same two strokes on every row, top to bottom, clear of the side
    // edges so that neighbouring cells do not merge with them.
    EXPECT_EQ(runs(g[0]), 2);
    for (auto row : g) EXPECT_EQ(row, g[0]);
    EXPECT_FALSE(pixel(g, 0, 0));
    EXPECT_FALSE(pixel(g, kWidth - 1, 0));
}

TEST(Font8x8, DoubleVerticalIsTwoStrokesFromTopToBottom) {
    checkDoubleVertical(kGlyphs8x8);
}
TEST(Font8x16, DoubleVerticalIsTwoStrokesFromTopToBottom) {
    checkDoubleVertical(kGlyphs8x16);
}

// --- Blank and solid cells ---------------------------------------------------

TEST(Font, SpaceAndNulAreBlankAndFullBlockIsSolid) {
    for (int code : {0, int{' '}}) {
        EXPECT_EQ(at(kGlyphs8x8, code), Glyph8x8{}) << code << art(at(kGlyphs8x8, code));
        EXPECT_EQ(at(kGlyphs8x16, code), Glyph8x16{}) << code << art(at(kGlyphs8x16, code));
    }
    EXPECT_EQ(countRows(kGlyphs8x8[219], 0xFF), 8) << art(kGlyphs8x8[219]);
    EXPECT_EQ(countRows(kGlyphs8x16[219], 0xFF), 16) << art(kGlyphs8x16[219]);
}

// --- Letters ------------------------------------------------------------------

// The IBM PC's 'K'.
TEST(Font8x8, LetterKIsTheIbmBitmap) {
    const Glyph8x8 expected = {0xE6, 0x66, 0x6C, 0x78, 0x6C, 0x66, 0xE6, 0x00};
    EXPECT_EQ(kGlyphs8x8['K'], expected) << art(kGlyphs8x8['K']);
}

// The VGA's 'K': the same letter drawn taller, with two blank rows above
// and four below for the descenders of other letters.
TEST(Font8x16, LetterKIsTheIbmVgaBitmap) {
    const Glyph8x16 expected = {0x00, 0x00, 0xE6, 0x66, 0x66, 0x6C, 0x78, 0x78,
                                0x6C, 0x66, 0x66, 0xE6, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(kGlyphs8x16['K'], expected) << art(kGlyphs8x16['K']);
}

// glyphPixel reads bit 7 as the leftmost pixel and row 0 as the top.
TEST(Font8x8, GlyphPixelReadsLeftToRightTopToBottom) {
    struct Case {
        int x, y;
        bool lit;
    };
    // 'K' row 0 is ###..##. and row 3 is .####...; row 7 is empty.
    const Case cases[] = {
        {0, 0, true},  {2, 0, true}, {3, 0, false}, {5, 0, true},  {7, 0, false},
        {0, 3, false}, {1, 3, true}, {4, 3, true},  {5, 3, false}, {0, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glyphPixel(kGlyphs8x8['K'], c.x, c.y), c.lit) << "x=" << c.x << " y=" << c.y;
}

}  // namespace
}  // namespace glorpak::font
