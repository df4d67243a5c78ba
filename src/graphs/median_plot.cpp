// The median plot: the empirical cumulative distribution of one numeric
// column within one sample. The sorted values run along the horizontal axis,
// the cumulative percentage of observations up the vertical one (each
// observation one step of 1/n); a dotted vertical line marks the median.
// Scales are kept in single precision (in double where that overflows) and
// pixel coordinates truncated toward zero; everything is placed from the
// frame and the size of "W", so the same drawing serves both surfaces.
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"

namespace {

// The horizontal scale in single precision (T = float) or, where that
// overflows, in double: sx dots per unit from min, and the tick step.
template <typename T>
struct Scale {
    T min, sx, step;
    T x(float v) const { return static_cast<T>(frame_left) + (static_cast<T>(v) - min) * sx; }
    T first_tick() const { return static_cast<T>(frame_left) + sx * plot_rem(step - min, step); }
};

template <typename T>
Scale<T> scale_of(const MedianPlot& p)
{
    const T min = p.values.front();
    const T max = p.values.back();
    return {min, static_cast<T>(frame_right - frame_left) / (max - min), plot_step(max - min)};
}

// Whether every coordinate the scale gives is finite.
template <typename T>
bool sound(const MedianPlot& p, const Scale<T>& s)
{
    if (!plot_finite(s.sx, s.step, s.first_tick(), s.step * s.sx, s.x(p.median)))
        return false;
    for (const float v : p.values)
        if (!plot_finite(s.x(v)))
            return false;
    return true;
}

template <typename T>
void draw_in(const MedianPlot& p, const Scale<T>& s)
{
    const int n = static_cast<int>(p.values.size());
    const float min = p.values.front();
    const float max = p.values.back();
    const int tw = gr_text_width("W"), th = gr_text_height("W");
    const float dy = static_cast<float>(frame_bottom - frame_top) / static_cast<float>(n);

    // Labels: the sample and N above the frame, min and max below its ends,
    // the column's name centred on the bottom line.
    graph_text(frame_left, 0, "%s   (N= %d)", p.sample_name.c_str(), n);
    graph_text(frame_left, screen_max_y - th, "%g", static_cast<double>(min));
    plot_label_inside(frame_right, screen_max_y - th, "%g", static_cast<double>(max));
    const char* name = p.column_name.c_str();
    graph_text((screen_max_x - tw * static_cast<int>(std::strlen(name))) / 2, screen_max_y - th, "%s", name);

    // The percentage scale: 100% at the top edge down to 10%, ticks to the
    // left of the frame.
    gr_set_line_style(GR_SOLID, 1);
    const float level = static_cast<float>(frame_bottom - frame_top) / 10.0f;
    float y = static_cast<float>(frame_top);
    for (int m = 0; m < 10; m++) {
        const int ym = static_cast<int>(y);
        graph_text(0, ym - th / 2, "%3d%%", 100 - 10 * m);
        gr_line(frame_left - 8, ym, frame_left - 2, ym);
        y += level;
    }

    // Ticks below the frame at the multiples of step, the first at or left
    // of the frame's left edge when min is not a multiple.
    plot_x_ticks(s.first_tick(), s.step * s.sx);

    // The median: its value beside a dotted line across the frame.
    const int xm = plot_pixel(s.x(p.median));
    plot_label_inside(xm + tw, (frame_bottom - frame_top) / 2 + frame_top, "%g (median)",
                      static_cast<double>(p.median));
    gr_set_line_style(GR_DOTTED, 1);
    gr_line(xm, frame_top, xm, frame_bottom);
    gr_set_line_style(GR_SOLID, 1);

    // The curve from the bottom-left corner, one step up per observation,
    // each observation marked by a short thick horizontal line.
    gr_move_to(frame_left, frame_bottom);
    float yc = static_cast<float>(frame_bottom) - dy;
    for (const float v : p.values) {
        gr_line_to(plot_pixel(s.x(v)), static_cast<int>(yc));
        const int cx = gr_get_x(), cy = gr_get_y();
        gr_set_line_style(GR_SOLID, 3);
        gr_line(cx - 3, cy, cx + 3, cy);
        gr_set_line_style(GR_SOLID, 1);
        yc -= dy;
    }
}

void draw(const void* data)
{
    const MedianPlot& p = *static_cast<const MedianPlot*>(data);
    const Scale<float> narrow = scale_of<float>(p);
    if (sound(p, narrow))
        draw_in(p, narrow);
    else
        draw_in(p, scale_of<double>(p));
}

}  // namespace

void median_plot(const MedianPlot& plot) {
    if (plot.values.empty()) return;
    // Values that are not all finite have no place on the axis. A range too
    // wide for single precision is drawn in double.
    if (!std::isfinite(plot.median)) return;
    for (const float v : plot.values)
        if (!std::isfinite(v)) return;
    const float range = plot.values.back() - plot.values.front();
    if (static_cast<double>(range) < 1e-5) return;
    if (!graph_open()) return;
    graph_show(draw, &plot);
    graph_close();
}
