// The one-sample plot: the matched measurements of the one-sample test as
// profiles. The chosen columns stand side by side in picking order, and every
// matched row of the sample is a line through its values in them, so that
// each subject's course over the repeated measurements can be followed.
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "stats/stats.h"
#include "table/table.h"

namespace {

struct OneSamplePlot {
    int m;
    int n;
    const int* columns;
    float smallest, largest;
    float p;
};

void draw(const void* data)
{
    const OneSamplePlot& g = *static_cast<const OneSamplePlot*>(data);
    const int th = gr_text_height("W"), tw = gr_text_width("W");
    const float range = g.largest - g.smallest;
    const float dxs = static_cast<float>(frame_right - frame_left) / g.m;
    const float sy = static_cast<float>(frame_bottom - frame_top) / range;
    const float step = plot_step(range);
    const auto xc = [&](int c) { return plot_pixel(frame_left + (c + 0.5f) * dxs); };
    const auto y = [&](float v) { return plot_pixel(frame_top + (g.largest - v) * sy); };

    graph_text(frame_left, 0, "%s      N=%d      p < %06.4f", sample_names[current_sample], g.n,
               p_to_print(g.p, "%06.4f"));
    graph_text(0, frame_top - th / 2, "%g", g.largest);
    graph_text(0, frame_bottom - th / 2, "%g", g.smallest);

    gr_set_line_style(GR_SOLID, 1);
    plot_value_ticks(frame_top + plot_rem(g.largest + step, step) * sy, step * sy);

    for (int c = 0; c < g.m; c++) {
        const char* name = column_names[g.columns[c]];
        graph_text(xc(c) - tw * static_cast<int>(std::strlen(name)) / 2, screen_max_y - th, "%s", name);
    }

    for (int row = 0; row <= last_row; row++) {
        if (!sample_members[current_sample][row])
            continue;
        bool matched = true;
        for (int c = 0; c < g.m && matched; c++)
            matched = cell_is_number(table_cell(row, g.columns[c]));
        if (!matched)
            continue;
        gr_move_to(xc(0), y(cell_number(table_cell(row, g.columns[0]))));
        for (int c = 1; c < g.m; c++)
            gr_line_to(xc(c), y(cell_number(table_cell(row, g.columns[c]))));
    }
}

}  // namespace

void one_sample_plot(int m, int n, const int* columns, float smallest, float largest, float p)
{
    const OneSamplePlot plot{m, n, columns, smallest, largest, p};
    if (!graph_open())
        return;
    graph_show(draw, &plot);
    graph_close();
}
