// The n-sample plot: the values of one numeric column for each group of the
// n-sample test as a dot plot. One vertical strip per sample number, the
// value on the vertical axis (largest at the top), every observation a small
// square, equal values pushed sideways so that none hides another; each
// group's median a short line with its value, and a dotted line across the
// frame at the median of all observations. The heading carries the column,
// N and the test's p.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "stats/stats.h"

namespace {

// The value axis in single precision (T = float) or, where that overflows,
// in double: sy dots per unit down from max, and the tick step.
template <typename T> struct Scale {
    T max, sy, step;
    T y(T v) const { return static_cast<T>(top) + (max - v) * sy; }
    T first_tick() const { return static_cast<T>(top) + plot_rem(max + step, step) * sy; }
    int top;  // the frame's edge the scale starts from
};

template <typename T> Scale<T> scale_of(const GraphContext& ctx, const NSamplePlot& p) {
    const T min = p.points.front().value;
    const T max = p.points.back().value;
    return {max, static_cast<T>(ctx.frame_bottom - ctx.frame_top) / (max - min), plot_step(max - min),
            ctx.frame_top};
}

// The median of all observations: the middle value, or the mean of the two
// middle ones.
template <typename T> T overall_median(const NSamplePlot& p) {
    const size_t n = p.points.size();
    return (static_cast<T>(p.points[(n - 1) / 2].value) + static_cast<T>(p.points[n / 2].value)) / 2;
}

// Whether every coordinate the scale gives is finite.
template <typename T> bool sound(const NSamplePlot& p, const Scale<T>& s) {
    if (!plot_finite(s.sy, s.step, s.first_tick(), s.step * s.sy, s.y(overall_median<T>(p)))) return false;
    for (const NSamplePoint& e : p.points)
        if (!plot_finite(s.y(e.value))) return false;
    for (const NSampleGroup& g : p.groups)
        if (!plot_finite(s.y(g.median))) return false;
    return true;
}

template <typename T> void draw_in(GraphContext& ctx, const NSamplePlot& p, const Scale<T>& s) {
    const float min = p.points.front().value;
    const float max = p.points.back().value;
    const int th = gr_text_height(ctx, "W");
    std::vector<int> samples;
    for (const NSampleGroup& g : p.groups) samples.push_back(g.sample);
    const int k = static_cast<int>(samples.size());
    const float dxs = static_cast<float>(ctx.frame_right - ctx.frame_left) /
        static_cast<float>(n_sample_slots(samples.data(), k));
    const auto strip_x = [&](int sample) {
        return static_cast<int>(static_cast<float>(ctx.frame_left) +
                                (static_cast<float>(sample) + 0.5f) * dxs);
    };
    const auto value_y = [&](T v) { return plot_pixel(s.y(v)); };

    graph_text(ctx, 0, 0, "%s     N=%d     p < %06.4f", p.column_name.c_str(),
               static_cast<int>(p.points.size()), p_to_print(static_cast<double>(p.p), "%06.4f"));
    graph_text(ctx, 0, ctx.frame_top - th / 2, "%g", static_cast<double>(max));
    graph_text(ctx, 0, ctx.frame_bottom - th / 2, "%g", static_cast<double>(min));

    // Ticks left of the frame at the multiples of step, from the one at or
    // above the top edge downward.
    gr_set_line_style(ctx, GR_SOLID, 1);
    plot_value_ticks(ctx, s.first_tick(), s.step * s.sy);

    // Observations as 3 x 3 squares, moved 4 dots right past any square
    // already drawn at that height.
    gr_set_line_style(ctx, GR_SOLID, 3);
    for (const NSamplePoint& e : p.points) {
        int x = strip_x(e.sample);
        const int y = value_y(e.value);
        while (gr_get_pixel(ctx, x, y - 1) != 0) x += 4;
        gr_line(ctx, x, y - 1, x, y + 1);
    }

    // Each group's median and, below the frame, its sample number and count.
    gr_set_line_style(ctx, GR_SOLID, 1);
    gr_set_colour(ctx, 15);
    for (const NSampleGroup& g : p.groups) {
        const int sn = g.sample;
        const int xg = strip_x(sn);
        const float m = g.median;
        const int ym = value_y(m);
        gr_line(ctx, xg - 5, ym, xg + 15, ym);
        graph_text(ctx, xg - 10 - gr_text_width(ctx, "999"), ym - th / 2, "%g", static_cast<double>(m));
        graph_text(ctx, xg - gr_text_width(ctx, "n1="), ctx.max_y - th, "n%d=%d", sn + 1, g.count);
    }

    // The median of all observations.
    const T all = overall_median<T>(p);
    const int ya = value_y(all);
    gr_set_line_style(ctx, GR_DOTTED, 1);
    gr_line(ctx, ctx.frame_left, ya, ctx.frame_right, ya);
    gr_set_line_style(ctx, GR_SOLID, 1);
    graph_text(ctx, 0, ya - th / 2, "%g", static_cast<double>(all));
}

void draw(GraphContext& ctx, const NSamplePlot& p) {
    const Scale<float> narrow = scale_of<float>(ctx, p);
    if (sound(p, narrow))
        draw_in(ctx, p, narrow);
    else
        draw_in(ctx, p, scale_of<double>(ctx, p));
}

}  // namespace

int n_sample_slots(const int* samples, int k) {
    int largest = 0;
    for (int g = 0; g < k; g++) largest = std::max(largest, samples[g]);
    return std::max(largest + 1, 3);
}

void n_sample_plot(const NSamplePlot& plot) {
    if (plot.points.empty() || plot.groups.empty()) return;
    // Values that are not all finite have no place on the axis; a range too
    // wide for single precision is drawn in double.
    for (const NSamplePoint& e : plot.points)
        if (!std::isfinite(e.value)) return;
    for (const NSampleGroup& g : plot.groups)
        if (!std::isfinite(g.median)) return;
    const double range = static_cast<double>(plot.points.back().value) - plot.points.front().value;
    if (!(range > 0.0)) return;
    if (!graph_open()) return;
    graph_show([&plot](GraphContext& ctx) { draw(ctx, plot); });
    graph_close();
}
