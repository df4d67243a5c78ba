// The three contingency-table reports on the screen: the cross table of text
// columns, the r x k grid with its test, partition and trend line, and the
// Mantel-Haenszel test, as the user sees them through the headless harness.
//
// The numbers come from cores tested on their own (tests/model); here they
// are checked as printed. Each expected value was worked by hand from the
// report's formulas or taken from R 4.2.2 (named at each place; the R
// script tests/fixtures/contingency_screen_reference.R prints every R value
// used below, and its output is committed beside it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/analyses.h"
#include "harness.h"
#include "screen_rows.h"
#include "stats/stats.h"
#include "ui/ui.h"

using qtest::attr_at;
using qtest::BLANK;
using qtest::expect_more_prompt;
using qtest::inner;
using qtest::line;
using qtest::repeat;
using qtest::REPORT_LEFT;
using qtest::REPORT_TOP;
using qtest::text_at;

namespace {

struct Outcome {
    qtest::RunResult r;
    int windows_left = -1;  // windows the handler left open (0 expected)
    const ScreenModel& shot(size_t i = 0) const { return r.shots.at(i); }
};

// Run a handler on a table that `setup` fills.
Outcome run_keys(const std::string& keys, void (*handler)(), const std::function<void()>& setup = {},
                 const qtest::RunOptions& options = {}) {
    Outcome out;
    out.r = qtest::run(
        keys,
        [&] {
            if (setup) setup();
            const int before = win_count();
            handler();
            out.windows_left = win_count() - before;
        },
        options);
    return out;
}

// A run that used every key, closed its window and took `shots` shots, the
// last at the closing pause.
void expect_report(const Outcome& run, size_t shots = 1) {
    ASSERT_FALSE(run.r.exhausted);
    ASSERT_EQ(run.r.shots.size(), shots);
    EXPECT_EQ(run.r.unused_events, 0u);
    EXPECT_EQ(run.windows_left, 0);
    expect_more_prompt(run.r.shots.back());
}

// The key to choose entry `index` of a pick list.
std::string pick(int index) { return "<Home>" + repeat("<Down>", index) + "<Enter>"; }

void members(int sample, int first, int count) {
    for (int r = first; r < first + count; r++) sample_members[sample][r] = MEMBER_MARK;
    sample_size[sample] = static_cast<int16_t>(sample_size[sample] + count);
}

// ---------------------------------------------------------------- cross table

// Rows of the table with a row label in column 0 and a column label in
// column 1, each pair repeated; null leaves the cell empty. Every row goes
// into sample 0. Returns the number of rows.
struct Pair {
    const char* row;
    const char* col;
    int times;
};
int put_pairs(const std::vector<Pair>& pairs) {
    int row = 0;
    for (const Pair& p : pairs)
        for (int i = 0; i < p.times; i++, row++) {
            if (p.row) qtest::put_text(row, 0, p.row);
            if (p.col) qtest::put_text(row, 1, p.col);
        }
    std::strcpy(column_names[0], "EXPOS");
    std::strcpy(column_names[1], "OUTC");
    members(0, 0, row);
    return row;
}

const std::string TWO_WAY = "<Enter>" + pick(0) + pick(1);
const std::string ONE_WAY = "<Enter>" + pick(0) + "<Esc>";

// The end line of the cross table: N at row 18, column 60, and the pause.
std::string end_line(const std::string& n) { return line({{60, n}, {73, ">"}}); }

TEST(CrossTableScreen, OneWayCountWithShares) {
    // Column 1 holds only numbers and is refused: the picker comes again.
    // Row 5 is not in the sample, row 6 has no text in column 0.
    const Outcome run = run_keys("<Enter>" + pick(1) + "<Shot>" + pick(0) + "<Esc><Shot>x", cross_table, [] {
        int row = 0;
        for (const char* v : {"M", "F", "M", "M", "F"}) qtest::put_text(row++, 0, v);
        qtest::put_text(5, 0, "M");
        for (int r = 0; r < 7; r++) qtest::put_number(r, 1, 1.0f);
        std::strcpy(column_names[0], "sex");
        members(0, 0, 5);
        members(0, 6, 1);
    });
    expect_report(run, 2);
    EXPECT_EQ(inner(run.shot(0), 2), line(" row label (charachter field): "));
    EXPECT_EQ(text_at(run.shot(0), 8, 35, 1), "┌");  // the picker again

    const ScreenModel& s = run.shot(1);
    EXPECT_NE(qtest::row_text(s, 4).find(" [Count] of text colums "), std::string::npos);
    EXPECT_EQ(inner(s, 0), line("1·sample/SEX"));  // the name made upper case
    EXPECT_EQ(inner(s, 1), BLANK);
    // 2/5 and 3/5; the cumulative share ends at 1.00.
    EXPECT_EQ(inner(s, 2), line("       F      2  (0.40)  (0.40)"));
    EXPECT_EQ(inner(s, 3), line("       M      3  (0.60)  (1.00)"));
    EXPECT_EQ(inner(s, 4), BLANK);
    EXPECT_EQ(inner(s, 5), line("total--->     5"));
    EXPECT_EQ(inner(s, 18), end_line("N=  5"));
    EXPECT_EQ(attr_at(s, REPORT_TOP + 2, REPORT_LEFT), 0x70);
    EXPECT_EQ(attr_at(s, 4, 40), 0x71);  // the title
}

TEST(CrossTableScreen, OneWayPausesAfterEveryNineteenthLine) {
    const Outcome run = run_keys(ONE_WAY + "<Shot>x<Shot>x", cross_table, [] {
        for (int k = 0; k < 20; k++) {
            char v[8];
            std::snprintf(v, sizeof v, "V%02d", k + 1);
            qtest::put_text(k, 0, v);
        }
        members(0, 0, 20);
    });
    expect_report(run, 2);
    // The heading and the blank row below it have scrolled away under
    // lines 18 and 19; the pause comes after line 19.
    const ScreenModel& pause = run.shot(0);
    EXPECT_EQ(inner(pause, 0), line("     V01      1  (0.05)  (0.05)"));
    EXPECT_EQ(inner(pause, 18), line({{0, "     V19      1  (0.05)  (0.95)"}, {73, ">"}}));
    const ScreenModel& s = run.shot(1);
    EXPECT_EQ(inner(s, 0), line("     V04      1  (0.05)  (0.20)"));
    EXPECT_EQ(inner(s, 16), line("     V20      1  (0.05)  (1.00)"));
    EXPECT_EQ(inner(s, 17), BLANK);
    EXPECT_EQ(inner(s, 18), line({{0, "total--->    20"}, {60, "N= 20"}, {73, ">"}}));
}

TEST(CrossTableScreen, TwoByTwoAndTwoByThreeTables) {
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
        std::vector<std::string> rows;  // window rows 3 to 10
        int bells;
    };
    const std::string rule2 = repeat("─", 14), rule3 = repeat("─", 20);
    const std::vector<Case> cases = {
        // Yates: 4 (|O - E| - 0.5)^2 / E with E = 12 and 13 is 9.6955
        // (R: chisq.test(correct = TRUE)); pchisq(9.6955, 1, lower = FALSE)
        // = 0.0018472: the bell. Shares 18/25, 6/25 by row, 18/24, 7/26 by
        // column.
        {"2x2",
         {{"A", "X", 18}, {"A", "Y", 7}, {"B", "X", 6}, {"B", "Y", 19}},
         {line({{5, "X"}, {11, "Y"}}), line("A       18     7 │  25   (0.72)"),
          line("B        6    19 │  25   (0.24)"), line({{5, rule2}}), line("        24    26 │  50"),
          line({{5, "(0.75)(0.27)"}}), BLANK, line("X²=  9.70   df=1   p < 0.00185")},
         1},
        // No correction beyond 2 x 2: 2 (4/8 + 0.25/8.5 + 6.25/8.5) = 3.7794
        // (R: chisq.test(correct = FALSE)); pchisq(3.7794, 2, lower = FALSE)
        // = 0.15112: no bell. Only the first row's shares (two rows).
        {"2x3",
         {{"A", "X", 11}, {"A", "Y", 8}, {"A", "Z", 6}, {"B", "X", 5}, {"B", "Y", 9}, {"B", "Z", 11}},
         {line({{5, "X"}, {11, "Y"}, {17, "Z"}}), line("A       11     8     6 │  25"),
          line("B        5     9    11 │  25"), line({{5, rule3}}), line("        16    17    17 │  50"),
          line({{5, "(0.69)(0.47)(0.35)"}}), BLANK, line("X²=  3.78   df=2   p < 0.15112")},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(TWO_WAY + "<Shot>x", cross_table, [&] { put_pairs(c.pairs); });
        expect_report(run);
        const ScreenModel& s = run.shot();
        EXPECT_EQ(inner(s, 0), line("1·sample"));
        EXPECT_EQ(inner(s, 1), line("           OUTC"));
        EXPECT_EQ(inner(s, 2), line("EXPOS"));
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(inner(s, 3 + static_cast<int>(i)), c.rows[i]) << "row " << 3 + i;
        for (int r = 11; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
        EXPECT_EQ(inner(s, 18), end_line("N= 50"));
        EXPECT_EQ(run.r.bells, c.bells);
    }
}

// Column values C00, C01, ... in every combination with row values A and B,
// each `times` rows.
std::vector<Pair> two_rows_by(int columns, int times) {
    static char names[16][12];
    std::vector<Pair> pairs;
    for (const char* r : {"A", "B"})
        for (int l = 0; l < columns; l++) {
            std::snprintf(names[l], sizeof names[l], "C%02d", l);
            pairs.push_back({r, names[l], times});
        }
    return pairs;
}

TEST(CrossTableScreen, TenColumnValuesAreTestedElevenAreTooMany) {
    // Ten: every count 5, every E = 5, X2 = 0 and p = 1 (chi2_tail gives 1
    // below 1); the shares of the first row are 5/10.
    const Outcome ten = run_keys(TWO_WAY + "<Shot>x", cross_table, [] { put_pairs(two_rows_by(10, 5)); });
    expect_report(ten);
    std::vector<std::pair<int, std::string>> headings, shares;
    for (int l = 0; l < 10; l++) {
        headings.push_back({6 * l + 5, "C0" + std::to_string(l)});
        shares.push_back({6 * l + 5, "(0.50)"});
    }
    EXPECT_EQ(inner(ten.shot(), 3), line(headings));
    EXPECT_EQ(inner(ten.shot(), 4), line("A    " + repeat("    5 ", 10) + "│  50"));
    EXPECT_EQ(inner(ten.shot(), 5), line("B    " + repeat("    5 ", 10) + "│  50"));
    EXPECT_EQ(inner(ten.shot(), 6), line({{5, repeat("─", 62)}}));
    EXPECT_EQ(inner(ten.shot(), 7), line({{6, repeat("  10  ", 9) + "  10 │ 100"}}));
    EXPECT_EQ(inner(ten.shot(), 8), line(shares));
    EXPECT_EQ(inner(ten.shot(), 10), line("X²=  0.00   df=9   p < 1.00000"));
    EXPECT_EQ(inner(ten.shot(), 18), end_line("N=100"));

    // Eleven: the first row's ten counts, then the message; N counts them.
    const Outcome eleven = run_keys(TWO_WAY + "<Shot>x", cross_table, [] { put_pairs(two_rows_by(11, 1)); });
    expect_report(eleven);
    headings.push_back({65, "C10"});
    EXPECT_EQ(inner(eleven.shot(), 3), line(headings));
    EXPECT_EQ(inner(eleven.shot(), 4), line("A    " + repeat("    1 ", 10)));
    EXPECT_EQ(inner(eleven.shot(), 5), BLANK);
    EXPECT_EQ(inner(eleven.shot(), 6), line(" Too many classes i colum direction"));
    for (int r = 7; r < 18; r++) EXPECT_EQ(inner(eleven.shot(), r), BLANK) << r;
    EXPECT_EQ(inner(eleven.shot(), 18), end_line("N= 10"));
}

TEST(CrossTableScreen, SixteenRowValuesHaveNoTotalsNorTest) {
    // 16 row values by 10 column values, one row each: the counts with a
    // pause after the fifteenth row, no totals, no test, no message.
    const Outcome run = run_keys(TWO_WAY + "<Shot>x<Shot>x", cross_table, [] {
        static char rows[16][12], cols[10][12];
        std::vector<Pair> pairs;
        for (int k = 0; k < 16; k++)
            for (int l = 0; l < 10; l++) {
                std::snprintf(rows[k], sizeof rows[k], "R%02d", k + 1);
                std::snprintf(cols[l], sizeof cols[l], "C%02d", l);
                pairs.push_back({rows[k], cols[l], 1});
            }
        put_pairs(pairs);
    });
    expect_report(run, 2);
    const std::string counts = repeat("    1 ", 10);
    const ScreenModel& pause = run.shot(0);
    EXPECT_EQ(inner(pause, 4), line("R01  " + counts));
    EXPECT_EQ(inner(pause, 18), line({{0, "R15  " + counts}, {73, ">"}}));
    // The sixteenth row scrolls the window up one row; its last counts
    // reach past column 60, so the end line takes a row of its own.
    const ScreenModel& s = run.shot(1);
    EXPECT_EQ(inner(s, 0), line("EXPOS"));
    EXPECT_EQ(inner(s, 2), line("R01  " + counts));
    EXPECT_EQ(inner(s, 16), line({{0, "R15  " + counts}, {73, ">"}}));
    EXPECT_EQ(inner(s, 17), line("R16  " + counts));
    EXPECT_EQ(inner(s, 18), end_line("N=160"));
    for (int r = 0; r <= 18; r++) EXPECT_EQ(inner(s, r).find("│"), std::string::npos) << r;  // no totals
}

TEST(CrossTableScreen, FourteenAndFifteenRowValuesScrollForTheirTotals) {
    // The rule and the column totals fall on rows r + 4 and r + 5, below
    // the last row for r = 15 (and the totals for r = 14): the window
    // scrolls up for each, then twice for the test line, so that the
    // table stays whole with every total beside its row. Every count 5,
    // X2 = 0, p = 1.
    for (int r : {14, 15}) {
        SCOPED_TRACE(r);
        const std::string keys = TWO_WAY + (r == 15 ? "<Shot>x<Shot>x" : "<Shot>x");
        const Outcome run = run_keys(keys, cross_table, [r] {
            static char rows[15][12];
            std::vector<Pair> pairs;
            for (int k = 0; k < r; k++) {
                std::snprintf(rows[k], sizeof rows[k], "R%02d", k + 1);
                pairs.push_back({rows[k], "X", 5});
                pairs.push_back({rows[k], "Y", 5});
            }
            put_pairs(pairs);
        });
        expect_report(run, r == 15 ? 2 : 1);
        const ScreenModel& s = run.r.shots.back();
        const int scrolled = r - 11;  // report row k shows on window row k - scrolled
        for (int k = 1; k <= r; k++) {
            char row[16];
            std::snprintf(row, sizeof row, "R%02d", k);
            // The pause after the fifteenth row left its mark on that row.
            std::vector<std::pair<int, std::string>> parts = {
                {0, std::string(row) + "      5     5 │  10   (0.50)"}};
            if (k == 15) parts.push_back({73, ">"});
            EXPECT_EQ(inner(s, k + 3 - scrolled), line(parts)) << k;
        }
        char totals[40];
        std::snprintf(totals, sizeof totals, "      %4d  %4d │%4d", 5 * r, 5 * r, 10 * r);
        char n[8];
        std::snprintf(n, sizeof n, "N=%3d", 10 * r);
        EXPECT_EQ(inner(s, r + 4 - scrolled), line({{5, repeat("─", 14)}}));
        EXPECT_EQ(inner(s, r + 5 - scrolled), line(totals));
        EXPECT_EQ(inner(s, 17), BLANK);
        EXPECT_EQ(
            inner(s, 18),
            line({{0, "X²=  0.00   df=" + std::to_string(r - 1) + "   p < 1.00000"}, {60, n}, {73, ">"}}));
    }
}

TEST(CrossTableScreen, ValuesInUnsignedByteOrder) {
    // "B" (0x42) before "a" (0x61); "ÅL" (0x8F) after every ASCII letter.
    const Outcome run = run_keys(ONE_WAY + "<Shot>x", cross_table, [] {
        int row = 0;
        for (const char* v : {"a", "\x8FL", "B", "A", "b", "a"}) qtest::put_text(row++, 0, v);
        members(0, 0, row);
    });
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 2), line("       A      1  (0.17)  (0.17)"));
    EXPECT_EQ(inner(s, 3), line("       B      1  (0.17)  (0.33)"));
    EXPECT_EQ(inner(s, 4), line("       a      2  (0.33)  (0.67)"));
    EXPECT_EQ(inner(s, 5), line("       b      1  (0.17)  (0.83)"));
    EXPECT_EQ(inner(s, 6), line("      ÅL      1  (0.17)  (1.00)"));
    EXPECT_EQ(inner(s, 8), line("total--->     6"));
}

TEST(CrossTableScreen, SameColumnForRowsAndColumnsIsDiagonal) {
    // A twice, B three times: off the diagonal every count is 0; E of A by
    // A is 2 x 2 / 5 = 0.8, below 1: no test, and the line says why.
    const Outcome run = run_keys("<Enter>" + pick(0) + pick(0) + "<Shot>x", cross_table, [] {
        put_pairs({{"A", nullptr, 2}, {"B", nullptr, 3}});
    });
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 1), line("           EXPOS"));
    EXPECT_EQ(inner(s, 2), line("EXPOS"));
    EXPECT_EQ(inner(s, 4), line("A        2     0 │   2   (1.00)"));
    EXPECT_EQ(inner(s, 5), line("B        0     3 │   3   (0.00)"));
    EXPECT_EQ(inner(s, 7), line("         2     3 │   5"));
    EXPECT_EQ(inner(s, 8), line({{5, "(1.00)(0.00)"}}));
    EXPECT_EQ(inner(s, 9), BLANK);
    EXPECT_EQ(inner(s, 10), line(" No test (expected frequency < 1)"));
    for (int r = 11; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
    EXPECT_EQ(inner(s, 18), end_line("N=  5"));
}

TEST(CrossTableScreen, EveryWayOutEndsWithTheCount) {
    struct Case {
        const char* name;
        std::string keys;
        std::vector<std::string> rows;  // window rows 0 to 2
    };
    // Esc at the sample; the sample not defined (sample 2 is empty; a key
    // closes its message); Esc at the row label.
    const std::vector<Case> cases = {
        {"esc at the sample", "<Esc><Shot>x", {BLANK, BLANK, BLANK}},
        {"sample not defined", "<Down><Enter><Shot>k<Shot>x", {BLANK, line("2·sample"), BLANK}},
        {"esc at the row label",
         "<Enter><Esc><Shot>x",
         {BLANK, line("1·sample"), line(" row label (charachter field): ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(c.keys, cross_table, [] { put_pairs({{"A", "X", 3}}); });
        expect_report(run, c.keys.find("k<Shot>") != std::string::npos ? 2 : 1);
        const ScreenModel& s = run.r.shots.back();
        for (size_t r = 0; r < c.rows.size(); r++) EXPECT_EQ(inner(s, static_cast<int>(r)), c.rows[r]) << r;
        EXPECT_EQ(inner(s, 18), end_line("N=  0"));
        if (run.r.shots.size() == 2) {
            EXPECT_EQ(text_at(run.shot(0), 13, 30, 21), " Sample not defined! ");
        }
    }
}

TEST(CrossTableScreen, SharesOfEmptyRowsAndColumnsAndATableWithoutCounts) {
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
        std::vector<std::string> rows;  // window rows 4 to 10
    };
    const std::string rule = repeat("─", 14);
    const std::vector<Case> cases = {
        // Row B is seen only beside an empty column label: its share of the
        // first column is 0/0. Its expected counts are 0: no test.
        {"empty row",
         {{"A", "X", 1}, {"A", "Y", 1}, {"B", nullptr, 1}},
         {line("A        1     1 │   2   (0.50)"), line("B        0     0 │   0   ( -- )"), line({{5, rule}}),
          line("         1     1 │   2"), line({{5, "(1.00)(1.00)"}}), BLANK,
          line(" No test (expected frequency < 1)")}},
        // Column Y is seen only beside an empty row label.
        {"empty column",
         {{"A", "X", 1}, {"B", "X", 1}, {nullptr, "Y", 1}},
         {line("A        1     0 │   1   (1.00)"), line("B        1     0 │   1   (1.00)"), line({{5, rule}}),
          line("         2     0 │   2"), line({{5, "(0.50)( -- )"}}), BLANK,
          line(" No test (expected frequency < 1)")}},
        // No row has both labels: every count 0, no expected count at all.
        {"no counts",
         {{"A", nullptr, 1}, {"B", nullptr, 1}, {nullptr, "X", 1}, {nullptr, "Y", 1}},
         {line("A        0     0 │   0   ( -- )"), line("B        0     0 │   0   ( -- )"), line({{5, rule}}),
          line("         0     0 │   0"), line({{5, "( -- )( -- )"}}), BLANK,
          line(" No counts (N = 0): no test")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(TWO_WAY + "<Shot>x", cross_table, [&] { put_pairs(c.pairs); });
        expect_report(run);
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(inner(run.shot(), 4 + static_cast<int>(i)), c.rows[i]) << "row " << 4 + i;
        EXPECT_EQ(run.r.bells, 0);
        const std::string all = qtest::screen_text(run.shot());
        for (const char* bad : {"nan", "inf", "-nan"}) EXPECT_EQ(all.find(bad), std::string::npos) << bad;
    }
}

TEST(CrossTableScreen, SixCharacterValuesShowWhole) {
    // A cell holds six characters: ABCDEF and ABCDEG are two rows, not two
    // "ABCDE". The counts stay under their headings and the totals where
    // they were (18 7 6 19 as in TwoByTwoAndTwoByThreeTables).
    const Outcome run = run_keys(TWO_WAY + "<Shot>x", cross_table, [] {
        put_pairs({{"ABCDEF", "YESYES", 18},
                   {"ABCDEF", "NOTYET", 7},
                   {"ABCDEG", "YESYES", 6},
                   {"ABCDEG", "NOTYET", 19}});
    });
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 3), line({{5, "NOTYETYESYES"}}));
    EXPECT_EQ(inner(s, 4), line("ABCDEF   7    18 │  25   (0.28)"));
    EXPECT_EQ(inner(s, 5), line("ABCDEG  19     6 │  25   (0.76)"));
    EXPECT_EQ(inner(s, 6), line({{5, repeat("─", 14)}}));
    EXPECT_EQ(inner(s, 7), line("        26    24 │  50"));
    EXPECT_EQ(inner(s, 8), line({{5, "(0.27)(0.75)"}}));
    EXPECT_EQ(inner(s, 10), line("X²=  9.70   df=1   p < 0.00185"));

    // Twelve six-character column values: eleven headings whole, the last
    // ending at the window's right edge, the twelfth cut there; the border
    // stays whole.
    const Outcome wide = run_keys(TWO_WAY + "<Shot>x", cross_table, [] {
        static char names[12][8];
        std::vector<Pair> pairs;
        for (int l = 0; l < 12; l++) {
            std::snprintf(names[l], sizeof names[l], "CLASS%c", 'A' + l);
            pairs.push_back({"ROWONE", names[l], 1});
        }
        put_pairs(pairs);
    });
    expect_report(wide);
    std::string headings;
    for (int l = 0; l < 11; l++) headings += std::string("CLASS") + static_cast<char>('A' + l);
    EXPECT_EQ(inner(wide.shot(), 3), line({{5, headings + "CLASS"}}));
    EXPECT_EQ(inner(wide.shot(), 4), line("ROWONE   1" + repeat("     1", 9)));
    EXPECT_EQ(text_at(wide.shot(), REPORT_TOP + 3, REPORT_LEFT + qtest::REPORT_WIDTH, 1), "│");
}

TEST(CrossTableScreen, AColumnWithoutTextInTheSampleHasNoTest) {
    // Both columns hold text, but one of them not in the rows of the
    // sample: a table without rows or without columns. As a table of N = 0
    // it has no test; there is nothing to total, so no totals either.
    struct Case {
        const char* name;
        int text_column;                // the column whose text lies outside the sample
        std::vector<std::string> rows;  // window rows 3 to 8
    };
    const std::vector<Case> cases = {
        {"no row value",
         0,
         {line({{5, "X"}, {11, "Y"}}), BLANK, line(" No counts (N = 0): no test"), BLANK, BLANK, BLANK}},
        {"no column value",
         1,
         {BLANK, line("A"), line("B"), BLANK, line(" No counts (N = 0): no test"), BLANK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(TWO_WAY + "<Shot>x", cross_table, [&] {
            // Rows 0 to 3 in the sample: A and B beside X and Y; rows 4 and
            // 5 outside it hold the only text of one column.
            put_pairs({{"A", "X", 1}, {"B", "Y", 1}, {"A", "Y", 1}, {"B", "X", 1}});
            for (int row = 0; row < 4; row++) cell_free(row, c.text_column);
            qtest::put_text(4, c.text_column, "Q");
            qtest::put_text(5, c.text_column, "R");
        });
        expect_report(run);
        const ScreenModel& s = run.shot();
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(inner(s, 3 + static_cast<int>(i)), c.rows[i]) << "row " << 3 + i;
        for (int r = 9; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
        EXPECT_EQ(inner(s, 18), end_line("N=  0"));
        EXPECT_EQ(run.r.bells, 0);
    }
}

// The help text with every run of blanks and line breaks made one blank, so
// that a quoted line of a report can be looked up across the help's lines.
std::string help_text() {
    std::ifstream in(std::string(QUINCUNX_SOURCE_DIR) + "/help/shelp.txt");
    std::ostringstream text;
    std::string word;
    while (in >> word) text << word << ' ';
    return text.str();
}

TEST(CrossTableScreen, ASuppressedTestSaysWhy) {
    // In the words of the r x k report, on the line of the test; the help
    // quotes each line as the report writes it.
    const std::string help = help_text();
    ASSERT_FALSE(help.empty());
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
        std::string reason;
    };
    const std::vector<Case> cases = {
        // E of A by X = 2 x 2 / 6 = 0.67.
        {"expected below 1",
         {{"A", "X", 1}, {"A", "Y", 1}, {"B", "X", 1}, {"B", "Y", 3}},
         " No test (expected frequency < 1)"},
        // Every E = 2: four cells below 5, none allowed (4 div 5 = 0).
        {"too many small",
         {{"A", "X", 2}, {"A", "Y", 2}, {"B", "X", 2}, {"B", "Y", 2}},
         " No test (more than 20% expected frequencies < 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(TWO_WAY + "<Shot>x", cross_table, [&] { put_pairs(c.pairs); });
        expect_report(run);
        const ScreenModel& s = run.shot();
        EXPECT_EQ(inner(s, 9), BLANK);
        EXPECT_EQ(inner(s, 10), line(c.reason));
        for (int r = 11; r < 18; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
        EXPECT_EQ(run.r.bells, 0);
        EXPECT_NE(help.find("\"" + c.reason.substr(1) + "\""), std::string::npos) << c.reason;
    }
}

TEST(CrossTableScreen, CollectTextValuesOfTheSampleOnly) {
    qtest::run("", [] {
        qtest::put_text(0, 3, "ZZ");
        qtest::put_text(1, 3, "AB");
        qtest::put_number(2, 3, 4.0f);
        qtest::put_text(3, 3, "ZZ");
        qtest::put_text(4, 3, "QQ");  // not in the sample
        qtest::put_text(749, 3, "A");
        members(5, 0, 4);
        members(5, 749, 1);
        const char* list[MAX_ROWS + 2];
        list[3] = "sentinel";
        ASSERT_EQ(collect_text_values(list, 5, 3), 3);
        EXPECT_STREQ(list[0], "A");
        EXPECT_STREQ(list[1], "AB");
        EXPECT_STREQ(list[2], "ZZ");
        EXPECT_EQ(list[3], nullptr);
        // The entries point into the cells.
        EXPECT_EQ(list[0], cell_text(table_cell(749, 3)));
        EXPECT_EQ(collect_text_values(list, 6, 3), 0);
        EXPECT_EQ(list[0], nullptr);
    });
}

// ---------------------------------------------------------------- r x k table

// The keys that answer the dimensions and type the counts row by row.
std::string grid_keys(int rows, int cols, const std::vector<long>& counts) {
    std::string k = std::to_string(rows) + "<Enter>" + std::to_string(cols) + "<Enter>";
    for (long v : counts) k += std::to_string(v) + "<Enter>";
    return k;
}

// A cell's field: window row i + 2, columns 7j + 7 to 7j + 12 (0-based i, j).
std::string field(const ScreenModel& s, int i, int j) {
    return text_at(s, REPORT_TOP + i + 2, REPORT_LEFT + 7 * j + 7, 6);
}
uint8_t field_attr(const ScreenModel& s, int i, int j) {
    return attr_at(s, REPORT_TOP + i + 2, REPORT_LEFT + 7 * j + 7);
}

TEST(RxkScreen, MoreRowsThanColumnsAreTurned) {
    const Outcome run = run_keys("5<Enter><Shot>3<Enter><Shot><Esc><Shot>x", rxk_table_test);
    expect_report(run, 3);
    const ScreenModel& ask = run.shot(0);
    EXPECT_NE(
        qtest::row_text(ask, 4).find(" Chi-Square Test for r x k Contingency Tables with Partitioning "),
        std::string::npos);
    EXPECT_EQ(inner(ask, 2), line({{4, "Number of Rows ?"}, {23, "5"}}));
    EXPECT_EQ(inner(ask, 4), line({{4, "Number of Colums ?"}}));
    EXPECT_EQ(attr_at(ask, REPORT_TOP + 4, REPORT_LEFT + 23), 112);  // the field waiting
    // Five rows and three columns give three rows of five columns.
    const ScreenModel& grid = run.shot(1);
    EXPECT_EQ(inner(grid, 0), BLANK);
    EXPECT_EQ(inner(grid, 1), line({{7, "c1"}, {14, "c2"}, {21, "c3"}, {28, "c4"}, {35, "c5"}}));
    for (int i = 0; i < 3; i++) EXPECT_EQ(inner(grid, i + 2), line({{1, "r" + std::to_string(i + 1)}})) << i;
    EXPECT_EQ(inner(grid, 5), BLANK);
    // The current cell is a blank field; the others are not drawn.
    for (int c = 7; c <= 12; c++) EXPECT_EQ(attr_at(grid, REPORT_TOP + 2, REPORT_LEFT + c), 0x70) << c;
    EXPECT_EQ(attr_at(grid, REPORT_TOP + 2, REPORT_LEFT + 13), 0x1E);
    EXPECT_EQ(field_attr(grid, 0, 1), 0x1E);
    EXPECT_EQ(inner(run.shot(2), 1), inner(grid, 1));  // Esc: the pause over the grid
}

TEST(RxkScreen, RefusedDimensionsEndAtThePause) {
    for (const char* keys : {"8<Enter>", "1<Enter>", "<Enter>", "<Esc>", "AB<Enter>", "-3<Enter>",
                             "3<Enter>9<Enter>", "3<Enter><Esc>"}) {
        SCOPED_TRACE(keys);
        const Outcome run = run_keys(std::string(keys) + "<Shot>x", rxk_table_test);
        expect_report(run);
        EXPECT_EQ(text_at(run.shot(), REPORT_TOP + 2, REPORT_LEFT + 4, 16), "Number of Rows ?");
        EXPECT_EQ(inner(run.shot(), 1), BLANK);  // no grid
    }
}

TEST(RxkScreen, EntriesOfTheGrid) {
    // Enter alone leaves the cell as it was; "12A" gives 12 and moves on;
    // "-5" is ignored and the cursor stays; arrows move without a change.
    const Outcome run =
        run_keys("2<Enter>2<Enter><Enter><Shot>12A<Enter><Shot>-5<Enter><Shot><Down><Left>7<Enter><Shot>"
                 "<Up><Right><Right><Shot><Esc><Shot>x",
                 rxk_table_test);
    expect_report(run, 6);
    const ScreenModel& enter = run.shot(0);
    EXPECT_EQ(field(enter, 0, 0), "      ");
    EXPECT_EQ(field_attr(enter, 0, 0), 0x70);
    const ScreenModel& twelve = run.shot(1);
    EXPECT_EQ(field(twelve, 0, 0), "12    ");
    EXPECT_EQ(field_attr(twelve, 0, 0), 0x1F);
    EXPECT_EQ(field(twelve, 0, 1), "      ");
    EXPECT_EQ(field_attr(twelve, 0, 1), 0x70);
    const ScreenModel& negative = run.shot(2);
    EXPECT_EQ(field(negative, 0, 1), "      ");
    EXPECT_EQ(field_attr(negative, 0, 1), 0x70);
    const ScreenModel& moved = run.shot(3);
    EXPECT_EQ(field(moved, 1, 0), "7     ");
    EXPECT_EQ(field_attr(moved, 1, 0), 0x1F);
    EXPECT_EQ(field_attr(moved, 1, 1), 0x70);  // moved on to r2 c2
    EXPECT_EQ(field_attr(moved, 0, 1), 0x1F);  // left without an entry
    // Right at the last column stays there.
    const ScreenModel& right = run.shot(4);
    EXPECT_EQ(field_attr(right, 0, 1), 0x70);
    EXPECT_EQ(field(right, 0, 0), "12    ");
    // No report while a cell is not entered.
    for (int r = 5; r <= 17; r++) EXPECT_EQ(inner(right, r), BLANK) << r;
}

TEST(RxkScreen, ReportAfterTheLastCellAndAgainAfterAChange) {
    // 12 5 9 / 7 14 3: R chisq.test gives X2 = 8.5126, p = 0.014175; the
    // components (Kimball, by an orthonormal decomposition in R) 5.1662 with
    // p = 0.023031 (below 0.05 / 2: starred) and 3.3464 with p = 0.067352.
    // Trend: row 2 (24 < 26), Rs = 7 x 10 + 14 x 29 + 3 x 44.5 = 609.5,
    // t = 0.05185 (R: wilcox.test z), below 1: p = 1.
    // Then 30 in place of 9: X2 = 22.590, p = 1.24e-5 (shown as the
    // smallest four-decimal value), components 5.7626 (p = 0.016371) and
    // 16.827 (p = 4.1e-5), both starred; trend Rs = 641, t = 2.9205, p =
    // 0.0049 by the program's t approximation (worked by hand; normal:
    // 0.0035).
    const Outcome run = run_keys(
        grid_keys(2, 3, {12, 5, 9, 7, 14, 3}) + "<Shot><Up>30<Enter><Shot><Esc><Shot>x", rxk_table_test);
    expect_report(run, 3);
    const ScreenModel& s = run.shot(0);
    EXPECT_EQ(inner(s, 2), line({{1, "r1"}, {7, "12"}, {14, "5"}, {21, "9"}}));
    EXPECT_EQ(inner(s, 3), line({{1, "r2"}, {7, "7"}, {14, "14"}, {21, "3"}}));
    EXPECT_EQ(inner(s, 4), BLANK);
    EXPECT_EQ(inner(s, 5), line(" N= 50   X²= 8.51    v= 2  p < 0.0142"));
    EXPECT_EQ(inner(s, 6), BLANK);
    EXPECT_EQ(inner(s, 7), line(" v1 : r1/2 - c1/2  X²=    5.17  p< 0.0230 *"));
    EXPECT_EQ(inner(s, 8), line(" v2 : r1/2 - c2/3  X²=    3.35   NS"));
    EXPECT_EQ(inner(s, 16), line(" Ranksum for trend: n1= 24  Rs(1)= 609.5  t= 0.0518  NS"));
    EXPECT_EQ(attr_at(s, REPORT_TOP + 5, REPORT_LEFT + 1), 0x1E);
    EXPECT_EQ(field_attr(s, 1, 2), 0x70);  // the last cell stays current

    const ScreenModel& changed = run.shot(1);
    EXPECT_EQ(inner(changed, 2), line({{1, "r1"}, {7, "12"}, {14, "5"}, {21, "30"}}));
    EXPECT_EQ(field_attr(changed, 1, 0), 0x70);  // on to the next row
    EXPECT_EQ(inner(changed, 5), line(" N= 71   X²= 22.59   v= 2  p < 0.0001"));
    EXPECT_EQ(inner(changed, 7), line(" v1 : r1/2 - c1/2  X²=    5.76  p< 0.0164 *"));
    EXPECT_EQ(inner(changed, 8), line(" v2 : r1/2 - c2/3  X²=   16.83  p< 0.0001 *"));
    EXPECT_EQ(inner(changed, 16), line(" Ranksum for trend: n1= 24  Rs(1)= 641.0  t= 2.92     p< 0.0049"));
    EXPECT_EQ(inner(run.shot(2), 5), inner(changed, 5));
}

TEST(RxkScreen, ValidityChecksAndTheTrendLine) {
    struct Case {
        const char* name;
        int rows, cols;
        std::vector<long> counts;
        std::string n_line;  // window row R + 3
        std::string trend;   // window row 16
    };
    const std::vector<Case> cases = {
        {"19 observations", 2, 2, {5, 5, 5, 4}, " N= 19 (N < 20)", BLANK},
        // Every |O - E| is 0: the correction stops there, X2 = 0 and p = 1
        // (R: chisq.test(correct = TRUE)); equal totals: row 1, Rs = 5 x
        // 5.5 + 5 x 15.5 = 105 = 10 x 21 / 2, t = 0.
        {"20 observations",
         2,
         2,
         {5, 5, 5, 5},
         " N= 20   X²= 0.00    v= 1  p < 1.0000",
         line(" Ranksum for trend: n1= 10  Rs(1)= 105.0  t= 0       NS")},
        // R chisq.test(correct = TRUE): 6.7585, p = 0.0093304; trend row 1
        // (17 < 27), Rs = 280, t = 2.8790 (R: wilcox.test z), p = 0.0063 by
        // the program's t approximation (worked by hand; normal: 0.0040).
        {"2 x 2",
         2,
         2,
         {12, 5, 7, 20},
         " N= 44   X²= 6.76    v= 1  p < 0.0093",
         line(" Ranksum for trend: n1= 17  Rs(1)= 280.0  t= 2.88     p< 0.0063")},
        // Column 2 is empty. Every observation in column 1: the trend has
        // no spread (t would divide by a standard error of 0).
        {"one column",
         2,
         3,
         {15, 0, 0, 10, 0, 0},
         " N= 25 (expected frequency < 1)",
         line(" Ranksum for trend: n1= 10  Rs(1)= 130.0  no test: all in one column")},
        // Row totals 30 and 12: the expected counts of row 2 are all below
        // 5; the trend takes row 2 (n1 = 12), Rs = 301, t = 1.2375 (R:
        // wilcox.test z), p = 0.22: NS.
        {"small expected counts",
         2,
         4,
         {10, 8, 6, 6, 2, 3, 3, 4},
         " N= 42 (more than 20% expected frequencies < 5)",
         line(" Ranksum for trend: n1= 12  Rs(1)= 301.0  t= 1.24    NS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run =
            run_keys(grid_keys(c.rows, c.cols, c.counts) + "<Shot><Esc><Shot>x", rxk_table_test);
        expect_report(run, 2);
        const ScreenModel& s = run.shot();
        EXPECT_EQ(inner(s, c.rows + 3), line(c.n_line));
        for (int r = c.rows + 4; r <= 17; r++) EXPECT_EQ(inner(s, r), r == 16 ? c.trend : BLANK) << r;
    }
}

TEST(RxkScreen, ThreeByThreePartitionOrderAndStars) {
    // R chisq.test: 11.188, p = 0.024529; the components (columns outer,
    // rows inner; orthonormal decomposition in R) 0.12088, 4.0769 (p =
    // 0.04347), 6.8203 (p = 0.009013) and 0.17012, which sum to X2; only p
    // below 0.05 / 4 = 0.0125 gets the star.
    const Outcome run =
        run_keys(grid_keys(3, 3, {10, 14, 6, 9, 12, 21, 15, 7, 11}) + "<Shot><Esc><Shot>x", rxk_table_test);
    expect_report(run, 2);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 6), line(" N= 105   X²= 11.19   v= 4  p < 0.0245"));
    EXPECT_EQ(inner(s, 7), BLANK);
    EXPECT_EQ(inner(s, 8), line(" v1 : r1/2 - c1/2  X²=    0.12   NS"));
    EXPECT_EQ(inner(s, 9), line(" v2 : r2/3 - c1/2  X²=    4.08  p< 0.0435"));
    EXPECT_EQ(inner(s, 10), line(" v3 : r1/2 - c2/3  X²=    6.82  p< 0.0090 *"));
    EXPECT_EQ(inner(s, 11), line(" v4 : r2/3 - c2/3  X²=    0.17   NS"));
    for (int r = 12; r <= 17; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
}

TEST(RxkScreen, ThreeBySevenTurnsAPageBeforeTheWindowsEnd) {
    // Twelve components; a page runs from row 8 to row 18 (the window's
    // last), so eleven, ">>" and a key, then the twelfth alone. R
    // chisq.test: 15.354, p = 0.22264; components (orthonormal decomposition
    // in R) 1.2016, 0.1832, 5.4339 (p = 0.019750, above 0.05 / 12: no
    // star), 0.5227, 0.0770, 2.3271, 0.0210, 2.3795, 0.3096, 1.5403,
    // 0.2710, 1.0871.
    const std::vector<long> counts = {9, 8, 2, 5, 8, 4, 6, 13, 6, 13, 7, 12, 4, 12, 5, 2, 5, 7, 12, 6, 4};
    const Outcome run = run_keys(grid_keys(3, 7, counts) + "<Shot>x<Shot><Esc><Shot>x", rxk_table_test);
    expect_report(run, 3);
    const std::vector<std::string> first = {
        " v1 : r1/2 - c1/2  X²=    1.20   NS",        " v2 : r2/3 - c1/2  X²=    0.18   NS",
        " v3 : r1/2 - c2/3  X²=    5.43  p< 0.0197 ", " v4 : r2/3 - c2/3  X²=    0.52   NS",
        " v5 : r1/2 - c3/4  X²=    0.08   NS",        " v6 : r2/3 - c3/4  X²=    2.33   NS",
        " v7 : r1/2 - c4/5  X²=    0.02   NS",        " v8 : r2/3 - c4/5  X²=    2.38   NS",
        " v9 : r1/2 - c5/6  X²=    0.31   NS",        " v10: r2/3 - c5/6  X²=    1.54   NS",
        " v11: r1/2 - c6/7  X²=    0.27   NS"};
    const ScreenModel& page1 = run.shot(0);
    EXPECT_EQ(inner(page1, 6), line(" N= 150   X²= 15.35   v= 12  p < 0.2226"));
    for (size_t v = 0; v < first.size(); v++) {
        std::vector<std::pair<int, std::string>> parts = {{0, first[v]}};
        if (v == 10) parts.push_back({73, ">>"});
        EXPECT_EQ(inner(page1, 8 + static_cast<int>(v)), line(parts)) << v;
    }
    const ScreenModel& page2 = run.shot(1);
    EXPECT_EQ(inner(page2, 6), inner(page1, 6));
    EXPECT_EQ(inner(page2, 8), line(" v12: r2/3 - c6/7  X²=    1.09   NS"));
    for (int r = 9; r <= 18; r++) EXPECT_EQ(inner(page2, r), BLANK) << r;
    EXPECT_EQ(attr_at(page2, REPORT_TOP + 18, REPORT_LEFT + 73), 0x11);
    EXPECT_EQ(field_attr(page2, 2, 6), 0x70);           // back in the grid
    EXPECT_EQ(inner(run.shot(2), 8), inner(page2, 8));  // no page more
}

TEST(RxkScreen, APartitionPageSavedAsTextHasNoPromptMark) {
    // Alt-S at the ">>" of a full partition page: the page's last component
    // ends its line in the file, the mark is no part of it.
    const std::vector<long> counts = {9, 8, 2, 5, 8, 4, 6, 13, 6, 13, 7, 12, 4, 12, 5, 2, 5, 7, 12, 6, 4};
    const Outcome run = run_keys(grid_keys(3, 7, counts) + "<Alt-S><Enter>x<Esc>", rxk_table_test);
    std::ifstream in(qtest::scratch_dir() + "/REPORT001.TXT", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\n v11: r1/2 - c6/7  X\xC2\xB2=    0.27   NS\n"), std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find(">>"), std::string::npos) << text.str();
}

TEST(RxkScreen, FiveByFiveEndsWithoutAnEmptyPage) {
    // Sixteen components fill two pages of eight exactly: after the last
    // one the report waits for no key and wipes nothing. R chisq.test:
    // 32.497, p = 0.0086107; components (orthonormal decomposition in R)
    // with pchisq p: only 9.6037 (p = 0.0019419) is below 0.05 / 16.
    const std::vector<long> counts = {14, 9,  8,  6,  6, 5, 3, 2,  6, 8, 9,  3, 6,
                                      21, 13, 10, 12, 9, 6, 8, 13, 8, 3, 10, 2};
    const Outcome run = run_keys(grid_keys(5, 5, counts) + "<Shot>x<Shot><Esc><Shot>x", rxk_table_test);
    expect_report(run, 3);
    const std::vector<std::string> lines = {
        " v1 : r1/2 - c1/2  X²=    0.00   NS",        " v2 : r2/3 - c1/2  X²=    0.21   NS",
        " v3 : r3/4 - c1/2  X²=    2.48   NS",        " v4 : r4/5 - c1/2  X²=    0.10   NS",
        " v5 : r1/2 - c2/3  X²=    0.11   NS",        " v6 : r2/3 - c2/3  X²=    0.27   NS",
        " v7 : r3/4 - c2/3  X²=    0.10   NS",        " v8 : r4/5 - c2/3  X²=    2.69   NS",
        " v9 : r1/2 - c3/4  X²=    2.56   NS",        " v10: r2/3 - c3/4  X²=    9.60  p< 0.0019 *",
        " v11: r3/4 - c3/4  X²=    4.80  p< 0.0284 ", " v12: r4/5 - c3/4  X²=    0.01   NS",
        " v13: r1/2 - c4/5  X²=    3.84   NS",        " v14: r2/3 - c4/5  X²=    0.33   NS",
        " v15: r3/4 - c4/5  X²=    0.52   NS",        " v16: r4/5 - c4/5  X²=    4.88  p< 0.0272 "};
    for (int page = 0; page < 2; page++) {
        SCOPED_TRACE(page);
        const ScreenModel& s = run.shot(static_cast<size_t>(page));
        EXPECT_EQ(inner(s, 8), line(" N= 200   X²= 32.50   v= 16  p < 0.0086"));
        for (int v = 0; v < 8; v++)
            EXPECT_EQ(inner(s, 10 + v), line(lines[static_cast<size_t>(8 * page + v)])) << v;
        EXPECT_EQ(inner(s, 18), page == 0 ? line({{73, ">>"}}) : BLANK);
    }
    EXPECT_EQ(field_attr(run.shot(1), 4, 4), 0x70);  // waiting in the grid
}

TEST(RxkScreen, AStopAfterAPartitionClearsIt) {
    // 12 5 9 / 7 14 3 with its partition; then 0 in place of 9: column 3
    // holds 3, E = 17 x 3 / 41 = 1.24 and 24 x 3 / 41 = 1.76, two cells
    // below 5 of six (one allowed). The components go; the trend line is
    // written again: row 1 (17 < 24), Rs = 12 x 10 + 5 x 29 = 265, t =
    // 92 / 33.82 = 2.72 (worked by hand).
    const Outcome run =
        run_keys(grid_keys(2, 3, {12, 5, 9, 7, 14, 3}) + "<Up>0<Enter><Shot><Esc><Shot>x", rxk_table_test);
    expect_report(run, 2);
    const ScreenModel& s = run.shot(0);
    EXPECT_EQ(field(s, 0, 2), "0     ");
    EXPECT_EQ(inner(s, 5), line(" N= 41 (more than 20% expected frequencies < 5)"));
    for (int r = 6; r <= 15; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
    EXPECT_EQ(attr_at(s, REPORT_TOP + 7, REPORT_LEFT + 1), 0x11);
    EXPECT_EQ(inner(s, 16).substr(0, 49), " Ranksum for trend: n1= 17  Rs(1)= 265.0  t= 2.72");
}

// ---------------------------------------------------------------- 2 x 2 tables

TEST(ContingencyScreen, TwoByTwoCloserThanOneHalfHasChiSquareZero) {
    // Yates' correction takes |O - E| to 0 at most: a 2 x 2 table within 0.5
    // of its expected counts has X2 = 0 and p = 1 in each report that tests
    // one (R: chisq.test(correct = TRUE) gives 0 for 10 10 10 10 and for
    // 10 11 10 10, whose |O - E| = 10 / 41; the unclipped sums would be 0.10
    // and 0.39).
    struct Case {
        const char* name;
        void (*handler)();
        std::string keys;
        std::vector<Pair> pairs;  // the cross table's rows
        int row;                  // the window row of the test
        std::string test;
    };
    const std::vector<Case> cases = {
        {"cross table, 10 in every cell",
         cross_table,
         TWO_WAY,
         {{"A", "X", 10}, {"A", "Y", 10}, {"B", "X", 10}, {"B", "Y", 10}},
         10,
         "X²=  0.00   df=1   p < 1.00000"},
        {"cross table, 10 11 10 10",
         cross_table,
         TWO_WAY,
         {{"A", "X", 10}, {"A", "Y", 11}, {"B", "X", 10}, {"B", "Y", 10}},
         10,
         "X²=  0.00   df=1   p < 1.00000"},
        {"r x k, 10 11 10 10",
         rxk_table_test,
         grid_keys(2, 2, {10, 11, 10, 10}) + "<Esc>",
         {},
         5,
         " N= 41   X²= 0.00    v= 1  p < 1.0000"},
        {"unpaired 2x2, 10 11 10 10",
         unpaired_2x2_table,
         "10<Enter>11<Enter>10<Enter>10<Enter><Enter>",
         {},
         11,
         " Chi-squared: ............. =   0.00      (df=1)       p < 1.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(c.keys + "<Shot>x", c.handler, [&] {
            if (!c.pairs.empty()) put_pairs(c.pairs);
        });
        expect_report(run);
        EXPECT_EQ(inner(run.shot(), c.row), line(c.test));
        EXPECT_EQ(run.r.bells, 0);
    }
}

// ---------------------------------------------------------------- Mantel-Haenszel

// Strata as rows of columns 0 to 3 (a, b, c, d) from `first`, in `sample`.
void put_strata(int sample, int first, const std::vector<MhCounts>& strata) {
    int row = first;
    for (const MhCounts& m : strata) {
        qtest::put_number(row, 0, m.a);
        qtest::put_number(row, 1, m.b);
        qtest::put_number(row, 2, m.c);
        qtest::put_number(row, 3, m.d);
        row++;
    }
    members(sample, first, static_cast<int>(strata.size()));
}

const std::string FOUR_COLUMNS = "<Enter>" + pick(0) + pick(1) + pick(2) + pick(3);
const std::string MH_HEADER = "  Total Cas(+) Cas(-) Ctrl(+) Ctrl(-)  Odds ratio (95% confidence interval)";

// Rows 0 to rows.size() - 1 of the report as given; every later row blank
// up to the pause.
void expect_rows(const ScreenModel& s, const std::vector<std::string>& rows) {
    for (size_t r = 0; r < 18; r++)
        EXPECT_EQ(inner(s, static_cast<int>(r)), r < rows.size() ? line(rows[r]) : BLANK) << "row " << r;
}

TEST(MantelHaenszelScreen, StrataPooledTestAndHomogeneity) {
    struct Case {
        const char* name;
        std::vector<MhCounts> strata;
        std::vector<std::string> rows;
    };
    // Per stratum a d / (b c) and Woolf's exp(ln OR -+ 1.96 sqrt(1/a + 1/b +
    // 1/c + 1/d)), worked by hand; pooled: R mantelhaen.test(correct = TRUE)
    // gives X2 and the estimate; the pooled Woolf and the test-based limits,
    // the Robins-Breslow-Greenland limits (mantelhaen.test's conf.int) and
    // Breslow-Day-Tarone as in tests/fixtures/contingency_reference.R (lines
    // "mhlimits", "rbg" and "bd"). The first set is homogeneous (BD X2 =
    // 0.032320, pchisq: p = 0.85733, a real p below 1 too), the second has
    // opposite odds ratios (BD X2 = 9.8275, pchisq: p = 0.0017192).
    const std::vector<Case> cases = {
        {"homogeneous",
         {{12, 8, 6, 14}, {20, 10, 12, 18}},
         {"1·sample", "", MH_HEADER, "     40     12      8       6      14       3.5     0.94 to 13",
          "     60     20     10      12      18         3        1 to 8.6",
          "    100  POOLED ESTIMATE OF ODDS RATIO=    3.19      1.4 to 7.2", "",
          " X²(mh)=6.669  df=1 p< 0.00981  OR(mh)=    3.19      1.3 to 7.7",
          " Robins-Breslow-Greenland limits of OR(mh):          1.4 to 7.2", "",
          " Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):",
          " X²(bd)=0.03232 df=1 p= 0.85733"}},
        {"heterogeneous",
         {{30, 70, 10, 90}, {25, 25, 30, 20}},
         {"1·sample", "", MH_HEADER, "    200     30     70      10      90      3.86      1.8 to 8.4",
          "    100     25     25      30      20     0.667      0.3 to 1.5",
          "    300  POOLED ESTIMATE OF ODDS RATIO=    1.68     0.96 to 2.9", "",
          " X²(mh)=3.429  df=1 p< 0.06406  OR(mh)=    1.68     0.97 to 2.9",
          " Robins-Breslow-Greenland limits of OR(mh):            1 to 2.8", "",
          " Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):",
          " X²(bd)=9.828  df=1 p= 0.00172"}},
        // ORmh < 1 (R: 0.13164): the test-based limits 0.0657 and 0.264, the
        // smaller first; Robins-Breslow-Greenland 0.0650 to 0.266; BD X2 =
        // 0.038155 on 2 df, p = 0.98110.
        {"below one",
         {{5, 20, 20, 10}, {8, 25, 30, 12}, {3, 15, 12, 9}},
         {"1·sample", "", MH_HEADER, "     55      5     20      20      10     0.125    0.036 to 0.43",
          "     75      8     25      30      12     0.128    0.045 to 0.36",
          "     39      3     15      12       9      0.15    0.033 to 0.68",
          "    169  POOLED ESTIMATE OF ODDS RATIO=   0.132    0.065 to 0.27", "",
          " X²(mh)=32.68  df=1 p< 0.00001  OR(mh)=   0.132    0.066 to 0.26",
          " Robins-Breslow-Greenland limits of OR(mh):        0.065 to 0.27", "",
          " Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):",
          " X²(bd)=0.03815 df=2 p= 0.98110"}},
        // X2 = 0.0020 (R): the test-based limits 0.00017 and 4.0e3 span
        // everything; Robins-Breslow-Greenland 0.26 to 2.6.
        {"small chi-square",
         {{1, 7, 9, 9}, {7, 4, 5, 8}},
         {"1·sample", "", MH_HEADER, "     26      1      7       9       9     0.143    0.014 to 1.4",
          "     24      7      4       5       8       2.8     0.53 to 15",
          "     50  POOLED ESTIMATE OF ODDS RATIO=   0.823     0.21 to 3.2", "",
          " X²(mh)=0.002028 df=1 p< 1.00000  OR(mh)=   0.823  0.00017 to 4e+03",
          " Robins-Breslow-Greenland limits of OR(mh):         0.26 to 2.6", "",
          " Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):",
          " X²(bd)=4.748  df=1 p= 0.02934"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [&] {
            put_strata(0, 0, {c.strata[0]});
            // Not strata: an empty cell in row 1, row 2 outside the sample.
            qtest::put_number(1, 0, 5.0f);
            qtest::put_number(1, 1, 5.0f);
            qtest::put_number(1, 3, 5.0f);
            members(0, 1, 1);
            put_strata(1, 2, {{1, 1, 1, 1}});
            put_strata(0, 3, std::vector<MhCounts>(c.strata.begin() + 1, c.strata.end()));
        });
        expect_report(run);
        EXPECT_NE(qtest::row_text(run.shot(), 4).find(" MANTEL-HAENSZEL CHI-SQUARED TEST "),
                  std::string::npos);
        expect_rows(run.shot(), c.rows);
        EXPECT_EQ(run.r.bells, 0);
    }
}

TEST(MantelHaenszelScreen, SingleStratumPoolsToItself) {
    // sum V = 20 x 20 x 18 x 22 / (40^2 x 39) = 2.5385, X2 = 2.5^2 / 2.5385
    // = 2.4621 (R mantelhaen.test needs two strata; pchisq gives p =
    // 0.11662); test-based limits 3.5^(1 -+ 1.96 / 1.5691) = 0.73, 16.7.
    // The Robins-Breslow-Greenland variance of one stratum is Woolf's W: the
    // stratum's limits again. One stratum: no test of homogeneity.
    const Outcome run = run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [] {
        put_strata(0, 0, {{12, 8, 6, 14}});
    });
    expect_report(run);
    expect_rows(run.shot(),
                {"1·sample", "", MH_HEADER, "     40     12      8       6      14       3.5     0.94 to 13",
                 "     40  POOLED ESTIMATE OF ODDS RATIO=     3.5     0.94 to 13", "",
                 " X²(mh)=2.462  df=1 p< 0.11662  OR(mh)=     3.5     0.73 to 17",
                 " Robins-Breslow-Greenland limits of OR(mh):         0.94 to 13"});
}

TEST(MantelHaenszelScreen, RuleOfFiveOnlyWarns) {
    // E = 5 x 4 / 10 = 2 and the largest a is 3 + 1 = 4: closer than 5.
    // V = 5 x 5 x 4 x 6 / (100 x 9), X2 = 0.25 / V = 0.375, p = 1 below 1;
    // OR = 6 with exp(ln 6 -+ 1.96 sqrt(25/12)) = 0.35, 1.0e2 and test-based
    // 6^(1 -+ 1.96 / sqrt(0.375)) = 0.019, 1.9e3 (worked by hand), and
    // Robins-Breslow-Greenland's of one stratum, Woolf's.
    const Outcome run = run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [] {
        put_strata(0, 0, {{3, 2, 1, 4}});
    });
    expect_report(run);
    expect_rows(run.shot(),
                {"1·sample", "", MH_HEADER,
                 "     10      3      2       1       4         6     0.35 to 1e+02",
                 "     10  POOLED ESTIMATE OF ODDS RATIO=       6     0.35 to 1e+02", "",
                 " Invalid test: Violation of the 'rule of 5'", "",
                 " X²(mh)=0.375  df=1 p< 1.00000  OR(mh)=       6    0.019 to 1.9e+03",
                 " Robins-Breslow-Greenland limits of OR(mh):         0.35 to 1e+02"});
}

TEST(MantelHaenszelScreen, QuantitiesWithoutAValueSaySo) {
    struct Case {
        const char* name;
        std::vector<MhCounts> strata;
        std::vector<std::string> rows;  // from row 3
    };
    const std::vector<Case> cases = {
        // a = 0: odds ratio 0, no interval (ln 0); every a d = 0: ORmh = 0,
        // no test-based limits (0 to a power). Rule of 5: sum E = 1.3333 +
        // 2.5 against the largest sum 4 + 3. R mantelhaen.test(correct =
        // TRUE): X2 = 1.8745, p = 0.17096, estimate 0.
        {"zero cells",
         {{0, 5, 4, 6}, {2, 3, 1, 0}},
         {"     15      0      5       4       6         0",
          "      6      2      3       1       0         0",
          "     21  POOLED ESTIMATE OF ODDS RATIO=       0", "",
          " Invalid test: Violation of the 'rule of 5'", "",
          " X²(mh)=1.874  df=1 p< 0.17096  OR(mh)=       0  limits undefined"}},
        // Every b c = 0: no odds ratio at all (R: estimate Inf); the test
        // stands: R X2 = 7.8615, p = 0.0050498.
        {"no b c",
         {{5, 0, 3, 4}, {6, 2, 0, 5}},
         {"     12      5      0       3       4", "     13      6      2       0       5",
          "     25  POOLED ESTIMATE OF ODDS RATIO= undefined (all b*c = 0)", "",
          " Invalid test: Violation of the 'rule of 5'", "",
          " X²(mh)=7.862  df=1 p< 0.00505  OR(mh)= undefined"}},
        // A margin of 0 in every stratum: sum V = 0, no test.
        {"no variance",
         {{5, 5, 0, 0}, {0, 0, 3, 4}},
         {"     10      5      5       0       0", "      7      0      0       3       4",
          "     17  POOLED ESTIMATE OF ODDS RATIO= undefined (all b*c = 0)", "",
          " Invalid test: Violation of the 'rule of 5'", "",
          " X²(mh): no test (every stratum has a margin of 0)"}},
        // |a - E| = |2 - 4 x 3 / 8| = 0.5: the corrected X2 is 0, p = 1;
        // the test-based limits would divide by sqrt(X2). OR = 3 with
        // exp(ln 3 -+ 1.96 sqrt(7/3)) = 0.15, 60 (worked by hand).
        {"x2 zero",
         {{2, 2, 1, 3}},
         {"      8      2      2       1       3         3     0.15 to 60",
          "      8  POOLED ESTIMATE OF ODDS RATIO=       3     0.15 to 60", "",
          " Invalid test: Violation of the 'rule of 5'", "",
          " X²(mh)=0      df=1 p< 1.00000  OR(mh)=       3  limits undefined",
          " Robins-Breslow-Greenland limits of OR(mh):         0.15 to 60"}},
        // Balanced strata, sum a - sum E = 0.040: the correction takes the
        // whole distance, X2 = max(0, 0.040 - 0.5)^2 / sum V = 0 (R's
        // mantelhaen.test leaves the correction out below 0.5: 0.00024).
        // Pooled Woolf exp(ln 1.0060 -+ 1.96 / sqrt(sum 1/W)) = 0.435, 2.32
        // and Robins-Breslow-Greenland 0.47 to 2.1 (R); BD X2 = 7.4405 on 4
        // df, pchisq p = 0.11436 (tests/fixtures/contingency_reference.R).
        {"balanced",
         {{9, 2, 5, 3}, {10, 11, 2, 5}, {12, 10, 11, 2}, {2, 9, 5, 11}, {11, 4, 3, 4}},
         {"     19      9      2       5       3       2.7     0.33 to 22",
          "     28     10     11       2       5      2.27     0.36 to 14",
          "     35     12     10      11       2     0.218    0.039 to 1.2",
          "     27      2      9       5      11     0.489    0.076 to 3.1",
          "     22     11      4       3       4      3.67     0.56 to 24",
          "    131  POOLED ESTIMATE OF ODDS RATIO=    1.01     0.44 to 2.3", "",
          " X²(mh)=0      df=1 p< 1.00000  OR(mh)=    1.01  limits undefined",
          " Robins-Breslow-Greenland limits of OR(mh):         0.47 to 2.1", "",
          " Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):",
          " X²(bd)=7.441  df=4 p= 0.11436"}},
        // Counts that pass the integer check but overflow single precision:
        // a stratum's n of 1.2e39 ends the list before it, a sum n of 4e38
        // after every stratum.
        {"stratum too large", {{3e38f, 3e38f, 3e38f, 3e38f}}, {"", " Counts too large: no test"}},
        {"sum too large",
         {{2e38f, 1, 1, 1}, {2e38f, 1, 1, 1}},
         {"  2e+38  2e+38      1       1       1     2e+38  6.7e+36 to 6e+39",
          "  2e+38  2e+38      1       1       1     2e+38  6.7e+36 to 6e+39", "",
          " Counts too large: no test"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run =
            run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [&] { put_strata(0, 0, c.strata); });
        expect_report(run);
        std::vector<std::string> rows = {"1·sample", "", MH_HEADER};
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        expect_rows(run.shot(), rows);
        const std::string all = qtest::screen_text(run.shot());
        for (const char* bad : {"nan", "inf"}) EXPECT_EQ(all.find(bad), std::string::npos) << bad;
    }

    // No row of the sample has four numbers: no stratum at all.
    const Outcome none = run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [] {
        put_strata(0, 0, {{1, 2, 3, 4}, {5, 6, 7, 8}});
        cell_free(0, 2);
        cell_free(1, 0);
    });
    expect_report(none);
    expect_rows(none.shot(),
                {"1·sample", "", MH_HEADER, "", " No stratum: no row of the sample holds four counts"});
}

TEST(MantelHaenszelScreen, CountsMustBeWholeAndNotNegative) {
    // 2.0005 is taken as it is; 2.01, 2.9995 and -1 stop the report with the
    // bell after the strata before it, whichever of the four it is.
    const Outcome pass = run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [] {
        put_strata(0, 0, {{2.0005f, 3, 4, 5}, {12, 8, 6, 14}});
    });
    expect_report(pass);
    EXPECT_EQ(inner(pass.shot(), 3).substr(0, 14), "14.0005 2.0005");
    EXPECT_EQ(inner(pass.shot(), 5).substr(0, 39), "54.0005  POOLED ESTIMATE OF ODDS RATIO=");
    EXPECT_EQ(pass.r.bells, 0);

    struct Case {
        int slot;
        float value;
        const char* shown;
    };
    for (const Case& c :
         std::vector<Case>{{1, 2.01f, "2.01"}, {2, 2.9995f, "2.9995"}, {3, -1.0f, "-1"}, {0, 0.5f, "0.5"}}) {
        SCOPED_TRACE(c.shown);
        const Outcome run = run_keys(FOUR_COLUMNS + "<Shot>x", mantel_haenszel_test, [&] {
            MhCounts bad{20, 10, 12, 18};
            float* v[] = {&bad.a, &bad.b, &bad.c, &bad.d};
            *v[c.slot] = c.value;
            put_strata(0, 0, {{12, 8, 6, 14}, bad, {1, 1, 1, 1}});
        });
        expect_report(run);
        expect_rows(run.shot(),
                    {"1·sample", "", MH_HEADER,
                     "     40     12      8       6      14       3.5     0.94 to 13", "",
                     std::string(" Error: The value ") + c.shown + " is negative or not an integer"});
        EXPECT_EQ(run.r.bells, 1);
    }
}

TEST(MantelHaenszelScreen, ColumnChoices) {
    // Column 4 holds text and is refused; column 0 chosen twice asks the
    // second slot again.
    const std::string keys = "<Down><Down><Down><Enter>" + pick(4) + "<Shot>" + pick(0) + pick(0) + "<Shot>" +
        pick(1) + pick(2) + pick(3) + "<Shot>x";
    const Outcome run = run_keys(keys, mantel_haenszel_test, [] {
        put_strata(3, 0, {{12, 8, 6, 14}});
        qtest::put_text(0, 4, "TXT");
        std::strcpy(column_names[0], "cas_pos");
        std::strcpy(column_names[1], "cas_neg");
    });
    expect_report(run, 3);
    const ScreenModel& first = run.shot(0);
    EXPECT_EQ(text_at(first, REPORT_TOP + 1, REPORT_LEFT, 10), " 4·sample ");
    EXPECT_EQ(inner(first, 3).substr(0, 25), "   Cases 'Positive'   -->");
    EXPECT_EQ(inner(first, 4).substr(0, 25), "    Cases 'Negative'     ");
    EXPECT_EQ(text_at(first, 6, 36, 1), "┌");  // the picker again
    const ScreenModel& again = run.shot(1);
    EXPECT_EQ(inner(again, 3).substr(0, 34), "   Cases 'Positive'   cas_pos     ");
    EXPECT_EQ(inner(again, 4).substr(0, 25), "    Cases 'Negative'  -->");
    EXPECT_EQ(inner(again, 5).substr(0, 25), " Controls 'Positive'     ");
    EXPECT_EQ(inner(run.shot(2), 3), line("     40     12      8       6      14       3.5     0.94 to 13"));
}

TEST(MantelHaenszelScreen, ChosenSampleBecomesCurrent) {
    int current = -1;
    qtest::run("<Down><Down><Down><Enter><Esc>x", [&] {
        mantel_haenszel_test();
        current = current_sample;
    });
    EXPECT_EQ(current, 3);
}

TEST(MantelHaenszelScreen, PauseAfterEveryThirteenthStratum) {
    // Fourteen equal strata: odds ratio 1 with exp(-+1.96 sqrt(0.4)) = 0.29,
    // 3.5; Breslow-Day has nothing to find (X2 = 0, p = 1) with 13 df. Rows
    // 3 to 15 hold the first page, the rest scrolls it up; the pause's ">"
    // is gone from the row it was on.
    const Outcome run = run_keys(FOUR_COLUMNS + "<Shot>x<Shot>x", mantel_haenszel_test, [] {
        put_strata(0, 0, std::vector<MhCounts>(14, MhCounts{10, 10, 10, 10}));
    });
    expect_report(run, 2);
    const std::string stratum = "     40     10     10      10      10         1     0.29 to 3.5";
    const ScreenModel& pause = run.shot(0);
    for (int r = 3; r <= 15; r++) EXPECT_EQ(inner(pause, r), line(stratum)) << r;
    EXPECT_EQ(inner(pause, 16), BLANK);
    expect_more_prompt(pause);
    const ScreenModel& s = run.shot(1);
    EXPECT_EQ(inner(s, 10), line(stratum));
    EXPECT_EQ(inner(s, 11), line(stratum));
    EXPECT_EQ(inner(s, 12), line("    560  POOLED ESTIMATE OF ODDS RATIO=       1     0.72 to 1.4"));
    EXPECT_EQ(inner(s, 13), BLANK);
    EXPECT_EQ(inner(s, 14), line(" X²(mh)=0      df=1 p< 1.00000  OR(mh)=       1  limits undefined"));
    EXPECT_EQ(inner(s, 15), line(" Robins-Breslow-Greenland limits of OR(mh):         0.72 to 1.4"));
    EXPECT_EQ(inner(s, 18), line({{0, " X²(bd)=0      df=13 p= 1.00000"}, {73, ">"}}));
}

TEST(MantelHaenszelScreen, PauseBeforeResultsThatWouldScrollUnread) {
    // The results take seven rows here (no rule-of-5 warning). With the
    // heading's three rows, nine strata leave them room on the first page
    // (19 rows); ten would push the heading off unread, so the report
    // pauses after the strata and the results follow on the next page.
    const MhCounts one{12, 8, 6, 14}, two{20, 10, 12, 18};
    const std::string first = "     40     12      8       6      14       3.5     0.94 to 13";
    const std::string second = "     60     20     10      12      18         3        1 to 8.6";
    for (int k : {9, 10}) {
        SCOPED_TRACE(k);
        std::vector<MhCounts> strata;
        for (int i = 0; i < k; i++) strata.push_back(i % 2 ? two : one);
        const bool pause = k == 10;
        const Outcome run = run_keys(FOUR_COLUMNS + (pause ? "<Shot>x" : "") + "<Shot>x",
                                     mantel_haenszel_test, [&] { put_strata(0, 0, strata); });
        expect_report(run, pause ? 2 : 1);
        const ScreenModel& strata_page = run.shot(0);
        EXPECT_EQ(inner(strata_page, 0), line("1·sample"));
        EXPECT_EQ(inner(strata_page, 2), line(MH_HEADER));
        for (int i = 0; i < k; i++) EXPECT_EQ(inner(strata_page, 3 + i), line(i % 2 ? second : first)) << i;
        if (pause) {
            expect_more_prompt(strata_page);
            EXPECT_EQ(inner(strata_page, 3 + k), BLANK);
        }
        // The results end on the last row, the prompt beside them.
        const ScreenModel& s = run.r.shots.back();
        const int top = 12;
        const std::string total = k == 9 ? "    440" : "    500";
        EXPECT_EQ(inner(s, top).substr(0, 39), total + "  POOLED ESTIMATE OF ODDS RATIO=");
        const auto starts = [](const std::string& row, const std::string& text) {
            return row.rfind(text, 0) == 0;
        };
        EXPECT_TRUE(starts(inner(s, top + 2), " X²(mh)=")) << inner(s, top + 2);
        EXPECT_EQ(inner(s, top + 3).substr(0, 43), " Robins-Breslow-Greenland limits of OR(mh):");
        // (where the pause's ">" would have scrolled to)
        EXPECT_EQ(inner(s, top + 5),
                  line(" Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):"));
        EXPECT_TRUE(starts(inner(s, 18), " X²(bd)=")) << inner(s, 18);
    }
}

TEST(MantelHaenszelScreen, EveryWayOutEndsAtThePause) {
    struct Case {
        const char* name;
        std::string keys;
        size_t shots;
        std::string row1;
    };
    // Esc at the sample, the sample not defined (a key closes its message),
    // Esc at the third column.
    for (const Case& c : std::vector<Case>{
             {"esc at the sample", "<Esc><Shot>x", 1, BLANK},
             {"sample not defined", "<Down><Enter><Shot>k<Shot>x", 2, line(" 2·sample")},
             {"esc at a column", "<Enter>" + pick(0) + pick(1) + "<Esc><Shot>x", 1, line(" 1·sample")}}) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_keys(c.keys, mantel_haenszel_test, [] { put_strata(0, 0, {{1, 2, 3, 4}}); });
        expect_report(run, c.shots);
        EXPECT_EQ(inner(run.r.shots.back(), 1), c.row1);
        if (c.shots == 2) {
            EXPECT_EQ(text_at(run.shot(0), 13, 30, 21), " Sample not defined! ");
        }
    }
}

// ---------------------------------------------------------------- all three

TEST(ContingencyScreens, NoWindowNoReport) {
    // The grid and a few hundred bytes: the report window cannot be had, and
    // each report says so in the message box (3 x 38 cells fit) and returns
    // after its key without asking anything.
    qtest::RunOptions o;
    o.memory_budget = 15000 * 8 + 300;
    for (void (*handler)() : {cross_table, rxk_table_test, mantel_haenszel_test}) {
        const Outcome run = run_keys("<Shot>x", handler, {}, o);
        EXPECT_FALSE(run.r.exhausted);
        EXPECT_EQ(run.r.unused_events, 0u);
        EXPECT_EQ(run.windows_left, 0);
        ASSERT_EQ(run.r.shots.size(), 1u);
        EXPECT_EQ(qtest::text_at(run.r.shots[0], 13, 21, 38), " Not enough memory for this analysis  ");
        EXPECT_EQ(qtest::row_text(run.r.final_screen, 4), std::string(80, ' '));
    }
}

}  // namespace
