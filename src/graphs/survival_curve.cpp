// The survival curve of the life table: one Kaplan-Meier step function per
// analysed sample over the time axis, the survival proportion in percent
// from 100 % at the frame's top to 0 % at its bottom, each curve in its own
// line style and named at its last point. The times are read from the
// table in the draw function, so a PNG drawn later shows the same curves.
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "table/table.h"

namespace {

struct SurvivalCurvePlot {
    int censor_sample;
    int time_column;
    int samples;
    const int* sample_numbers;
    const int* counts;
    const int16_t* const* row_lists;
    const float* const* survival;
    float smallest;
    float largest;
};

void draw(const void* data)
{
    const SurvivalCurvePlot& c = *static_cast<const SurvivalCurvePlot*>(data);
    const int th = gr_text_height("W");
    const int tw = gr_text_width("W");
    const float range = c.largest - c.smallest;
    const float sx = static_cast<float>(frame_right - frame_left) / range;
    const float h = static_cast<float>(frame_bottom - frame_top);
    const float step = plot_step(range);
    gr_set_line_style(GR_SOLID, 1);

    graph_text(0, 0, "Survival proportion %20s censored", sample_names[c.censor_sample]);
    const char* name = column_names[c.time_column];
    graph_text((screen_max_x - tw * static_cast<int>(std::strlen(name))) / 2, screen_max_y - th, "%s", name);
    graph_text(frame_left, screen_max_y - th, "%g", static_cast<double>(c.smallest));
    graph_text(frame_right, screen_max_y - th, "%g", static_cast<double>(c.largest));

    // The percent scale: the level is kept in single precision, so whether
    // 0 % on the bottom edge is reached depends on the rounding of H / 10.
    const float dy = h / 10.0f;
    int label = 100;
    for (float y = static_cast<float>(frame_top); y <= static_cast<float>(frame_bottom); y = y + dy) {
        graph_text(0, plot_pixel(y - static_cast<float>(th / 2)), "%3d%%", label);
        label -= 10;
        gr_line(frame_left - 5, plot_pixel(y), frame_left + 5, plot_pixel(y));
    }

    // Time ticks every step from the multiple of step next to the smallest
    // time, across the frame's bottom edge.
    const float tick = step * sx;
    for (float x = static_cast<float>(frame_left) + plot_rem(step - c.smallest, step) * sx;
         x < static_cast<float>(frame_right); x = x + tick)
        gr_line(plot_pixel(x), frame_bottom - 5, plot_pixel(x), frame_bottom + 5);

    // The curves from (smallest time, 100 %): at each observation a
    // horizontal line at the previous proportion, then the drop.
    for (int i = 0; i < c.samples; i++) {
        if (c.counts[i] <= 0 || !c.survival[i])
            continue;
        gr_set_line_style(i % 3, 1);
        int px = frame_left;
        int py = frame_top;
        for (int j = 0; j < c.counts[i]; j++) {
            const float t = cell_number(table_cell(c.row_lists[i][j], c.time_column));
            const int x = plot_pixel(static_cast<float>(frame_left) + (t - c.smallest) * sx);
            const int y = plot_pixel(static_cast<float>(frame_top) + (1.0f - c.survival[i][j]) * h);
            gr_line(px, py, x, py);
            gr_line(x, py, x, y);
            px = x;
            py = y;
        }
        graph_text(px + gr_text_width("I"), py - th / 2, "%s", sample_names[c.sample_numbers[i]]);
    }
}

}  // namespace

void survival_curve(int censor_sample, int time_column, int samples, const int* sample_numbers, const int* counts,
                    const int16_t* const* row_lists, const float* const* survival, float smallest, float largest)
{
    // No time range (no observation, or a single time): no question, no graph.
    if (!(largest - smallest >= 1e-10))
        return;
    const SurvivalCurvePlot plot{censor_sample, time_column, samples,  sample_numbers, counts,
                                 row_lists,     survival,    smallest, largest};
    if (!graph_open())
        return;
    graph_show(draw, &plot);
    graph_close();
}
