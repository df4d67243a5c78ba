// Quantitative variables, n-sample test, and its n-sample plot, through the
// headless harness: the group rows, the Kruskal-Wallis and Mann-Whitney
// lines with their bells and pauses, the median of differences, the
// dialogue's error and short paths, the entry list's memory, and the plot on
// the pixel and the cell surface.
//
// The numbers are the cores' (tested in tests/model); the examples here are
// small enough to be worked by hand: ranks of values 1..N, rank sums, S and
// KW = 12 S / N / (N + 1) - 3 (N + 1). The limits of the 130 x 130 case were
// read off all 16900 differences sorted (a brute-force computation outside
// the program).
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Groups of values in column 0 ("weight"): group g is sample g, its values in
// consecutive rows.
void groups_of(const std::vector<std::vector<float>>& groups) {
    std::strcpy(column_names[0], "weight");
    int row = 0;
    for (size_t g = 0; g < groups.size(); g++) {
        std::vector<int> rows;
        for (float v : groups[g]) {
            put_number(row, 0, v);
            rows.push_back(row++);
        }
        define_sample(static_cast<int>(g), rows);
    }
}

qtest::RunResult run_groups(const std::vector<std::vector<float>>& groups, const std::string& keys) {
    static std::vector<std::vector<float>> g;
    g = groups;
    return qtest::run(keys, [] {
        groups_of(g);
        n_sample_test();
    });
}

// Keys: the column, then samples 0, 1, ... (each picker opens on the one
// picked last), Esc at the next prompt.
std::string pick_groups(int k) {
    std::string keys = "<Enter><Enter>";
    for (int g = 1; g < k; g++) keys += "<Down><Enter>";
    return keys + "<Esc>";
}

void expect_no_key_left(const qtest::RunResult& r) {
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
}

const std::vector<std::vector<float>> SEPARATED3 = {{3, 1, 2}, {5, 6, 4}, {8, 7, 9}};
const std::vector<std::vector<float>> FIVE_BY_FIVE = {{3, 1, 5, 2, 4}, {10, 6, 8, 7, 9}};

// The exact rank-sum line, with its p. Enumerated with
// tests/fixtures/exact_screen_counts.py: of the C(10, 5) = 252 splits of
// FIVE_BY_FIVE's ranks only the observed one and its mirror lie as far from
// the mean: 2 of 252 = 0.0079.
std::string exact_line(const char* p) {
    return line(std::string(" Exact test (permutation, mid-ranks, two-sided): ............ ") + p);
}

// The page the exact line takes when the report leaves it no room: the line
// on row 1, the rest blank, the pause.
void expect_exact_page(const ScreenModel& s, const std::string& row1) {
    for (int row = 0; row < 18; row++) EXPECT_EQ(inner(s, row), row == 1 ? row1 : BLANK) << row;
    EXPECT_TRUE(qtest::shows_more_prompt(s));
}

}  // namespace

TEST(NSampleScreen, KruskalWallisWithItsPairsAfterTheBellAndAKey) {
    // Ranks 1-3, 4-6, 7-9: R = 6, 15, 24, S = 279, KW = 7.2 (no ties, so
    // KWt too), p = exp(-3.6) = 0.02732 for df = 2: the bell, a pause, then
    // the pairs whose mean ranks differ by more than 2.394 sqrt(5) = 5.35:
    // only samples 1 and 3 (mean ranks 2 and 8).
    const qtest::RunResult r = run_groups(SEPARATED3, pick_groups(3) + "<Shot>x<Shot>xn");
    expect_no_key_left(r);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(r.bells, 1);
    const ScreenModel& first = r.shots[0];
    EXPECT_TRUE(qtest::shows_more_prompt(first));
    EXPECT_NE(qtest::row_text(first, 4).find(" N-SAMPLE TEST (Mann-Whitney, Kruskal-Wallis) "),
              std::string::npos);
    EXPECT_EQ(inner(first, 0), BLANK);
    EXPECT_EQ(inner(first, 1), line({{0, " Numeric colum:"}, {16, "weight"}}));
    EXPECT_EQ(inner(first, 2), BLANK);
    const char* medians[3] = {"2", "5", "8"};
    const char* sums[3] = {"      6.0", "     15.0", "     24.0"};
    for (int g = 0; g < 3; g++)
        EXPECT_EQ(inner(first, g + 3),
                  line({{1, std::to_string(g + 1) + "·sample  n=    3"},
                        {20, std::string("RankSum=") + sums[g]},
                        {40, std::string("Median= ") + medians[g]}}))
            << g;
    // The N line over the unanswered fourth prompt.
    EXPECT_EQ(inner(first, 6), line("           N=    9  RANKSUM=     45.0"));
    EXPECT_EQ(inner(first, 7), BLANK);
    EXPECT_EQ(inner(first, 8),
              line(" Kruskal-Wallis Test:  KW=  7.200  KWt=  7.200    df=   2     p < 0.02732"));
    EXPECT_EQ(inner(first, 9), BLANK);
    const ScreenModel& last = r.shots[1];
    EXPECT_EQ(inner(last, 10), line(" (1·sample - 3·sample) p < 0.05"));
    EXPECT_EQ(inner(last, 11), BLANK);
    EXPECT_TRUE(qtest::shows_more_prompt(last));
}

TEST(NSampleScreen, PairsBeyondAWindowArePagedWithTheMorePrompt) {
    // Twelve groups of ten values, group g (from 0) holding 100 g + 0..9:
    // ranks 10 g + 1..10, mean ranks 10 g + 5.5, N = 120. The bound
    // 3.368 sqrt(120 121 / 12 (1/10 + 1/10)) = 3.368 sqrt(242) = 52.39
    // takes the 21 pairs six or more groups apart. The window shows 19
    // lines: after the pause of the test line the first 19 pairs scroll in
    // and wait, all in view; the next page starts afresh with the other 2.
    std::vector<std::vector<float>> groups;
    for (int g = 0; g < 12; g++) {
        groups.emplace_back();
        for (int i = 0; i < 10; i++) groups.back().push_back(static_cast<float>(100 * g + i));
    }
    std::vector<std::string> pairs;
    for (int i = 1; i <= 12; i++)
        for (int j = i + 6; j <= 12; j++)
            pairs.push_back(" (" + std::to_string(i) + "·sample - " + std::to_string(j) +
                            "·sample) p < 0.05");
    ASSERT_EQ(pairs.size(), 21u);
    std::string keys = "<Enter><Enter>";
    for (int g = 1; g < 12; g++) keys += "<Down><Enter>";  // twelve groups: no thirteenth prompt
    const qtest::RunResult r = run_groups(groups, keys + "<Shot>x<Shot>x<Shot>xn");
    expect_no_key_left(r);
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(inner(r.shots[0], 17).rfind(" Kruskal-Wallis Test:  KW=", 0), 0u);
    // The pairs' text, left of the prompt's marker (the test line's marker
    // scrolls up with the lines).
    auto pair_text = [](const ScreenModel& s, int row) {
        return qtest::text_at(s, qtest::REPORT_TOP + row, qtest::REPORT_LEFT, 40);
    };
    const ScreenModel& first = r.shots[1];
    for (int row = 0; row < 19; row++)
        EXPECT_EQ(pair_text(first, row), line({{0, pairs[static_cast<size_t>(row)]}}, 40)) << row;
    qtest::expect_more_prompt(first);
    const ScreenModel& second = r.shots[2];
    EXPECT_EQ(inner(second, 0), BLANK);
    EXPECT_EQ(inner(second, 1), line(pairs[19u]));
    EXPECT_EQ(inner(second, 2), line(pairs[20u]));
    for (int row = 3; row < 18; row++) EXPECT_EQ(inner(second, row), BLANK) << row;
    qtest::expect_more_prompt(second);
}

TEST(NSampleScreen, KruskalWallisNotSignificantHasNoBellAndNoPairs) {
    // R = 12, 15, 18: S = 231, KW = 30.8 - 30 = 0.8, below 1: p = 1.
    const qtest::RunResult r = run_groups({{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}, pick_groups(3) + "<Shot>xn");
    expect_no_key_left(r);
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(r.bells, 0);
    EXPECT_EQ(inner(r.shots[0], 8),
              line(" Kruskal-Wallis Test:  KW=  0.800  KWt=  0.800    df=   2     p < 1.00000"));
    for (int row = 9; row < 18; row++) EXPECT_EQ(inner(r.shots[0], row), BLANK) << row;
}

TEST(NSampleScreen, MannWhitneyWithTheMedianOfDifferencesInEitherOrder) {
    // 1..5 against 6..10: R_1 = 15, E = 27.5, V = 4.787, z = 2.51, p =
    // 0.0353 (the bell). The 25 differences -9..-1: median -5; positions 4, 2
    // and 0 give the limits -7..-3, -8..-2 and -9..-1. Picked the other way
    // round the statistic is the same and the differences mirror.
    struct Case {
        const char* keys;
        const char* groups_row[2];
        std::string median_line;
        std::string limits[3];
    } cases[] = {
        {"<Enter><Enter><Down><Enter><Esc><Shot>y<Shot>x<Shot>xn",
         {"1·sample  n=    5", "2·sample  n=    5"},
         " Median differance of 'weight' of (1·sample - 2·sample) = -5",
         {"   90% limit:    -7          to         -3         ",
          "   95% limit:    -8          to         -2         ",
          "   99% limit:    -9          to         -1         "}},
        {"<Enter><Down><Enter><Up><Enter><Esc><Shot>y<Shot>x<Shot>xn",
         {"2·sample  n=    5", "1·sample  n=    5"},
         " Median differance of 'weight' of (2·sample - 1·sample) = 5",
         {"   90% limit:    3           to         7          ",
          "   95% limit:    2           to         8          ",
          "   99% limit:    1           to         9          "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.median_line);
        const qtest::RunResult r = run_groups(FIVE_BY_FIVE, c.keys);
        expect_no_key_left(r);
        ASSERT_EQ(r.shots.size(), 3u);
        EXPECT_EQ(r.bells, 1);
        // The question, over the report.
        const std::string question = qtest::screen_text(r.shots[0]);
        EXPECT_NE(question.find("calculate median of difference"), std::string::npos);
        EXPECT_NE(question.find("[Yes,No]?"), std::string::npos);
        const ScreenModel& s = r.shots[1];
        EXPECT_EQ(inner(s, 3).substr(0, 18), line({{1, c.groups_row[0]}}).substr(0, 18));
        EXPECT_EQ(inner(s, 4).substr(0, 18), line({{1, c.groups_row[1]}}).substr(0, 18));
        EXPECT_EQ(inner(s, 5), line("           N=   10  RANKSUM=     55.0"));
        EXPECT_EQ(inner(s, 7),
                  line(" Mann-Whitney two-tailed test:   tt(1)=  2.51     df=   8     p < 0.0353"));
        EXPECT_EQ(inner(s, 8), BLANK);
        EXPECT_EQ(inner(s, 9), line(c.median_line));
        EXPECT_EQ(inner(s, 10), BLANK);
        EXPECT_EQ(inner(s, 11), line(" Confidence limits of median differences:"));
        EXPECT_EQ(inner(s, 12), BLANK);
        for (int l = 0; l < 3; l++) EXPECT_EQ(inner(s, 13 + l), line(c.limits[l])) << l;
        EXPECT_TRUE(qtest::shows_more_prompt(s));
        // No room under the limits: the exact line on a page of its own, the
        // same p in either order.
        expect_exact_page(r.shots[2], exact_line("p = 0.0079"));
    }
}

TEST(NSampleScreen, MedianOfDifferencesWithLongNamesKeepsToItsLines) {
    // Names of eleven characters and the values of FIVE_BY_FIVE, the first
    // group raised by 1/32: the median difference -5 + 1/32 = -4.96875 and
    // the names take 77 columns, one more than the window has. The figure
    // goes on a line of its own; the limits follow one row further down.
    static const std::vector<std::vector<float>> groups = {{3.03125f, 1.03125f, 5.03125f, 2.03125f, 4.03125f},
                                                           {10, 6, 8, 7, 9}};
    const qtest::RunResult r = qtest::run("<Enter><Enter><Down><Enter><Esc>y<Shot>x<Shot>xn", [] {
        groups_of(groups);
        std::strcpy(column_names[0], "WEIGHTINKGS");
        std::strcpy(sample_names[0], "TREATMENT_A");
        std::strcpy(sample_names[1], "TREATMENT_B");
        n_sample_test();
    });
    expect_no_key_left(r);
    ASSERT_EQ(r.shots.size(), 2u);
    const ScreenModel& s = r.shots[0];
    EXPECT_EQ(inner(s, 7).rfind(" Mann-Whitney two-tailed test:   tt(1)=  2.51", 0), 0u);
    EXPECT_EQ(inner(s, 8), BLANK);
    EXPECT_EQ(inner(s, 9), line(" Median differance of 'WEIGHTINKGS' of (TREATMENT_A - TREATMENT_B)"));
    EXPECT_EQ(inner(s, 10), line("   = -4.96875"));
    EXPECT_EQ(inner(s, 11), BLANK);
    EXPECT_EQ(inner(s, 12), line(" Confidence limits of median differences:"));
    EXPECT_EQ(inner(s, 13), BLANK);
    EXPECT_EQ(inner(s, 14), line("   90% limit:    -6.96875    to         -2.96875   "));
    EXPECT_EQ(inner(s, 16), line("   99% limit:    -8.96875    to         -0.96875   "));
    // The ranks are FIVE_BY_FIVE's: 2 of 252.
    expect_exact_page(r.shots[1], exact_line("p = 0.0079"));
}

TEST(NSampleScreen, EachGroupRowKeepsItsCountBeforeTheRankSum) {
    // The name from column 1, the count, the rank sum at column 20 and the
    // median at 40 (FIVE_BY_FIVE: rank sums 15 and 40, medians 3 and 8).
    // Names of up to ten characters are followed by two blanks, one of
    // eleven by one, so that the count ends at column 19.
    struct Case {
        const char* names[2];
        const char* groups_row[2];
    } cases[] = {
        {{"TREATMENTA", "B"}, {"TREATMENTA  n=    5", "B  n=    5"}},
        {{"TREATMENT_A", "TREATMENT_B"}, {"TREATMENT_A n=    5", "TREATMENT_B n=    5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[0]);
        static const Case* now;
        now = &c;
        const qtest::RunResult r = qtest::run("<Enter><Enter><Down><Enter><Esc>y<Shot>x<Shot>xn", [] {
            groups_of(FIVE_BY_FIVE);
            std::strcpy(sample_names[0], now->names[0]);
            std::strcpy(sample_names[1], now->names[1]);
            n_sample_test();
        });
        expect_no_key_left(r);
        ASSERT_EQ(r.shots.size(), 2u);
        const ScreenModel& s = r.shots[0];
        EXPECT_EQ(inner(s, 3), line({{1, c.groups_row[0]}, {20, "RankSum=     15.0"}, {40, "Median= 3"}}));
        EXPECT_EQ(inner(s, 4), line({{1, c.groups_row[1]}, {20, "RankSum=     40.0"}, {40, "Median= 8"}}));
        expect_exact_page(r.shots[1], exact_line("p = 0.0079"));
    }
}

TEST(NSampleScreen, MedianOfDifferencesIsLeftOutOnNoAndBelowFiveValues) {
    // The exact line follows the test line at once.
    struct Case {
        const char* name;
        std::vector<std::vector<float>> groups;
        const char* keys;
        const char* p;
    } cases[] = {
        // The question answered No; 2 of 252.
        {"No", FIVE_BY_FIVE, "<Enter><Enter><Down><Enter><Esc>n<Shot>xn", "p = 0.0079"},
        // Four values in the first group: p = 0.0389 yet no question. Exact:
        // 2 of the C(9, 4) = 126 splits (exact_screen_counts.py), 0.0159.
        {"n1 = 4",
         {{1, 2, 3, 4}, {6, 7, 8, 9, 10}},
         "<Enter><Enter><Down><Enter><Esc><Shot>xn",
         "p = 0.0159"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qtest::RunResult r = run_groups(c.groups, c.keys);
        expect_no_key_left(r);
        ASSERT_EQ(r.shots.size(), 1u);
        EXPECT_NE(inner(r.shots[0], 7).find("Mann-Whitney two-tailed test:"), std::string::npos);
        EXPECT_EQ(inner(r.shots[0], 8), BLANK);
        EXPECT_EQ(inner(r.shots[0], 9), exact_line(c.p));
        for (int row = 10; row < 18; row++) EXPECT_EQ(inner(r.shots[0], row), BLANK) << row;
    }
}

TEST(NSampleScreen, MedianOfDifferencesBeyondSixteenThousandPairs) {
    // 130 x 130 = 16900 differences (the sorting method stopped below
    // 16000): x = 1..130, y = x + 50, median -50; positions 7452, 7261 and
    // 6887 of the sorted differences hold -58..-42, -59..-41, -63..-37.
    std::vector<float> x, y;
    for (int i = 1; i <= 130; i++) {
        x.push_back(static_cast<float>(i));
        y.push_back(static_cast<float>(i + 50));
    }
    const qtest::RunResult r = run_groups({x, y}, "<Enter><Enter><Down><Enter><Esc>y<Shot>x<Shot>xn");
    expect_no_key_left(r);
    ASSERT_EQ(r.shots.size(), 2u);
    const ScreenModel& s = r.shots[0];
    // z = 8.7: p prints as the smallest four-decimal value, never as 0.
    EXPECT_NE(inner(s, 7).find("df= 258     p < 0.0001"), std::string::npos) << inner(s, 7);
    EXPECT_EQ(inner(s, 9), line(" Median differance of 'weight' of (1·sample - 2·sample) = -50"));
    EXPECT_EQ(inner(s, 13), line("   90% limit:    -58         to         -42        "));
    EXPECT_EQ(inner(s, 14), line("   95% limit:    -59         to         -41        "));
    EXPECT_EQ(inner(s, 15), line("   99% limit:    -63         to         -37        "));
    // The exact distribution of 130 + 130 values is beyond the work bound:
    // the line says so, on the page after the limits.
    expect_exact_page(r.shots[1], line(" Exact test not computed: 130 + 130 values would take over 50 ms"));
}

TEST(NSampleScreen, EveryValueEqualGivesNoTestAndNoGraph) {
    // The tie correction of KWt and the variance of the Mann-Whitney rank sum
    // divide by zero: a line says so; no statistic, no bell, no graph.
    // Two groups still get the exact line: every split has the same rank
    // sum, so all C(5, 2) = 10 of 10 are as far from the mean, p = 1.
    struct Case {
        std::vector<std::vector<float>> groups;
        int k;
        int row;
        std::string text;
        const char* exact_p;  // the exact line's p two rows further down, or none
    } cases[] = {
        {{{5, 5, 5}, {5, 5}, {5}}, 3, 8, " Kruskal-Wallis Test:  all values are equal, no test", nullptr},
        {{{2, 2}, {2, 2, 2}},
         2,
         7,
         " Mann-Whitney two-tailed test:   all values are equal, no test",
         "p = 1.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const qtest::RunResult r = run_groups(c.groups, pick_groups(c.k) + "<Shot>x");
        expect_no_key_left(r);  // no " Show graph " question either
        ASSERT_EQ(r.shots.size(), 1u);
        EXPECT_EQ(r.bells, 0);
        EXPECT_EQ(inner(r.shots[0], c.row), line(c.text));
        for (int row = c.row + 1; row < 18; row++)
            EXPECT_EQ(inner(r.shots[0], row), c.exact_p && row == c.row + 2 ? exact_line(c.exact_p) : BLANK)
                << row;
    }
}

TEST(NSampleScreen, OverlappingSamplesStopWithTheErrorLineAndTheBell) {
    // Sample 2 shares rows 4 and 5 with sample 1; row 4 (shown as 5) first.
    const qtest::RunResult r = qtest::run("<Enter><Enter><Down><Enter><Shot>x", [] {
        std::strcpy(column_names[0], "weight");
        for (int i = 0; i < 9; i++) put_number(i, 0, static_cast<float>(i));
        define_sample(0, {0, 1, 2, 3, 4, 5});
        define_sample(1, {4, 5, 6, 7, 8});
        n_sample_test();
    });
    expect_no_key_left(r);  // no graph question
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(r.bells, 1);
    const ScreenModel& s = r.shots[0];
    EXPECT_EQ(inner(s, 3), line({{1, "1·sample  n=    6"}, {40, "Median= 2.5"}}));
    EXPECT_EQ(inner(s, 4), line({{1, "Sample->"}}));
    EXPECT_EQ(inner(s, 5), BLANK);
    EXPECT_EQ(inner(s, 6), line(" Error: (2·sample has values in common with 1·sample in row 5)"));
    EXPECT_TRUE(qtest::shows_more_prompt(s));
}

TEST(NSampleScreen, ShortSelections) {
    // A sample without numbers in the column ends the selection with the
    // message; one group shows its rank sum and the N line only; a sample
    // picked twice ends the selection like Esc; Esc at the first prompt or at
    // the column ends with nothing but the prompt.
    struct Case {
        const char* name;
        const char* keys;
        size_t shots;
        std::vector<std::string> rows;  // rows 3.. of the last shot
    } cases[] = {
        {"no numbers",
         "<Enter><Enter><Down><Down><Enter><Shot>x<Shot>xn",
         2,
         {line({{1, "1·sample  n=    5"}, {20, "RankSum=     15.0"}, {40, "Median= 3"}}),
          line("           N=    5  RANKSUM=     15.0"), BLANK, BLANK}},
        {"one group",
         "<Enter><Enter><Esc><Shot>xn",
         1,
         {line({{1, "1·sample  n=    5"}, {20, "RankSum=     15.0"}, {40, "Median= 3"}}),
          line("           N=    5  RANKSUM=     15.0"), BLANK, BLANK}},
        {"picked twice",
         "<Enter><Enter><Enter><Shot>xn",
         1,
         {line({{1, "1·sample  n=    5"}, {20, "RankSum=     15.0"}, {40, "Median= 3"}}),
          line("           N=    5  RANKSUM=     15.0"), BLANK, BLANK}},
        {"Esc at the first sample", "<Enter><Esc><Shot>x", 1, {line({{1, "Sample->"}}), BLANK}},
        {"Esc at the column", "<Esc><Shot>x", 1, {BLANK, BLANK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qtest::RunResult r = qtest::run(c.keys, [] {
            groups_of({{1, 2, 3, 4, 5}, {6, 7}});
            define_sample(2, {10, 11});  // rows without cells
            n_sample_test();
        });
        expect_no_key_left(r);
        ASSERT_EQ(r.shots.size(), c.shots);
        const ScreenModel& s = r.shots.back();
        EXPECT_TRUE(qtest::shows_more_prompt(s));
        EXPECT_EQ(r.bells, 0);
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(inner(s, 3 + static_cast<int>(i)), c.rows[i]) << i;
        if (c.shots == 2) {
            EXPECT_NE(qtest::screen_text(r.shots[0]).find("Sample not defined!"), std::string::npos);
        }
    }
}

TEST(NSampleScreen, EntryListFromTheBudget) {
    // The entry list (4 bytes per row up to the last row, here row 749) is
    // taken before the window opens: one byte short, no report window, and
    // a message box says why until a key closes it.
    const qtest::RunResult r = qtest::run("<Shot><Enter>", [] {
        groups_of(FIVE_BY_FIVE);
        put_number(749, 5, 1.0f);
        struct Filler {
            size_t bytes;
            ~Filler() { mem_unreserve(bytes); }
        } filler{mem_free_bytes() - (750 * sizeof(GroupEntry) - 1)};
        ASSERT_TRUE(mem_reserve(filler.bytes));
        n_sample_test();
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(qtest::text_at(r.shots[0], 13, 21, 38), " Not enough memory for this analysis  ");
    EXPECT_EQ(qtest::row_text(r.shots[0], 4).find("N-SAMPLE"), std::string::npos);
    EXPECT_EQ(qtest::screen_text(r.final_screen), qtest::screen_text(qtest::run("", [] {}).final_screen));
}

TEST(NSampleScreen, EntryListAscendingByValueWithEqualValuesInPickingOrder) {
    // The plot reads the entries in this order: ascending by value, equal
    // values in the list's order, which is the groups' picking order and
    // within a group the rows' order. Sample 1, picked first, lies in rows
    // 20..39 and sample 0 in rows 0..19, so that the order of the list and
    // the order of the rows differ for the ties between the groups.
    static std::vector<GroupEntry> got, listed;
    static std::vector<float> value_of_row(40);
    for (int r = 0; r < 40; r++)
        value_of_row[static_cast<size_t>(r)] = static_cast<float>((r * 7) % 5) * 0.5f;
    qtest::run("", [] {
        for (int r = 0; r < 40; r++) put_number(r, 0, value_of_row[static_cast<size_t>(r)]);
        std::vector<int> first, second;
        for (int r = 0; r < 20; r++) second.push_back(r);
        for (int r = 20; r < 40; r++) first.push_back(r);
        define_sample(0, second);
        define_sample(1, first);
        table_extent();
        std::vector<GroupEntry> entries(static_cast<size_t>(last_row + 1));
        NSampleGroups groups;
        for (int sample : {1, 0}) {
            GroupOverlap overlap{};
            const int count = n_sample_collect(groups, sample, 0, entries.data(), &overlap);
            ASSERT_GT(count, 0);
            n_sample_accept(groups, sample, count);
        }
        listed.assign(entries.begin(), entries.begin() + groups.n_total);
        n_sample_compute(groups, entries.data());
        got.assign(entries.begin(), entries.begin() + groups.n_total);
    });
    ASSERT_EQ(listed.size(), 40u);
    EXPECT_EQ(listed.front().row, 20);
    std::vector<GroupEntry> want = listed;
    std::stable_sort(want.begin(), want.end(), [](const GroupEntry& a, const GroupEntry& b) {
        return value_of_row[static_cast<size_t>(a.row)] < value_of_row[static_cast<size_t>(b.row)];
    });
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].row, want[i].row) << i;
        EXPECT_EQ(got[i].sample, want[i].sample) << i;
    }
}

// ---------------------------------------------------------------- the n-sample plot

namespace {

struct Graph {
    qtest::RunResult r;
    const HeadlessGraph& g() const { return r.graph_shots.at(0); }
    int px(int x, int y) const { return g().pixels.at(static_cast<size_t>(y * 640 + x)); }
    std::string cell_row(int row) const {
        std::string bytes;
        for (int c = 0; c < g().cols; c++) {
            const char32_t ch = g().cells[static_cast<size_t>(row * g().cols + c)].ch;
            bytes += ch < 0x80 ? static_cast<char>(ch) : '#';
        }
        return bytes;
    }
};

// True when the dots of the image in the box of a text at (x, y) are those
// of the text drawn alone in colour 15 on a blank 640 x 480 surface.
bool shows_text(const HeadlessGraph& g, int x, int y, const char* text) {
    GraphSurface alone = graph_pixel_surface();
    GraphContext ctx = gr_context(&alone);
    gr_set_colour(ctx, 15);
    gr_text(ctx, x, y, text);
    const int w = gr_text_width(ctx, text), h = gr_text_height(ctx, text);
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++) {
            const size_t at = static_cast<size_t>(yy * 640 + xx);
            if (g.pixels.at(at) != alone.dots.at(at)) return false;
        }
    return true;
}

// The test with the keys, then Yes to the graph and a shot of it.
Graph plot(const std::vector<std::vector<float>>& groups, const std::string& picks, bool pixels) {
    static std::vector<std::vector<float>> g;
    static bool on_pixels;
    g = groups;
    on_pixels = pixels;
    Graph out;
    out.r = qtest::run(picks + "xy<Shot><Enter>", [] {
        if (on_pixels) headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        groups_of(g);
        n_sample_test();
    });
    return out;
}

}  // namespace

TEST(NSamplePlot, FiveEqualValuesSideBySideFourDotsApart) {
    // Sample 1: five 5s; sample 2: 1 and 9 (Mann-Whitney, p = 1: no bell, no
    // question). S = 3 strips of 559 / 3 dots: sample 1 centred at x 133;
    // y(5) = 16 + 4 * 447 / 8 = 239.5. The squares span y 238..240 at x 133,
    // 137, 141, 145, 149 (3 dots wide); the median lines cross them on y 239.
    const Graph p = plot({{5, 5, 5, 5, 5}, {1, 9}}, "<Enter><Enter><Down><Enter><Esc>", true);
    ASSERT_FALSE(p.r.exhausted);
    ASSERT_TRUE(p.g().shown && p.g().image);
    for (int y : {238, 240}) {
        std::vector<int> xs;
        for (int x = 120; x < 170; x++)
            if (p.px(x, y)) xs.push_back(x);
        EXPECT_EQ(
            xs, (std::vector<int>{132, 133, 134, 136, 137, 138, 140, 141, 142, 144, 145, 146, 148, 149, 150}))
            << y;
    }
    EXPECT_EQ(p.px(133, 237), 0);
    EXPECT_EQ(p.px(133, 241), 0);
}

TEST(NSamplePlot, StripsOfSamplesPickedSixThenFiveLieInsideTheFrame) {
    // Seven strips (largest sample number 6, + 1) of 559 / 7 dots: sample 7
    // (number 6) centred at x 40 + 6.5 * 79.86 = 559, sample 6 at 479. Their
    // largest values are at the top edge (y 16), the smallest at the bottom
    // (y 463).
    EXPECT_EQ(n_sample_slots(std::vector<int>{6, 5}.data(), 2), 7);
    EXPECT_EQ(n_sample_slots(std::vector<int>{0}.data(), 1), 3);
    EXPECT_EQ(n_sample_slots(std::vector<int>{1, 0}.data(), 2), 3);
    EXPECT_EQ(n_sample_slots(std::vector<int>{2, 11, 4}.data(), 3), 12);
    static Graph p;
    p.r = qtest::run("<Enter><Down><Down><Down><Down><Down><Down><Enter><Up><Enter><Esc>xy<Shot><Enter>", [] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        std::strcpy(column_names[0], "weight");
        const float six[3] = {10, 20, 30}, five[3] = {15, 25, 35};
        for (int i = 0; i < 3; i++) {
            put_number(i, 0, six[i]);
            put_number(3 + i, 0, five[i]);
        }
        define_sample(6, {0, 1, 2});
        define_sample(5, {3, 4, 5});
        n_sample_test();
    });
    ASSERT_FALSE(p.r.exhausted);
    ASSERT_TRUE(p.g().shown && p.g().image);
    // Sample number 5's 35 is the maximum: y 16; sample number 6's 10 the
    // minimum: y 16 + 25 * 17.88, which single precision makes 462.99997,
    // truncated to 462.
    for (int dy : {-1, 0, 1}) {
        EXPECT_EQ(p.px(479, 16 + dy), 15) << dy;
        EXPECT_EQ(p.px(559, 462 + dy), 15) << dy;
    }
    // Nothing of the plot right of the frame's outline (x 601) but labels'
    // margin: no observation was pushed out.
    for (int y = 16; y <= 463; y++)
        for (int x = 602; x < 640; x++) ASSERT_EQ(p.px(x, y), 0) << x << "," << y;
}

TEST(NSamplePlot, LabelsAndTheHeadingOfOneGroupOnThePixelSurface) {
    // One group: p = 1.0 in the heading at (0, 0). Three strips of 559 / 3
    // dots: sample 1 centred at x 133, "n1=5" from x 133 - 24 on the bottom
    // text line (y 479 - 8); max and min at the frame's edges, 4 dots up.
    const Graph p = plot({{1, 2, 3, 4, 9}}, "<Enter><Enter><Esc>", true);
    ASSERT_FALSE(p.r.exhausted);
    ASSERT_TRUE(p.g().shown && p.g().image);
    EXPECT_TRUE(shows_text(p.g(), 0, 0, "weight     N=5     p < 1.0000"));
    EXPECT_TRUE(shows_text(p.g(), 109, 471, "n1=5"));
    EXPECT_TRUE(shows_text(p.g(), 0, 12, "9"));
    EXPECT_TRUE(shows_text(p.g(), 0, 459, "1"));
    EXPECT_FALSE(shows_text(p.g(), 110, 471, "n1=5"));  // the check sees a shift of one dot
}

TEST(NSamplePlot, LabelsAndTheHeadingOfOneGroupOnTheCellSurface) {
    // One group: p = 1.0 in the heading. Cells 2 x 4 dots: frame x 10..149,
    // y 8..91; three strips of 139 / 3 dots, sample 1 centred at x 33: its
    // label "n1=" 6 dots to the left, column 13.
    const Graph one = plot({{1, 2, 3, 4, 9}}, "<Enter><Enter><Esc>", false);
    ASSERT_FALSE(one.r.exhausted);
    ASSERT_TRUE(one.g().shown);
    ASSERT_FALSE(one.g().image);
    EXPECT_EQ(one.cell_row(0).substr(0, 30), "weight     N=5     p < 1.0000 ");
    EXPECT_EQ(one.cell_row(24).substr(13, 5), "n1=5 ");
    // max at the top edge's row, min at the bottom edge's: y 8 - 2 -> row 2,
    // y 91 - 2 -> row 22 (each followed by the dots of a tick).
    EXPECT_EQ(one.cell_row(2).substr(0, 1), "9");
    EXPECT_EQ(one.cell_row(22).substr(0, 1), "1");

    // Two groups: sample 2 centred at x 79, "n2=" from column 36.
    const Graph two = plot({{1, 2, 3, 4, 9}, {5, 6}}, "<Enter><Enter><Down><Enter><Esc>", false);
    ASSERT_TRUE(two.g().shown);
    EXPECT_EQ(two.cell_row(24).substr(13, 5), "n1=5 ");
    EXPECT_EQ(two.cell_row(24).substr(36, 5), "n2=2 ");
    EXPECT_EQ(two.cell_row(0).substr(0, 30), "weight     N=7     p < 1.0000 ");
}
