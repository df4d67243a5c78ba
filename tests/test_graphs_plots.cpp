// The plots at the edges of what they draw: the number at the right end of
// an axis shown whole on both surfaces, values at the ends of the single
// precision range (near +-3.4e38, about 1e-40, a few denormals) drawn where
// they belong, and no graph offered where no picture can be placed. Each
// plot is called directly on a small table (column 0, and column 1 for the
// second value of a pair, rows 0.. as given, all of them members of sample
// 0), on the 640 x 480 pixel surface (frame x 40..599, y 16..463) unless a
// case says cells. Coordinates worked by hand; pixels truncated toward zero.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphs/graphs.h"
#include "harness.h"
#include "model/model.h"
#include "screen_rows.h"

namespace {

// The table's columns and the plot, and the run's graph. keys: what the
// run answers; "" asks for no graph question (the run fails if one comes).
struct Plot {
    std::vector<float> col0, col1;  // col1 empty: a one-column table
    std::function<void()> call;
    int rows = 25, cols = 80;
    bool pixels = true;
};

struct Shown {
    qtest::RunResult r;
    const HeadlessGraph& g() const { return r.graph_shots.at(0); }
    // Whether the graph was shown, as an image or in cells.
    bool shown(bool image) const { return !r.graph_shots.empty() && g().shown && g().image == image; }
    int px(int x, int y) const { return g().pixels.at(static_cast<size_t>(y * 640 + x)); }
    // A row of a graph shown in cells, as code page 865 bytes ('#' for dots).
    std::string cell_row(int row) const {
        std::string s;
        for (int c = 0; c < g().cols; c++) {
            const char32_t ch = g().cells[static_cast<size_t>(row * g().cols + c)].ch;
            s += ch < 0x80 ? static_cast<char>(ch) : '#';
        }
        return s;
    }
};

Shown show(const Plot& plot, const std::string& keys = "y<Shot><Enter>") {
    static const Plot* p;
    p = &plot;
    Shown out;
    out.r = qtest::run(keys, [] {
        headless_set_terminal(p->rows, p->cols, p->pixels ? GRAPHICS_SIXEL : GRAPHICS_CELLS, true);
        std::vector<int> members;
        for (size_t r = 0; r < p->col0.size(); r++) {
            qtest::put_number(static_cast<int>(r), 0, p->col0[r]);
            if (r < p->col1.size()) qtest::put_number(static_cast<int>(r), 1, p->col1[r]);
            members.push_back(static_cast<int>(r));
        }
        qtest::define_sample(0, members);
        current_sample = 0;
        current_column = 0;
        table_extent();
        p->call();
    });
    EXPECT_FALSE(out.r.exhausted) << "a graph question nobody answers";
    EXPECT_EQ(out.r.unused_events, 0u);
    return out;
}

// The plots as the analyses call them, their records filled from the table
// of the Plot (sample 0, column 0 and column 1).
float number_at(int row, int column) { return cell_number(table_cell(row, column)); }

std::function<void()> median_of(const std::vector<float>& sorted, float median) {
    return [n = static_cast<int>(sorted.size()), median] {
        MedianPlot plot;
        plot.sample_name = sample_names[0];
        plot.column_name = column_names[0];
        for (int i = 0; i < n; i++) plot.values.push_back(number_at(i, 0));
        plot.median = median;
        median_plot(plot);
    };
}

std::function<void()> n_sample_of(int n, float group_median) {
    return [n, group_median] {
        NSamplePlot plot;
        plot.column_name = column_names[0];
        for (int i = 0; i < n; i++) plot.points.push_back({number_at(i, 0), 0});
        plot.groups.push_back({0, n, group_median});
        plot.p = 1.0f;
        n_sample_plot(plot);
    };
}

// The rows up to last_row with a number in both columns.
std::vector<int> rows_with_both() {
    std::vector<int> rows;
    for (int row = 0; row <= last_row; row++)
        if (cell_is_number(table_cell(row, 0)) && cell_is_number(table_cell(row, 1))) rows.push_back(row);
    return rows;
}

std::function<void()> correlation_of(int n, float x_min, float x_max, float y_min, float y_max, float a,
                                     float b) {
    return [=] {
        CorrelationPlot plot;
        plot.sample_name = sample_names[0];
        plot.x_name = column_names[0];
        plot.y_name = column_names[1];
        for (const int row : rows_with_both()) {
            plot.x.push_back(number_at(row, 0));
            plot.y.push_back(number_at(row, 1));
        }
        EXPECT_EQ(static_cast<int>(plot.x.size()), n);
        plot.x_min = x_min;
        plot.y_min = y_min;
        plot.x_max = x_max;
        plot.y_max = y_max;
        plot.rs = 1.0f;
        plot.p = 0.01f;
        plot.a = a;
        plot.b = b;
        plot.r = 1.0f;
        correlation_plot(plot);
    };
}

std::function<void()> one_sample_of(int n, float smallest, float largest) {
    return [=] {
        OneSamplePlot plot;
        plot.sample_name = sample_names[0];
        plot.names = {column_names[0], column_names[1]};
        for (const int row : rows_with_both()) {
            plot.values.push_back(number_at(row, 0));
            plot.values.push_back(number_at(row, 1));
        }
        EXPECT_EQ(static_cast<int>(plot.values.size()), 2 * n);
        plot.smallest = smallest;
        plot.largest = largest;
        plot.p = 0.5f;
        one_sample_plot(plot);
    };
}

// One curve (sample 1, censored by sample 0) through the rows 0..n-1 with
// these proportions.
std::function<void()> survival_of(const std::vector<float>& proportions, float smallest, float largest) {
    return [proportions, smallest, largest] {
        SurvivalCurve plot;
        plot.censor_name = sample_names[0];
        plot.time_name = column_names[0];
        SurvivalCurveSample k;
        k.name = sample_names[1];
        for (size_t i = 0; i < proportions.size(); i++) k.times.push_back(number_at(static_cast<int>(i), 0));
        k.survival = proportions;
        plot.samples.push_back(k);
        plot.smallest = smallest;
        plot.largest = largest;
        survival_curve(plot);
    };
}

// Whether the dots in the box of a text at (x, y) are those of the font's
// glyphs for it (each 8 x 8, the high bit leftmost). alone: nothing else is
// drawn in the box either; else only the glyphs' own dots are checked.
::testing::AssertionResult text_at(const Shown& s, int x, int y, const std::string& text, bool alone = true) {
    for (size_t k = 0; k < text.size(); k++)
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++) {
                const int xx = x + 8 * static_cast<int>(k) + c;
                if (xx > 639) return ::testing::AssertionFailure() << "'" << text << "' runs past the edge";
                const bool glyph = graph_font[static_cast<uint8_t>(text[k])][r] & (0x80 >> c);
                const bool set = s.px(xx, y + r) != 0;
                if (glyph ? !set : alone && set)
                    return ::testing::AssertionFailure()
                        << "'" << text << "' differs at (" << xx << ", " << y + r << ")";
            }
    return ::testing::AssertionSuccess();
}

}  // namespace

// ---------------------------------------------------------------- the number at the right end

TEST(PlotLabels, NumbersAtTheRightEndShowWholeOnPixels) {
    // From frame_right (599) a label of 5 characters ends at 638 and stays;
    // a longer one would run past 639 and is moved in to end there: at
    // 640 - 8 x 6 = 592 for "250000", 640 - 8 x 11 = 552 for "1.23457e+08".
    // The bottom line is y 471. The median's "10 (median)" beside its line
    // at x 599 would start at 607; it ends at 639 too, at y 16 + 447 / 2.
    struct Case {
        const char* what;
        Plot plot;
        int x, y;
        std::string text;
        bool alone;
    } cases[] = {
        {"median plot, max", {{1, 2, 250000}, {}, median_of({1, 2, 250000}, 2)}, 592, 471, "250000", true},
        {"median plot, a max that fits",
         {{1, 2, 12345}, {}, median_of({1, 2, 12345}, 2)},
         599,
         471,
         "12345",
         true},
        {"median plot, the median",
         {{1, 10, 10}, {}, median_of({1, 10, 10}, 10)},
         552,
         239,
         "10 (median)",
         false},
        {"correlation plot, x max",
         {{1, 2, 250000}, {1, 2, 3}, correlation_of(3, 1, 250000, 1, 3, 0, 1)},
         592,
         471,
         "250000",
         true},
        {"survival curve, 123456",
         {{0, 123456}, {}, survival_of({0.5f, 0.5f}, 0, 123456)},
         592,
         471,
         "123456",
         true},
        {"survival curve, 123456789",
         {{0, 123456789.0f}, {}, survival_of({0.5f, 0.5f}, 0, 123456789.0f)},
         552,
         471,
         "1.23457e+08",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown s = show(c.plot);
        if (!s.shown(true)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        EXPECT_TRUE(text_at(s, c.x, c.y, c.text, c.alone));
    }
}

TEST(PlotLabels, NumbersAtTheRightEndShowWholeOnCells) {
    // Cells of 2 x 4 dots: frame_right 2 cols - 11 lies in column cols - 6,
    // so 6 characters fit from there and longer labels end in the last
    // column, on the bottom row.
    struct Case {
        const char* what;
        Plot plot;
        int col;
        std::string text;
    } cases[] = {
        {"median plot",
         {{1, 2, 1234567}, {}, median_of({1, 2, 1234567}, 2), 25, 80, false},
         69,
         "1.23457e+06"},
        {"correlation plot",
         {{1, 2, 1234567}, {1, 2, 3}, correlation_of(3, 1, 1234567, 1, 3, 0, 1), 25, 80, false},
         69,
         "1.23457e+06"},
        {"survival curve",
         {{0, 123456789.0f}, {}, survival_of({0.5f, 0.5f}, 0, 123456789.0f), 25, 80, false},
         69,
         "1.23457e+08"},
        {"survival curve, 40 x 120",
         {{0, 123456789.0f}, {}, survival_of({0.5f, 0.5f}, 0, 123456789.0f), 40, 120, false},
         109,
         "1.23457e+08"},
        {"six characters stay",
         {{1, 2, 250000}, {}, median_of({1, 2, 250000}, 2), 25, 80, false},
         74,
         "250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown s = show(c.plot);
        if (!s.shown(false)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        const std::string bottom = s.cell_row(c.plot.rows - 1);
        EXPECT_EQ(bottom.substr(static_cast<size_t>(c.col)), c.text) << bottom;
    }
}

// ---------------------------------------------------------------- extreme ranges

namespace {

// Four values at 0, 1, 2 and 4 quarters of a range, each set of them exact
// in single precision. On the value axis (largest at the top) they lie at
// y 463, 16 + 447 x 3 / 4 = 351.25, 239.5 and 16; across, at x 40,
// 40 + 559 / 4 = 179.75, 319.5 and 599.
struct Range {
    const char* what;
    float v[4];
};

constexpr float U = std::numeric_limits<float>::denorm_min();  // 2^-149, 1.4e-45
const float TOP = std::ldexp(1.0f, 127);                       // 2^127, 1.7e38

const Range RANGES[] = {
    {"0 to 4", {0, 1, 2, 4}},
    // The width 2 FLT_MAX has no single precision value.
    {"-FLT_MAX to FLT_MAX", {-FLT_MAX, -FLT_MAX / 2, 0, FLT_MAX}},
    // A width of 2^126 in single precision, but the mean of two values above
    // 1.7e38 is not.
    {"2^127 to 2^127 + 2^126",
     {TOP, TOP + std::ldexp(1.0f, 124), TOP + std::ldexp(1.0f, 125), TOP + std::ldexp(1.0f, 126)}},
    // 447 or 559 dots over about 1e-40 is beyond single precision.
    {"0 to 70000 denormals (9.8e-41)", {0, 17500 * U, 35000 * U, 70000 * U}},
    {"0 to 4 denormals", {0, U, 2 * U, 4 * U}},
};
const int ROW[4] = {463, 351, 239, 16};
const int COLUMN[4] = {40, 179, 319, 599};

}  // namespace

TEST(PlotRanges, NSamplePlotPlacesEveryValue) {
    // One group, sample 0, centred at x 40 + 559 / 6 = 133: a 3 x 3 square
    // around each value's row. The overall median, (v1 + v2) / 2 at 16 +
    // 447 x 2.5 / 4 = 295.375, dotted across from x 40.
    for (const Range& r : RANGES) {
        SCOPED_TRACE(r.what);
        const std::vector<float> v(r.v, r.v + 4);
        const Shown s = show({v, {}, n_sample_of(4, r.v[2])});
        if (!s.shown(true)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        for (int k = 0; k < 4; k++)
            for (int dx = -1; dx <= 1; dx++)
                for (int dy = -1; dy <= 1; dy++)
                    EXPECT_EQ(s.px(133 + dx, ROW[k] + dy), 15) << "value " << k << " at " << ROW[k];
        // (Left of x 100 the median's label may stand over it.)
        for (int x = 100; x < 128; x++) ASSERT_EQ(s.px(x, 295), (x - 40) % 3 == 0 ? 15 : 0) << x;
    }
    // The value ticks of +-FLT_MAX: step 1e38, at 16 + 447 (FLT_MAX - v) /
    // (2 FLT_MAX) for v = 3e38, 2e38, ..., -3e38.
    const Range& r = RANGES[1];
    const Shown s = show({std::vector<float>(r.v, r.v + 4), {}, n_sample_of(4, r.v[2])});
    ASSERT_TRUE(s.shown(true));
    // A tick is all 9 dots from x 30 to 38 (no glyph of the labels there
    // fills its eighth column).
    std::vector<int> ticks;
    for (int y = 16; y <= 463; y++) {
        bool whole = true;
        for (int x = 30; x <= 38; x++) whole = whole && s.px(x, y) == 15;
        if (whole) ticks.push_back(y);
    }
    EXPECT_EQ(ticks, (std::vector<int>{42, 108, 173, 239, 305, 370, 436}));
}

TEST(PlotRanges, CorrelationPlotPlacesEveryPairAndTheLine) {
    // The pairs (v_k, v_k): circles of radius 2 around (COLUMN[k], ROW[k]),
    // their centres empty (but the first's, under the label of y's minimum,
    // at (0, 459)). The line y = max / 2 + x / 2 runs from the middle
    // of the range at x_min, (40, 239), to max at x_max, (599, 16): dotted,
    // its step 279 at (319, 239 - 111).
    for (const Range& r : RANGES) {
        SCOPED_TRACE(r.what);
        const std::vector<float> v(r.v, r.v + 4);
        const Shown s = show({v, v, correlation_of(4, r.v[0], r.v[3], r.v[0], r.v[3], r.v[3] / 2, 0.5f)});
        if (!s.shown(true)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        for (int k = 1; k < 4; k++) {
            EXPECT_EQ(s.px(COLUMN[k] + 2, ROW[k]), 15) << k;
            EXPECT_EQ(s.px(COLUMN[k], ROW[k]), 0) << k;
        }
        EXPECT_EQ(s.px(40, 239), 15);
        EXPECT_EQ(s.px(319, 128), 15);
    }
}

TEST(PlotRanges, OneSamplePlotPlacesEveryProfile) {
    // Columns at x 179 and 459. Rows (v0, v4) from (179, 463) to (459, 16);
    // (v1, v1), (v2, v2) and (v4, v4) level at their rows.
    for (const Range& r : RANGES) {
        SCOPED_TRACE(r.what);
        const Shown s = show({{r.v[0], r.v[1], r.v[2], r.v[3]},
                              {r.v[3], r.v[1], r.v[2], r.v[3]},
                              one_sample_of(4, r.v[0], r.v[3])});
        if (!s.shown(true)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        EXPECT_EQ(s.px(179, 463), 15);
        EXPECT_EQ(s.px(459, 16), 15);
        for (int k = 1; k < 4; k++) EXPECT_EQ(s.px(300, ROW[k]), 15) << k;
    }
}

TEST(PlotRanges, MedianPlotAndSurvivalCurveAcrossTheWholeFloatRange) {
    // Ranges below 1e-5 (median) or 1e-10 (survival) draw nothing by rule;
    // the wide ones are drawn. Median plot: the four points at COLUMN[k],
    // 463 - 111.75 (k + 1) = 351, 239, 127, 16, each marked 3 dots either
    // side; the median (v1 + v2) / 2 dotted at x 40 + 559 x 1.5 / 4 = 249.
    // Survival: from (40, 16) down to 127, across to 179, down to 239,
    // across to 319, down to 351, across to 599, down to 463.
    for (const Range& r : {RANGES[0], RANGES[1], RANGES[2]}) {
        SCOPED_TRACE(r.what);
        const std::vector<float> v(r.v, r.v + 4);
        const float median = static_cast<float>((static_cast<double>(r.v[1]) + r.v[2]) / 2);
        const Shown m = show({v, {}, median_of(v, median)});
        if (!m.shown(true)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        const int ys[4] = {351, 239, 127, 16};
        for (int k = 0; k < 4; k++) EXPECT_EQ(m.px(COLUMN[k] + 3, ys[k]), 15) << k;
        EXPECT_EQ(m.px(249, 16), 15);
        EXPECT_EQ(m.px(249, 17), 0);
        EXPECT_EQ(m.px(249, 19), 15);

        const Shown c = show({v, {}, survival_of({0.75f, 0.5f, 0.25f, 0}, r.v[0], r.v[3])});
        if (!c.shown(true)) {
            ADD_FAILURE() << "no graph";
            continue;
        }
        for (auto [x, y] :
             {std::pair{40, 100}, {100, 127}, {179, 180}, {250, 239}, {319, 300}, {450, 351}, {599, 400}})
            EXPECT_EQ(c.px(x, y), 15) << x << ", " << y;
    }
}

TEST(PlotRanges, ARegressionLineFarOffTheFrameKeepsItsSlope) {
    // Pairs 0..4 and the line y = 2 + 10^6 x: from (40, 239) it leaves the
    // frame almost straight up (x 40.0001 at the top edge), its far end
    // 4.5e8 dots above. Dotted from its first point: on at y 239 - 3j.
    const Shown s = show({{0, 1, 2, 4}, {0, 1, 2, 4}, correlation_of(4, 0, 4, 0, 4, 2, 1e6f)});
    ASSERT_TRUE(s.shown(true));
    for (int y = 8; y <= 239; y++) EXPECT_EQ(s.px(40, y), (239 - y) % 3 == 0 ? 15 : 0) << y;
    for (int y = 8; y < 14; y++)
        for (int x = 41; x < 100; x++) ASSERT_EQ(s.px(x, y), 0) << x << ", " << y;
}

TEST(PlotRanges, NoGraphWhereNoPictureCanBePlaced) {
    // No question: values or ranges that are not finite, ranges of no width.
    const float inf = INFINITY;
    struct Case {
        const char* what;
        Plot plot;
    } cases[] = {
        {"median plot, an infinite value", {{1, 2, inf}, {}, median_of({1, 2, inf}, 2)}},
        {"n-sample plot, an infinite value", {{1, 2, inf}, {}, n_sample_of(3, 2)}},
        {"correlation plot, x of no width", {{1, 1}, {1, 2}, correlation_of(2, 1, 1, 1, 2, 0, 1)}},
        {"correlation plot, an infinite y", {{1, 2}, {1, inf}, correlation_of(2, 1, 2, 1, inf, 0, 1)}},
        {"one-sample plot, no width", {{3, 3}, {3, 3}, one_sample_of(2, 3, 3)}},
        {"survival curve, an infinite time", {{0, inf}, {}, survival_of({0.5f, 0.5f}, 0, inf)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.plot, "");  // fails where the question is asked
        EXPECT_EQ(headless_graph().ended, 0);
    }
}

TEST(PlotRecords, APlotDrawsItsRecordWhateverTheTableHolds) {
    // Each plot is given everything it shows in its record: the same record
    // drawn over a table of other numbers and names, and over an empty
    // table, gives the same picture, and that picture is not empty.
    MedianPlot median;
    median.sample_name = "ALL";
    median.column_name = "height";
    median.values = {1, 2, 4};
    median.median = 2;
    NSamplePlot n_sample;
    n_sample.column_name = "weight";
    n_sample.points = {{1, 0}, {2, 1}, {4, 0}};
    n_sample.groups = {{0, 2, 2.5f}, {1, 1, 2}};
    n_sample.p = 0.5f;
    OneSamplePlot one_sample;
    one_sample.sample_name = "PAIRS";
    one_sample.names = {"before", "after"};
    one_sample.values = {1, 2, 3, 5};
    one_sample.smallest = 1;
    one_sample.largest = 5;
    CorrelationPlot correlation;
    correlation.sample_name = "ALL";
    correlation.x_name = "x";
    correlation.y_name = "y";
    correlation.x = {1, 2, 4};
    correlation.y = {2, 1, 5};
    correlation.x_min = 1;
    correlation.x_max = 4;
    correlation.y_min = 1;
    correlation.y_max = 5;
    correlation.a = 0.5f;
    correlation.b = 1;
    SurvivalCurve survival;
    survival.censor_name = "LOST";
    survival.time_name = "days";
    survival.samples = {{"TREATED", {0, 5, 10}, {0.75f, 0.5f, 0.25f}}};
    survival.smallest = 0;
    survival.largest = 10;
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"median plot", [&] { median_plot(median); }},
        {"n-sample plot", [&] { n_sample_plot(n_sample); }},
        {"one-sample plot", [&] { one_sample_plot(one_sample); }},
        {"correlation plot", [&] { correlation_plot(correlation); }},
        {"survival curve", [&] { survival_curve(survival); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Plot over_numbers{{7, -3, 100, 0.5f}, {9, 9, -40, 2}, [&] {
                                    std::strcpy(column_names[0], "OTHER");
                                    std::strcpy(sample_names[0], "NONE");
                                    c.call();
                                }};
        const Plot over_nothing{{}, {}, c.call};
        const Shown full = show(over_numbers), empty = show(over_nothing);
        ASSERT_TRUE(full.shown(true));
        ASSERT_TRUE(empty.shown(true));
        ASSERT_EQ(full.g().pixels.size(), empty.g().pixels.size());
        size_t differ = 0, set = 0;
        for (size_t i = 0; i < empty.g().pixels.size(); i++) {
            differ += full.g().pixels[i] != empty.g().pixels[i];
            set += empty.g().pixels[i] != 0;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(set, 2000u);  // more than the frame's outline
    }
}
