// The correlation plot: the scatter diagram of the two columns of the rank
// correlation, one small circle per pair, the first column across and the
// second up, with the fitted regression line (dotted) and its r when the
// analysis produced a line.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "stats/stats.h"

namespace {

// Both axes in single precision (T = float) or, where that overflows, in
// double: sx and sy dots per unit from the left and the top edge, the tick
// steps, and the ends of the regression line.
template <typename T> struct Scale {
    T x_min, y_max, sx, sy, step_x, step_y;
    T px(float x) const { return left + (x - x_min) * sx; }
    T py(T y) const { return top + (y_max - y) * sy; }
    T first_x_tick() const { return left + plot_rem(step_x - x_min, step_x) * sx; }
    T first_y_tick() const { return top + plot_rem(y_max + step_y, step_y) * sy; }
    int left, top;  // the frame's edges the scales start from
};

template <typename T> Scale<T> scale_of(const GraphContext& ctx, const CorrelationPlot& g) {
    const T x_range = static_cast<T>(g.x_max) - static_cast<T>(g.x_min);
    const T y_range = static_cast<T>(g.y_max) - static_cast<T>(g.y_min);
    return {g.x_min,
            g.y_max,
            static_cast<float>(ctx.frame_right - ctx.frame_left) / x_range,
            static_cast<float>(ctx.frame_bottom - ctx.frame_top) / y_range,
            plot_step(x_range),
            plot_step(y_range),
            ctx.frame_left,
            ctx.frame_top};
}

// The regression line's value at x.
template <typename T> T fitted(const CorrelationPlot& g, float x) {
    return static_cast<T>(g.a) + static_cast<T>(g.b) * static_cast<T>(x);
}

// Whether the line is drawn: an intercept of 0 means there is none, and a
// line whose coefficients are not finite cannot be placed.
bool has_line(const CorrelationPlot& g) { return g.a != 0 && std::isfinite(g.a) && std::isfinite(g.b); }

// The number of pairs drawn.
size_t pairs(const CorrelationPlot& g) { return std::min(g.x.size(), g.y.size()); }

// Whether every coordinate the scale gives is finite.
template <typename T> bool sound(const CorrelationPlot& g, const Scale<T>& s) {
    if (!plot_finite(s.sx, s.sy, s.step_x, s.step_y, s.first_x_tick(), s.first_y_tick(), s.step_x * s.sx,
                     s.step_y * s.sy, s.px(g.x_max)))
        return false;
    if (has_line(g) && !plot_finite(s.py(fitted<T>(g, g.x_min)), s.py(fitted<T>(g, g.x_max)))) return false;
    for (size_t i = 0; i < pairs(g); i++)
        if (!plot_finite(s.px(g.x[i]), s.py(g.y[i]))) return false;
    return true;
}

template <typename T> void draw_in(GraphContext& ctx, const CorrelationPlot& g, const Scale<T>& s) {
    const int th = gr_text_height(ctx, "W"), tw = gr_text_width(ctx, "W");

    gr_set_line_style(ctx, GR_SOLID, 1);
    graph_text(ctx, 0, 0, "%-10s   %s   N=%d   r(Spearman)=%+4.2f   p < %06.4f", g.y_name.c_str(),
               g.sample_name.c_str(), static_cast<int>(pairs(g)), g.rs, p_to_print(g.p, "%06.4f"));
    const char* x_name = g.x_name.c_str();
    graph_text(ctx, (ctx.max_x - tw * static_cast<int>(std::strlen(x_name))) / 2, ctx.frame_bottom + th, "%s",
               x_name);
    graph_text(ctx, 0, ctx.frame_top - th / 2, "%g", g.y_max);
    graph_text(ctx, 0, ctx.frame_bottom - th / 2, "%g", g.y_min);
    graph_text(ctx, ctx.frame_left, ctx.max_y - th, "%g", g.x_min);
    plot_label_inside(ctx, ctx.frame_right, ctx.max_y - th, "%g", g.x_max);

    plot_x_ticks(ctx, s.first_x_tick(), s.step_x * s.sx);
    plot_value_ticks(ctx, s.first_y_tick(), s.step_y * s.sy);

    for (size_t i = 0; i < pairs(g); i++)
        gr_circle(ctx, plot_pixel(s.px(g.x[i])), plot_pixel(s.py(g.y[i])), 2);

    if (has_line(g)) {
        const T y_end = s.py(fitted<T>(g, g.x_max));
        gr_set_line_style(ctx, GR_DOTTED, 1);
        plot_line(ctx, static_cast<T>(ctx.frame_left), s.py(fitted<T>(g, g.x_min)), s.px(g.x_max), y_end);
        graph_text(ctx, ctx.frame_right - 8 * gr_text_width(ctx, "1"), plot_pixel(y_end), "r=%+4.2f", g.r);
    }
}

void draw(GraphContext& ctx, const CorrelationPlot& g) {
    const Scale<float> narrow = scale_of<float>(ctx, g);
    if (sound(g, narrow))
        draw_in(ctx, g, narrow);
    else
        draw_in(ctx, g, scale_of<double>(ctx, g));
}

}  // namespace

void correlation_plot(const CorrelationPlot& plot) {
    // No axes without finite ranges of positive width (ranges too wide for
    // single precision are drawn in double), and no place for a pair that is
    // not finite.
    if (!plot_finite(plot.x_min, plot.y_min, plot.x_max, plot.y_max) || !(plot.x_max > plot.x_min) ||
        !(plot.y_max > plot.y_min))
        return;
    for (size_t i = 0; i < pairs(plot); i++)
        if (!plot_finite(plot.x[i], plot.y[i])) return;
    if (!graph_open()) return;
    graph_show([&plot](GraphContext& ctx) { draw(ctx, plot); });
    graph_close();
}
