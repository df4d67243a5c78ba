// Graph drawing: a plot of 750 points (the frame, labels, ticks, 750 circles
// of radius 2, a cumulative curve of 750 steps with a thick mark at every
// step, and a dotted line) on the 640 x 480 pixel surface, and on an 80 x 25 cell surface with
// its conversion to terminal code points; and the PNG file of the pixel plot
// (time and size).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphs/graphs.h"
#include "platform/platform.h"

namespace {

constexpr int POINTS = 750;

struct Point {
    float x, y;  // 0..1
};

std::vector<Point> points() {
    std::vector<Point> p;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int k = 0; k < POINTS; ++k) {
        const float x = next();
        p.push_back({x, 0.2f + 0.6f * x + 0.2f * (next() - 0.5f)});
    }
    return p;
}

// What a plot draws, through the drawing interface only.
void draw_plot(GraphSurface& s, const std::vector<Point>& pts) {
    GraphContext ctx = gr_context(&s);
    gr_clear(ctx);
    const int tw = gr_text_width(ctx, "W"), th = gr_text_height(ctx, "W");
    const int left = 5 * tw, top = 2 * th, right = gr_max_x(ctx) - left, bottom = gr_max_y(ctx) - top;
    gr_set_colour(ctx, 7);
    gr_rectangle(ctx, left - 2, top - 2, right + 2, bottom + 2);
    gr_text(ctx, 0, 0, "WEIGHT       ALL   N=750   r(Spearman)=+0.87   p < 0.0001");
    gr_text(ctx, 0, top - th / 2, "98.5");
    gr_text(ctx, 0, bottom - th / 2, "12.25");
    const float sx = static_cast<float>(right - left), sy = static_cast<float>(bottom - top);
    for (int k = 0; k <= 10; ++k) {
        const int x = left + static_cast<int>(sx * static_cast<float>(k) / 10.0f);
        gr_line(ctx, x, bottom + 2, x, bottom + 9);
    }
    for (const Point& p : pts)
        gr_circle(ctx, left + static_cast<int>(p.x * sx), top + static_cast<int>((1.0f - p.y) * sy), 2);
    // The cumulative curve climbs over the values in ascending order.
    std::vector<float> xs;
    for (const Point& p : pts) xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    gr_move_to(ctx, left, bottom);
    for (int k = 0; k < POINTS; ++k) {
        const int x = left + static_cast<int>(xs[static_cast<size_t>(k)] * sx);
        const int y = bottom - static_cast<int>(sy * static_cast<float>(k + 1) / POINTS);
        gr_line_to(ctx, x, y);
        gr_set_line_style(ctx, GR_SOLID, 3);
        gr_line(ctx, x - 3, y, x + 3, y);
        gr_set_line_style(ctx, GR_SOLID, 1);
    }
    gr_set_line_style(ctx, GR_DOTTED, 1);
    gr_line(ctx, left, top + static_cast<int>(0.8f * sy), right, top + static_cast<int>(0.2f * sy));
    gr_set_line_style(ctx, GR_SOLID, 1);
}

void BM_PixelSurfacePlot750(benchmark::State& state) {
    const std::vector<Point> pts = points();
    GraphSurface s = graph_pixel_surface();
    for (auto _ : state) {
        draw_plot(s, pts);
        benchmark::DoNotOptimize(s.dots.data());
    }
}
BENCHMARK(BM_PixelSurfacePlot750)->Unit(benchmark::kMicrosecond);

void BM_CellSurfacePlot750WithConversion(benchmark::State& state) {
    const std::vector<Point> pts = points();
    GraphSurface s = graph_cell_surface(25, 80);
    std::vector<GraphCell> cells;
    for (auto _ : state) {
        draw_plot(s, pts);
        graph_cells_to_terminal(s, GRAPH_GLYPHS_BRAILLE, cells);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_CellSurfacePlot750WithConversion)->Unit(benchmark::kMicrosecond);

// The pixel path from the Yes to the bytes for the terminal: the plot drawn
// on the pixel surface and encoded as sixels or as kitty graphics for an
// 80 x 24 area of 10 x 20-pixel cells.
void BM_PixelPlot750Encoded(benchmark::State& state) {
    const GraphicsSupport protocol = static_cast<GraphicsSupport>(state.range(0));
    const std::vector<Point> pts = points();
    GraphSurface s = graph_pixel_surface();
    size_t bytes = 0;
    for (auto _ : state) {
        draw_plot(s, pts);
        const std::string out = image_sequence(s.dots.data(), s.width, s.height, protocol, 10, 20);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["terminal_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PixelPlot750Encoded)->Arg(GRAPHICS_SIXEL)->Arg(GRAPHICS_KITTY)->Unit(benchmark::kMillisecond);

void BM_PngWrite640x480(benchmark::State& state) {
    const std::vector<Point> pts = points();
    GraphSurface s = graph_pixel_surface();
    draw_plot(s, pts);
    char dir[] = "/tmp/quincunx-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = std::string(dir) + "/GRAPH001.PNG";
    for (auto _ : state) {
        if (graph_write_png(s, path) != 0) {
            state.SkipWithError("the PNG file could not be written");
            break;
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) state.counters["file_bytes"] = static_cast<double>(st.st_size);
    unlink(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_PngWrite640x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
