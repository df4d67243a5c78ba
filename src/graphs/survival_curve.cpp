// The survival curve of the life table: one Kaplan-Meier step function per
// analysed sample over the time axis, the survival proportion in percent
// from 100 % at the frame's top to 0 % at its bottom, each curve in its own
// line style and named at its last point. The times and proportions come in
// the plot's record, so a PNG drawn later shows the same curves.
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"

namespace {

// The time axis in single precision (T = float) or, where that overflows,
// in double: sx dots per unit from the smallest time, and the tick step.
template <typename T> struct Scale {
    T smallest, sx, step;
    T px(float t) const { return static_cast<T>(left) + (t - smallest) * sx; }
    T first_tick() const { return static_cast<T>(left) + plot_rem(step - smallest, step) * sx; }
    int left;  // the frame's edge the scale starts from
};

template <typename T> Scale<T> scale_of(const GraphContext& ctx, const SurvivalCurve& c) {
    const T range = static_cast<T>(c.largest) - static_cast<T>(c.smallest);
    return {c.smallest, static_cast<float>(ctx.frame_right - ctx.frame_left) / range, plot_step(range),
            ctx.frame_left};
}

// Whether every coordinate the scale gives is finite.
template <typename T> bool sound(const SurvivalCurve& c, const Scale<T>& s) {
    if (!plot_finite(s.sx, s.step, s.first_tick(), s.step * s.sx)) return false;
    for (const SurvivalCurveSample& k : c.samples)
        if (!k.survival.empty())
            for (const float t : k.times)
                if (!plot_finite(s.px(t))) return false;
    return true;
}

template <typename T> void draw_in(GraphContext& ctx, const SurvivalCurve& c, const Scale<T>& s) {
    const int th = gr_text_height(ctx, "W");
    const int tw = gr_text_width(ctx, "W");
    const float h = static_cast<float>(ctx.frame_bottom - ctx.frame_top);
    gr_set_line_style(ctx, GR_SOLID, 1);

    graph_text(ctx, 0, 0, "Survival proportion %20s censored", c.censor_name.c_str());
    const char* name = c.time_name.c_str();
    graph_text(ctx, (ctx.max_x - tw * static_cast<int>(std::strlen(name))) / 2, ctx.max_y - th, "%s", name);
    graph_text(ctx, ctx.frame_left, ctx.max_y - th, "%g", static_cast<double>(c.smallest));
    plot_label_inside(ctx, ctx.frame_right, ctx.max_y - th, "%g", static_cast<double>(c.largest));

    // The percent scale: the level is kept in single precision, so whether
    // 0 % on the bottom edge is reached depends on the rounding of H / 10.
    const float dy = h / 10.0f;
    int label = 100;
    for (float y = static_cast<float>(ctx.frame_top); y <= static_cast<float>(ctx.frame_bottom); y = y + dy) {
        graph_text(ctx, 0, plot_pixel(y - static_cast<float>(th / 2)), "%3d%%", label);
        label -= 10;
        gr_line(ctx, ctx.frame_left - 5, plot_pixel(y), ctx.frame_left + 5, plot_pixel(y));
    }

    // Time ticks every step from the multiple of step next to the smallest
    // time, across the frame's bottom edge.
    const T tick = s.step * s.sx;
    for (T x = s.first_tick(); x < static_cast<T>(ctx.frame_right); x = x + tick) {
        gr_line(ctx, plot_pixel(x), ctx.frame_bottom - 5, plot_pixel(x), ctx.frame_bottom + 5);
        if (!(tick > 0)) break;
    }

    // The curves from (smallest time, 100 %): at each observation a
    // horizontal line at the previous proportion, then the drop.
    for (size_t i = 0; i < c.samples.size(); i++) {
        const SurvivalCurveSample& k = c.samples[i];
        if (k.times.empty() || k.survival.empty()) continue;
        gr_set_line_style(ctx, static_cast<int>(i % 3), 1);
        int px = ctx.frame_left;
        int py = ctx.frame_top;
        for (size_t j = 0; j < k.times.size(); j++) {
            const int x = plot_pixel(s.px(k.times[j]));
            const int y = plot_pixel(static_cast<float>(ctx.frame_top) + (1.0f - k.survival[j]) * h);
            gr_line(ctx, px, py, x, py);
            gr_line(ctx, x, py, x, y);
            px = x;
            py = y;
        }
        graph_text(ctx, px + gr_text_width(ctx, "I"), py - th / 2, "%s", k.name.c_str());
    }
}

void draw(GraphContext& ctx, const SurvivalCurve& c) {
    const Scale<float> narrow = scale_of<float>(ctx, c);
    if (sound(c, narrow))
        draw_in(ctx, c, narrow);
    else
        draw_in(ctx, c, scale_of<double>(ctx, c));
}

}  // namespace

void survival_curve(const SurvivalCurve& plot) {
    // No time range (no observation, or a single time): no question, no graph.
    // A range too wide for single precision is drawn in double.
    if (!std::isfinite(plot.smallest) || !std::isfinite(plot.largest) ||
        !(plot.largest - plot.smallest >= 1e-10))
        return;
    // Every point of a curve must have a place: a finite time and proportion.
    // A curve has a proportion for each of its times.
    for (const SurvivalCurveSample& k : plot.samples) {
        if (k.survival.empty()) continue;
        if (k.survival.size() < k.times.size()) return;
        for (size_t j = 0; j < k.times.size(); j++)
            if (!std::isfinite(k.times[j]) || !std::isfinite(k.survival[j])) return;
    }
    if (!graph_open()) return;
    graph_show([&plot](GraphContext& ctx) { draw(ctx, plot); });
    graph_close();
}
