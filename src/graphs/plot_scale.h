// Private to graphs/: the scales of the plots that map values into the
// frame. Coordinates are single precision and truncated toward zero into
// pixels; the tick step of a range is the power of ten of its logarithm's
// integer part.
#pragma once

#include <cmath>

#include "graphs/graphs.h"

// A coordinate as a pixel, truncated toward zero. Beyond the signed 16-bit
// range (a line that runs far off the frame, or a value that is not finite)
// it is pinned to that range's end, where the surface clips it anyway.
inline int plot_pixel(float v)
{
    if (!(v > -32768.0f))
        return -32768;
    if (v >= 32767.0f)
        return 32767;
    return static_cast<int>(v);
}

// rem(a, b) = a - b trunc(a / b) in single precision: the remainder of a
// division truncated toward zero, with the sign of a (rem(-2.2, 1) = -0.2).
// Not fmod: the quotient is rounded before it is truncated, as the plots
// have always done, so 0.5 over 0.1 gives 0, not one step less 0.1.
inline float plot_rem(float a, float b) { return a - b * std::trunc(a / b); }

// 10 raised to the integer part (truncated toward zero) of log10(range), the
// logarithm taken in double (a range of 999.99994 gives 100).
inline float plot_step(float range)
{
    return static_cast<float>(std::pow(10.0, std::trunc(std::log10(static_cast<double>(range)))));
}

// Ticks on the value axis: from y0, every dy pixels while at or above the
// frame's bottom edge, each from (frame_left - 10, y) to (frame_left - 2, y).
inline void plot_value_ticks(float y0, float dy)
{
    for (float y = y0; y <= frame_bottom; y += dy) {
        gr_line(frame_left - 10, plot_pixel(y), frame_left - 2, plot_pixel(y));
        if (!(dy > 0))
            break;
    }
}

// Ticks on the horizontal axis: from x0, every dx pixels while at or left of
// the frame's right edge, each from (x, frame_bottom + 2) to (x, frame_bottom + 9).
inline void plot_x_ticks(float x0, float dx)
{
    for (float x = x0; x <= frame_right; x += dx) {
        gr_line(plot_pixel(x), frame_bottom + 2, plot_pixel(x), frame_bottom + 9);
        if (!(dx > 0))
            break;
    }
}
