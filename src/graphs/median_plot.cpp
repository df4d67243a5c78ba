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
template <typename T> struct Scale {
    T min, sx, step;
    T x(float v) const { return static_cast<T>(left) + (static_cast<T>(v) - min) * sx; }
    T first_tick() const { return static_cast<T>(left) + sx * plot_rem(step - min, step); }
    int left;  // the frame's edge the scale starts from
};

template <typename T> Scale<T> scale_of(const GraphContext& ctx, const MedianPlot& p) {
    const T min = p.values.front();
    const T max = p.values.back();
    return {min, static_cast<T>(ctx.frame_right - ctx.frame_left) / (max - min), plot_step(max - min),
            ctx.frame_left};
}

// Whether every coordinate the scale gives is finite.
template <typename T> bool sound(const MedianPlot& p, const Scale<T>& s) {
    if (!plot_finite(s.sx, s.step, s.first_tick(), s.step * s.sx, s.x(p.median))) return false;
    for (const float v : p.values)
        if (!plot_finite(s.x(v))) return false;
    return true;
}

template <typename T> void draw_in(GraphContext& ctx, const MedianPlot& p, const Scale<T>& s) {
    const int n = static_cast<int>(p.values.size());
    const float min = p.values.front();
    const float max = p.values.back();
    const int tw = gr_text_width(ctx, "W"), th = gr_text_height(ctx, "W");
    const float dy = static_cast<float>(ctx.frame_bottom - ctx.frame_top) / static_cast<float>(n);

    // Labels: the sample and N above the frame, min and max below its ends,
    // the column's name centred on the bottom line.
    graph_text(ctx, ctx.frame_left, 0, "%s   (N= %d)", p.sample_name.c_str(), n);
    graph_text(ctx, ctx.frame_left, ctx.max_y - th, "%g", static_cast<double>(min));
    plot_label_inside(ctx, ctx.frame_right, ctx.max_y - th, "%g", static_cast<double>(max));
    const char* name = p.column_name.c_str();
    graph_text(ctx, (ctx.max_x - tw * static_cast<int>(std::strlen(name))) / 2, ctx.max_y - th, "%s", name);

    // The percentage scale: 100% at the top edge down to 10%, ticks to the
    // left of the frame.
    gr_set_line_style(ctx, GR_SOLID, 1);
    const float level = static_cast<float>(ctx.frame_bottom - ctx.frame_top) / 10.0f;
    float y = static_cast<float>(ctx.frame_top);
    for (int m = 0; m < 10; m++) {
        const int ym = static_cast<int>(y);
        graph_text(ctx, 0, ym - th / 2, "%3d%%", 100 - 10 * m);
        gr_line(ctx, ctx.frame_left - 8, ym, ctx.frame_left - 2, ym);
        y += level;
    }

    // Ticks below the frame at the multiples of step, the first at or left
    // of the frame's left edge when min is not a multiple.
    plot_x_ticks(ctx, s.first_tick(), s.step * s.sx);

    // The median: its value beside a dotted line across the frame.
    const int xm = plot_pixel(s.x(p.median));
    plot_label_inside(ctx, xm + tw, (ctx.frame_bottom - ctx.frame_top) / 2 + ctx.frame_top, "%g (median)",
                      static_cast<double>(p.median));
    gr_set_line_style(ctx, GR_DOTTED, 1);
    gr_line(ctx, xm, ctx.frame_top, xm, ctx.frame_bottom);
    gr_set_line_style(ctx, GR_SOLID, 1);

    // The curve from the bottom-left corner, one step up per observation,
    // each observation marked by a short thick horizontal line.
    gr_move_to(ctx, ctx.frame_left, ctx.frame_bottom);
    float yc = static_cast<float>(ctx.frame_bottom) - dy;
    for (const float v : p.values) {
        gr_line_to(ctx, plot_pixel(s.x(v)), static_cast<int>(yc));
        const int cx = gr_get_x(ctx), cy = gr_get_y(ctx);
        gr_set_line_style(ctx, GR_SOLID, 3);
        gr_line(ctx, cx - 3, cy, cx + 3, cy);
        gr_set_line_style(ctx, GR_SOLID, 1);
        yc -= dy;
    }
}

void draw(GraphContext& ctx, const MedianPlot& p) {
    const Scale<float> narrow = scale_of<float>(ctx, p);
    if (sound(p, narrow))
        draw_in(ctx, p, narrow);
    else
        draw_in(ctx, p, scale_of<double>(ctx, p));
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
    graph_show([&plot](GraphContext& ctx) { draw(ctx, plot); });
    graph_close();
}
