// The drawing layer of the graphs: line styles and thicknesses, rectangles,
// the current position, circles, clipping, pixel reads and text, on the
// 640 x 480 pixel surface; the cell surface with its braille and ASCII forms.
// Expected dots are written out by hand or built from a plain description of
// the line (every dot from one end to the other, the style's pattern spelled
// out as a string), never from the drawing code.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphs/graphs.h"
#include "platform/platform.h"

namespace {

using Dot = std::pair<int, int>;  // x, y
using Dots = std::set<Dot>;

Dots dots_of(const GraphSurface& s) {
    Dots out;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.dots[static_cast<size_t>(y * s.width + x)]) out.insert({x, y});
    return out;
}

// The style patterns as strings, one character per step: 'X' drawn.
const char* const DOTTED = "X..";
const char* const CENTRE = "XXXXXXXXX...XXX...";

bool step_on(const char* pattern, int i) {
    return !pattern || pattern[i % static_cast<int>(std::strlen(pattern))] == 'X';
}

// The dots of a horizontal, vertical or 45-degree line from (x1, y1) to
// (x2, y2) in a pattern (null: solid), thickness 1 or 3 (the two extra dots
// lie across the line's longer axis, above and below for a diagonal).
Dots straight_line(int x1, int y1, int x2, int y2, const char* pattern, int thickness) {
    const int sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const int sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    const bool vertical = x1 == x2 && y1 != y2;
    Dots out;
    for (int i = 0; i <= steps; ++i) {
        if (!step_on(pattern, i)) continue;
        const int x = x1 + sx * i, y = y1 + sy * i;
        for (int k = thickness == 3 ? -1 : 0; k <= (thickness == 3 ? 1 : 0); ++k)
            out.insert(vertical ? Dot{x + k, y} : Dot{x, y + k});
    }
    return out;
}

struct PixelFixture : ::testing::Test {
    GraphSurface s = graph_pixel_surface();
    GraphContext ctx;
    void SetUp() override { ctx = gr_context(&s); }
};

}  // namespace

TEST_F(PixelFixture, SizeAndStartingState) {
    EXPECT_EQ(gr_max_x(ctx), 639);
    EXPECT_EQ(gr_max_y(ctx), 479);
    EXPECT_EQ(gr_get_colour(ctx), 15);
    EXPECT_EQ(gr_get_x(ctx), 0);
    EXPECT_EQ(gr_get_y(ctx), 0);
    EXPECT_TRUE(dots_of(s).empty());
    // Selecting again starts the state afresh.
    gr_set_colour(ctx, 7);
    gr_set_line_style(ctx, GR_DOTTED, 3);
    gr_move_to(ctx, 5, 6);
    ctx = gr_context(&s);
    EXPECT_EQ(gr_get_colour(ctx), 15);
    EXPECT_EQ(gr_get_x(ctx), 0);
    gr_line(ctx, 0, 0, 10, 0);  // solid, thickness 1
    EXPECT_EQ(dots_of(s), straight_line(0, 0, 10, 0, nullptr, 1));
    // Values outside the ranges are ignored.
    gr_set_colour(ctx, 16);
    gr_set_colour(ctx, -1);
    EXPECT_EQ(gr_get_colour(ctx), 15);
    gr_set_line_style(ctx, GR_DOTTED, 2);
    gr_set_line_style(ctx, 3, 1);
    gr_line(ctx, 0, 5, 10, 5);
    EXPECT_EQ(dots_of(s).count({1, 5}), 1u) << "still solid";
}

TEST_F(PixelFixture, LineStylesAndThicknesses) {
    struct Case {
        int style;
        const char* pattern;
        int thickness;
        int x1, y1, x2, y2;
    } cases[] = {
        {GR_SOLID, nullptr, 1, 10, 20, 60, 20}, {GR_SOLID, nullptr, 3, 10, 20, 60, 20},
        {GR_DOTTED, DOTTED, 1, 10, 20, 60, 20}, {GR_DOTTED, DOTTED, 3, 60, 20, 10, 20},
        {GR_CENTRE, CENTRE, 1, 10, 20, 60, 20}, {GR_CENTRE, CENTRE, 3, 10, 20, 60, 20},
        {GR_SOLID, nullptr, 1, 30, 90, 30, 10}, {GR_SOLID, nullptr, 3, 30, 10, 30, 90},
        {GR_DOTTED, DOTTED, 1, 30, 90, 30, 10}, {GR_DOTTED, DOTTED, 3, 30, 10, 30, 90},
        {GR_CENTRE, CENTRE, 1, 30, 90, 30, 10}, {GR_CENTRE, CENTRE, 3, 30, 10, 30, 90},
        {GR_SOLID, nullptr, 1, 5, 5, 45, 45},   {GR_SOLID, nullptr, 3, 45, 5, 5, 45},
        {GR_DOTTED, DOTTED, 1, 45, 45, 5, 5},   {GR_DOTTED, DOTTED, 3, 5, 45, 45, 5},
        {GR_CENTRE, CENTRE, 1, 5, 5, 45, 45},   {GR_CENTRE, CENTRE, 3, 45, 45, 5, 5},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_set_line_style(ctx, c.style, c.thickness);
        gr_line(ctx, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(dots_of(s), straight_line(c.x1, c.y1, c.x2, c.y2, c.pattern, c.thickness))
            << "style " << c.style << " thickness " << c.thickness << " from (" << c.x1 << ", " << c.y1
            << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

// Sloped lines: the shorter axis rounded to the nearest dot, worked by hand.
// The same dots whichever end the line starts from.
TEST_F(PixelFixture, SlopedLinesRoundToTheNearestDot) {
    struct Case {
        int x1, y1, x2, y2;
        Dots expected;
    } cases[] = {
        // 2 up over 4 across: i * 2 / 4 = 0, 0.5, 1, 1.5, 2 (halves up from the left end).
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // 2 across over 5 down: i * 2 / 5 = 0, 0.4, 0.8, 1.2, 1.6, 2.
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {2, 5, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        // Falling to the right: 1 down over 3 across: 0, 0.33, 0.67, 1.
        {10, 10, 13, 9, {{10, 10}, {11, 10}, {12, 9}, {13, 9}}},
        // A single point.
        {7, 7, 7, 7, {{7, 7}}},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_line(ctx, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(dots_of(s), c.expected)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

// The marks of the plots: a thick vertical line of 3 dots is a 3 x 3 square,
// a thick horizontal line 3 either side of a point is 7 x 3.
TEST_F(PixelFixture, ThickMarks) {
    gr_set_line_style(ctx, GR_SOLID, 3);
    gr_line(ctx, 100, 99, 100, 101);
    // 3 across (99..101) and the line's own 3 down (99..101).
    Dots expected;
    for (int x = 99; x <= 101; ++x)
        for (int y = 99; y <= 101; ++y) expected.insert({x, y});
    EXPECT_EQ(dots_of(s), expected);
    gr_clear(ctx);
    gr_line(ctx, 197, 50, 203, 50);
    expected.clear();
    for (int x = 197; x <= 203; ++x)
        for (int y = 49; y <= 51; ++y) expected.insert({x, y});
    EXPECT_EQ(dots_of(s), expected);
}

TEST_F(PixelFixture, FrameRectangleOfThe640By480Screen) {
    const int frame_left = 5 * gr_text_width(ctx, "W"), frame_top = 2 * gr_text_height(ctx, "W");
    const int frame_right = gr_max_x(ctx) - frame_left, frame_bottom = gr_max_y(ctx) - frame_top;
    EXPECT_EQ(frame_left, 40);
    EXPECT_EQ(frame_top, 16);
    EXPECT_EQ(frame_right, 599);
    EXPECT_EQ(frame_bottom, 463);
    gr_set_colour(ctx, 7);
    gr_set_line_style(ctx, GR_SOLID, 1);
    gr_rectangle(ctx, frame_left - 2, frame_top - 2, frame_right + 2, frame_bottom + 2);
    Dots expected;
    for (int x = 38; x <= 601; ++x) expected.insert({x, 14}), expected.insert({x, 465});
    for (int y = 14; y <= 465; ++y) expected.insert({38, y}), expected.insert({601, y});
    EXPECT_EQ(dots_of(s), expected);
    EXPECT_EQ(expected.size(), 2028u);
    for (const Dot& d : expected) ASSERT_EQ(gr_get_pixel(ctx, d.first, d.second), 7);
}

// Each side of a rectangle is a line of its own: the pattern starts again at
// every corner, going round from the first corner.
TEST_F(PixelFixture, DottedRectangleRestartsAtEachCorner) {
    gr_set_line_style(ctx, GR_DOTTED, 1);
    gr_rectangle(ctx, 0, 0, 9, 6);
    const Dots expected = {{0, 0}, {3, 0}, {6, 0}, {9, 0},  // top, left to right
                           {9, 3}, {9, 6},                  // right, downward
                           {6, 6}, {3, 6}, {0, 6},          // bottom, right to left
                           {0, 3}};                         // left, upward
    EXPECT_EQ(dots_of(s), expected);
}

TEST_F(PixelFixture, MoveAndLineToFollowTheCurrentPosition) {
    gr_move_to(ctx, 10, 10);
    EXPECT_EQ(gr_get_x(ctx), 10);
    EXPECT_EQ(gr_get_y(ctx), 10);
    gr_line_to(ctx, 20, 10);
    EXPECT_EQ(gr_get_x(ctx), 20);
    gr_line_to(ctx, 20, 15);
    EXPECT_EQ(gr_get_x(ctx), 20);
    EXPECT_EQ(gr_get_y(ctx), 15);
    gr_line(ctx, 0, 100, 5, 100);  // does not move the position
    gr_circle(ctx, 50, 50, 2);
    gr_text(ctx, 60, 60, "A");
    EXPECT_EQ(gr_get_x(ctx), 20);
    EXPECT_EQ(gr_get_y(ctx), 15);
    Dots expected = straight_line(10, 10, 20, 10, nullptr, 1);
    for (const Dot& d : straight_line(20, 10, 20, 15, nullptr, 1)) expected.insert(d);
    Dots got;
    for (const Dot& d : dots_of(s))
        if (d.second <= 15 && d.first <= 20) got.insert(d);
    EXPECT_EQ(got, expected);

    // A styled pattern starts again with every segment: from (4, 0) the
    // second segment is on at its first step, where a pattern running on
    // from the first segment (step 4 of "X..") would be off.
    gr_clear(ctx);
    gr_set_line_style(ctx, GR_DOTTED, 1);
    gr_move_to(ctx, 0, 0);
    gr_line_to(ctx, 4, 0);
    gr_line_to(ctx, 4, 4);
    EXPECT_EQ(dots_of(s), (Dots{{0, 0}, {3, 0}, {4, 0}, {4, 3}}));
}

TEST_F(PixelFixture, CircleOfRadiusTwo) {
    // The dots of the midpoint circle of radius 2: the 5 x 5 square around
    // the centre less its corners and its inner 3 x 3.
    const Dots ring = {{0, -2}, {1, -2}, {-1, -2}, {0, 2}, {1, 2}, {-1, 2},
                       {-2, 0}, {-2, 1}, {-2, -1}, {2, 0}, {2, 1}, {2, -1}};
    struct Case {
        int x, y, style, thickness;
    } cases[] = {{100, 200, GR_SOLID, 1}, {321, 7, GR_DOTTED, 1}, {50, 60, GR_CENTRE, 3}};
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_set_line_style(ctx, c.style, c.thickness);
        gr_circle(ctx, c.x, c.y, 2);
        Dots expected;
        for (const Dot& d : ring) expected.insert({c.x + d.first, c.y + d.second});
        EXPECT_EQ(dots_of(s), expected) << "circle at (" << c.x << ", " << c.y << ") style " << c.style;
    }
    gr_clear(ctx);
    gr_circle(ctx, 9, 9, 0);
    EXPECT_EQ(dots_of(s), (Dots{{9, 9}}));
    gr_clear(ctx);
    gr_circle(ctx, 9, 9, -1);
    gr_circle(ctx, 9, 9, 40000);
    EXPECT_TRUE(dots_of(s).empty());
}

TEST_F(PixelFixture, CirclesAtTheCornersAreClipped) {
    struct Case {
        int x, y;
        Dots expected;
    } cases[] = {
        {0, 0, {{0, 2}, {2, 0}, {1, 2}, {2, 1}}},
        {639, 0, {{639, 2}, {637, 0}, {638, 2}, {637, 1}}},
        {0, 479, {{0, 477}, {2, 479}, {1, 477}, {2, 478}}},
        {639, 479, {{639, 477}, {637, 479}, {638, 477}, {637, 478}}},
        {-3, 100, {}},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_circle(ctx, c.x, c.y, 2);
        EXPECT_EQ(dots_of(s), c.expected) << "circle at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(PixelFixture, LinesAreClippedAtAllFourEdges) {
    Dots row5, col5, row240, col320, diagonal, top2, right2;
    for (int x = 0; x < 640; ++x) row5.insert({x, 5}), row240.insert({x, 240});
    for (int y = 0; y < 480; ++y) col5.insert({5, y}), col320.insert({320, y});
    for (int k = 0; k < 480; ++k) diagonal.insert({k, k});
    for (int x = 0; x < 640; ++x) top2.insert({x, 0}), top2.insert({x, 1});
    for (int y = 0; y < 480; ++y) right2.insert({638, y}), right2.insert({639, y});
    struct Case {
        const char* what;
        int x1, y1, x2, y2, thickness;
        Dots expected;
    } cases[] = {
        {"across left and right", -100, 5, 700, 5, 1, row5},
        {"across top and bottom", 5, 1000, 5, -50, 1, col5},
        {"far ends, horizontal", INT_MIN, 240, INT_MAX, 240, 1, row240},
        {"far ends, vertical", 320, INT_MAX, 320, INT_MIN, 1, col320},
        {"far ends, diagonal", -1000000000, -1000000000, 1000000000, 1000000000, 1, diagonal},
        {"wholly above", 0, -10, 639, -2, 1, {}},
        {"wholly right", 640, 0, 900, 479, 1, {}},
        {"thick on the top edge", -5, 0, 645, 0, 3, top2},
        {"thick on the right edge", 639, -5, 639, 485, 3, right2},
        {"in from the left", -10, -10, 3, 3, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_set_line_style(ctx, GR_SOLID, c.thickness);
        gr_line(ctx, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(dots_of(s), c.expected) << c.what;
    }
    // The pattern of a clipped line still counts from its real first point.
    gr_clear(ctx);
    gr_set_line_style(ctx, GR_DOTTED, 1);
    gr_line(ctx, -1, 3, 10, 3);
    EXPECT_EQ(dots_of(s), (Dots{{2, 3}, {5, 3}, {8, 3}}));
}

TEST_F(PixelFixture, PixelReadGivesTheColourOrZero) {
    gr_set_colour(ctx, 12);
    gr_line(ctx, 10, 10, 10, 10);
    gr_set_colour(ctx, 1);
    gr_line(ctx, 639, 479, 639, 479);
    EXPECT_EQ(gr_get_pixel(ctx, 10, 10), 12);
    EXPECT_EQ(gr_get_pixel(ctx, 639, 479), 1);
    EXPECT_EQ(gr_get_pixel(ctx, 11, 10), 0);
    for (const Dot& d : {Dot{-1, 10}, Dot{640, 10}, Dot{10, -1}, Dot{10, 480}, Dot{INT_MIN, INT_MAX}})
        EXPECT_EQ(gr_get_pixel(ctx, d.first, d.second), 0);
    // Drawing in colour 0 takes a dot away.
    gr_set_colour(ctx, 0);
    gr_line(ctx, 10, 10, 10, 10);
    EXPECT_EQ(gr_get_pixel(ctx, 10, 10), 0);
}

TEST_F(PixelFixture, TextMetrics) {
    EXPECT_EQ(gr_text_width(ctx, "W"), 8);
    EXPECT_EQ(gr_text_height(ctx, "W"), 8);
    EXPECT_EQ(gr_text_width(ctx, "999"), 24);
    EXPECT_EQ(gr_text_width(ctx, ""), 0);
    EXPECT_EQ(gr_text_width(ctx, "\x9D\x92"), 16);  // code page 865 bytes count one each
    EXPECT_EQ(gr_text_height(ctx, "n1="), 8);
}

// A glyph's set bits land at (x + column, y + row), the high bit leftmost,
// in the current colour; only the set bits are drawn.
TEST_F(PixelFixture, TextPlacesTheGlyphsDots) {
    auto glyph_dots = [](uint8_t ch, int x, int y) {
        Dots out;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (graph_font[ch][r] & (0x80 >> c)) out.insert({x + c, y + r});
        return out;
    };
    gr_set_colour(ctx, 14);
    gr_text(ctx, 100, 50, "W");
    EXPECT_EQ(dots_of(s), glyph_dots('W', 100, 50));
    EXPECT_EQ(gr_get_pixel(ctx, 100, 50), graph_font[uint8_t{'W'}][0] & 0x80 ? 14 : 0);
    for (const Dot& d : dots_of(s)) ASSERT_EQ(gr_get_pixel(ctx, d.first, d.second), 14);

    // Characters run right 8 dots apart; a blank draws nothing.
    gr_clear(ctx);
    gr_text(ctx, 0, 0, "A B");
    Dots expected = glyph_dots('A', 0, 0);
    for (const Dot& d : glyph_dots('B', 16, 0)) expected.insert(d);
    EXPECT_EQ(dots_of(s), expected);

    // Clipped at the edges: only what lies on the surface.
    struct Case {
        int x, y;
    } cases[] = {{636, 10}, {-5, -3}, {200, 475}, {-20, 100}};
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_text(ctx, c.x, c.y, "W\x9D");
        Dots all = glyph_dots('W', c.x, c.y);
        for (const Dot& d : glyph_dots(0x9D, c.x + 8, c.y)) all.insert(d);
        Dots visible;
        for (const Dot& d : all)
            if (d.first >= 0 && d.first < 640 && d.second >= 0 && d.second < 480) visible.insert(d);
        EXPECT_EQ(dots_of(s), visible) << "text at (" << c.x << ", " << c.y << ")";
    }
}

// The font table, made from the console font at build time: a blank for the
// space and byte 0, distinct glyphs for the letters, and the font's '?' for
// a byte whose character the font lacks (0x9E, the peseta sign).
TEST(GraphFont, TableFromTheConsoleFont) {
    const uint8_t blank[8] = {};
    EXPECT_EQ(std::memcmp(graph_font[uint8_t{' '}], blank, 8), 0);
    EXPECT_EQ(std::memcmp(graph_font[0], blank, 8), 0);
    std::set<std::string> letters;
    for (int ch = 'A'; ch <= 'Z'; ++ch) {
        EXPECT_NE(std::memcmp(graph_font[ch], blank, 8), 0) << static_cast<char>(ch);
        letters.insert(std::string(reinterpret_cast<const char*>(graph_font[ch]), 8));
    }
    EXPECT_EQ(letters.size(), 26u);
    EXPECT_EQ(std::memcmp(graph_font[0x9E], graph_font[uint8_t{'?'}], 8), 0);
    // The Nordic capitals have glyphs of their own.
    for (uint8_t b : {uint8_t{0x8F}, uint8_t{0x92}, uint8_t{0x9D}}) {
        EXPECT_NE(std::memcmp(graph_font[b], graph_font[uint8_t{'?'}], 8), 0) << int(b);
        EXPECT_NE(std::memcmp(graph_font[b], graph_font[uint8_t{'O'}], 8), 0) << int(b);
        EXPECT_NE(std::memcmp(graph_font[b], graph_font[uint8_t{'A'}], 8), 0) << int(b);
    }
}

TEST(GraphNoSurface, NothingSelectedDrawsNothing) {
    GraphContext ctx = gr_context(nullptr);
    gr_line(ctx, 0, 0, 10, 10);
    gr_circle(ctx, 5, 5, 2);
    gr_text(ctx, 0, 0, "W");
    gr_rectangle(ctx, 0, 0, 3, 3);
    gr_clear(ctx);
    EXPECT_EQ(gr_max_x(ctx), -1);
    EXPECT_EQ(gr_max_y(ctx), -1);
    EXPECT_EQ(gr_get_pixel(ctx, 0, 0), 0);
    EXPECT_EQ(gr_text_width(ctx, "W"), 0);
}

TEST(GraphContexts, EachDrawsOnItsOwnSurfaceWithItsOwnPen) {
    // Two contexts used in turn, as the display and the PNG's pixel surface
    // are: what one sets (colour, style, thickness, position) is not seen by
    // the other, and each draws only on its own surface.
    GraphSurface a = graph_pixel_surface(), b = graph_pixel_surface();
    GraphContext ca = gr_context(&a), cb = gr_context(&b);
    gr_set_colour(ca, 7);
    gr_set_line_style(ca, GR_DOTTED, 3);
    gr_move_to(ca, 10, 10);
    gr_line_to(cb, 6, 0);  // from cb's own (0, 0), solid and thin
    gr_line_to(ca, 19, 10);
    EXPECT_EQ(gr_get_colour(cb), 15);
    EXPECT_EQ(gr_get_x(cb), 6);
    EXPECT_EQ(gr_get_y(cb), 0);
    EXPECT_EQ(gr_get_x(ca), 19);
    EXPECT_EQ(gr_get_y(ca), 10);
    EXPECT_EQ(dots_of(b), straight_line(0, 0, 6, 0, nullptr, 1));
    EXPECT_EQ(dots_of(a), straight_line(10, 10, 19, 10, DOTTED, 3));
    EXPECT_EQ(gr_get_pixel(cb, 3, 0), 15);
    EXPECT_EQ(gr_get_pixel(ca, 13, 11), 7);
}

// ---------------------------------------------------------------- cell surface

namespace {

struct CellFixture : ::testing::Test {
    GraphSurface s = graph_cell_surface(25, 80);
    GraphContext ctx;
    std::vector<GraphCell> cells;
    void SetUp() override { ctx = gr_context(&s); }
    const GraphCell& at(int row, int col) const { return cells[static_cast<size_t>(row * s.cols + col)]; }
};

}  // namespace

TEST(GraphCellSurface, SizesInCellsAndDots) {
    struct Case {
        int rows, cols, want_rows, want_cols;
    } cases[] = {{25, 80, 25, 80}, {40, 120, 40, 120}, {60, 200, 60, 200},
                 {24, 79, 25, 80}, {0, -3, 25, 80},    {5000, 2000, 1000, 1000}};
    for (const Case& c : cases) {
        GraphSurface s = graph_cell_surface(c.rows, c.cols);
        GraphContext ctx = gr_context(&s);
        EXPECT_EQ(s.rows, c.want_rows);
        EXPECT_EQ(s.cols, c.want_cols);
        EXPECT_EQ(gr_max_x(ctx), 2 * c.want_cols - 1);
        EXPECT_EQ(gr_max_y(ctx), 4 * c.want_rows - 1);
        EXPECT_EQ(gr_text_width(ctx, "W"), 2);
        EXPECT_EQ(gr_text_height(ctx, "W"), 4);
        EXPECT_EQ(gr_text_width(ctx, "ABC"), 6);
        std::vector<GraphCell> cells;
        graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.want_rows * c.want_cols));
        for (const GraphCell& t : cells) ASSERT_EQ(t.ch, U' ');
    }
    // The frame of the plots on an 80 x 25 terminal.
    GraphSurface s = graph_cell_surface(25, 80);
    GraphContext ctx = gr_context(&s);
    EXPECT_EQ(5 * gr_text_width(ctx, "W"), 10);
    EXPECT_EQ(gr_max_x(ctx) - 5 * gr_text_width(ctx, "W"), 149);
    EXPECT_EQ(2 * gr_text_height(ctx, "W"), 8);
    EXPECT_EQ(gr_max_y(ctx) - 2 * gr_text_height(ctx, "W"), 91);
}

// Each of the 8 dots of a cell gives its braille bit; dots elsewhere in the
// surface go into the cell that holds them.
TEST_F(CellFixture, DotsBecomeBraillePatterns) {
    struct Case {
        int x, y;
        int row, col;
        char32_t cp;
    } cases[] = {
        {0, 0, 0, 0, U'\u2801'},      {0, 1, 0, 0, U'\u2802'},      {0, 2, 0, 0, U'\u2804'},
        {0, 3, 0, 0, U'\u2840'},      {1, 0, 0, 0, U'\u2808'},      {1, 1, 0, 0, U'\u2810'},
        {1, 2, 0, 0, U'\u2820'},      {1, 3, 0, 0, U'\u2880'},      {5, 9, 2, 2, U'\u2810'},
        {159, 99, 24, 79, U'\u2880'}, {158, 96, 24, 79, U'\u2801'},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_line(ctx, c.x, c.y, c.x, c.y);
        graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
        EXPECT_EQ(at(c.row, c.col).ch, c.cp) << "dot (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(at(c.row, c.col).colour, 15);
        int others = 0;
        for (const GraphCell& t : cells) others += t.ch != U' ';
        EXPECT_EQ(others, 1);
    }
    // A full cell, and a horizontal line across row 1 of cells at dot row 5:
    // the second dot row of each cell (bits 0x02 and 0x10).
    gr_clear(ctx);
    for (int y = 0; y < 4; ++y) gr_line(ctx, 0, y, 1, y);
    gr_line(ctx, 0, 5, 159, 5);
    graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
    EXPECT_EQ(at(0, 0).ch, U'\u28FF');
    for (int col = 0; col < 80; ++col) ASSERT_EQ(at(1, col).ch, U'\u2812') << col;
    // The braille helper on its own.
    const uint8_t left_column[4][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
    EXPECT_EQ(graph_braille(left_column), U'\u2847');
}

TEST_F(CellFixture, LabelsAreCharactersInTheRowOfTheirMiddle) {
    struct Case {
        int x, y;
        const char* text;
        int row, col;          // where the first shown character is
        std::u32string shown;  // the cells from there on
    } cases[] = {
        {7, 9, "AB", 2, 3, U"AB"},
        {6, 8, "AB", 2, 3, U"AB"},
        {0, 95, "N=12", 24, 0, U"N=12"},           // dots 95..98: the last row (96..99) holds the middle
        {0, 93, "N=12", 23, 0, U"N=12"},           // dots 93..96: row 23 (92..95) holds the middle
        {156, 0, "ABCD", 0, 78, U"AB"},            // cut at the right edge, no wrap
        {-3, 4, "ABCD", 1, 0, U"CD"},              // starts left of the edge
        {20, 40, "\x9D\x8F\x92", 10, 10, U"ØÅÆ"},  // code page 865 bytes
        {20, 40, "A B", 10, 10, U"A B"},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        gr_set_colour(ctx, 11);
        gr_text(ctx, c.x, c.y, c.text);
        graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
        std::u32string got;
        for (size_t k = 0; k < c.shown.size(); ++k) got += at(c.row, c.col + static_cast<int>(k)).ch;
        EXPECT_EQ(got, c.shown) << c.text << " at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(at(c.row, c.col).colour, 11);
        int non_blank = 0;
        for (const GraphCell& t : cells) non_blank += t.ch != U' ';
        int expected = 0;
        for (char32_t ch : c.shown) expected += ch != U' ';
        EXPECT_EQ(non_blank, expected) << "nothing else is shown";
        EXPECT_TRUE(dots_of(s).empty()) << "a label sets no dots";
    }
    // Off the top or the bottom (the middle outside): nothing.
    gr_clear(ctx);
    gr_text(ctx, 10, -3, "A");
    gr_text(ctx, 10, 98, "A");
    graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
    for (const GraphCell& t : cells) ASSERT_EQ(t.ch, U' ');
}

// Where a label and dots share a cell the label is shown; its blanks leave
// the dots visible, as blanks of the pixel font draw nothing.
TEST_F(CellFixture, LabelWinsOverDots) {
    gr_set_colour(ctx, 7);
    gr_line(ctx, 0, 1, 159, 1);  // dot row 1 of the top row of cells: braille 0x12
    gr_set_colour(ctx, 15);
    gr_text(ctx, 20, 0, "p < 1");
    graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
    const std::u32string expected = U"p\u2812<\u28121";
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(at(0, 10 + k).ch, expected[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(at(0, 10 + k).colour, expected[static_cast<size_t>(k)] >= 0x2800 ? 7 : 15) << k;
    }
    EXPECT_EQ(at(0, 9).ch, U'\u2812');
    EXPECT_EQ(at(0, 15).ch, U'\u2812');
    // A later label over an earlier one: the later character shows.
    gr_text(ctx, 20, 0, "q");
    graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
    EXPECT_EQ(at(0, 10).ch, U'q');
}

TEST_F(CellFixture, CellColourIsTheMostFrequentDotColour) {
    struct Case {
        std::vector<int> colours;  // of the dots (0, 0), (0, 1), ... down the left column, then the right
        int expected;
    } cases[] = {
        {{7, 7, 7, 15}, 7}, {{15, 7, 7, 7}, 7}, {{7, 7, 12, 12}, 12}, {{1, 2, 3, 0, 0, 3}, 3}, {{9}, 9},
    };
    for (const Case& c : cases) {
        gr_clear(ctx);
        for (size_t k = 0; k < c.colours.size(); ++k) {
            gr_set_colour(ctx, c.colours[k]);
            const int x = static_cast<int>(k / 4), y = static_cast<int>(k % 4);
            gr_line(ctx, x, y, x, y);
        }
        graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
        EXPECT_EQ(at(0, 0).colour, c.expected);
    }
}

TEST(GraphCellSurface, AsciiFallbackAndLargerSurface) {
    GraphSurface s = graph_cell_surface(50, 132);
    GraphContext ctx = gr_context(&s);
    gr_line(ctx, 0, 0, 263, 199);  // corner to corner
    gr_circle(ctx, 130, 100, 2);
    gr_set_colour(ctx, 14);
    gr_text(ctx, 262, 196, "Z");  // the last cell, over the line's end
    gr_text(ctx, 0, 100, "12.5");
    std::vector<GraphCell> braille, ascii;
    graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, braille);
    graph_cells_to_terminal(s, GRAPH_GLYPHS_ASCII, ascii);
    ASSERT_EQ(braille.size(), 50u * 132u);
    ASSERT_EQ(ascii.size(), braille.size());
    int marks = 0;
    for (size_t k = 0; k < ascii.size(); ++k) {
        const char32_t b = braille[k].ch;
        if (b >= 0x2800 && b <= 0x28FF) {
            EXPECT_EQ(ascii[k].ch, U'*') << k;
            ++marks;
        } else {
            EXPECT_EQ(ascii[k].ch, b) << k;  // labels and blanks alike
        }
        EXPECT_EQ(ascii[k].colour, braille[k].colour);
    }
    EXPECT_GE(marks, 131);  // the diagonal crosses every column of cells; the last holds the label
    EXPECT_EQ(ascii[50 * 132 - 1].ch, U'Z');
    EXPECT_EQ(ascii[50 * 132 - 1].colour, 14);
    EXPECT_EQ(ascii[25 * 132 + 2].ch, U'.');
    EXPECT_EQ(ascii[25 * 132].ch, U'1');
    // A pixel surface has no cells.
    GraphSurface p = graph_pixel_surface();
    graph_cells_to_terminal(p, GRAPH_GLYPHS_ASCII, ascii);
    EXPECT_TRUE(ascii.empty());
}
