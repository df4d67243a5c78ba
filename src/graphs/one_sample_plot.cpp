// The one-sample plot: the matched measurements of the one-sample test as
// profiles. The chosen columns stand side by side in picking order, and every
// matched row of the sample is a line through its values in them, so that
// each subject's course over the repeated measurements can be followed.
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "stats/stats.h"

namespace {

// The value axis in single precision (T = float) or, where that overflows,
// in double: sy dots per unit down from the largest value, and the tick step.
template <typename T> struct Scale {
    T largest, sy, step;
    T y(float v) const { return top + (largest - v) * sy; }
    T first_tick() const { return top + plot_rem(largest + step, step) * sy; }
    int top;  // the frame's edge the scale starts from
};

template <typename T> Scale<T> scale_of(const GraphContext& ctx, const OneSamplePlot& g) {
    const T range = static_cast<T>(g.largest) - static_cast<T>(g.smallest);
    return {g.largest, static_cast<float>(ctx.frame_bottom - ctx.frame_top) / range, plot_step(range),
            ctx.frame_top};
}

// The value of matched row i in column c.
float value_at(const OneSamplePlot& g, int i, int c) {
    return g.values[static_cast<size_t>(i) * g.names.size() + static_cast<size_t>(c)];
}

// Whether every coordinate the scale gives is finite.
template <typename T> bool sound(const OneSamplePlot& g, const Scale<T>& s) {
    if (!plot_finite(s.sy, s.step, s.first_tick(), s.step * s.sy)) return false;
    for (const float v : g.values)
        if (!plot_finite(s.y(v))) return false;
    return true;
}

template <typename T> void draw_in(GraphContext& ctx, const OneSamplePlot& g, const Scale<T>& s) {
    const int th = gr_text_height(ctx, "W"), tw = gr_text_width(ctx, "W");
    const int m = static_cast<int>(g.names.size());
    const int rows = static_cast<int>(g.values.size()) / m;
    const float dxs = static_cast<float>(ctx.frame_right - ctx.frame_left) / m;
    const auto xc = [&](int c) { return plot_pixel(ctx.frame_left + (c + 0.5f) * dxs); };
    const auto y = [&](float v) { return plot_pixel(s.y(v)); };

    graph_text(ctx, ctx.frame_left, 0, "%s      N=%d      p < %06.4f", g.sample_name.c_str(), rows,
               p_to_print(g.p, "%06.4f"));
    graph_text(ctx, 0, ctx.frame_top - th / 2, "%g", g.largest);
    graph_text(ctx, 0, ctx.frame_bottom - th / 2, "%g", g.smallest);

    gr_set_line_style(ctx, GR_SOLID, 1);
    plot_value_ticks(ctx, s.first_tick(), s.step * s.sy);

    for (int c = 0; c < m; c++) {
        const char* name = g.names[static_cast<size_t>(c)].c_str();
        graph_text(ctx, xc(c) - tw * static_cast<int>(std::strlen(name)) / 2, ctx.max_y - th, "%s", name);
    }

    for (int i = 0; i < rows; i++) {
        gr_move_to(ctx, xc(0), y(value_at(g, i, 0)));
        for (int c = 1; c < m; c++) gr_line_to(ctx, xc(c), y(value_at(g, i, c)));
    }
}

void draw(GraphContext& ctx, const OneSamplePlot& g) {
    const Scale<float> narrow = scale_of<float>(ctx, g);
    if (sound(g, narrow))
        draw_in(ctx, g, narrow);
    else
        draw_in(ctx, g, scale_of<double>(ctx, g));
}

}  // namespace

void one_sample_plot(const OneSamplePlot& plot) {
    // No axis without a finite range of positive width (a range too wide for
    // single precision is drawn in double), and no profile without columns.
    if (plot.names.empty() || !std::isfinite(plot.smallest) || !std::isfinite(plot.largest) ||
        !(plot.largest > plot.smallest))
        return;
    for (const float v : plot.values)
        if (!std::isfinite(v)) return;
    if (!graph_open()) return;
    graph_show([&plot](GraphContext& ctx) { draw(ctx, plot); });
    graph_close();
}
