// Private to graphs/: the scales of the plots that map values into the
// frame. Coordinates are single precision and truncated toward zero into
// pixels; the tick step of a range is the power of ten of its logarithm's
// integer part.
//
// Where single precision overflows (a range of values near +-3.4e38 has no
// float width; a range of a few denormals gives an infinite scale) a plot
// computes the same scales in double instead, so every helper here takes
// either type. Finite float values with a positive width always give finite
// scales and coordinates within the frame in double.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "graphs/graphs.h"

// A coordinate as a pixel, truncated toward zero. Beyond the signed 16-bit
// range (a line that runs far off the frame, or a value that is not finite)
// it is pinned to that range's end, where the surface clips it anyway.
template <typename T> inline int plot_pixel(T v) {
    if (!(v > T(-32768))) return -32768;
    if (v >= T(32767)) return 32767;
    return static_cast<int>(v);
}

// Whether every value given is finite: the test a plot's scales and
// coordinates pass in single precision before the plot draws in it.
template <typename T, typename... More> inline bool plot_finite(T v, More... more) {
    return std::isfinite(v) && (std::isfinite(more) && ...);
}

// rem(a, b) = a - b trunc(a / b) in the scale's precision: the remainder of a
// division truncated toward zero, with the sign of a (rem(-2.2, 1) = -0.2).
// Not fmod: the quotient is rounded before it is truncated, as the plots
// have always done, so 0.5 over 0.1 gives 0, not one step less 0.1.
template <typename T> inline T plot_rem(T a, T b) { return a - b * std::trunc(a / b); }

// 10 raised to the integer part (truncated toward zero) of log10(range), the
// logarithm taken in double (a range of 999.99994 gives 100).
template <typename T> inline T plot_step(T range) {
    return static_cast<T>(std::pow(10.0, std::trunc(std::log10(static_cast<double>(range)))));
}

// A label as graph_text writes it, moved left where it would run past the
// surface's right edge until it ends there (never left of x 0), so that it
// shows whole: the number at the right end of an axis reads as another
// number when its last digits are cut. On the cell surface that is the
// column where the last character fits, as gr_text places a label from the
// column that holds x.
__attribute__((format(printf, 4, 5))) inline void plot_label_inside(GraphContext& ctx, int x, int y,
                                                                    const char* format, ...) {
    char text[80];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    const int room = gr_max_x(ctx) + 1 - gr_text_width(ctx, text);
    if (x > room) x = std::max(0, room);
    graph_text(ctx, x, y, "%s", text);
}

// Ticks on the value axis: from y0, every dy pixels while at or above the
// frame's bottom edge, each from (frame_left - 10, y) to (frame_left - 2, y).
template <typename T> inline void plot_value_ticks(GraphContext& ctx, T y0, T dy) {
    for (T y = y0; y <= ctx.frame_bottom; y += dy) {
        gr_line(ctx, ctx.frame_left - 10, plot_pixel(y), ctx.frame_left - 2, plot_pixel(y));
        if (!(dy > 0)) break;
    }
}

// Ticks on the horizontal axis: from x0, every dx pixels while at or left of
// the frame's right edge, each from (x, frame_bottom + 2) to (x, frame_bottom + 9).
template <typename T> inline void plot_x_ticks(GraphContext& ctx, T x0, T dx) {
    for (T x = x0; x <= ctx.frame_right; x += dx) {
        gr_line(ctx, plot_pixel(x), ctx.frame_bottom + 2, plot_pixel(x), ctx.frame_bottom + 9);
        if (!(dx > 0)) break;
    }
}

// A line from (x1, y1) to (x2, y2) that may run far off the surface. Ends
// within the 16-bit range are truncated as every coordinate is; an end
// beyond it is first moved along the line to the range's edge (Liang and
// Barsky's clipping), so that the part on the surface keeps its slope
// instead of bending toward a pinned end. Nothing is drawn for a line that
// misses the range or has an end that is not finite.
template <typename T> inline void plot_line(GraphContext& ctx, T x1, T y1, T x2, T y2) {
    if (!plot_finite(x1, y1, x2, y2)) return;
    const double lo = -32768.0, hi = 32767.0;
    const auto inside = [&](T v) { return v > T(lo) && v < T(hi); };
    if (inside(x1) && inside(y1) && inside(x2) && inside(y2)) {
        gr_line(ctx, plot_pixel(x1), plot_pixel(y1), plot_pixel(x2), plot_pixel(y2));
        return;
    }
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    double t0 = 0.0, t1 = 1.0;
    // Each edge as p t <= q for the points x1 + t dx, y1 + t dy.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo, hi - x1, y1 - lo, hi - y1};
    for (int k = 0; k < 4; k++) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
    gr_line(ctx, plot_pixel(x1 + t0 * dx), plot_pixel(y1 + t0 * dy), plot_pixel(x1 + t1 * dx),
            plot_pixel(y1 + t1 * dy));
}
