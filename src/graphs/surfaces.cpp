// The two surfaces, the PC palette, and what a cell surface shows on the
// terminal: braille patterns of its dots (or one ASCII mark per cell) and its
// labels as characters.
#include <algorithm>

#include "graphs/graphs.h"
#include "platform/platform.h"

// Allocates the two kinds of drawing surface and turns a finished cell surface into one glyph and
// colour per terminal cell. Dots are one byte each, stored row by row, and 0 means no dot; labels
// are one byte per cell, where 0 means no label. graph_cell_surface derives width and height from
// the cell counts, and graph_cells_to_terminal depends on that relation to find each cell's block
// of dots, which graph_braille then packs into a single character.
GraphSurface graph_pixel_surface() {
    GraphSurface s;
    s.kind = GRAPH_PIXELS;
    s.width = GRAPH_PIXEL_WIDTH;
    s.height = GRAPH_PIXEL_HEIGHT;
    s.dots.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    return s;
}

// A size outside the limits is clamped, not refused, so the surface may differ from the rows and
// cols asked for; read the size back from the result.
GraphSurface graph_cell_surface(int rows, int cols) {
    GraphSurface s;
    s.kind = GRAPH_CELLS;
    s.rows = std::clamp(rows, GRAPH_CELL_MIN_ROWS, GRAPH_CELL_MAX_ROWS);
    s.cols = std::clamp(cols, GRAPH_CELL_MIN_COLS, GRAPH_CELL_MAX_COLS);
    s.width = s.cols * GRAPH_CELL_DOTS_X;
    s.height = s.rows * GRAPH_CELL_DOTS_Y;
    s.dots.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    s.label.assign(static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols), 0);
    s.label_colour.assign(s.label.size(), 0);
    return s;
}

// Any non-zero dot counts as set, whatever its colour. With only the top left and bottom right
// dots set, the bits are 0x01 | 0x80 = 0x81, which gives U+2881.
char32_t graph_braille(const uint8_t dots[4][2]) {
    // Braille dots 1, 2, 3, 7 down the left column and 4, 5, 6, 8 down the
    // right; dot k is bit k - 1 of the pattern.
    static const uint8_t bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    unsigned bits = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            if (dots[r][c]) bits |= bit[r][c];
    return static_cast<char32_t>(0x2800 + bits);
}

void graph_cells_to_terminal(const GraphSurface& s, GraphCellGlyphs glyphs, std::vector<GraphCell>& out) {
    out.clear();
    // out is already cleared here, so a pixel surface yields an empty list, not stale cells.
    if (s.kind != GRAPH_CELLS) return;
    out.reserve(static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols));
    const size_t w = static_cast<size_t>(s.width);
    for (int row = 0; row < s.rows; ++row) {
        for (int col = 0; col < s.cols; ++col) {
            const size_t at =
                static_cast<size_t>(row) * static_cast<size_t>(s.cols) + static_cast<size_t>(col);
            // A label replaces the whole cell: dots drawn beneath it are not shown and do not
            // affect its colour.
            if (s.label[at]) {
                out.push_back({cp865_to_unicode(s.label[at]), s.label_colour[at]});
                continue;
            }
            uint8_t dots[4][2];
            int count[16] = {};
            bool any = false;
            for (int r = 0; r < GRAPH_CELL_DOTS_Y; ++r)
                for (int c = 0; c < GRAPH_CELL_DOTS_X; ++c) {
                    const size_t y = static_cast<size_t>(row * GRAPH_CELL_DOTS_Y + r);
                    const size_t x = static_cast<size_t>(col * GRAPH_CELL_DOTS_X + c);
                    // The mask keeps the value within 0 to 15, the range of indexes count has.
                    const uint8_t v = s.dots[y * w + x] & 0x0F;
                    dots[r][c] = v;
                    if (v) {
                        ++count[v];
                        any = true;
                    }
                }
            if (!any) {
                out.push_back({U' ', 0});
                continue;
            }
            // The commonest colour among the dots wins. The scan runs downward and needs a
            // strictly larger count, so a tie goes to the higher number: three dots of 12 and
            // three of 4 give 12.
            int colour = 15;
            for (int k = 15; k >= 1; --k)
                if (count[k] > count[colour]) colour = k;
            const char32_t cp = glyphs == GRAPH_GLYPHS_BRAILLE ? graph_braille(dots) : U'*';
            out.push_back({cp, static_cast<uint8_t>(colour)});
        }
    }
}
