// The drawing operations, each through the context it is given: its
// surface and its pen. Both surfaces keep one
// palette index per dot, so lines, circles and pixel reads are the same for
// both; only text differs (glyph dots on the pixel surface, characters in
// cells on the cell surface). Everything is clipped at the surface's edge,
// and coordinates anywhere in the int range are handled exactly: a line is
// only walked over the part of its longer axis that lies on the surface.
#include <algorithm>
#include <cstring>

#include "graphs/graphs.h"

namespace {

void plot(const GraphContext& ctx, int64_t x, int64_t y) {
    GraphSurface& s = *ctx.surface;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    s.dots[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] =
        static_cast<uint8_t>(ctx.colour);
}

// Whether step i (0 at the line's first point) of a line is drawn in the
// current style. Dotted: 1 on, 2 off. Centre line: 9 on, 3 off, 3 on, 3 off.
bool pattern_on(int style, int64_t i) {
    switch (style) {
    case GR_DOTTED: return i % 3 == 0;
    case GR_CENTRE: {
        const int64_t p = i % 18;
        return p < 9 || (p >= 12 && p < 15);
    }
    default: return true;
    }
}

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A line walked along its longer ("major") axis a, one dot per step, with the
// shorter ("minor") axis b rounded to the nearest dot (halves away from the
// end whose a is smaller). The dots depend only on the two end points, not on
// the direction, so a line drawn back over itself sets the same dots; the
// style's pattern counts its steps from the first point given.
void draw_line(const GraphContext& ctx, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (!ctx.surface) return;
    const GraphSurface& s = *ctx.surface;
    const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool x_major = adx >= ady;
    const int64_t a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    const int64_t a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    const int64_t n = x_major ? adx : ady;  // steps along a
    const int64_t m = x_major ? ady : adx;  // steps along b
    const int64_t a_limit = (x_major ? s.width : s.height) - 1;
    const int64_t b_limit = (x_major ? s.height : s.width) - 1;
    const int64_t half = ctx.thickness == 3 ? 1 : 0;

    // The end with the smaller a fixes the rounding; sa is the direction of
    // drawing along a.
    const bool forward = a2 >= a1;
    const int64_t ca = forward ? a1 : a2, cb = forward ? b1 : b2;
    const int64_t cb_end = forward ? b2 : b1;
    const int64_t csb = cb_end >= cb ? 1 : -1;
    const int64_t sa = forward ? 1 : -1;

    // The a values of the line that lie on the surface.
    const int64_t lo = ca > 0 ? ca : 0;
    const int64_t hi = ca + n < a_limit ? ca + n : a_limit;
    if (lo > hi) return;
    // Step j from the rounding end lies off = floor((2 j m + n) / 2n) dots
    // along b. Worked out once for the first a on the surface (j m can
    // exceed 64 bits when the ends lie far off), then carried on step by step.
    const int64_t two_n = 2 * (n > 0 ? n : 1);
    const __int128 num0 = static_cast<__int128>(2) * (lo - ca) * m + n;
    int64_t off = static_cast<int64_t>(num0 / two_n);
    int64_t rem = static_cast<int64_t>(num0 % two_n);
    for (int64_t a = lo; a <= hi; ++a) {
        if (a > lo) {
            rem += 2 * m;  // m <= n: off grows by at most one per step
            if (rem >= two_n) {
                rem -= two_n;
                ++off;
            }
        }
        const int64_t i = (a - a1) * sa;  // step from the first point
        if (!pattern_on(ctx.style, i)) continue;
        const int64_t b = cb + csb * off;
        if (b < -half || b > b_limit + half) continue;
        for (int64_t k = -half; k <= half; ++k) {
            if (x_major)
                plot(ctx, a, b + k);
            else
                plot(ctx, b + k, a);
        }
    }
}

}  // namespace

GraphContext gr_context(GraphSurface* s) {
    GraphContext ctx;
    ctx.surface = s;
    ctx.max_x = gr_max_x(ctx);
    ctx.max_y = gr_max_y(ctx);
    return ctx;
}

void gr_clear(GraphContext& ctx) {
    if (!ctx.surface) return;
    GraphSurface& s = *ctx.surface;
    std::fill(s.dots.begin(), s.dots.end(), 0);
    std::fill(s.label.begin(), s.label.end(), 0);
    std::fill(s.label_colour.begin(), s.label_colour.end(), 0);
}

int gr_max_x(const GraphContext& ctx) { return ctx.surface ? ctx.surface->width - 1 : -1; }
int gr_max_y(const GraphContext& ctx) { return ctx.surface ? ctx.surface->height - 1 : -1; }

int gr_text_width(const GraphContext& ctx, const char* text) {
    if (!ctx.surface || !text) return 0;
    const size_t per = ctx.surface->kind == GRAPH_CELLS ? GRAPH_CELL_DOTS_X : 8;
    const size_t w = std::strlen(text) * per;
    return w > 0x7fffffff ? 0x7fffffff : static_cast<int>(w);
}

int gr_text_height(const GraphContext& ctx, const char*) {
    if (!ctx.surface) return 0;
    return ctx.surface->kind == GRAPH_CELLS ? GRAPH_CELL_DOTS_Y : 8;
}

void gr_set_colour(GraphContext& ctx, int palette_index) {
    if (palette_index >= 0 && palette_index <= 15) ctx.colour = palette_index;
}

int gr_get_colour(const GraphContext& ctx) { return ctx.colour; }

void gr_set_line_style(GraphContext& ctx, int style, int thickness) {
    if (style != GR_SOLID && style != GR_DOTTED && style != GR_CENTRE) return;
    if (thickness != 1 && thickness != 3) return;
    ctx.style = style;
    ctx.thickness = thickness;
}

void gr_rectangle(GraphContext& ctx, int x1, int y1, int x2, int y2) {
    draw_line(ctx, x1, y1, x2, y1);
    draw_line(ctx, x2, y1, x2, y2);
    draw_line(ctx, x2, y2, x1, y2);
    draw_line(ctx, x1, y2, x1, y1);
}

void gr_line(GraphContext& ctx, int x1, int y1, int x2, int y2) { draw_line(ctx, x1, y1, x2, y2); }

void gr_move_to(GraphContext& ctx, int x, int y) {
    ctx.x = x;
    ctx.y = y;
}

void gr_line_to(GraphContext& ctx, int x, int y) {
    draw_line(ctx, ctx.x, ctx.y, x, y);
    ctx.x = x;
    ctx.y = y;
}

int gr_get_x(const GraphContext& ctx) { return ctx.x; }
int gr_get_y(const GraphContext& ctx) { return ctx.y; }

void gr_circle(GraphContext& ctx, int x, int y, int radius) {
    if (!ctx.surface || radius < 0 || radius > 32767) return;
    const int64_t cx = x, cy = y;
    // Midpoint circle: walk the octant from the top (0, r) while x <= y and
    // mirror each dot into the other seven.
    int64_t px = 0, py = radius, d = 1 - radius;
    while (px <= py) {
        plot(ctx, cx + px, cy + py);
        plot(ctx, cx - px, cy + py);
        plot(ctx, cx + px, cy - py);
        plot(ctx, cx - px, cy - py);
        plot(ctx, cx + py, cy + px);
        plot(ctx, cx - py, cy + px);
        plot(ctx, cx + py, cy - px);
        plot(ctx, cx - py, cy - px);
        if (d < 0) {
            d += 2 * px + 3;
        } else {
            d += 2 * (px - py) + 5;
            --py;
        }
        ++px;
    }
}

int gr_get_pixel(const GraphContext& ctx, int x, int y) {
    if (!ctx.surface) return 0;
    const GraphSurface& s = *ctx.surface;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.dots[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

void gr_text(GraphContext& ctx, int x, int y, const char* text) {
    if (!ctx.surface || !text) return;
    GraphSurface& s = *ctx.surface;
    const size_t len = std::strlen(text);
    if (s.kind == GRAPH_PIXELS) {
        for (size_t k = 0; k < len; ++k) {
            const int64_t gx = static_cast<int64_t>(x) + 8 * static_cast<int64_t>(k);
            if (gx >= s.width) break;
            if (gx + 7 < 0) continue;
            const uint8_t* glyph = graph_font[static_cast<uint8_t>(text[k])];
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (glyph[r] & (0x80 >> c)) plot(ctx, gx + c, static_cast<int64_t>(y) + r);
        }
        return;
    }
    // A label is one cell high: it goes into the row that holds the middle of
    // its box of dots, the row nearest to where the plot means it (a label
    // placed one text height above the bottom edge lands on the last row).
    const int64_t row = floor_div(static_cast<int64_t>(y) + GRAPH_CELL_DOTS_Y / 2, GRAPH_CELL_DOTS_Y);
    if (row < 0 || row >= s.rows) return;
    const int64_t col0 = floor_div(x, GRAPH_CELL_DOTS_X);
    for (size_t k = 0; k < len; ++k) {
        const int64_t col = col0 + static_cast<int64_t>(k);
        if (col >= s.cols) break;
        if (col < 0 || text[k] == ' ') continue;
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(s.cols) + static_cast<size_t>(col);
        s.label[at] = static_cast<uint8_t>(text[k]);
        s.label_colour[at] = static_cast<uint8_t>(ctx.colour);
    }
}
