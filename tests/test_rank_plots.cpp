// The one-sample plot and the correlation plot on the 640 x 480 pixel
// surface: profiles, circles, the dotted regression line and its label, the
// ticks, and what is left out. Coordinates worked by hand from the plots'
// scales (frame x 40..599, y 16..463; pixels truncated toward zero).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "graphs/graphs.h"
#include "rank_screen.h"

using namespace rank_screen;

namespace {

struct Pixels {
    const HeadlessGraph& g;
    int at(int x, int y) const { return g.pixels[static_cast<size_t>(y * 640 + x)]; }
    // Dots of colour 15 in the box [x0, x1] x [y0, y1].
    int white(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) n += at(x, y) == 15;
        return n;
    }
};

const HeadlessGraph& pixel_shot(const Outcome& o, size_t i) {
    const HeadlessGraph& g = o.r.graph_shots.at(i);
    EXPECT_TRUE(g.shown && g.image);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    return g;
}

void pixel_display() { headless_set_terminal(25, 80, GRAPHICS_SIXEL, true); }

// The plots' records as the analyses fill them, over sample 0 of the table
// and its columns 0 and 1.
void one_sample_plot_of(float smallest, float largest, float p) {
    static const int columns[2] = {0, 1};
    OneSamplePlot plot;
    plot.sample_name = sample_names[0];
    plot.names = {column_names[0], column_names[1]};
    plot.values = matched_rows(0, columns, 2).values;
    plot.smallest = smallest;
    plot.largest = largest;
    plot.p = p;
    one_sample_plot(plot);
}

void correlation_plot_of(float x_min, float y_min, float x_max, float y_max, float rs, float p, float a,
                         float b, float r) {
    CorrelationPlot plot;
    plot.sample_name = sample_names[0];
    plot.x_name = column_names[0];
    plot.y_name = column_names[1];
    std::vector<float> x(static_cast<size_t>(sample_size[0]) + 1), y(x.size());
    const int n = sample_pairs(0, 0, 1, x.data(), y.data());
    plot.x.assign(x.begin(), x.begin() + n);
    plot.y.assign(y.begin(), y.begin() + n);
    plot.x_min = x_min;
    plot.y_min = y_min;
    plot.x_max = x_max;
    plot.y_max = y_max;
    plot.rs = rs;
    plot.p = p;
    plot.a = a;
    plot.b = b;
    plot.r = r;
    correlation_plot(plot);
}

}  // namespace

TEST(OneSamplePlot, TwoColumnsGiveStraightSegmentsAndIncompleteRowsNothing) {
    // Columns at xc = 40 + (c + 0.5) 279.5: 179 and 459. Values 10..20:
    // sy = 44.7, y(20) = 16, y(15) = 239, y(10) = 463. Rows (10, 20),
    // (15, 15), (20, 10) are drawn; (12, text) at y 373 and (13, empty) at
    // y 328 are members without a number in each column and draw nothing.
    const Outcome o = run_handler(
        "y<Shot><Enter>", [] { one_sample_plot_of(10, 20, 0.05f); },
        {{"10", "20"}, {"15", "15"}, {"20", "10"}, {"12", "T"}, {"13", ""}}, {},
        [] {
            pixel_display();
            table_extent();  // the analysis has done so before it calls the plot
        });
    expect_complete(o, 1);
    const Pixels p{pixel_shot(o, 0)};
    // Equal values: a horizontal segment from centre to centre, and no
    // further.
    EXPECT_EQ(p.white(179, 239, 459, 239), 459 - 179 + 1);
    EXPECT_EQ(p.at(178, 239), 0);
    EXPECT_EQ(p.at(460, 239), 0);
    // The two crossing rows from end to end.
    for (auto [x, y] : {std::pair{179, 463}, {459, 16}, {179, 16}, {459, 463}})
        EXPECT_EQ(p.at(x, y), 15) << x << "," << y;
    // Nothing else starts at the first column (every line runs to the
    // right of it).
    EXPECT_EQ(p.white(170, 250, 179, 455), 0);
    EXPECT_EQ(p.white(170, 20, 179, 230), 0);
    // Ticks every 10 from 20 down, 447 dots apart: at y 16 and 463, from x
    // 30 to 38.
    EXPECT_EQ(p.white(30, 16, 38, 16), 9);
    EXPECT_EQ(p.white(30, 463, 38, 463), 9);
    EXPECT_EQ(p.white(30, 17, 38, 462), 0);
    // Labels: the heading from (40, 0), the values at the left, the column
    // names centred under their columns at y 471.
    EXPECT_GT(p.white(40, 0, 40 + 33 * 8, 7), 0);
    EXPECT_EQ(p.white(40 + 33 * 8, 0, 639, 7), 0);
    EXPECT_GT(p.white(0, 12, 15, 19), 0);  // "20" at y 16 - 4
    EXPECT_GT(p.white(159, 471, 198, 478), 0);
    EXPECT_GT(p.white(439, 471, 478, 478), 0);
    EXPECT_EQ(p.white(199, 471, 438, 478), 0);
}

TEST(CorrelationPlot, FivePairsWithTheirDottedLine) {
    // sx = 559 / 4 = 139.75, sy = 447 / 4 = 111.75. The pair (3, 4) at
    // (319, 127). The line y = 0.6 + 0.8 x from (40, py(1.4) = 418) to
    // (599, py(4.6) = 60), its label "r=+0.80" at (599 - 8 x 8 = 535, 60).
    const Outcome o =
        run_handler("<Enter><Enter><Down><Enter>xy<Shot><Enter>", rank_correlation,
                    {{"1", "2"}, {"2", "1"}, {"3", "4"}, {"4", "3"}, {"5", "5"}}, {}, pixel_display);
    expect_complete(o, 1);
    const Pixels p{pixel_shot(o, 0)};
    // A circle of radius 2: its four ends set, its inside empty.
    for (auto [x, y] : {std::pair{321, 127}, {317, 127}, {319, 125}, {319, 129}})
        EXPECT_EQ(p.at(x, y), 15) << x << "," << y;
    EXPECT_EQ(p.white(318, 126, 320, 128), 0);
    // The other circles around (179, 463), (459, 239), (599, 16).
    EXPECT_EQ(p.at(181, 463), 15);
    EXPECT_EQ(p.at(461, 239), 15);
    EXPECT_EQ(p.at(597, 16), 15);
    // Dotted: the first dot, then two off, then one on, along x.
    EXPECT_EQ(p.at(40, 418), 15);
    EXPECT_EQ(p.white(41, 410, 42, 420), 0);
    EXPECT_EQ(p.white(43, 410, 43, 420), 1);
    // One in three of the line's columns 44..530 carries a dot (the line is
    // longer across than down), besides the 12 dots of each of the two
    // circles in that box.
    const int dots = p.white(44, 61, 530, 417) - 2 * 12;
    EXPECT_GE(dots, (530 - 44 + 1) / 3 - 1);
    EXPECT_LE(dots, (530 - 44 + 1) / 3 + 1);
    // The label at the line's right end.
    EXPECT_GT(p.white(535, 60, 535 + 7 * 8, 67), 0);
    // Ticks of step 1 across, at x 40, 179, 319, 459, 599 below the frame;
    // up, at y 16, 127, 239, 351, 463 left of it.
    for (int x : {40, 179, 319, 459, 599}) EXPECT_EQ(p.white(x, 465, x, 472), 8) << x;
    EXPECT_EQ(p.white(100, 465, 140, 472), 0);
    for (int y : {16, 127, 239, 351, 463}) EXPECT_EQ(p.white(30, y, 38, y), 9) << y;
    EXPECT_EQ(p.white(30, 200, 38, 230), 0);
}

TEST(CorrelationPlot, NoLineWhereTheInterceptIsZero) {
    // y = x through the origin: the same as no regression. Circles at
    // (40, 463), (319, 239), (599, 16); the line would pass x = 100 at
    // y 415, and its label would stand at (535, 16).
    const Outcome o = run_handler(
        "y<Shot><Enter>", [] { correlation_plot_of(1, 1, 3, 3, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f); },
        {{"1", "1"}, {"2", "2"}, {"3", "3"}}, {},
        [] {
            pixel_display();
            table_extent();
        });
    expect_complete(o, 1);
    const Pixels p{pixel_shot(o, 0)};
    EXPECT_EQ(p.at(321, 239), 15);
    EXPECT_EQ(p.white(60, 20, 300, 460), 0);
    EXPECT_EQ(p.white(535, 17, 590, 24), 0);
}

namespace {

TEST(CorrelationPlot, TickAtTheLeftEdgeWhereTheRemainderRoundsToZero) {
    // x from -0.4 to -0.375: step 0.1, and rem(0.1 + 0.4, 0.1) in single
    // precision is 0 (the quotient rounds to 5), so a tick stands at the
    // frame's left edge. The exact remainder (fmod) would be 0.1 less one
    // unit, and the tick 2240 pixels to the right, off the surface.
    const Outcome o = run_handler(
        "y<Shot><Enter>", [] { correlation_plot_of(-0.4f, 1, -0.375f, 3, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f); },
        {{"-0.4", "1"}, {"-0.39", "2"}, {"-0.375", "3"}}, {},
        [] {
            pixel_display();
            table_extent();
        });
    expect_complete(o, 1);
    const Pixels p{pixel_shot(o, 0)};
    EXPECT_EQ(p.white(40, 465, 40, 472), 8);
}

}  // namespace
