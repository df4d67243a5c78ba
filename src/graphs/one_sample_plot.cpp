// The one-sample plot: the matched measurements of the one-sample test as
// profiles. The chosen columns stand side by side in picking order, and every
// matched row of the sample is a line through its values in them, so that
// each subject's course over the repeated measurements can be followed.
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "stats/stats.h"
#include "model/model.h"

namespace {

struct OneSamplePlot {
    int m;
    int n;
    const int* columns;
    float smallest, largest;
    float p;
};

// The value axis in single precision (T = float) or, where that overflows,
// in double: sy dots per unit down from the largest value, and the tick step.
template <typename T>
struct Scale {
    T largest, sy, step;
    T y(float v) const { return frame_top + (largest - v) * sy; }
    T first_tick() const { return frame_top + plot_rem(largest + step, step) * sy; }
};

template <typename T>
Scale<T> scale_of(const OneSamplePlot& g)
{
    const T range = static_cast<T>(g.largest) - static_cast<T>(g.smallest);
    return {g.largest, static_cast<float>(frame_bottom - frame_top) / range, plot_step(range)};
}

// Whether the member row has a number in each of the plot's columns.
bool matched(const OneSamplePlot& g, int row)
{
    if (!sample_members[current_sample][row])
        return false;
    for (int c = 0; c < g.m; c++)
        if (!cell_is_number(table_cell(row, g.columns[c])))
            return false;
    return true;
}

// Whether every coordinate the scale gives is finite.
template <typename T>
bool sound(const OneSamplePlot& g, const Scale<T>& s)
{
    if (!plot_finite(s.sy, s.step, s.first_tick(), s.step * s.sy))
        return false;
    for (int row = 0; row <= last_row; row++)
        if (matched(g, row))
            for (int c = 0; c < g.m; c++)
                if (!plot_finite(s.y(cell_number(table_cell(row, g.columns[c])))))
                    return false;
    return true;
}

template <typename T>
void draw_in(const OneSamplePlot& g, const Scale<T>& s)
{
    const int th = gr_text_height("W"), tw = gr_text_width("W");
    const float dxs = static_cast<float>(frame_right - frame_left) / g.m;
    const auto xc = [&](int c) { return plot_pixel(frame_left + (c + 0.5f) * dxs); };
    const auto y = [&](float v) { return plot_pixel(s.y(v)); };

    graph_text(frame_left, 0, "%s      N=%d      p < %06.4f", sample_names[current_sample], g.n,
               p_to_print(g.p, "%06.4f"));
    graph_text(0, frame_top - th / 2, "%g", g.largest);
    graph_text(0, frame_bottom - th / 2, "%g", g.smallest);

    gr_set_line_style(GR_SOLID, 1);
    plot_value_ticks(s.first_tick(), s.step * s.sy);

    for (int c = 0; c < g.m; c++) {
        const char* name = column_names[g.columns[c]];
        graph_text(xc(c) - tw * static_cast<int>(std::strlen(name)) / 2, screen_max_y - th, "%s", name);
    }

    for (int row = 0; row <= last_row; row++) {
        if (!matched(g, row))
            continue;
        gr_move_to(xc(0), y(cell_number(table_cell(row, g.columns[0]))));
        for (int c = 1; c < g.m; c++)
            gr_line_to(xc(c), y(cell_number(table_cell(row, g.columns[c]))));
    }
}

void draw(const void* data)
{
    const OneSamplePlot& g = *static_cast<const OneSamplePlot*>(data);
    const Scale<float> narrow = scale_of<float>(g);
    if (sound(g, narrow))
        draw_in(g, narrow);
    else
        draw_in(g, scale_of<double>(g));
}

}  // namespace

void one_sample_plot(int m, int n, const int* columns, float smallest, float largest, float p)
{
    const OneSamplePlot plot{m, n, columns, smallest, largest, p};
    // No axis without a finite range of positive width (a range too wide for
    // single precision is drawn in double), and no profile without columns.
    if (m < 1 || !std::isfinite(smallest) || !std::isfinite(largest) || !(largest > smallest))
        return;
    for (int row = 0; row <= last_row; row++)
        if (matched(plot, row))
            for (int c = 0; c < m; c++)
                if (!std::isfinite(cell_number(table_cell(row, columns[c]))))
                    return;
    if (!graph_open())
        return;
    graph_show(draw, &plot);
    graph_close();
}
