// The one-sample test on the screen: its dialogue, the report rows of
// Friedman's and Wilcoxon's tests, the bell, the pages, the median of the
// differences, the divisions by zero and the memory budget, through the
// headless harness.
//
// Expected numbers are the worked examples of the test; the others were
// worked by hand from the report's formulas, the medians of Walsh averages
// by forming and sorting every average (named at each place). The numbers
// themselves are tested in tests/model/; here it is what is printed where.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "graphs/graphs.h"
#include "rank_screen.h"

using namespace rank_screen;

namespace {

// The sample (the first, highlighted), then columns 1, 2 and 3 or 1 and 2,
// then Esc at the next prompt.
const std::string THREE_COLUMNS = "<Enter><Enter><Down><Enter><Down><Enter><Esc>";
const std::string TWO_COLUMNS = "<Enter><Enter><Down><Enter><Esc>";

// Rows of two columns: x1 = 100 + d, x2 = 100.
Rows differences(const std::vector<double>& d) {
    Rows rows;
    for (double v : d) {
        char x1[32];
        std::snprintf(x1, sizeof x1, "%.9g", 100 + v);
        rows.push_back({x1, "100"});
    }
    return rows;
}

const Rows THREE_ORDERED = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};

// The exact signed-rank line, with its p. The p of the examples were
// counted with tests/fixtures/exact_screen_counts.py over every sign
// pattern of the non-zero differences, with mid-ranks; six positive
// differences of distinct sizes: only the observed pattern and its mirror
// lie as far from the mean, 2 of 64 = 0.03125.
std::string exact_line(const char* p) {
    return line(std::string(" Exact test (signs of mid-ranks, two-sided): ......... ") + p);
}

// The page the exact line takes when the report leaves it no room: the line
// on row 1, the rest blank, the pause.
void expect_exact_page(const ScreenModel& s, const char* p) {
    for (int r = 0; r < 18; r++) EXPECT_EQ(inner(s, r), r == 1 ? exact_line(p) : BLANK) << r;
    expect_more_prompt(s);
}

}  // namespace

TEST(OneSampleScreen, ThreeRowsInTheSameOrderListTheFirstAndThirdColumn) {
    // Rank sums 3, 6, 9; X2R = 6.000 = (X2R)t, df 2, p = e^-3 = 0.04979;
    // W = 1; after the bell and a key only the pair 1 - 3 (|3 - 9| = 6 >
    // sqrt(6) 2.394 = 5.864). The graph is declined.
    const Outcome o = run_handler(THREE_COLUMNS + "<Shot>x<Shot>xn", one_sample_test, THREE_ORDERED);
    expect_complete(o, 2);
    EXPECT_EQ(o.r.bells, 1);
    const ScreenModel& s = o.shot(0);
    EXPECT_NE(qtest::row_text(s, 4).find(" One-sample test "), std::string::npos);
    EXPECT_EQ(attr_at(s, 4, 32), 0x71);
    EXPECT_EQ(attr_at(s, REPORT_TOP + 1, REPORT_LEFT + 1), 0x70);
    const std::vector<std::string> want = {
        BLANK,
        line({{0, " 1·sample"}, {12, "N= 3 matched rows"}}),
        BLANK,
        line({{0, " 1·col"}, {12, "Ranksum=    3.0"}, {34, "Median= 4"}}),
        line({{0, " 2·col"}, {12, "Ranksum=    6.0"}, {34, "Median= 5"}}),
        line({{0, " 3·col"}, {12, "Ranksum=    9.0"}, {34, "Median= 6"}}),
        BLANK,
        line(" Friedman test:   X²R=  6.000   (X²R)t=  6.000   df=  2      p < 0.04979"),
        BLANK,
        line(" Kendall coefficient of concordance: W= 1.000                p < 0.04979"),
        BLANK,
        BLANK,
    };
    for (size_t r = 0; r < want.size(); r++) EXPECT_EQ(inner(s, static_cast<int>(r)), want[r]) << "row " << r;
    expect_more_prompt(s);
    // The second page: the pairs under the report.
    EXPECT_EQ(inner(o.shot(1), 12), line(" (1·col - 3·col) p < 0.05"));
    EXPECT_EQ(inner(o.shot(1), 13), BLANK);
    expect_more_prompt(o.shot(1));
}

TEST(OneSampleScreen, PairsBeyondAWindowArePagedWithTheMorePrompt) {
    // Eight columns over 120 rows, each row ordering them alike (10 j plus
    // a part of the row under 10): rank sums 120 j, and every pair differs
    // by 120 or more against sqrt(120 8 9 / 6) 3.124 = 118.55, so all 28
    // are listed. The window shows 19 lines: the first 19 pairs scroll in
    // under the report and wait, all in view; the next page starts afresh
    // with the other 9.
    Rows rows(120);
    for (int r = 0; r < 120; r++)
        for (int j = 0; j < 8; j++) rows[static_cast<size_t>(r)].push_back(std::to_string(10 * j + r % 7));
    std::vector<std::string> pairs;
    for (int i = 1; i <= 8; i++)
        for (int j = i + 1; j <= 8; j++)
            pairs.push_back(" (" + std::to_string(i) + "·col - " + std::to_string(j) + "·col) p < 0.05");
    std::string keys = "<Enter><Enter>";
    for (int j = 1; j < 8; j++) keys += "<Down><Enter>";
    const Outcome o = run_handler(keys + "<Esc><Shot>x<Shot>x<Shot>xn", one_sample_test, rows);
    expect_complete(o, 3);
    EXPECT_EQ(inner(o.shot(0), 14).rfind(" Kendall coefficient of concordance: W= 1.000", 0), 0u);
    // The pairs' text, left of the prompt's marker (the marker of the
    // report's pause scrolls up with the lines).
    auto pair_text = [](const ScreenModel& s, int row) {
        return text_at(s, REPORT_TOP + row, REPORT_LEFT, 40);
    };
    for (int row = 0; row < 19; row++)
        EXPECT_EQ(pair_text(o.shot(1), row), line({{0, pairs[static_cast<size_t>(row)]}}, 40)) << row;
    expect_more_prompt(o.shot(1));
    EXPECT_EQ(inner(o.shot(2), 0), BLANK);
    for (int row = 1; row <= 9; row++)
        EXPECT_EQ(inner(o.shot(2), row), line(pairs[static_cast<size_t>(18 + row)])) << row;
    for (int row = 10; row < 18; row++) EXPECT_EQ(inner(o.shot(2), row), BLANK) << row;
    expect_more_prompt(o.shot(2));
}

TEST(OneSampleScreen, TiesWithinARowAndNoSignificance) {
    // Row 4, 4, 7 ranks 1.5, 1.5, 3 and adds 6 to T; with rows 1 2 3 and
    // 3 2 1: R = 5.5, 5.5, 7, S = 109.5, X2R = 12 S / 36 - 36 = 0.500,
    // (X2R)t = 0.5 / (1 - 6 / 3 / 24) = 0.545, chi-square below 1 gives
    // p = 1; W = (1314 - 1296) / (216 - 18) = 0.091. No bell, no pairs.
    const Outcome o = run_handler(THREE_COLUMNS + "<Shot>xn", one_sample_test,
                                  {{"4", "4", "7"}, {"1", "2", "3"}, {"3", "2", "1"}});
    expect_complete(o, 1);
    EXPECT_EQ(o.r.bells, 0);
    const ScreenModel& s = o.shot();
    EXPECT_EQ(inner(s, 3), line({{0, " 1·col"}, {12, "Ranksum=    5.5"}, {34, "Median= 3"}}));
    EXPECT_EQ(inner(s, 5), line({{0, " 3·col"}, {12, "Ranksum=    7.0"}, {34, "Median= 3"}}));
    EXPECT_EQ(inner(s, 7), line(" Friedman test:   X²R=  0.500   (X²R)t=  0.545   df=  2      p < 1.00000"));
    EXPECT_EQ(inner(s, 9), line(" Kendall coefficient of concordance: W= 0.091                p < 1.00000"));
    for (int r = 10; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
}

TEST(OneSampleScreen, RowsTiedThroughoutGiveNoTest) {
    // Every row holds one value throughout: X2R = 0, and the corrected
    // statistic and W would divide by zero; no p, no bell. The rows differ
    // from each other, so the plot is still offered (declined here).
    const Outcome o = run_handler(THREE_COLUMNS + "<Shot>xn", one_sample_test,
                                  {{"2", "2", "2"}, {"5", "5", "5"}, {"1", "1", "1"}});
    expect_complete(o, 1);
    EXPECT_EQ(o.r.bells, 0);
    EXPECT_EQ(inner(o.shot(), 3), line({{0, " 1·col"}, {12, "Ranksum=    6.0"}, {34, "Median= 2"}}));
    EXPECT_EQ(inner(o.shot(), 7),
              line(" Friedman test:   X²R=  0.000   (X²R)t= not defined (every row tied)"));
    EXPECT_EQ(inner(o.shot(), 9), line(" Kendall coefficient of concordance: W= not defined"));
}

TEST(OneSampleScreen, RowsWithAnEmptyOrTextCellTakeNoPartButWidenTheRange) {
    // Rows 4 and 5 fail to match: 50 and -20 are read before their empty
    // cells; 100 after the empty cell is never read. (A text cell cannot
    // stop a row: a column holding text is refused, see below.) The plot's labels of
    // the largest and the smallest value show the range (cell surface: the
    // largest at y = 8 - 2 in cell row 2, the smallest at y = 91 - 2 in row
    // 22; the heading at x = 10, column 5).
    const Rows rows = {
        {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"50", "", "100"}, {"-20", "", "0"}};
    const Outcome o = run_handler(THREE_COLUMNS + "<Shot>x<Shot>xy<Shot>x", one_sample_test, rows);
    expect_complete(o, 3);
    EXPECT_EQ(inner(o.shot(0), 1), line({{0, " 1·sample"}, {12, "N= 3 matched rows"}}));
    EXPECT_EQ(inner(o.shot(0), 7),
              line(" Friedman test:   X²R=  6.000   (X²R)t=  6.000   df=  2      p < 0.04979"));
    const HeadlessGraph& g = o.r.graph_shots.at(2);
    ASSERT_TRUE(g.shown);
    ASSERT_FALSE(g.image);
    auto text = [&](int row, int col, int len) {
        std::string t;
        for (int c = col; c < col + len; c++)
            t += static_cast<char>(g.cells[static_cast<size_t>(row * g.cols + c)].ch);
        return t;
    };
    // The labels, followed by the tick marks' dots.
    EXPECT_EQ(text(2, 0, 2), "50");
    EXPECT_GE(g.cells[static_cast<size_t>(2 * g.cols + 2)].ch, U'\u2800');
    EXPECT_EQ(text(22, 0, 3), "-20");
    EXPECT_GE(g.cells[static_cast<size_t>(22 * g.cols + 3)].ch, U'\u2800');
    // "1·sample      N=3      p < 0.0498", the middle dot as U+00B7.
    EXPECT_EQ(g.cells[static_cast<size_t>(6)].ch, U'\u00B7');
    EXPECT_EQ(text(0, 7, 31), "sample      N=3      p < 0.0498");
}

TEST(OneSampleScreen, WilcoxonTableAtTenDifferences) {
    // x1 = 100 + d, x2 = 100, |d| = 1..10 with the ranks in `negative`
    // negative: Tmin = R-; the table at n = 10 gives 10 (0.10), 8 (0.05),
    // 3 (0.01). |d| = 1, 2, 3, 4, 4, 6, ..., 10 with one 4 and the 6
    // negative gives Tmin = 4.5 + 6 = 10.5. Medians of x1 by hand. The
    // median of differences is asked about after "p < 0.05" and "p < 0.01"
    // only.
    struct Case {
        std::vector<double> d;
        const char* r_plus;
        const char* r_minus;
        const char* median;
        const char* result;
        int bells;
        bool question;
        const char* exact;  // of the 1024 sign patterns, 86, 50, 10 and 90 as far
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, -10}, "45.0", "10.0", "104.5", "p < 0.10", 0, false, "p = 0.0840"},
        {{1, 2, 3, 4, 5, 6, 7, -8, 9, 10}, "47.0", " 8.0", "104.5", "p < 0.05", 1, true, "p = 0.0488"},
        {{1, 2, -3, 4, 5, 6, 7, 8, 9, 10}, "52.0", " 3.0", "105.5", "p < 0.01", 1, true, "p = 0.0098"},
        {{1, 2, 3, -4, 4, -6, 7, 8, 9, 10}, "44.5", "10.5", "103.5", "p > 0.10", 0, false, "p = 0.0879"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // No to the median of differences where it is asked, no to the graph.
        const std::string keys = TWO_COLUMNS + (c.question ? "n" : "") + "<Shot>xn";
        const Outcome o = run_handler(keys, one_sample_test, differences(c.d));
        expect_complete(o, 1);
        EXPECT_EQ(o.r.bells, c.bells);
        const ScreenModel& s = o.shot();
        EXPECT_EQ(inner(s, 1), line({{0, " 1·sample"}, {12, "N= 10 matched rows"}}));
        EXPECT_EQ(inner(s, 3),
                  line({{0, " 1·col"},
                        {12, std::string("Ranksum=    ") + c.r_plus},
                        {34, std::string("Median= ") + c.median}}));
        EXPECT_EQ(inner(s, 4),
                  line({{0, " 2·col"}, {12, std::string("Ranksum=    ") + c.r_minus}, {34, "Median= 100"}}));
        EXPECT_EQ(inner(s, 5), BLANK);
        EXPECT_EQ(inner(s, 6), line(" (10 non-zero differences)"));
        EXPECT_EQ(inner(s, 8), line(std::string(" Wilcoxon signed rank test:  ") + c.result));
        EXPECT_EQ(inner(s, 9), BLANK);
        EXPECT_EQ(inner(s, 10), exact_line(c.exact));
        for (int r = 11; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
    }
}

TEST(OneSampleScreen, FiveOrFewerDifferencesReachNoLevel) {
    // Five positive differences: Tmin = 0, yet "p > 0.10"; no question.
    const Outcome o = run_handler(TWO_COLUMNS + "<Shot>xn", one_sample_test, differences({1, 2, 3, 4, 5}));
    expect_complete(o, 1);
    EXPECT_EQ(o.r.bells, 0);
    EXPECT_EQ(inner(o.shot(), 4), line({{0, " 2·col"}, {12, "Ranksum=     0.0"}, {34, "Median= 100"}}));
    EXPECT_EQ(inner(o.shot(), 6), line(" (5 non-zero differences)"));
    EXPECT_EQ(inner(o.shot(), 8), line(" Wilcoxon signed rank test:  p > 0.10"));
}

TEST(OneSampleScreen, MedianOfDifferencesWithoutThe99PercentLine) {
    // N = 6 or 7 matched rows: the 99 % position from the table is -1 and
    // its line is left out. The zero difference of the second case is left
    // out of the signed-rank test (6 non-zero differences, all positive:
    // Tmin = 0 <= 0, "p < 0.05") but counts in N = 7 for the Walsh averages
    // and their table positions (3 and 2). Medians and limits from all
    // N (N + 1) / 2 averages formed and sorted by hand (21 and 28 values).
    struct Case {
        std::vector<double> d;
        const char* median;
        const char* l90;
        const char* l95;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6},
         "3.5",
         "    90% limit:    2           to         5          ",
         "    95% limit:    1           to         6          "},
        {{0, 1, 2, 4, 8, 16, 32},
         "7",
         "    90% limit:    1           to         18         ",
         "    95% limit:    1           to         20         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.median);
        const Outcome o =
            run_handler(TWO_COLUMNS + "<Shot>y<Shot>x<Shot>xn", one_sample_test, differences(c.d));
        expect_complete(o, 3);
        EXPECT_EQ(o.r.bells, 1);
        // The question over the report, then the median and its limits.
        EXPECT_NE(qtest::row_text(o.shot(0), 19).find("calculate median of difference"), std::string::npos);
        const ScreenModel& s = o.shot(1);
        EXPECT_EQ(inner(s, 6), line(" (6 non-zero differences)"));
        EXPECT_EQ(inner(s, 8), line(" Wilcoxon signed rank test:  p < 0.05"));
        EXPECT_EQ(inner(s, 10),
                  line(std::string(" Median differance of (1·col - 2·col) in 1·sample = ") + c.median));
        EXPECT_EQ(inner(s, 12), line(" Confidence limits of median differences:"));
        EXPECT_EQ(inner(s, 13), BLANK);
        EXPECT_EQ(inner(s, 14), line(c.l90));
        EXPECT_EQ(inner(s, 15), line(c.l95));
        EXPECT_EQ(inner(s, 16), BLANK);
        // The exact line on a page of its own: six positive differences of
        // distinct sizes (the zero one dropped), 2 of 64.
        expect_exact_page(o.shot(2), "p = 0.0312");
    }
}

TEST(OneSampleScreen, MedianOfDifferencesWithLongNamesKeepsToItsLines) {
    // Names of eleven characters and d = 1234567 k, k = 1..6: the median of
    // the Walsh averages 3.5 1234567 = 4320984.5 ("4.32098e+06") and the
    // names take 78 columns, two more than the window has. The figure goes
    // on a line of its own; the limits follow one row further down (no 99 %
    // line at N = 6).
    std::vector<double> d;
    for (int k = 1; k <= 6; k++) d.push_back(1234567.0 * k);
    const Outcome o =
        run_handler(TWO_COLUMNS + "<Shot>y<Shot>x<Shot>xn", one_sample_test, differences(d), {}, [] {
            std::strcpy(column_names[0], "BEFORE_TEST");
            std::strcpy(column_names[1], "AFTER_TESTS");
            std::strcpy(sample_names[0], "ALL_SUBJECT");
        });
    expect_complete(o, 3);
    const ScreenModel& s = o.shot(1);
    EXPECT_EQ(inner(s, 8), line(" Wilcoxon signed rank test:  p < 0.05"));
    EXPECT_EQ(inner(s, 9), BLANK);
    EXPECT_EQ(inner(s, 10), line(" Median differance of (BEFORE_TEST - AFTER_TESTS) in ALL_SUBJECT"));
    EXPECT_EQ(inner(s, 11), line("    = 4.32098e+06"));
    EXPECT_EQ(inner(s, 12), BLANK);
    EXPECT_EQ(inner(s, 13), line(" Confidence limits of median differences:"));
    EXPECT_EQ(inner(s, 14), BLANK);
    EXPECT_EQ(inner(s, 15).rfind("    90% limit:    ", 0), 0u);
    EXPECT_EQ(inner(s, 16).rfind("    95% limit:    ", 0), 0u);
    EXPECT_EQ(inner(s, 17), BLANK);
    // The ranks of 1..6 again: 2 of 64.
    expect_exact_page(o.shot(2), "p = 0.0312");
}

TEST(OneSampleScreen, FiftyOneDifferencesUseTheNormalApproximation) {
    // d = 1..51, all positive: Tmin = 0, z = (51 52 / 4) / sqrt(51 52 103 /
    // 24) = 663 / 106.684 = 6.21, df = 50; p far below 0.00005 shows as the
    // least the conversion prints. Above 50 rows the limits come from z:
    // positions trunc(662.5 - z 106.684) = 487, 453, 387 of the 1326 sorted
    // averages (formed and sorted by hand): 22.5 to 29.5, 21.5 to 30.5, 20
    // to 32; the median is 26.
    std::vector<double> d;
    for (int i = 1; i <= 51; i++) d.push_back(i);
    const Outcome o = run_handler(TWO_COLUMNS + "y<Shot>x<Shot>xn", one_sample_test, differences(d));
    expect_complete(o, 2);
    EXPECT_EQ(o.r.bells, 1);
    const ScreenModel& s = o.shot();
    EXPECT_EQ(inner(s, 3), line({{0, " 1·col"}, {12, "Ranksum=  1326.0"}, {34, "Median= 126"}}));
    EXPECT_EQ(inner(s, 6), line(" (51 non-zero differences)"));
    EXPECT_EQ(inner(s, 8), line(" Wilcoxon signed rank test:  t=  6.21     df= 50       p < 0.0001"));
    EXPECT_EQ(inner(s, 10), line(" Median differance of (1·col - 2·col) in 1·sample = 26"));
    EXPECT_EQ(inner(s, 14), line("    90% limit:    22.5        to         29.5       "));
    EXPECT_EQ(inner(s, 15), line("    95% limit:    21.5        to         30.5       "));
    EXPECT_EQ(inner(s, 16), line("    99% limit:    20          to         32         "));
    // All 51 positive and of distinct sizes: only the all-positive and the
    // all-negative pattern are as far, 2 of 2^51 = 8.88e-16.
    expect_exact_page(o.shot(1), "p = 8.9e-16");
}

TEST(OneSampleScreen, MedianOfDifferencesAtAnySize) {
    // 300 matched rows, d = 1..300: the median of the 45150 Walsh averages
    // is 150.5 (every average formed and sorted by hand); no limit on N.
    std::vector<double> d;
    for (int i = 1; i <= 300; i++) d.push_back(i);
    const Outcome o = run_handler(TWO_COLUMNS + "y<Shot>x<Shot>xn", one_sample_test, differences(d));
    expect_complete(o, 2);
    EXPECT_EQ(inner(o.shot(), 1), line({{0, " 1·sample"}, {12, "N= 300 matched rows"}}));
    EXPECT_EQ(inner(o.shot(), 10), line(" Median differance of (1·col - 2·col) in 1·sample = 150.5"));
    // 300 positive of distinct sizes: 2 of 2^300 = 9.82e-91.
    expect_exact_page(o.shot(1), "p = 9.8e-91");
}

TEST(OneSampleScreen, NoToTheMedianOfDifferences) {
    const Outcome o =
        run_handler(TWO_COLUMNS + "n<Shot>xn", one_sample_test, differences({1, 2, 3, 4, 5, 6}));
    expect_complete(o, 1);
    EXPECT_EQ(inner(o.shot(), 8), line(" Wilcoxon signed rank test:  p < 0.05"));
    // The exact line at once under the test's (2 of 64).
    EXPECT_EQ(inner(o.shot(), 9), BLANK);
    EXPECT_EQ(inner(o.shot(), 10), exact_line("p = 0.0312"));
    for (int r = 11; r < 18; r++) EXPECT_EQ(inner(o.shot(), r), BLANK) << r;
}

TEST(OneSampleScreen, EscapesAndSamplesThatAreNotDefined) {
    // Esc at the sample: the pause, nothing else, no graph.
    const Outcome esc = run_handler("<Esc><Shot>x", one_sample_test, THREE_ORDERED);
    expect_complete(esc, 1);
    EXPECT_EQ(inner(esc.shot(), 1), line(" Sample:"));
    expect_more_prompt(esc.shot());

    // An empty sample: the message, a key, the pause.
    const Outcome undefined = run_handler("<Down><Enter><Shot>x<Shot>x", one_sample_test, THREE_ORDERED);
    expect_complete(undefined, 2);
    EXPECT_NE(qtest::row_text(undefined.shot(0), 13).find(" Sample not defined! "), std::string::npos);
    EXPECT_EQ(inner(undefined.shot(1), 1), line(" Sample:"));
    expect_more_prompt(undefined.shot(1));

    // Esc at the first column: every member row is matched, nothing else is
    // computed, no graph.
    const Outcome none = run_handler("<Enter><Esc><Shot>x", one_sample_test, THREE_ORDERED, {0, 1});
    expect_complete(none, 1);
    EXPECT_EQ(inner(none.shot(), 1), line({{0, " 1·sample"}, {12, "N= 2 matched rows"}}));
    EXPECT_EQ(inner(none.shot(), 3), BLANK);

    // One column: its rank sum is N and its median is shown; no test, no
    // graph.
    const Outcome one = run_handler("<Enter><Enter><Esc><Shot>x", one_sample_test, THREE_ORDERED);
    expect_complete(one, 1);
    EXPECT_EQ(inner(one.shot(), 3), line({{0, " 1·col"}, {12, "Ranksum=    3.0"}, {34, "Median= 4"}}));
    for (int r = 4; r < 18; r++) EXPECT_EQ(inner(one.shot(), r), BLANK) << r;
}

TEST(OneSampleScreen, RefusedColumnsAskAgainOnTheSameRow) {
    // Column 1 a second time, then the text column 2: both refused; column
    // 3 is taken as the second column, on row 4.
    const Rows rows = {{"1", "A", "3"}, {"4", "B", "2"}, {"7", "C", "5"}};
    const Outcome o =
        run_handler("<Enter><Enter><Enter><Down><Enter><Down><Enter><Esc><Shot>xn", one_sample_test, rows);
    expect_complete(o, 1);
    EXPECT_EQ(inner(o.shot(), 3).rfind(" 1·col      Ranksum=", 0), 0u);
    EXPECT_EQ(inner(o.shot(), 4).rfind(" 3·col      Ranksum=", 0), 0u);
    EXPECT_EQ(inner(o.shot(), 6), line(" (3 non-zero differences)"));
}

TEST(OneSampleScreen, FewerThanThreeMatchedRows) {
    // Two matched rows: only the count; the graph is still offered. One
    // row: no graph.
    const Outcome two =
        run_handler(THREE_COLUMNS + "<Shot>xn", one_sample_test, {{"1", "2", "3"}, {"4", "5", "6"}});
    expect_complete(two, 1);
    EXPECT_EQ(inner(two.shot(), 1), line({{0, " 1·sample"}, {12, "N= 2 matched rows"}}));
    for (int r = 3; r < 18; r++)
        EXPECT_EQ(text_at(two.shot(), REPORT_TOP + r, REPORT_LEFT + 7, REPORT_WIDTH - 7), BLANK.substr(7))
            << r;
    const Outcome one = run_handler(THREE_COLUMNS + "<Shot>x", one_sample_test, {{"1", "2", "3"}});
    expect_complete(one, 1);
}

TEST(OneSampleScreen, MemoryBudget) {
    // 400 rows of two columns, d = 200 throughout. The report window takes
    // 21 x 78 cells of 2 bytes; the entry list one record of 8 bytes (a
    // 16-bit tag and a float, aligned) per table row; the column medians
    // N + 1 floats; the median of differences N floats. The pickers' and
    // the wait window's windows take well under 1000 bytes while open.
    const size_t window = 21 * 78 * 2, entries = 400 * 8, medians = 401 * 4;
    Rows rows;
    for (int i = 0; i < 400; i++) rows.push_back({std::to_string(200 + i), std::to_string(i)});

    // Short of the entry list: nothing is asked; a message box says why
    // until a key closes it, and the window closes with it.
    const Outcome none = run_handler_leaving(window + 1000, "<Shot>x", one_sample_test, rows);
    expect_complete(none, 1);
    EXPECT_EQ(text_at(none.shot(), 13, 21, 38), " Not enough memory for this analysis  ");
    EXPECT_EQ(inner(none.shot(), 1), BLANK);

    // Short of the medians and of the differences: the report without
    // medians, and no question about the median of differences.
    const Outcome tight =
        run_handler_leaving(window + entries + 1000, TWO_COLUMNS + "<Shot>xn", one_sample_test, rows);
    expect_complete(tight, 1);
    EXPECT_EQ(inner(tight.shot(), 3), line({{0, " 1·col"}, {12, "Ranksum= 80200.0"}}));
    EXPECT_EQ(inner(tight.shot(), 6), line(" (400 non-zero differences)"));
    EXPECT_EQ(inner(tight.shot(), 8).substr(0, 31), " Wilcoxon signed rank test:  t=");
    // Row 10 holds the exact line, not a median: 400 differences of one size,
    // all positive, so only all-positive and all-negative are as far, 2 of
    // 2^400 = 7.75e-121.
    EXPECT_EQ(inner(tight.shot(), 10), exact_line("p = 7.7e-121"));
    for (int r = 11; r < 18; r++) EXPECT_EQ(inner(tight.shot(), r), BLANK) << r;

    // Room for both: the medians, and the question (answered No).
    const Outcome room = run_handler_leaving(window + entries + medians + 1000, TWO_COLUMNS + "n<Shot>xn",
                                             one_sample_test, rows);
    expect_complete(room, 1);
    EXPECT_EQ(inner(room.shot(), 3), line({{0, " 1·col"}, {12, "Ranksum= 80200.0"}, {34, "Median= 399.5"}}));
}

TEST(OneSampleScreen, MoreColumnsThanRowsArePagedBesideTheirNames) {
    // Twenty columns: choosing them scrolls the window, so the report starts
    // it afresh and shows fifteen columns a page, each column's rank sum
    // and median on its own name's row. Three rows, value 10 j + row in
    // column j: rank sums 3 (j + 1), medians 10 j + 1; X2R = 12 9 2870 / 3
    // / 20 / 21 - 189 = 57.000 without ties; no pairs above 12 columns.
    Rows rows(3);
    for (int r = 0; r < 3; r++)
        for (int j = 0; j < 20; j++) rows[static_cast<size_t>(r)].push_back(std::to_string(10 * j + r));
    std::string keys = "<Enter><Enter>";
    for (int j = 1; j < 20; j++) keys += "<Down><Enter>";
    const Outcome o = run_handler(keys + "<Shot>x<Shot>xn", one_sample_test, rows);
    expect_complete(o, 2);
    EXPECT_EQ(o.r.bells, 0);
    auto column_line = [](int j) {
        char rank[32], median[32];
        std::snprintf(rank, sizeof rank, "Ranksum=%7.1f", 3.0 * (j + 1));
        std::snprintf(median, sizeof median, "Median= %d", 10 * j + 1);
        return line({{0, " " + std::to_string(j + 1) + "·col"}, {12, rank}, {34, median}});
    };
    const ScreenModel& first = o.shot(0);
    EXPECT_EQ(inner(first, 0), BLANK);
    EXPECT_EQ(inner(first, 1), line({{0, " 1·sample"}, {12, "N= 3 matched rows"}}));
    EXPECT_EQ(inner(first, 2), BLANK);
    for (int j = 0; j < 15; j++) EXPECT_EQ(inner(first, 3 + j), column_line(j)) << j;
    expect_more_prompt(first);
    const ScreenModel& second = o.shot(1);
    EXPECT_EQ(inner(second, 1), line({{0, " 1·sample"}, {12, "N= 3 matched rows"}}));
    for (int j = 15; j < 20; j++) EXPECT_EQ(inner(second, 3 + j - 15), column_line(j)) << j;
    EXPECT_EQ(inner(second, 8), BLANK);
    EXPECT_EQ(inner(second, 9).rfind(" Friedman test:   X²R= 57.000   (X²R)t= 57.000   df= 19      p < ", 0),
              0u);
    EXPECT_EQ(inner(second, 11).rfind(" Kendall coefficient of concordance: W= 1.000", 0), 0u);
    for (int r = 12; r < 18; r++) EXPECT_EQ(inner(second, r), BLANK) << r;
}
