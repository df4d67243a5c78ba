// The rank correlation on the screen: its dialogue, the tie lines, both
// Spearman lines and the t line, the regression with its line and limits,
// the divisions by zero, the bell and the memory budget, through the
// headless harness.
//
// Expected numbers are the worked examples of the analysis; the others were
// worked by hand from the report's formulas (named at each place). The
// numbers themselves are tested in tests/model/; here it is what is printed
// where.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "rank_screen.h"

using namespace rank_screen;

namespace {

// The sample (the first, highlighted), then columns 1 and 2.
const std::string TWO_COLUMNS = "<Enter><Enter><Down><Enter>";

Rows pairs(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    Rows rows;
    for (size_t i = 0; i < x.size(); i++) rows.push_back({x[i], y[i]});
    return rows;
}

const Rows FIVE_PAIRS = pairs({"1", "2", "3", "4", "5"}, {"2", "1", "4", "3", "5"});

std::string spearman(const std::string& n_and_sum, const std::string& rs) {
    return " Spearman's rank correlation:  " + n_and_sum + "rs= " + rs;
}
std::string corrected(const std::string& rs) {
    return " Spearman's rank correlation:  corrected for ties ---------> rs= " + rs;
}

}  // namespace

TEST(CorrelationScreen, FivePairs) {
    // x = 1..5, y = 2 1 4 3 5: sum D² = 4, rs = +0.800 on both lines, no t
    // line (n <= 10); r = +0.800, t = 2.31 with df 3, p = 0.105 (the model's
    // tests); y = 0.6 + 0.8 x; limits -0.28 to +0.99 and -0.62 to +0.99.
    const Outcome o = run_handler(TWO_COLUMNS + "<Shot>xn", rank_correlation, FIVE_PAIRS);
    expect_complete(o, 1);
    EXPECT_EQ(o.r.bells, 0);
    const ScreenModel& s = o.shot();
    EXPECT_NE(qtest::row_text(s, 4).find(" Correlation "), std::string::npos);
    EXPECT_EQ(attr_at(s, 4, 34), 0x71);
    const std::vector<std::string> want = {
        BLANK,
        line(" 1·sample"),
        BLANK,
        line({{0, " 1·col"}, {10, "  0 ties  T(x)=          0"}}),
        line({{0, " 2·col"}, {10, "  0 ties  T(y)=          0"}}),
        BLANK,
        line(spearman("N=  5   sum(D²)=4             ", "+0.800")),
        line(corrected("+0.800")),
        BLANK,
        BLANK,
        line(" Linear Regression:  t=     2.31   df=  3    p <   0.105     r = +0.800"),
        BLANK,
        line(" Regression Line:    2·col = 0.6 + 0.8 * 1·col"),
        BLANK,
        line(" Confidence limits of r:  95%lim.(-0.28 to +0.99)  99%lim.(-0.62 to +0.99)"),
        BLANK,
        BLANK,
        BLANK,
    };
    for (size_t r = 0; r < want.size(); r++) EXPECT_EQ(inner(s, static_cast<int>(r)), want[r]) << "row " << r;
    expect_more_prompt(s);
}

TEST(CorrelationScreen, TieLinesAndTheTieCorrection) {
    // T = sum t³ - t over the tie runs. The corrected coefficient is the
    // correlation of the mid-ranks: x = 1 1 2 against y = 2 2 1 is exactly
    // opposite, -1.000 (rs = 1 - 6 6 / 3 / 8 = -0.500). Where r is +-1
    // there is no t and no regression line.
    struct Case {
        std::vector<std::string> x, y;
        const char* tie_x;
        const char* tie_y;
        const char* n_and_sum;
        const char* rs;
        const char* rs_t;
        bool regression;
    } cases[] = {
        {{"1", "2", "2", "3"},
         {"1", "2", "3", "4"},
         "  1 ties  T(x)=          6",
         "  0 ties  T(y)=          0",
         "N=  4   sum(D²)=0.5           ",
         "+0.950",
         "+0.949",
         true},
        {{"1", "2", "3", "4", "5", "6"},
         {"6", "5", "4", "3", "2", "1"},
         "  0 ties  T(x)=          0",
         "  0 ties  T(y)=          0",
         "N=  6   sum(D²)=70            ",
         "-1.000",
         "-1.000",
         false},
        {{"1", "1", "2"},
         {"1", "1", "2"},
         "  1 ties  T(x)=          6",
         "  1 ties  T(y)=          6",
         "N=  3   sum(D²)=0             ",
         "+1.000",
         "+1.000",
         false},
        {{"1", "1", "2"},
         {"2", "2", "1"},
         "  1 ties  T(x)=          6",
         "  1 ties  T(y)=          6",
         "N=  3   sum(D²)=6             ",
         "-0.500",
         "-1.000",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n_and_sum);
        const Outcome o = run_handler(TWO_COLUMNS + "<Shot>xn", rank_correlation, pairs(c.x, c.y));
        expect_complete(o, 1);
        const ScreenModel& s = o.shot();
        EXPECT_EQ(inner(s, 3), line({{0, " 1·col"}, {10, c.tie_x}}));
        EXPECT_EQ(inner(s, 4), line({{0, " 2·col"}, {10, c.tie_y}}));
        EXPECT_EQ(inner(s, 6), line(spearman(c.n_and_sum, c.rs)));
        EXPECT_EQ(inner(s, 7), line(corrected(c.rs_t)));
        EXPECT_EQ(inner(s, 10).rfind(" Linear Regression:  t=", 0) == 0, c.regression);
        if (!c.regression) {
            for (int r = 8; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
        }
    }
}

TEST(CorrelationScreen, TieLinesStandClearOfLongColumnNames) {
    // The names from column 1 on rows 3 and 4, the tie lines at column 10
    // while both names end before it; where one reaches column 10 or 11,
    // both tie lines start right after the longer name.
    struct Case {
        const char* x;
        const char* y;
        int tie_col;
    } cases[] = {
        {"HEIGHT_CM", "AGE", 10},
        {"WEIGHTINKG", "AGE", 11},
        {"AGE", "WEIGHTINKGS", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + std::string(" ") + c.y);
        static const Case* now;
        now = &c;
        const Outcome o = run_handler(TWO_COLUMNS + "<Shot>xn", rank_correlation,
                                      pairs({"1", "2", "2", "3"}, {"1", "2", "3", "4"}), {}, [] {
                                          std::strcpy(column_names[0], now->x);
                                          std::strcpy(column_names[1], now->y);
                                      });
        expect_complete(o, 1);
        const ScreenModel& s = o.shot();
        EXPECT_EQ(inner(s, 3), line({{1, c.x}, {c.tie_col, "  1 ties  T(x)=          6"}}));
        EXPECT_EQ(inner(s, 4), line({{1, c.y}, {c.tie_col, "  0 ties  T(y)=          0"}}));
    }
}

TEST(CorrelationScreen, SpearmanTLineAboveTenPairsRingsTheBell) {
    // x = 1..12, y swaps neighbours: sum D² = 12, rs = 1 - 72 / 12 / 143 =
    // +0.958, t = 10.6 with df 10 (the model's tests); p far below 0.0005
    // shows as the least the conversion prints; the bell.
    std::vector<std::string> x, y;
    for (int i = 1; i <= 12; i++) {
        x.push_back(std::to_string(i));
        y.push_back(std::to_string(i % 2 ? i + 1 : i - 1));
    }
    const Outcome o = run_handler(TWO_COLUMNS + "<Shot>xn", rank_correlation, pairs(x, y));
    expect_complete(o, 1);
    EXPECT_EQ(o.r.bells, 1);
    const ScreenModel& s = o.shot();
    EXPECT_EQ(inner(s, 6), line(spearman("N= 12   sum(D²)=12            ", "+0.958")));
    EXPECT_EQ(inner(s, 9), line(" Spearman  rs:       t=     10.6   df= 10    p <   0.001"));
    EXPECT_EQ(inner(s, 12).rfind(" Linear Regression:  t=", 0), 0u);
    // Sxy = Sxx - 6 with Sxx = 143: b = 137 / 143, a = 6.5 (1 - b).
    EXPECT_EQ(inner(s, 14), line(" Regression Line:    2·col = 0.272727 + 0.958042 * 1·col"));

    // Eleven pairs in exactly opposite order: rs = -1 has no t, and no
    // bell; r = -1 has no regression lines either.
    std::vector<std::string> u, v;
    for (int i = 0; i < 11; i++) {
        u.push_back(std::to_string(i));
        v.push_back(std::to_string(-i));
    }
    const Outcome opposite = run_handler(TWO_COLUMNS + "<Shot>xn", rank_correlation, pairs(u, v));
    expect_complete(opposite, 1);
    EXPECT_EQ(opposite.r.bells, 0);
    EXPECT_EQ(inner(opposite.shot(), 7), line(corrected("-1.000")));
    for (int r = 8; r < 18; r++) EXPECT_EQ(inner(opposite.shot(), r), BLANK) << r;
}

TEST(CorrelationScreen, DivisionsByZeroGiveShortLines) {
    // A column of equal values: its ranks are tied throughout (the corrected
    // coefficient's root is 0) and it has no spread (r's root is 0); rs by
    // the plain formula is 1 - 6 5 / 4 / 15 = +0.500. No plot: the range
    // has no width.
    const Outcome flat_x = run_handler(TWO_COLUMNS + "<Shot>x", rank_correlation,
                                       pairs({"3", "3", "3", "3"}, {"1", "2", "3", "4"}));
    expect_complete(flat_x, 1);
    const ScreenModel& s = flat_x.shot();
    EXPECT_EQ(inner(s, 3), line({{0, " 1·col"}, {10, "  1 ties  T(x)=         60"}}));
    EXPECT_EQ(inner(s, 6), line(spearman("N=  4   sum(D²)=5             ", "+0.500")));
    EXPECT_EQ(inner(s, 7), line(" Spearman's rank correlation:  corrected for ties ---------> not defined"));
    EXPECT_EQ(inner(s, 10), line(" Linear Regression:  not defined (no spread in 1·col)"));
    const Outcome flat_y = run_handler(TWO_COLUMNS + "<Shot>x", rank_correlation,
                                       pairs({"1", "2", "3", "4"}, {"7", "7", "7", "7"}));
    expect_complete(flat_y, 1);
    EXPECT_EQ(inner(flat_y.shot(), 10), line(" Linear Regression:  not defined (no spread in 2·col)"));

    // Three pairs with a line (r = 3 / sqrt(2 14/3), p < 0.5): Fisher's z
    // has no standard error.
    const Outcome three =
        run_handler(TWO_COLUMNS + "<Shot>xn", rank_correlation, pairs({"1", "2", "3"}, {"1", "2", "4"}));
    expect_complete(three, 1);
    EXPECT_EQ(inner(three.shot(), 10).rfind(" Linear Regression:  t=      5.2   df=  1    p <", 0), 0u);
    EXPECT_EQ(inner(three.shot(), 12), line(" Regression Line:    2·col = -0.666667 + 1.5 * 1·col"));
    EXPECT_EQ(inner(three.shot(), 14), line(" Confidence limits of r:  not defined (N=3)"));
}

TEST(CorrelationScreen, RowsWithoutTwoNumbersAreNotPairsAndWidenNoRange) {
    // Two rows with an empty cell beside a number far outside the pairs'
    // range: the same report as the five pairs, and the plot's labels show
    // the pairs' range (cell surface: y max at row 2, y min at row 22, x
    // min and max on the bottom row at columns 5 and 74).
    Rows rows = FIVE_PAIRS;
    rows.push_back({"100", ""});
    rows.push_back({"", "-50"});
    const Outcome o = run_handler(TWO_COLUMNS + "<Shot>xy<Shot>x", rank_correlation, rows);
    expect_complete(o, 2);
    EXPECT_EQ(inner(o.shot(0), 6), line(spearman("N=  5   sum(D²)=4             ", "+0.800")));
    const HeadlessGraph& g = o.r.graph_shots.at(1);
    ASSERT_TRUE(g.shown);
    auto at = [&](int row, int col) { return g.cells[static_cast<size_t>(row * g.cols + col)].ch; };
    EXPECT_EQ(at(2, 0), U'5');
    EXPECT_EQ(at(22, 0), U'1');
    EXPECT_EQ(at(24, 5), U'1');
    EXPECT_EQ(at(24, 74), U'5');
    EXPECT_NE(at(24, 75), U'0');
}

TEST(CorrelationScreen, EscapesSamplesAndTooFewPairs) {
    // Esc at the sample.
    const Outcome esc = run_handler("<Esc><Shot>x", rank_correlation, FIVE_PAIRS);
    expect_complete(esc, 1);
    EXPECT_EQ(inner(esc.shot(), 1), line(" Sample:"));

    // An empty sample: its name is written, then the message.
    const Outcome undefined = run_handler("<Down><Enter><Shot>x<Shot>x", rank_correlation, FIVE_PAIRS);
    expect_complete(undefined, 2);
    EXPECT_NE(qtest::row_text(undefined.shot(0), 13).find(" Sample not defined! "), std::string::npos);
    EXPECT_EQ(inner(undefined.shot(1), 1), line(" 2·sample"));

    // Esc after one column: the prompt is wiped, nothing is computed.
    const Outcome one = run_handler("<Enter><Enter><Esc><Shot>x", rank_correlation, FIVE_PAIRS);
    expect_complete(one, 1);
    EXPECT_EQ(inner(one.shot(), 3), line(" 1·col"));
    EXPECT_EQ(inner(one.shot(), 4), BLANK);

    // A column already chosen, and a text column, are refused.
    const Outcome refused =
        run_handler("<Enter><Enter><Enter><Down><Enter><Down><Enter><Shot>xn", rank_correlation,
                    {{"1", "A", "2"}, {"2", "B", "1"}, {"3", "C", "4"}});
    expect_complete(refused, 1);
    EXPECT_EQ(inner(refused.shot(), 3).rfind(" 1·col", 0), 0u);
    EXPECT_EQ(inner(refused.shot(), 4).rfind(" 3·col", 0), 0u);

    // One pair: nothing is computed, no plot.
    const Outcome single =
        run_handler(TWO_COLUMNS + "<Shot>x", rank_correlation, pairs({"1", ""}, {"2", "3"}));
    expect_complete(single, 1);
    EXPECT_EQ(inner(single.shot(), 6), BLANK);
}

TEST(CorrelationScreen, MemoryBudget) {
    // 400 pairs: the two arrays hold 401 floats each; the report window
    // 21 x 78 cells of 2 bytes; the pickers' windows well under 1000 bytes.
    const size_t window = 21 * 78 * 2, arrays = 2 * 401 * 4;
    std::vector<std::string> x, y;
    for (int i = 0; i < 400; i++) {
        x.push_back(std::to_string(i));
        y.push_back(std::to_string(2 * i));
    }
    // Short of the arrays: after the sample, a message box says why (one
    // key), then the pause; no column is asked.
    const Outcome short_of =
        run_handler_leaving(window + 1000, "<Enter><Shot>x<Shot>x", rank_correlation, pairs(x, y));
    expect_complete(short_of, 2);
    EXPECT_EQ(text_at(short_of.shot(0), 13, 21, 38), " Not enough memory for this analysis  ");
    EXPECT_EQ(inner(short_of.shot(1), 1), line(" 1·sample"));
    EXPECT_EQ(inner(short_of.shot(1), 3), BLANK);
    expect_more_prompt(short_of.shot(1));
    // Room for them: the report (y = 2x: r = 1, so no regression lines).
    const Outcome room =
        run_handler_leaving(window + arrays + 1000, TWO_COLUMNS + "<Shot>xn", rank_correlation, pairs(x, y));
    expect_complete(room, 1);
    EXPECT_EQ(inner(room.shot(), 7), line(corrected("+1.000")));
}
