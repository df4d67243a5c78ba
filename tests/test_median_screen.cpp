// Quantitative variables, Median of single variable, and its median plot,
// through the headless harness: the fixed form row by row, the dialogue's
// paths, the memory it takes, and the plot on the pixel and the cell surface.
//
// The numbers of the form are the core's (median_report, tested in
// tests/model); the expected texts here are worked by hand from the values
// 1..n, where the order statistic x_i is i + 1: the percentile positions
// h = (n - 1) / d and the limits' indices of binomial(n, 1/2), recomputed
// with exact rational sums for n = 101 and 102.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "graphs/graphs.h"
#include "harness.h"
#include "screen_rows.h"
#include "ui/ui.h"

using qtest::BLANK;
using qtest::define_sample;
using qtest::inner;
using qtest::line;
using qtest::put_number;
using qtest::put_text;

namespace {

// Sample 0 holds the values in rows 0..n-1 (in a scrambled order: value
// (11 i mod n) + 1 in row i), and rows n and n + 1, whose cells in the column
// are empty (row n holds a text in column 1); row n + 2 holds a number
// outside the sample. Column 0 is "weight".
void values_one_to(int n) {
    std::strcpy(column_names[0], "weight");
    std::vector<int> rows;
    for (int i = 0; i < n; i++) {
        put_number(i, 0, static_cast<float>((11 * i) % n + 1));
        rows.push_back(i);
    }
    put_text(n, 1, "NA");
    put_number(n + 2, 0, 1000.0f);
    rows.push_back(n);
    rows.push_back(n + 1);
    define_sample(0, rows);
}

// Keys: the sample, the column, the key at the "more" prompt, No to the graph.
const char* const FULL_RUN = "<Enter><Enter><Shot>xn";

const char* const LABELS[13] = {" Min. ---> ", "  0.5% ...",  "  2.5% ...", "  5.0% ...", " 10.0% ...",
                                " 25.0% ...",  " Median -> ", " 75.0% ...", " 90.0% ...", " 95.0% ...",
                                " 97.5% ...",  " 99.5%",      " Max. --->"};

// Rows 6 to 18 of the form: label, percentile at column 11, the bracket and
// its caption, the limit (or the median) at column 21, the prompt's marker.
std::string form_row(int r, const std::string& pct, const std::string& lim) {
    std::vector<std::pair<int, std::string>> parts = {{11, pct}, {0, LABELS[r - 6]}};
    if (r == 8) parts.push_back({30, "─────┐"});
    if (r >= 9 && r <= 15) parts.push_back({35, "│"});
    if (r == 16) parts.push_back({30, "─────┘"});
    if (r == 12) parts.push_back({37, "95% Confidence interval of the Median"});
    if (!lim.empty()) parts.push_back({21, "...  " + lim});
    if (r == 18) parts.push_back({73, ">"});
    return line(parts);
}

struct FormCase {
    int n;
    const char* pct[13];  // rows 6..18
    const char* lim[13];  // rows 6..18
};

const FormCase FORM_CASES[] = {
    // n = 3: only min, median (x_1) and max; no limits at any level.
    {3,
     {"1", "", "", "", "", "", "2", "", "", "", "", "", "3"},
     {"", "", "", "", "", "", "2", "", "", "", "", "", ""}},
    // n = 4: 25 % = x_1 (h = 0.75), median (x_1 + x_2) / 2, 75 % = x_2;
    // only the 80 % limits (index 0).
    {4,
     {"1", "", "", "", "", "2", "2.5", "3", "", "", "", "", "4"},
     {"", "", "", "", "1", "", "2.5", "", "4", "", "", "", ""}},
    // n = 7: 25 % = (x_1 + x_2) / 2 (h = 1.5), 75 % = (x_5 + x_4) / 2;
    // limits: none at 99 %, x_0..x_6 at 95 and 90 %, x_1..x_5 at 80 %.
    {7,
     {"1", "", "", "", "2", "2.5", "4", "5.5", "6", "", "", "", "7"},
     {"", "", "1", "1", "2", "", "4", "", "6", "7", "7", "", ""}},
    // n = 10: limits x_0..x_9, x_1..x_8, x_1..x_8, x_2..x_7.
    {10,
     {"1", "", "", "", "2", "3", "5.5", "8", "9", "", "", "", "10"},
     {"", "1", "2", "2", "3", "", "5.5", "", "8", "9", "9", "10", ""}},
    // n = 101: 0.5 % and 99.5 % blank (h = 0.5, lo = 0); 2.5 % half-way
    // (h = 2.5). Limit indices 37, 40, 41, 43.
    {101,
     {"1", "", "3.5", "6", "11", "26", "51", "76", "91", "96", "98.5", "", "101"},
     {"", "38", "41", "42", "44", "", "51", "", "58", "60", "61", "64", ""}},
    // n = 102: x_1 and x_100 at 0.5 and 99.5 % (h = 0.505). Limit indices
    // 37, 40, 42, 44.
    {102,
     {"1", "2", "4", "6", "11", "26", "51.5", "77", "92", "97", "99", "101", "102"},
     {"", "38", "41", "43", "45", "", "51.5", "", "58", "60", "62", "65", ""}},
};

qtest::RunResult run_form(int n, const std::string& keys = FULL_RUN) {
    static int size;
    size = n;
    return qtest::run(keys, [] {
        values_one_to(size);
        median_single_variable();
    });
}

// The run ended quietly at the prompt: one shot, no key left, no question.
void expect_ended_at_prompt(const qtest::RunResult& r, size_t shots = 1) {
    ASSERT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), shots);
    EXPECT_TRUE(qtest::shows_more_prompt(r.shots.back()));
}

}  // namespace

TEST(MedianScreen, PercentilesLimitsAndBracketByN) {
    for (const FormCase& c : FORM_CASES) {
        SCOPED_TRACE(c.n);
        const qtest::RunResult r = run_form(c.n);
        expect_ended_at_prompt(r);
        const ScreenModel& s = r.shots[0];
        EXPECT_EQ(inner(s, 3).substr(0, 8), line(" N= " + std::to_string(c.n)).substr(0, 8));
        EXPECT_EQ(inner(s, 4), BLANK);
        EXPECT_EQ(inner(s, 5), line("        Percentiles   Confidence limits of median"));
        for (int row = 6; row <= 18; row++)
            EXPECT_EQ(inner(s, row), form_row(row, c.pct[row - 6], c.lim[row - 6])) << "row " << row;
    }
}

namespace {

// Ten values scale * k, k = 1..10, in the rows of sample 0 in a scrambled
// order, as values_one_to(10) puts 1..10.
void ten_multiples_of(float scale) {
    std::vector<int> rows;
    for (int i = 0; i < 10; i++) {
        put_number(i, 0, scale * static_cast<float>((11 * i) % 10 + 1));
        rows.push_back(i);
    }
    define_sample(0, rows);
}

// The figure written at a window position: its characters before column
// end up to the first blank or box-drawing character.
std::string figure_at(const ScreenModel& s, int row, int col, int end = qtest::REPORT_WIDTH) {
    std::string f;
    for (int c = col; c < end; c++) {
        const std::string ch = qtest::text_at(s, qtest::REPORT_TOP + row, qtest::REPORT_LEFT + c, 1);
        if (ch == " " || ch.size() > 1) break;
        f += ch;
    }
    return f;
}

}  // namespace

TEST(MedianScreen, FiguresFitTheirFieldsAtAnyMagnitude) {
    // Each figure keeps to its field: ten characters to the window's edge
    // for the three moments, ten up to the limits' column 21 for the
    // percentiles beside a limit (24 beside the bracket, to the edge for
    // min and max), nine up to the bracket's column 35 for the limits and
    // the median between them (to the edge for the 99 % limits). A wider
    // "%g" loses significant digits instead of covering its neighbour, so
    // every label, the bracket and its caption stay whole and the form
    // stays on its rows. The numbers are those of 1..10 (see FORM_CASES)
    // times the scale: mean 5.5, sd sqrt(55 / 6) = 3.0276504, se sd /
    // sqrt(10) = 0.9574271 times |scale|.
    struct Case {
        const char* name;
        float scale;
    } cases[] = {
        {"a million and more", 1234567.0f},
        {"below minus a million", -1234567.0f},
        {"near 1e29", 1.234567e29f},
        {"near -1e29", -1.234567e29f},
        {"up to 3.4e38", 3.4e37f},
        {"down to -3.4e38", -3.4e37f},
        {"near 1e-40", 1e-41f},
        {"near -1e-40", -1e-41f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static float scale;
        scale = c.scale;
        // Values within 1e-5 of each other are not plotted: no question.
        const bool plotted = 9 * std::fabs(c.scale) > 1e-5f;
        const qtest::RunResult r = qtest::run(plotted ? FULL_RUN : "<Enter><Enter><Shot>x", [] {
            std::strcpy(column_names[0], "weight");
            ten_multiples_of(scale);
            median_single_variable();
        });
        expect_ended_at_prompt(r);
        const ScreenModel& s = r.shots[0];

        // The fixed texts where the form puts them.
        EXPECT_EQ(inner(s, 1).substr(0, 27), " Sample        =  1·sample");
        EXPECT_EQ(inner(s, 2).substr(0, 24), " Numeric colum =  weight");
        EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + 1, qtest::REPORT_LEFT + 60, 6), "Mean= ");
        EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + 2, qtest::REPORT_LEFT + 51, 15), "Std_Deviation= ");
        EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + 3, qtest::REPORT_LEFT + 55, 11), "Std_Error= ");
        EXPECT_EQ(inner(s, 3).substr(0, 7), " N= 10 ");
        EXPECT_EQ(inner(s, 4), BLANK);
        EXPECT_EQ(inner(s, 5), line("        Percentiles   Confidence limits of median"));
        for (int row = 6; row <= 18; row++) {
            const std::string label = LABELS[row - 6];
            EXPECT_EQ(inner(s, row).substr(0, label.size()), label) << row;
        }
        for (int row : {7, 8, 9, 10, 12, 14, 15, 16, 17})
            EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + row, qtest::REPORT_LEFT + 21, 5), "...  ") << row;
        EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + 8, qtest::REPORT_LEFT + 35, 1), "┐");
        EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + 16, qtest::REPORT_LEFT + 35, 1), "┘");
        for (int row = 9; row <= 15; row++)
            EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + row, qtest::REPORT_LEFT + 35, 1), "│") << row;
        EXPECT_EQ(qtest::text_at(s, qtest::REPORT_TOP + 12, qtest::REPORT_LEFT + 37, 37),
                  "95% Confidence interval of the Median");
        qtest::expect_more_prompt(s);

        // Each figure within its field is close to its value (a figure cut
        // short by its neighbour, such as "2.40123e+0", would not be).
        std::vector<double> x;
        for (int k = 1; k <= 10; k++) x.push_back(static_cast<double>(scale * static_cast<float>(k)));
        std::sort(x.begin(), x.end());
        const double a = std::fabs(static_cast<double>(scale));
        struct Field {
            int row, col, end;  // the figure may reach up to column end - 1
            double value;
        } fields[] = {
            {1, 66, 76, 5.5 * static_cast<double>(scale)},
            {2, 66, 76, 3.0276504 * a},
            {3, 66, 76, 0.9574271 * a},
            {6, 11, 76, x[0]},
            {10, 11, 21, x[1]},
            {11, 11, 35, x[2]},
            {12, 11, 21, (x[4] + x[5]) / 2},
            {13, 11, 35, x[7]},
            {14, 11, 21, x[8]},
            {18, 11, 73, x[9]},
            {7, 26, 76, x[0]},
            {8, 26, 35, x[1]},
            {9, 26, 35, x[1]},
            {10, 26, 35, x[2]},
            {12, 26, 35, (x[4] + x[5]) / 2},
            {14, 26, 35, x[7]},
            {15, 26, 35, x[8]},
            {16, 26, 35, x[8]},
            {17, 26, 76, x[9]},
        };
        for (const Field& f : fields) {
            const std::string text = figure_at(s, f.row, f.col, f.end);
            EXPECT_NEAR(std::strtod(text.c_str(), nullptr), f.value, 2e-3 * std::fabs(f.value))
                << f.row << "," << f.col << ": " << text;
        }
    }
}

TEST(MedianScreen, FiguresThatFitStayAsPercentGWritesThem) {
    // 1234567 k: "%g" gives eleven characters, which the minimum and the
    // maximum and the 99 % limits have room for and keep; the mean
    // 6790118.5 and the median take ten characters ("%.5g") in their
    // fields, the median's limit nine ("%.4g": 6.790e+06 drops its zero);
    // the se 1181996.5 is "%g"'s "1.182e+06". Below zero one more
    // character goes: "-6.79e+06" ("%.4g" and "%.3g").
    struct Case {
        float scale;
        const char *min, *mean, *se, *median, *median_limit, *limit99;
    } cases[] = {
        {1234567.0f, "1.23457e+06", "6.7901e+06", "1.182e+06", "6.7901e+06", "6.79e+06", "1.23457e+06"},
        {-1234567.0f, "-1.23457e+07", "-6.79e+06", "1.182e+06", "-6.79e+06", "-6.79e+06", "-1.23457e+07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        static float scale;
        scale = c.scale;
        const qtest::RunResult r = qtest::run(FULL_RUN, [] {
            ten_multiples_of(scale);
            median_single_variable();
        });
        expect_ended_at_prompt(r);
        const ScreenModel& s = r.shots[0];
        EXPECT_EQ(figure_at(s, 6, 11), c.min);
        EXPECT_EQ(figure_at(s, 1, 66), c.mean);
        EXPECT_EQ(figure_at(s, 3, 66), c.se);
        EXPECT_EQ(figure_at(s, 12, 11, 21), c.median);
        EXPECT_EQ(figure_at(s, 12, 26), c.median_limit);
        EXPECT_EQ(figure_at(s, 7, 26), c.limit99);
    }
}

TEST(MedianScreen, HeaderRowsTitleAndColours) {
    const qtest::RunResult r = run_form(10);
    expect_ended_at_prompt(r);
    const ScreenModel& s = r.shots[0];
    // Mean 5.5; sd sqrt((385 - 302.5) / 9) = 3.02765; se sd / sqrt(10).
    EXPECT_EQ(inner(s, 0), BLANK);
    EXPECT_EQ(inner(s, 1), line({{1, "Sample        =  1·sample"}, {60, "Mean= 5.5"}}));
    EXPECT_EQ(inner(s, 2), line({{0, " Numeric colum =  weight"}, {51, "Std_Deviation= 3.02765"}}));
    EXPECT_EQ(inner(s, 3), line({{0, " N= 10"}, {55, "Std_Error= 0.957427"}}));
    // The title centred in the top border in 0x71; text 0x70, border 0x00.
    int title = -1;
    for (int c = 0; c + 8 <= 80; c++)
        if (qtest::text_at(s, 4, c, 8) == " MEDIAN ") title = c;
    ASSERT_GE(title, 0);
    EXPECT_LE(std::abs((title - 1) - (78 - (title + 8))), 1);  // as many border cells left and right
    EXPECT_EQ(qtest::attr_at(s, 4, title + 1), 0x71);
    EXPECT_EQ(qtest::attr_at(s, 4, 1), 0x00);
    EXPECT_EQ(qtest::attr_at(s, qtest::REPORT_TOP + 12, qtest::REPORT_LEFT + 37), 0x70);
}

TEST(MedianScreen, SeventeenEqualValuesShowNoSpreadAndEveryPercentileEqual) {
    // The one-pass variance term of 17 copies of 15.325 rounds to -4.5e-13:
    // the spread is shown as 0, never as a root of a negative number. (No
    // graph is offered: the values do not spread.)
    const qtest::RunResult r = qtest::run("<Enter><Enter><Shot>x", [] {
        std::vector<int> rows;
        for (int i = 0; i < 17; i++) {
            put_number(i, 0, 15.325f);
            rows.push_back(i);
        }
        define_sample(0, rows);
        median_single_variable();
    });
    expect_ended_at_prompt(r);
    const ScreenModel& s = r.shots[0];
    EXPECT_EQ(inner(s, 1), line({{1, "Sample        =  1·sample"}, {60, "Mean= 15.325"}}));
    EXPECT_EQ(inner(s, 2), line({{0, " Numeric colum =  1·col"}, {51, "Std_Deviation= 0"}}));
    EXPECT_EQ(inner(s, 3), line({{0, " N= 17"}, {55, "Std_Error= 0"}}));
    // n = 17, h = 16 / d: the 5 % to 25 % rows and their mirrors are shown;
    // the limit indices 2, 4, 4, 5 give every level.
    const std::string v = "15.325";
    const std::string pct[13] = {v, "", "", v, v, v, v, v, v, v, "", "", v};
    const std::string lim[13] = {"", v, v, v, v, "", v, "", v, v, v, v, ""};
    for (int row = 6; row <= 18; row++)
        EXPECT_EQ(inner(s, row), form_row(row, pct[row - 6], lim[row - 6])) << row;
}

TEST(MedianScreen, DialoguePathsThatEndWithoutAReport) {
    // Sample 1 has no members; sample 2 holds rows 0, 1 and the empty row 11:
    // two numbers.
    struct Case {
        const char* name;
        const char* keys;
        size_t shots;
        std::string row1, row2;
    } cases[] = {
        {"Esc at the sample", "<Esc><Shot>x", 1, line({{1, "Sample        =  "}}), BLANK},
        {"sample not defined", "<Down><Enter><Shot>x<Shot>x", 2, line({{1, "Sample        =  2·sample"}}),
         BLANK},
        {"Esc at the column", "<Enter><Esc><Shot>x", 1, line({{1, "Sample        =  1·sample"}}),
         line({{0, " Numeric colum =  "}})},
        {"two numbers", "<Down><Down><Enter><Enter><Shot>x", 1, line({{1, "Sample        =  3·sample"}}),
         line({{0, " Numeric colum =  weight"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qtest::RunResult r = qtest::run(c.keys, [] {
            values_one_to(10);
            define_sample(2, {0, 1, 11});
            median_single_variable();
        });
        expect_ended_at_prompt(r, c.shots);
        const ScreenModel& s = r.shots.back();
        EXPECT_EQ(inner(s, 1), c.row1);
        EXPECT_EQ(inner(s, 2), c.row2);
        for (int row = 3; row < 18; row++) EXPECT_EQ(inner(s, row), BLANK) << row;
        if (c.shots == 2) {
            EXPECT_NE(qtest::screen_text(r.shots[0]).find("Sample not defined!"), std::string::npos);
        }
    }
}

TEST(MedianScreen, TextColumnIsRefusedAndThePickerComesBack) {
    const qtest::RunResult r = qtest::run("<Enter><Enter><Shot><Down><Enter><Shot>xn", [] {
        std::vector<int> rows;
        for (int i = 0; i < 10; i++) {
            put_text(i, 0, "X");
            put_number(i, 1, static_cast<float>(i + 1));
            rows.push_back(i);
        }
        define_sample(0, rows);
        std::strcpy(column_names[1], "height");
        median_single_variable();
    });
    expect_ended_at_prompt(r, 2);
    // After the text column the picker waits again (its list on screen), and
    // nothing of the report is written.
    EXPECT_NE(qtest::screen_text(r.shots[0]).find("height"), std::string::npos);
    EXPECT_EQ(inner(r.shots[0], 1).find("Mean="), std::string::npos);
    EXPECT_EQ(inner(r.shots[1], 2), line({{0, " Numeric colum =  height"}, {51, "Std_Deviation= 3.02765"}}));
    EXPECT_EQ(current_column, 1);
}

TEST(MedianScreen, RowListFromTheBudget) {
    // The row list takes 2 bytes per row up to the last row (750 rows: a
    // cell in row 749). One byte short of the report window and the list:
    // the report stops after the column line and says why in a message box
    // (one key), then the pause; with exactly enough it runs.
    for (const bool enough : {false, true}) {
        SCOPED_TRACE(enough);
        static bool room;
        room = enough;
        const qtest::RunResult r = qtest::run(enough ? FULL_RUN : "<Enter><Enter><Shot>x<Shot>x", [] {
            values_one_to(10);
            put_number(749, 5, 1.0f);
            const size_t window = 21 * 78 * sizeof(ScreenCell);
            const size_t keep = window + 750 * sizeof(int16_t) - (room ? 0 : 1);
            struct Filler {
                size_t bytes;
                ~Filler() { mem_unreserve(bytes); }
            } filler{mem_free_bytes() - keep};
            ASSERT_TRUE(mem_reserve(filler.bytes));
            median_single_variable();
        });
        expect_ended_at_prompt(r, enough ? 1 : 2);
        const ScreenModel& s = r.shots.back();
        EXPECT_EQ(inner(s, 2).substr(0, 24), line(" Numeric colum =  weight").substr(0, 24));
        EXPECT_EQ(inner(s, 6) == BLANK, !enough);
        EXPECT_EQ(inner(s, 1).find("Mean=") == std::string::npos, !enough);
        if (!enough) {
            EXPECT_EQ(qtest::text_at(r.shots[0], 13, 21, 38), " Not enough memory for this analysis  ");
            EXPECT_EQ(qtest::attr_at(r.shots[0], 13, 22), 79);
        }
    }
}

TEST(MedianScreen, RowListAscendingByValueWithEqualValuesInRowOrder) {
    // The list the plot reads: ascending by value, equal values (0 and -0
    // equal, infinite values from numbers typed beyond single precision
    // equal) in the order of their rows, as a stable sort by value orders
    // them. Forty rows, so that the sort cannot be a plain insertion sort.
    static std::vector<float> values;
    static std::vector<int16_t> got;
    static std::vector<float> sorted_with_rows, sorted_without_rows;
    values.clear();
    for (int i = 0; i < 40; i++) {
        const float v[] = {2.5f, -1.0f, 0.0f, -0.0f, INFINITY, 1e-3f, -INFINITY};
        values.push_back(v[(i * 5 + i / 7) % 7]);
    }
    // In row order the zeros change sign both ways, so that ordering -0
    // before 0 would show.
    std::string zero_signs;
    for (float v : values)
        if (v == 0.0f) zero_signs += std::signbit(v) ? '-' : '+';
    ASSERT_NE(zero_signs.find("+-"), std::string::npos) << zero_signs;
    ASSERT_NE(zero_signs.find("-+"), std::string::npos) << zero_signs;
    qtest::run("", [] {
        std::vector<int> rows;
        for (size_t i = 0; i < values.size(); i++) {
            put_number(static_cast<int>(i), 0, values[i]);
            rows.push_back(static_cast<int>(i));
        }
        define_sample(0, rows);
        table_extent();
        std::vector<int16_t> list(static_cast<size_t>(last_row + 1));
        SampleValues v = sample_values(0, 0, list.data());
        median_compute(v);
        got.assign(list.begin(), list.begin() + v.n);
        sorted_with_rows = v.values;
        // Without a row list the same values come, sorted the same way.
        SampleValues bare = sample_values(0, 0);
        median_compute(bare);
        sorted_without_rows = bare.values;
    });
    std::vector<int16_t> want(values.size());
    for (size_t i = 0; i < want.size(); i++) want[i] = static_cast<int16_t>(i);
    std::stable_sort(want.begin(), want.end(), [](int16_t a, int16_t b) { return values[a] < values[b]; });
    EXPECT_EQ(got, want);
    std::vector<float> want_values;
    for (int16_t r : want) want_values.push_back(values[static_cast<size_t>(r)]);
    ASSERT_EQ(sorted_with_rows.size(), want_values.size());
    ASSERT_EQ(sorted_without_rows.size(), want_values.size());
    for (size_t i = 0; i < want_values.size(); i++) {
        // Bit for bit, so that -0 and 0 keep their places.
        EXPECT_EQ(std::signbit(sorted_with_rows[i]), std::signbit(want_values[i])) << i;
        EXPECT_EQ(std::signbit(sorted_without_rows[i]), std::signbit(want_values[i])) << i;
        EXPECT_EQ(sorted_with_rows[i], want_values[i]) << i;
        EXPECT_EQ(sorted_without_rows[i], want_values[i]) << i;
    }
}

// ---------------------------------------------------------------- the median plot

namespace {

// The plot's pixels at the key that ends the graph.
struct PixelRun {
    qtest::RunResult r;
    int px(int x, int y) const { return r.graph_shots.at(0).pixels.at(static_cast<size_t>(y * 640 + x)); }
    // x of every dot set on a row.
    std::vector<int> dots_on_row(int y) const {
        std::vector<int> xs;
        for (int x = 0; x < 640; x++)
            if (px(x, y)) xs.push_back(x);
        return xs;
    }
};

// The report on the values (in rows 0..n-1 of sample 0), then Yes to the
// graph on the 640 x 480 pixel surface.
PixelRun pixel_plot(const std::vector<float>& values) {
    static std::vector<float> v;
    v = values;
    PixelRun out;
    out.r = qtest::run("<Enter><Enter>xy<Shot><Enter>", [] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        std::vector<int> rows;
        for (size_t i = 0; i < v.size(); i++) {
            put_number(static_cast<int>(i), 0, v[i]);
            rows.push_back(static_cast<int>(i));
        }
        define_sample(0, rows);
        median_single_variable();
    });
    return out;
}

}  // namespace

TEST(MedianPlot, TicksOfThreePointTwoToNinePointSeven) {
    // Range 6.5: step 1, sx = 559 / 6.5 = 86 dots per unit. The first tick
    // is at the value 3, 0.2 left of min: x = 40 - 17.2; then every 86 dots
    // (values 4..9) while x <= 599. Each tick runs from y 465 to 472.
    const PixelRun p = pixel_plot({9.7f, 5.0f, 3.2f, 6.0f});
    ASSERT_FALSE(p.r.exhausted);
    ASSERT_TRUE(p.r.graph_shots.at(0).shown && p.r.graph_shots[0].image);
    EXPECT_EQ(p.dots_on_row(468), (std::vector<int>{22, 108, 194, 280, 366, 452, 538}));
    for (int y = 465; y <= 471; y++) EXPECT_EQ(p.px(108, y), 15) << y;
    EXPECT_EQ(p.px(108, 464), 0);  // below the frame's outline only
}

TEST(MedianPlot, FourPointsAQuarterApartAndTheDottedMedian) {
    // n = 4: dy = 447 / 4 = 111.75; the points at y 351.25, 239.5, 127.75
    // and 16 (the top edge), truncated; each marked by a thick line from
    // x - 3 to x + 3. The points' x: 40 + 86 (v - 3.2), truncated.
    const PixelRun p = pixel_plot({9.7f, 5.0f, 3.2f, 6.0f});
    const int xs[4] = {40, 194, 280, 599}, ys[4] = {351, 239, 127, 16};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        for (int dy : {-1, 0, 1}) EXPECT_EQ(p.px(xs[i] + 3, ys[i] + dy), 15);
        EXPECT_EQ(p.px(xs[i] + 3, ys[i] + 2), 0);
        EXPECT_EQ(p.px(xs[i] + 4, ys[i]), 0);
    }
    // Median (5 + 6) / 2 = 5.5 at x = 40 + 86 * 2.3 = 237.8: dotted from the
    // top edge, one dot in three.
    for (int y = 16; y < 120; y++) EXPECT_EQ(p.px(237, y), (y - 16) % 3 == 0 ? 15 : 0) << y;
}

TEST(MedianPlot, RangeOfOneHalfHasOneTick) {
    // Range 0.5: log10 = -0.3, truncated to 0, step 1. The first tick at
    // value 1 lies far left of the screen; the next, at 2, is the only one
    // shown: x = 40 + 1118 * 0.2 = 263.6.
    const PixelRun p = pixel_plot({1.8f, 2.0f, 2.3f});
    EXPECT_EQ(p.dots_on_row(468), (std::vector<int>{263}));
}

TEST(MedianPlot, ValuesWithinOneHundredThousandthAskNothing) {
    for (const std::vector<float>& v : {std::vector<float>{5, 5, 5}, std::vector<float>{5, 5.000001f, 5}}) {
        static std::vector<float> values;
        values = v;
        const qtest::RunResult r = qtest::run("<Enter><Enter>x", [] {
            std::vector<int> rows;
            for (size_t i = 0; i < values.size(); i++) {
                put_number(static_cast<int>(i), 0, values[i]);
                rows.push_back(static_cast<int>(i));
            }
            define_sample(0, rows);
            median_single_variable();
        });
        EXPECT_FALSE(r.exhausted);  // no " Show graph " question
        EXPECT_EQ(r.unused_events, 0u);
    }
}

TEST(MedianPlot, LabelsOnTheCellSurfaceAfterTheReportHasClosed) {
    const qtest::RunResult r = qtest::run("<Enter><Enter>x<Shot>y<Shot><Enter>", [] {
        std::strcpy(column_names[0], "weight");
        const float v[4] = {9.7f, 5.0f, 3.2f, 6.0f};
        for (int i = 0; i < 4; i++) put_number(i, 0, v[i]);
        define_sample(0, {0, 1, 2, 3});
        median_single_variable();
    });
    ASSERT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 2u);
    // The question comes after the report window has closed.
    EXPECT_NE(qtest::screen_text(r.shots[0]).find("Show graph"), std::string::npos);
    EXPECT_EQ(qtest::screen_text(r.shots[0]).find("MEDIAN"), std::string::npos);
    const HeadlessGraph& g = r.graph_shots[1];
    ASSERT_TRUE(g.shown);
    ASSERT_FALSE(g.image);
    auto row = [&](int rr) {
        std::string bytes;
        for (int c = 0; c < g.cols; c++) {
            const char32_t ch = g.cells[static_cast<size_t>(rr * g.cols + c)].ch;
            bytes += ch < 0x80 ? static_cast<char>(ch) : ch == U'\u00B7' ? '\xFA' : '#';
        }
        return bytes;
    };
    // 80 x 25 cells: frame x 10..149, y 8..91 in dots; text cells are 2 x 4.
    EXPECT_EQ(row(0).substr(5, 18), "1\xFAsample   (N= 4) ");
    const std::string bottom = row(24);
    EXPECT_EQ(bottom.substr(5, 3), "3.2");
    EXPECT_EQ(bottom.substr(74, 3), "9.7");
    EXPECT_EQ(bottom.substr((159 - 2 * 6) / 2 / 2, 6), "weight");
    // The scale: 100% on the top edge's row, 10% eight steps of 8.3 dots lower.
    EXPECT_EQ(row(2).substr(0, 4), "100%");
    EXPECT_EQ(row(20).substr(0, 4), " 10%");
    // The median's label beside its line, half-way down: y 49 -> row 12.
    EXPECT_NE(row(12).find("5.5 (median)"), std::string::npos);
}
