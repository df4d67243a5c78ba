// The correlation plot: the scatter diagram of the two columns of the rank
// correlation, one small circle per pair, the first column across and the
// second up, with the fitted regression line (dotted) and its r when the
// analysis produced a line.
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "stats/stats.h"
#include "table/table.h"

namespace {

struct CorrelationPlot {
    int n;
    int x_column, y_column;
    float x_min, y_min, x_max, y_max;
    float rs;
    float p;
    float a, b, r;
};

void draw(const void* data)
{
    const CorrelationPlot& g = *static_cast<const CorrelationPlot*>(data);
    const int th = gr_text_height("W"), tw = gr_text_width("W");
    const float sx = static_cast<float>(frame_right - frame_left) / (g.x_max - g.x_min);
    const float sy = static_cast<float>(frame_bottom - frame_top) / (g.y_max - g.y_min);
    const float step_x = plot_step(g.x_max - g.x_min);
    const float step_y = plot_step(g.y_max - g.y_min);
    const auto px = [&](float x) { return plot_pixel(frame_left + (x - g.x_min) * sx); };
    const auto py = [&](float y) { return plot_pixel(frame_top + (g.y_max - y) * sy); };

    gr_set_line_style(GR_SOLID, 1);
    graph_text(0, 0, "%-10s   %s   N=%d   r(Spearman)=%+4.2f   p < %06.4f", column_names[g.y_column],
               sample_names[current_sample], g.n, g.rs, p_to_print(g.p, "%06.4f"));
    const char* x_name = column_names[g.x_column];
    graph_text((screen_max_x - tw * static_cast<int>(std::strlen(x_name))) / 2, frame_bottom + th, "%s", x_name);
    graph_text(0, frame_top - th / 2, "%g", g.y_max);
    graph_text(0, frame_bottom - th / 2, "%g", g.y_min);
    graph_text(frame_left, screen_max_y - th, "%g", g.x_min);
    graph_text(frame_right, screen_max_y - th, "%g", g.x_max);

    plot_x_ticks(frame_left + plot_rem(step_x - g.x_min, step_x) * sx, step_x * sx);
    plot_value_ticks(frame_top + plot_rem(g.y_max + step_y, step_y) * sy, step_y * sy);

    // last_row is the table's extent as the analysis found it.
    for (int row = 0; row <= last_row; row++) {
        if (!sample_members[current_sample][row])
            continue;
        const Cell* cx = table_cell(row, g.x_column);
        const Cell* cy = table_cell(row, g.y_column);
        if (cell_is_number(cx) && cell_is_number(cy))
            gr_circle(px(cell_number(cx)), py(cell_number(cy)), 2);
    }

    if (g.a != 0) {
        const int y_end = py(g.a + g.b * g.x_max);
        gr_set_line_style(GR_DOTTED, 1);
        gr_line(frame_left, py(g.a + g.b * g.x_min), px(g.x_max), y_end);
        graph_text(frame_right - 8 * gr_text_width("1"), y_end, "r=%+4.2f", g.r);
    }
}

}  // namespace

void correlation_plot(int n, int x_column, int y_column, float x_min, float y_min, float x_max, float y_max,
                      float rs, float p, float a, float b, float r)
{
    const CorrelationPlot plot{n, x_column, y_column, x_min, y_min, x_max, y_max, rs, p, a, b, r};
    if (!graph_open())
        return;
    graph_show(draw, &plot);
    graph_close();
}
