// The median plot: the empirical cumulative distribution of one numeric
// column within one sample. The sorted values run along the horizontal axis,
// the cumulative percentage of observations up the vertical one (each
// observation one step of 1/n); a dotted vertical line marks the median.
// Scales are kept in single precision and pixel coordinates truncated toward
// zero; everything is placed from the frame and the size of "W", so the same
// drawing serves both surfaces.
#include <cmath>
#include <cstring>

#include "graphs/graphs.h"
#include "plot_scale.h"
#include "table/table.h"

namespace {

struct MedianPlot {
    const int16_t* rows;
    int n;
    float median;
    int column;
    int sample;
};

float value_of(int row, int column) { return cell_number(table_cell(row, column)); }

void draw(const void* data) {
    const MedianPlot& p = *static_cast<const MedianPlot*>(data);
    const float min = value_of(p.rows[0], p.column);
    const float max = value_of(p.rows[p.n - 1], p.column);
    const int tw = gr_text_width("W"), th = gr_text_height("W");
    const float sx = static_cast<float>(frame_right - frame_left) / (max - min);
    const float step = plot_step(max - min);
    const float dy = static_cast<float>(frame_bottom - frame_top) / static_cast<float>(p.n);

    // Labels: the sample and N above the frame, min and max below its ends,
    // the column's name centred on the bottom line.
    graph_text(frame_left, 0, "%s   (N= %d)", sample_names[p.sample], p.n);
    graph_text(frame_left, screen_max_y - th, "%g", static_cast<double>(min));
    graph_text(frame_right, screen_max_y - th, "%g", static_cast<double>(max));
    const char* name = column_names[p.column];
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
    plot_x_ticks(static_cast<float>(frame_left) + sx * plot_rem(step - min, step), step * sx);

    // The median: its value beside a dotted line across the frame.
    const int xm = static_cast<int>(static_cast<float>(frame_left) + (p.median - min) * sx);
    graph_text(xm + tw, (frame_bottom - frame_top) / 2 + frame_top, "%g (median)", static_cast<double>(p.median));
    gr_set_line_style(GR_DOTTED, 1);
    gr_line(xm, frame_top, xm, frame_bottom);
    gr_set_line_style(GR_SOLID, 1);

    // The curve from the bottom-left corner, one step up per observation,
    // each observation marked by a short thick horizontal line.
    gr_move_to(frame_left, frame_bottom);
    float yc = static_cast<float>(frame_bottom) - dy;
    for (int i = 0; i < p.n; i++) {
        const float v = value_of(p.rows[i], p.column);
        gr_line_to(static_cast<int>(static_cast<float>(frame_left) + (v - min) * sx), static_cast<int>(yc));
        const int cx = gr_get_x(), cy = gr_get_y();
        gr_set_line_style(GR_SOLID, 3);
        gr_line(cx - 3, cy, cx + 3, cy);
        gr_set_line_style(GR_SOLID, 1);
        yc -= dy;
    }
}

}  // namespace

void median_plot(const int16_t* rows, int n, float median) {
    if (n < 1) return;
    MedianPlot plot{rows, n, median, current_column, current_sample};
    const float range = value_of(rows[n - 1], plot.column) - value_of(rows[0], plot.column);
    if (!std::isfinite(range) || static_cast<double>(range) < 1e-5) return;
    if (!graph_open()) return;
    graph_show(draw, &plot);
    graph_close();
}
