// The four tests on proportions on the screen: their forms, confirmations and
// reports as the user sees them, through the headless harness.
//
// Expected numbers are the worked examples of the tests; where a line holds
// more than those, the rest was worked by hand from the report's formulas or
// taken from R (named at each place).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "analyses/analyses.h"
#include "harness.h"
#include "screen_rows.h"
#include "ui/ui.h"

using qtest::attr_at;
using qtest::BLANK;
using qtest::expect_more_prompt;
using qtest::inner;
using qtest::line;
using qtest::REPORT_LEFT;
using qtest::REPORT_TOP;
using qtest::text_at;

namespace {

struct Outcome {
    qtest::RunResult r;
    int windows_left = -1;  // windows the handler left open (0 expected)
    const ScreenModel& shot(size_t i = 0) const { return r.shots.at(i); }
};

Outcome run_keys(const std::string& keys, void (*handler)()) {
    Outcome out;
    out.r = qtest::run(keys, [&] {
        const int before = win_count();
        handler();
        out.windows_left = win_count() - before;
    });
    return out;
}

// The form closed by itself: no pause, no key left over, no window open.
void expect_closed_quietly(const Outcome& run) {
    EXPECT_FALSE(run.r.exhausted);
    EXPECT_EQ(run.r.unused_events, 0u);
    EXPECT_TRUE(run.r.shots.empty());
    EXPECT_EQ(run.windows_left, 0);
}

// A full run that ended at the pause: one shot there, then a key; with the
// exact lines on a page of their own, a shot and a key at each page.
void expect_report(const Outcome& run, size_t pages = 1) {
    ASSERT_FALSE(run.r.exhausted);
    ASSERT_EQ(run.r.shots.size(), pages);
    EXPECT_EQ(run.r.unused_events, 0u);
    EXPECT_EQ(run.windows_left, 0);
    for (size_t i = 0; i < pages; i++) expect_more_prompt(run.shot(i));
}

// Rows from..to of a window: the texts at their rows, blank elsewhere.
using RowTexts = std::vector<std::pair<int, std::string>>;
void expect_rows(const ScreenModel& s, int from, int to, const RowTexts& rows) {
    for (int r = from; r <= to; r++) {
        std::string want = BLANK;
        for (const auto& [row, text] : rows)
            if (row == r) want = line(text);
        EXPECT_EQ(inner(s, r), want) << r;
    }
}

// The page that holds only the exact lines: their rows from row 1, blank
// elsewhere above the prompt.
void expect_exact_page(const ScreenModel& s, const RowTexts& rows) { expect_rows(s, 0, 17, rows); }

double number_after(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// ---------------------------------------------------------------- binomial distribution

TEST(BinomialScreen, TwoOfTen) {
    const Outcome run = run_keys("0.5<Enter>2<Enter>10<Enter><Shot>x", binomial_distribution);
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_NE(qtest::row_text(s, 4).find(" BINOMIAL DISTRIBUTION "), std::string::npos);
    EXPECT_EQ(inner(s, 1), line({{50, "p{ x >   2 }= 0.9453"}}));
    EXPECT_EQ(inner(s, 2),
              line({{2, "p="},
                    {5, "0.5"},
                    {18, "x="},
                    {21, "2"},
                    {30, "N="},
                    {33, "10"},
                    {50, "p{ x =   2 }= 0.04395"}}));
    EXPECT_EQ(inner(s, 3), line({{50, "p{ x <   2 }= 0.01074"}}));
    EXPECT_EQ(inner(s, 6), line({{2, "'Exact' two-tailed  binonial test:  p < 0.10937"}}));
    // The term of x = 2 passes 2.5 % and 5 % at once: the 5 % row closes one
    // step later with a sum above 5 %.
    EXPECT_EQ(inner(s, 9), line({{2, "p{ x<=  0 }= 0.0009766"}, {30, "p{ x>= 10 }= 0.0009766"}}));
    EXPECT_EQ(inner(s, 10), line({{2, "p{ x<=  1 }= 0.01074"}, {30, "p{ x>=  9 }= 0.01074"}}));
    EXPECT_EQ(inner(s, 11), line({{2, "p{ x<=  2 }= 0.05469"}, {30, "p{ x>=  8 }= 0.05469"}}));
    for (int r : {4, 5, 7, 8, 12, 13, 17}) EXPECT_EQ(inner(s, r), BLANK) << r;
    // The entry fields keep their input colours.
    EXPECT_EQ(attr_at(s, REPORT_TOP + 2, REPORT_LEFT + 5), 112);
    EXPECT_EQ(attr_at(s, REPORT_TOP + 2, REPORT_LEFT + 33), 112);
    EXPECT_EQ(attr_at(s, REPORT_TOP + 6, REPORT_LEFT + 2), 30);
}

TEST(BinomialScreen, UnusablePIsReplacedByOneHalf) {
    for (const char* p : {"", "0", "1", "1.5", "ABC", "-0.3"}) {
        const Outcome run =
            run_keys(std::string(p) + "<Enter>2<Enter>10<Enter><Shot>x", binomial_distribution);
        expect_report(run);
        const ScreenModel& s = run.shot();
        EXPECT_EQ(text_at(s, REPORT_TOP + 2, REPORT_LEFT + 5, 7), "0.5    ") << p;
        for (int c = 5; c < 12; c++) EXPECT_EQ(attr_at(s, REPORT_TOP + 2, REPORT_LEFT + c), 30) << p;
        EXPECT_EQ(inner(s, 6), line({{2, "'Exact' two-tailed  binonial test:  p < 0.10937"}})) << p;
    }
}

TEST(BinomialScreen, NegativeCountsAreTakenAsTheirAbsoluteValues) {
    const Outcome run = run_keys("0.5<Enter>-2<Enter>-10<Enter><Shot>x", binomial_distribution);
    expect_report(run);
    EXPECT_EQ(text_at(run.shot(), REPORT_TOP + 2, REPORT_LEFT + 21, 2), "-2");
    EXPECT_EQ(text_at(run.shot(), REPORT_TOP + 2, REPORT_LEFT + 50, 21), "p{ x =   2 }= 0.04395");
    EXPECT_EQ(inner(run.shot(), 6), line({{2, "'Exact' two-tailed  binonial test:  p < 0.10937"}}));
}

TEST(BinomialScreen, CountsOutsideTheTableCloseTheForm) {
    for (const char* keys : {"0.5<Enter>11<Enter>10<Enter>", "0.5<Enter>1<Enter>1<Enter>",
                             "0.5<Enter>3<Enter>1001<Enter>", "<Esc><Esc><Esc>"})
        expect_closed_quietly(run_keys(keys, binomial_distribution));
}

TEST(BinomialScreen, TailTablesFromEightTrials) {
    const Outcome seven = run_keys("0.5<Enter>3<Enter>7<Enter><Shot>x", binomial_distribution);
    expect_report(seven);
    for (int r = 9; r <= 11; r++) EXPECT_EQ(inner(seven.shot(), r), BLANK) << r;
    const Outcome eight = run_keys("0.5<Enter>3<Enter>8<Enter><Shot>x", binomial_distribution);
    expect_report(eight);
    // binomial(8, 1/2): P(X = 0) = 1/256 = 0.003906 stays below 0.5 %; the
    // term of 1 carries the sum past 0.5 % and 2.5 % at once, so the 2.5 %
    // row closes at the next step with 9/256 = 0.03516, the 5 % row one
    // step later with 37/256 = 0.1445.
    EXPECT_EQ(inner(eight.shot(), 9), line({{2, "p{ x<=  0 }= 0.003906"}, {30, "p{ x>=  8 }= 0.003906"}}));
    EXPECT_EQ(inner(eight.shot(), 10), line({{2, "p{ x<=  1 }= 0.03516"}, {30, "p{ x>=  7 }= 0.03516"}}));
    EXPECT_EQ(inner(eight.shot(), 11), line({{2, "p{ x<=  2 }= 0.1445"}, {30, "p{ x>=  6 }= 0.1445"}}));
}

TEST(BinomialScreen, AllTrialsSuccessfulNearCertainty) {
    // p = 0.999, x = N = 8: the first upper term alone exceeds 0.5 %, so that
    // row stays empty; the 5 % row of the lower table is still open when its
    // scan reaches x = 8 and stays empty too.
    const Outcome run = run_keys("0.999<Enter>8<Enter>8<Enter><Shot>x", binomial_distribution);
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(text_at(s, REPORT_TOP + 9, REPORT_LEFT + 30, 40), std::string(40, ' '));
    EXPECT_EQ(text_at(s, REPORT_TOP + 10, REPORT_LEFT + 30, 20), "p{ x>=  8 }= 0.992  ");
    EXPECT_EQ(text_at(s, REPORT_TOP + 11, REPORT_LEFT + 2, 20), std::string(20, ' '));
}

TEST(BinomialScreen, NoOutcomeBelowZero) {
    const Outcome run = run_keys("0.5<Enter>0<Enter>10<Enter><Shot>x", binomial_distribution);
    expect_report(run);
    EXPECT_EQ(text_at(run.shot(), REPORT_TOP + 3, REPORT_LEFT + 50, 20), "p{ x <   0 }= 0     ");
    // 1 - P(X = 0) = 1023/1024.
    EXPECT_EQ(text_at(run.shot(), REPORT_TOP + 1, REPORT_LEFT + 50, 20), "p{ x >   0 }= 0.999 ");
    // P(X > 2) of binomial(4, 0.001) is 4.0e-9; its complement rounds below
    // zero and is shown as 0, never as a negative probability.
    const Outcome tiny = run_keys("0.001<Enter>2<Enter>4<Enter><Shot>x", binomial_distribution);
    expect_report(tiny);
    EXPECT_EQ(text_at(tiny.shot(), REPORT_TOP + 1, REPORT_LEFT + 50, 20), "p{ x >   2 }= 0     ");
}

// ---------------------------------------------------------------- single proportion

TEST(SingleProportionScreen, FiveOfTwentyExactOnly) {
    // No normal limits (N p = 5); the empty confidence entry is 95 %.
    const Outcome run = run_keys("5<Enter>20<Enter><Enter><Enter><Enter><Shot>x", single_proportion);
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_NE(qtest::row_text(s, 4).find(" SINGLE PROPORTION:  p= x/N "), std::string::npos);
    EXPECT_EQ(inner(s, 2), line({{2, "x="}, {5, "5"}, {14, "N="}, {17, "20"}, {29, " p= 25.00% "}}));
    EXPECT_EQ(inner(s, 5), BLANK);
    EXPECT_EQ(inner(s, 7), line("  p= ( 8.65%  to  49.11% )     95% Exact Conf.Lim.  (1-2*a)=2.5%"));
}

TEST(SingleProportionScreen, NormalAndExactLimits) {
    const Outcome run = run_keys("50<Enter>200<Enter><Enter><Enter><Enter><Shot>x", single_proportion);
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 5), line("   p  = 25.0%  (19% to 31%)[95%]  (17% to 33%)[99%]  SE= 0.0306"));
    EXPECT_EQ(inner(s, 7), line("  p= ( 19.16%  to  31.60% )     95% Exact Conf.Lim.  (1-2*a)=2.5%"));
}

TEST(SingleProportionScreen, SmallProportionUsesThePoissonError) {
    // p = 4 %: SE = sqrt(12)/300 = 0.0115; 4 +- 1.96 (1.155) = 1.7 to 6.3,
    // 4 +- 2.576 (1.155) = 1.0 to 7.0. No to the exact limits ends the report.
    const Outcome run = run_keys("12<Enter>300<Enter><Enter>n<Shot>x", single_proportion);
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 5), line("   p  = 4.0%  (2% to 6%)[95%]  (1% to 7%)[99%]  SE= 0.0115"));
    EXPECT_EQ(inner(s, 7), line("  Calculate 'exact' confidence limits for 'p' [Yes,No]? No"));
}

TEST(SingleProportionScreen, ExactLimitsAtTheEnds) {
    const Outcome none = run_keys("0<Enter>10<Enter><Enter><Enter><Enter><Shot>x", single_proportion);
    expect_report(none);
    EXPECT_EQ(inner(none.shot(), 7),
              line("  p= ( 0.00%  to  30.86% )     95% Exact Conf.Lim.  (1-2*a)=2.5%"));
    const Outcome all = run_keys("10<Enter>10<Enter><Enter><Enter>99<Enter><Shot>x", single_proportion);
    expect_report(all);
    EXPECT_EQ(inner(all.shot(), 7),
              line("  p= ( 58.89%  to  100.00% )     99% Exact Conf.Lim.  (1-2*a)=0.5%"));
}

TEST(SingleProportionScreen, ConfidenceEntryShowsItsField) {
    // The question is replaced by the entry line; the "%" stands right of the
    // two-character field at column 45.
    const Outcome run = run_keys("5<Enter>20<Enter><Enter><Enter><Shot><Esc>", single_proportion);
    ASSERT_EQ(run.r.shots.size(), 1u);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 7), line("  Enter confidence probability (51% to 99%):    %"));
    EXPECT_EQ(attr_at(s, REPORT_TOP + 7, REPORT_LEFT + 45), 112);
    EXPECT_EQ(attr_at(s, REPORT_TOP + 7, REPORT_LEFT + 47), 112);
    EXPECT_EQ(attr_at(s, REPORT_TOP + 7, REPORT_LEFT + 48), 30);
    // Esc leaves the entry empty: 95 %, and the report goes on to its pause.
    EXPECT_TRUE(run.r.exhausted);
}

TEST(SingleProportionScreen, NoExactLimitsAboveOneThousand) {
    // By hand: p = 0.4995, SE = sqrt(p (1 - p) / 1001) = 0.015803; 49.95 +-
    // 3.10 = 46.9 to 53.0, 49.95 +- 4.07 = 45.9 to 54.0.
    const Outcome run = run_keys("500<Enter>1001<Enter><Enter><Shot>x", single_proportion);
    expect_report(run);
    EXPECT_EQ(inner(run.shot(), 5), line("   p  = 50.0%  (47% to 53%)[95%]  (46% to 54%)[99%]  SE= 0.0158"));
    // The mid-P limits still follow: R, exact_screen_reference.txt "prop 500
    // 1001" (pbinom and dbinom solved by uniroot): 0.468550 to 0.530454.
    EXPECT_EQ(inner(run.shot(), 6), BLANK);
    EXPECT_EQ(inner(run.shot(), 7), line("  p= ( 46.85%  to  53.05% )     95% Mid-P exact Conf.Lim."));
    for (int r = 8; r <= 17; r++) EXPECT_EQ(inner(run.shot(), r), BLANK) << r;
}

TEST(SingleProportionScreen, ConfidenceOfHalfOrLessClosesAtOnce) {
    for (const char* v : {"50", "5", "AB", "00"})
        expect_closed_quietly(
            run_keys(std::string("5<Enter>20<Enter><Enter><Enter>") + v + "<Enter>", single_proportion));
}

TEST(SingleProportionScreen, NoAtTheConfirmationAsksForTheCountsAgain) {
    const Outcome run =
        run_keys("5<Enter>20<Enter>n<Shot>6<Enter>20<Enter><Enter>n<Shot>x", single_proportion);
    ASSERT_EQ(run.r.shots.size(), 2u);
    EXPECT_EQ(run.r.unused_events, 0u);
    // Back at the first field, the answer still showing.
    EXPECT_EQ(inner(run.shot(0), 5), line(" Correct [Yes,No]? No"));
    EXPECT_EQ(inner(run.shot(1), 2),
              line({{2, "x="}, {5, "6"}, {14, "N="}, {17, "20"}, {29, " p= 30.00% "}}));
    expect_more_prompt(run.shot(1));
}

TEST(SingleProportionScreen, ImpossibleCountsCloseTheForm) {
    for (const char* keys : {"6<Enter>5<Enter>", "0<Enter>0<Enter>", "<Esc><Esc>"})
        expect_closed_quietly(run_keys(keys, single_proportion));
}

// ---------------------------------------------------------------- unpaired 2x2 table

TEST(UnpairedScreen, SmallTableHasNoChiSquareNorEffects) {
    const Outcome run = run_keys("3<Enter>1<Enter>1<Enter>3<Enter><Enter><Shot>x", unpaired_2x2_table);
    expect_report(run);
    const ScreenModel& s = run.shot();
    EXPECT_NE(qtest::row_text(s, 4).find(" COMPARISION OF TWO PROPORTIONS "), std::string::npos);
    EXPECT_EQ(inner(s, 7), line(" Likelihood ratio: .........................  p(H)/p(Ho) = 2.85"));
    EXPECT_EQ(inner(s, 9), line(" Fisher's exact test  (two-sided): ................... p < 0.48571"));
    // The exact lines below it (R: exact_screen_reference.txt "odds_t 3 1 1
    // 3", the noncentral hypergeometric solved to 1e-13: 6.40832, 0.211736 to
    // 626.244, mid-P 0.310055 to 308.557; epitools::ormidp.test 0.257143).
    EXPECT_EQ(inner(s, 10), BLANK);
    EXPECT_EQ(inner(s, 11), line(" Conditional odds ratio= 6.408      exact (0.2117 to 626.2) [95%]"));
    EXPECT_EQ(inner(s, 12), line("                                    mid-P (0.3101 to 308.6) [95%]"));
    EXPECT_EQ(inner(s, 13), BLANK);
    EXPECT_EQ(inner(s, 14), line(" Mid-P exact test  (two-sided): ...................... p = 0.2571"));
    for (int r = 15; r <= 17; r++) EXPECT_EQ(inner(s, r), BLANK) << r;
}

TEST(UnpairedScreen, FullReport) {
    // The exact lines find no room under the odds ratio at row 17: a page of
    // their own, one more key.
    const Outcome run =
        run_keys("10<Enter>20<Enter>15<Enter>15<Enter><Enter><Shot>x<Shot>x", unpaired_2x2_table);
    expect_report(run, 2);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 1), line("              'Yes'        'No'"));
    EXPECT_EQ(inner(s, 2),
              line({{0, "  Sample 1"}, {13, "10"}, {25, "20"}, {36, "n1= 30         p1=  33.3%"}}));
    EXPECT_EQ(inner(s, 3),
              line({{0, "  Sample 2"}, {13, "15"}, {25, "15"}, {36, "n2= 30         p2=  50.0%"}}));
    EXPECT_EQ(inner(s, 4), line({{13, "25          35         N=  60         p0=  41.7%"}}));
    // Likelihood ratio by hand: 0.8^10 (8/7)^20 1.2^15 (6/7)^15 = 2.367.
    EXPECT_EQ(inner(s, 7), line(" Likelihood ratio: .........................  p(H)/p(Ho) = 2.37"));
    // fisher.test: 0.2949125 (the summed tail alone printed 0.29492).
    EXPECT_EQ(inner(s, 9), line(" Fisher's exact test  (two-sided): ................... p < 0.29491"));
    EXPECT_EQ(inner(s, 11), line(" Chi-squared: ............. =   1.10      (df=1)       p < 0.29489"));
    // 99 % limits by hand: -16.67 +- 257.6 (0.12555) = -49.0 to 15.7;
    // exp(ln(2/3) +- 2.576 sqrt(0.1)) = 0.295 to 1.51;
    // exp(ln 0.5 +- 2.576 sqrt(0.28333)) = 0.127 to 1.97.
    EXPECT_EQ(inner(s, 13), line(" Difference= -16.7%  (-41% to 8%)[95%]  (-49% to 16%)[99%]  SED= 0.1255"));
    EXPECT_EQ(inner(s, 15), line(" Relative risk= 0.667  (0.36 to 1.2) [95%]  (0.3 to 1.5) [99%]"));
    EXPECT_EQ(inner(s, 17), line(" Odds ratio   = 0.5  (0.18 to 1.4) [95%]  (0.13 to   2) [99%]"));
    // R: exact_screen_reference.txt "odds_t 10 20 15 15": 0.505917, 0.154266
    // to 1.59776, mid-P 0.172390 to 1.44390; ormidp.test 0.205141.
    expect_exact_page(run.shot(1),
                      {{1, " Conditional odds ratio= 0.5059     exact (0.1543 to 1.598) [95%]"},
                       {2, "                                    mid-P (0.1724 to 1.444) [95%]"},
                       {4, " Mid-P exact test  (two-sided): ...................... p = 0.2051"}});
}

TEST(UnpairedScreen, CountOfExactlyTenLeavesOutTheEffects) {
    // b = 10 of n1 = 40: n1 (1 - p1) = 10 exactly does not pass.
    const Outcome run = run_keys("30<Enter>10<Enter>15<Enter>25<Enter><Enter><Shot>x", unpaired_2x2_table);
    expect_report(run);
    const ScreenModel& s = run.shot();
    // R: fisher.test 0.00143287.
    EXPECT_EQ(inner(s, 9), line(" Fisher's exact test  (two-sided): ................... p < 0.0014329"));
    EXPECT_EQ(inner(s, 11), line(" Chi-squared: ............. =   9.96      (df=1)       p < 0.00160"));
    // The exact lines end on row 16 (R: exact_screen_reference.txt "odds_t 30
    // 10 15 25": 4.89013, 1.74076 to 14.7023, mid-P 1.89257 to 13.2920;
    // ormidp.test 0.000844, printed in two significant digits).
    EXPECT_EQ(inner(s, 12), BLANK);
    EXPECT_EQ(inner(s, 13), line(" Conditional odds ratio= 4.89       exact (1.741 to 14.7) [95%]"));
    EXPECT_EQ(inner(s, 14), line("                                    mid-P (1.893 to 13.29) [95%]"));
    EXPECT_EQ(inner(s, 15), BLANK);
    EXPECT_EQ(inner(s, 16), line(" Mid-P exact test  (two-sided): ...................... p = 8.4e-04"));
    EXPECT_EQ(inner(s, 17), BLANK);
}

TEST(UnpairedScreen, ExactLinesBelowTheReportOrOnAPageOfTheirOwn) {
    // The five rows of the exact lines (a blank one first) go under the
    // report's last line when they end above the prompt's row; under the
    // odds ratio at row 17 they cannot, and follow the pause on a fresh page
    // from row 1, without the blank. Figures: exact_screen_reference.txt.
    struct Case {
        const char* keys;
        size_t pages;
        int from, to;  // the rows of the last page from the report's end to the prompt
        RowTexts rows;
    };
    const Case cases[] = {
        {"3<Enter>1<Enter>1<Enter>3<Enter><Enter><Shot>x",
         1,
         10,
         17,
         {{11, " Conditional odds ratio= 6.408      exact (0.2117 to 626.2) [95%]"},
          {12, "                                    mid-P (0.3101 to 308.6) [95%]"},
          {14, " Mid-P exact test  (two-sided): ...................... p = 0.2571"}}},
        {"10<Enter>20<Enter>15<Enter>15<Enter><Enter><Shot>x<Shot>x",
         2,
         0,
         17,
         {{1, " Conditional odds ratio= 0.5059     exact (0.1543 to 1.598) [95%]"},
          {2, "                                    mid-P (0.1724 to 1.444) [95%]"},
          {4, " Mid-P exact test  (two-sided): ...................... p = 0.2051"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const Outcome run = run_keys(c.keys, unpaired_2x2_table);
        expect_report(run, c.pages);
        expect_rows(run.shot(c.pages - 1), c.from, c.to, c.rows);
        // A page of its own: the report's page shows none of the lines.
        if (c.pages == 2) {
            EXPECT_EQ(qtest::screen_text(run.shot(0)).find("Conditional"), std::string::npos);
            EXPECT_EQ(inner(run.shot(0), 17).rfind(" Odds ratio   = 0.5", 0), 0u);
        }
    }
}

TEST(UnpairedScreen, LinesFollowTheSizeOfTheTable) {
    struct Case {
        const char* counts;
        bool lr, fisher, chi2;
    };
    const Case cases[] = {
        {"10<Enter>10<Enter>10<Enter>10<Enter>", true, true, false},     // N = 40
        {"10<Enter>10<Enter>10<Enter>11<Enter>", true, true, true},      // N = 41
        {"500<Enter>1<Enter>250<Enter>250<Enter>", false, false, true},  // N = 1001, X2 >= 100
        {"100<Enter>10<Enter>10<Enter>100<Enter>", false, true, true},   // X2 = 131
        {"5<Enter>0<Enter>3<Enter>4<Enter>", false, true, false},        // a zero cell
    };
    for (const Case& c : cases) {
        const Outcome run = run_keys(std::string(c.counts) + "<Enter><Shot>x", unpaired_2x2_table);
        expect_report(run);
        const std::string text = qtest::screen_text(run.shot());
        EXPECT_EQ(text.find("Likelihood ratio") != std::string::npos, c.lr) << c.counts;
        EXPECT_EQ(text.find("Fisher's exact test") != std::string::npos, c.fisher) << c.counts;
        EXPECT_EQ(text.find("Chi-squared") != std::string::npos, c.chi2) << c.counts;
        // The first line present stands on row 7, or on row 8 without the
        // likelihood ratio.
        EXPECT_NE(inner(run.shot(), c.lr ? 7 : 8), BLANK) << c.counts;
    }
}

TEST(UnpairedScreen, NoAtTheConfirmationReturnsToTheFirstRow) {
    const Outcome run = run_keys("3<Enter>1<Enter>1<Enter>3<Enter>n<Shot>4<Enter>", unpaired_2x2_table);
    ASSERT_EQ(run.r.shots.size(), 1u);
    EXPECT_TRUE(run.r.exhausted);
    const ScreenModel& s = run.shot();
    // The first field is being entered again: the cursor is in it.
    EXPECT_EQ(s.cursor_row, REPORT_TOP + 2);
    EXPECT_EQ(s.cursor_col, REPORT_LEFT + 13);
    EXPECT_EQ(inner(s, 6), line(" Correct [Yes,No]? No"));
}

TEST(UnpairedScreen, TooSmallSamplesOrAnEmptyColumnClose) {
    for (const char* keys : {"0<Enter>0<Enter>", "1<Enter>0<Enter>", "3<Enter>2<Enter>1<Enter>0<Enter>",
                             "0<Enter>3<Enter>0<Enter>4<Enter>"})
        expect_closed_quietly(run_keys(keys, unpaired_2x2_table));
}

// ---------------------------------------------------------------- paired 2x2 table

TEST(PairedScreen, DescriptionKappaAndExactBranch) {
    // The description, the comparison, the exact lines on a page of their own.
    const Outcome run =
        run_keys("40<Enter>10<Enter>5<Enter>45<Enter><Shot><Enter><Shot>x<Shot>x", paired_2x2_table);
    ASSERT_EQ(run.r.shots.size(), 3u);
    EXPECT_FALSE(run.r.exhausted);
    EXPECT_EQ(run.windows_left, 0);
    const ScreenModel& d = run.shot(0);
    EXPECT_NE(qtest::row_text(d, 4).find(" COMPARISION OF TWO PROPORTIONS - PAIRED CASE  (\"cross-over\") "),
              std::string::npos);
    EXPECT_EQ(inner(d, 1),
              line({{0, "             B pos.      B neg."}, {36, "False pos. A=     10/50     =  20.0%"}}));
    EXPECT_EQ(
        inner(d, 2),
        line({{0, "    A pos."}, {13, "40"}, {25, "10"}, {36, "False neg. A=      5/50     =  10.0%"}}));
    EXPECT_EQ(inner(d, 3), line({{0, "    A neg."}, {13, "5"}, {25, "45"}}));
    EXPECT_EQ(inner(d, 4), line({{36, "Sensit. of A=     40/45     =  88.9%"}}));
    EXPECT_EQ(inner(d, 5), line({{36, "Specif. of A=     45/55     =  81.8%"}}));
    EXPECT_EQ(inner(d, 7), line({{2, "A pos.  ........ =     50/100    =  50.0%"}}));
    EXPECT_EQ(inner(d, 8), line({{2, "B pos.  ........ =     45/100    =  45.0%"}}));
    EXPECT_EQ(inner(d, 9), line({{2, "Accuracy observed=     85/100    =  85.0%"}}));
    // z = 0.7 / 0.1 = 7: a tail that prints as 0.0000 is shown as the bound 0.0001.
    EXPECT_EQ(inner(d, 10),
              line({{2, "Accuracy by chance ............. =  50.0%   Kappa=  70.0%   p < 0.0001"}}));
    EXPECT_EQ(inner(d, 12), line(" Correct [Yes,No]?"));

    const ScreenModel& s = run.shot(1);
    expect_more_prompt(s);
    EXPECT_EQ(inner(s, 12), line(" 'Exact' binomial test  (two-sided): ...................  p < 0.30176"));
    // 99 % limits from R: binom.test(10, 15, conf.level = 0.99)$conf.int =
    // 0.31184 to 0.91989, so 15 (2 lo - 1) = -5.6 % to 12.6 % and
    // lo / (1 - lo) = 0.45 to 11.
    EXPECT_EQ(inner(s, 14), line(" Difference= 5.0%    (-3.5% to 11.5%) [95%]    (-5.6% to 12.6%) [99%]"));
    EXPECT_EQ(inner(s, 16), line(" Odds_ratio= 2   (0.62 to 7.5) [95%]   (0.45 to  11) [99%]"));
    EXPECT_EQ(inner(s, 17), BLANK);
    // R: exact_screen_reference.txt "paired 10 5": binom.test(10, 15)
    // $conf.int as odds 0.622860 to 7.45730; mid-P 2 (pbinom(4, 15, 1/2) +
    // dbinom(5, 15, 1/2) / 2) = 0.210114.
    expect_more_prompt(run.shot(2));
    expect_exact_page(run.shot(2),
                      {{1, " Conditional odds ratio b/c= 2          exact (0.6229 to 7.457) [95%]"},
                       {3, " Mid-P McNemar test  (two-sided): ....................... p = 0.2101"}});
}

TEST(PairedScreen, LargeSampleBranch) {
    const Outcome run =
        run_keys("300<Enter>80<Enter>40<Enter>500<Enter><Enter><Shot>x<Shot>x", paired_2x2_table);
    expect_report(run, 2);
    const ScreenModel& s = run.shot();
    // The sign test line is written too (nd = 120); R: binom.test(40, 120)
    // gives 0.00033040, the single-precision sum prints 0.00033041.
    const std::string sign = inner(s, 12);
    EXPECT_EQ(sign.substr(0, 62), " 'Exact' binomial test  (two-sided): ...................  p < ");
    EXPECT_NEAR(number_after(sign, "p < "), 0.00033040, 2e-8);
    EXPECT_EQ(inner(s, 14), line(" McNemar's chi-squared =   12.68    (df=1)  ............  p < 0.00037"));
    // By hand: D = 4.348, SED = sqrt(120 - 1600/920)/920 = 0.011821;
    // 4.348 +- 196 SED = 2.0 to 6.7, +- 257.6 SED = 1.3 to 7.4;
    // 2^(1 +- 1.96/3.5602) = 1.37 to 2.93, 2^(1 +- 2.576/3.5602) = 1.21 to 3.30.
    EXPECT_EQ(inner(s, 16), line(" Difference= 4.3%  (2% to 7%)[95%]  (1% to 7%)[99%]  SED= 0.0118"));
    EXPECT_EQ(inner(s, 18),
              line({{0, " Odds ratio= 2   (1.4 to 2.9) [95%]   (1.2 to 3.3) [99%]"}, {73, ">"}}));
    // The exact lines after the pause (R: exact_screen_reference.txt "paired
    // 80 40": binom.test(80, 120) as odds 1.35195 to 3.00104, mid-P 0.000244).
    expect_exact_page(run.shot(1),
                      {{1, " Conditional odds ratio b/c= 2          exact (1.352 to 3.001) [95%]"},
                       {3, " Mid-P McNemar test  (two-sided): ....................... p = 2.4e-04"}});
}

TEST(PairedScreen, BranchFollowsTheDiscordantCounts) {
    // Either branch, the exact lines follow on a page of their own. Their
    // figures from R, exact_screen_reference.txt "paired b c":
    // binom.test(b, b + c)$conf.int as odds, and the mid-P McNemar p from
    // pbinom and dbinom.
    struct Case {
        const char* bc;  // b and c
        bool sign, exact;
        const char* ratio;  // the page's row 1 from column 28, and its p
        const char* p;
    };
    // clang-format off
    const Case cases[] = {
        // 7.86251 to 59.8573, 6.58411e-23
        {"95<Enter>5<Enter>", true, true, "19         exact (7.863 to 59.86) [95%]", "6.6e-23"},      // nd = 100, m = 5
        // 4.36135 to 16.9736, 7.96683e-17
        {"90<Enter>11<Enter>", true, false, "8.182      exact (4.361 to 16.97) [95%]", "8.0e-17"},     // nd = 101, m = 11
        // 4.72892 to 19.6148, 9.39946e-18
        {"91<Enter>10<Enter>", true, true, "9.1        exact (4.729 to 19.61) [95%]", "9.4e-18"},     // nd = 101, m = 10
        // 0.738589 to 0.939916, 0.00256477
        {"500<Enter>600<Enter>", false, false, "0.8333     exact (0.7386 to 0.9399) [95%]", "0.0026"}, // nd = 1100
        // 0.0207524 to 0.0444425, 2.41188e-244
        {"30<Enter>970<Enter>", true, true, "0.03093    exact (0.02075 to 0.04444) [95%]", "2.4e-244"}, // nd = 1000, m = 30
    };
    // clang-format on
    for (const Case& c : cases) {
        const Outcome run =
            run_keys(std::string("20<Enter>") + c.bc + "20<Enter><Enter><Shot>x<Shot>x", paired_2x2_table);
        expect_report(run, 2);
        const std::string text = qtest::screen_text(run.shot());
        EXPECT_EQ(text.find("'Exact' binomial test") != std::string::npos, c.sign) << c.bc;
        EXPECT_EQ(text.find("Odds_ratio=") != std::string::npos, c.exact) << c.bc;
        EXPECT_EQ(text.find("McNemar's chi-squared") != std::string::npos, !c.exact) << c.bc;
        EXPECT_EQ(text.find("nan"), std::string::npos) << c.bc;
        EXPECT_EQ(text.find("inf"), std::string::npos) << c.bc;
        expect_exact_page(
            run.shot(1),
            {{1, std::string(" Conditional odds ratio b/c= ") + c.ratio},
             {3, std::string(" Mid-P McNemar test  (two-sided): ....................... p = ") + c.p}});
    }
}

TEST(PairedScreen, NoOddsRatioWithoutNegativePositivePairs) {
    // c = 0: the exact lines' ratio b/c is infinite, its lower limit finite
    // (R: exact_screen_reference.txt "paired 10 0" and "paired 1100 0":
    // binom.test as odds 2.24152 and 297.694; mid-P 2 0.5^10 / 2 = 0.000977,
    // and 0.5^1100 = 7.4e-332, beyond double, which R gives as 0).
    const struct {
        const char* keys;
        const char* ratio;
        const char* p;
    } cases[] = {
        {"5<Enter>10<Enter><Enter>5<Enter><Enter><Shot>x<Shot>x",
         "infinity   exact (2.242 to infinity) [95%]", "p = 9.8e-04"},  // exact branch
        {"5<Enter>1100<Enter><Enter>5<Enter><Enter><Shot>x<Shot>x",
         "infinity   exact (297.7 to infinity) [95%]", "p < 1.0e-300"},  // large sample
    };
    for (const auto& c : cases) {
        const char* keys = c.keys;
        const Outcome run = run_keys(keys, paired_2x2_table);
        expect_report(run, 2);
        const std::string text = qtest::screen_text(run.shot());
        EXPECT_EQ(text.find("Odds"), std::string::npos) << keys;
        EXPECT_NE(text.find("Difference="), std::string::npos) << keys;
        expect_exact_page(
            run.shot(1),
            {{1, std::string(" Conditional odds ratio b/c= ") + c.ratio},
             {3, std::string(" Mid-P McNemar test  (two-sided): ....................... ") + c.p}});
    }
}

TEST(PairedScreen, AllInOneConcordantCell) {
    // Pe = 1: no kappa line; nd = 0: the window closes after the confirmation.
    const Outcome run = run_keys("12<Enter><Enter><Enter><Enter><Shot><Enter>", paired_2x2_table);
    ASSERT_EQ(run.r.shots.size(), 1u);
    EXPECT_FALSE(run.r.exhausted);
    EXPECT_EQ(run.r.unused_events, 0u);
    EXPECT_EQ(run.windows_left, 0);
    EXPECT_EQ(inner(run.shot(), 9), line({{2, "Accuracy observed=     12/12     = 100.0%"}}));
    EXPECT_EQ(inner(run.shot(), 10), BLANK);
    // Without negatives, the lines over rN and cN are left out.
    EXPECT_EQ(inner(run.shot(), 1),
              line({{0, "             B pos.      B neg."}, {36, "False pos. A=      0/12     =   0.0%"}}));
    EXPECT_EQ(inner(run.shot(), 2), line({{0, "    A pos."}, {13, "12"}}));
    EXPECT_EQ(inner(run.shot(), 5), BLANK);
}

TEST(PairedScreen, AllInOneDiscordantCell) {
    // Pe = 0: the margins admit no agreement at all; kappa is 0 and its test
    // shows no evidence, instead of dividing 0 by 0.
    const Outcome run = run_keys("<Enter>7<Enter><Enter><Enter><Shot><Enter><Shot>x<Shot>x", paired_2x2_table);
    ASSERT_EQ(run.r.shots.size(), 3u);
    EXPECT_FALSE(run.r.exhausted);
    EXPECT_EQ(inner(run.shot(0), 10),
              line({{2, "Accuracy by chance ............. =   0.0%   Kappa=   0.0%   p < 1.0000"}}));
    // nd = 7, m = 0: the exact branch; 2 * 0.5^7 = 0.015625.
    EXPECT_EQ(inner(run.shot(1), 12),
              line(" 'Exact' binomial test  (two-sided): ...................  p < 0.015625"));
    EXPECT_EQ(qtest::screen_text(run.shot(1)).find("Odds"), std::string::npos);
    // The exact lines: b / c infinite with its upper limit; the lower one
    // solves theta^7 = 0.025 (binom.test: theta 0.5904, as odds 1.441); the
    // mid-P p is 2 (0 + 0.5^7 / 2) = 0.0078.
    expect_exact_page(run.shot(2),
                      {{1, " Conditional odds ratio b/c= infinity   exact (1.441 to infinity) [95%]"},
                       {3, " Mid-P McNemar test  (two-sided): ....................... p = 0.0078"}});
}

TEST(PairedScreen, OddsRatioLimitsWhenTheDiscordantCountsDifferByOne) {
    // b = 51, c = 50: McNemar's X2 = 0, so OR^(1 +- z / sqrt(X2)) has no
    // value; the limits come from the standard error of ln OR,
    // sqrt(1/51 + 1/50) = 0.19901: exp(ln 1.02 +- 1.96 s) = 0.69 to 1.51,
    // exp(ln 1.02 +- 2.576 s) = 0.61 to 1.70 (worked in R).
    const Outcome run =
        run_keys("10<Enter>51<Enter>50<Enter>10<Enter><Enter><Shot>x<Shot>x", paired_2x2_table);
    expect_report(run, 2);
    const ScreenModel& s = run.shot();
    EXPECT_EQ(inner(s, 14), line(" McNemar's chi-squared =    0.00    (df=1)  ............  p < 1.00000"));
    EXPECT_EQ(inner(s, 18),
              line({{0, " Odds ratio= 1.02   (0.69 to 1.5) [95%]   (0.61 to 1.7) [99%]"}, {73, ">"}}));
    // b = c: the ratio is 1 and its limits are not collapsed to 1 to 1.
    const Outcome even =
        run_keys("10<Enter>60<Enter>60<Enter>10<Enter><Enter><Shot>x<Shot>x", paired_2x2_table);
    expect_report(even, 2);
    const std::string odds = inner(even.shot(), 18);
    EXPECT_EQ(odds.substr(0, 16), " Odds ratio= 1  ");
    EXPECT_LT(number_after(odds, "("), 0.9);
    // The exact limits need no X2 (R: exact_screen_reference.txt "paired 51
    // 50" and "paired 60 60": binom.test as odds 0.676848 to 1.53781, mid-P
    // 0.921191; 0.687391 to 1.45478, mid-P 1).
    expect_exact_page(run.shot(1),
                      {{1, " Conditional odds ratio b/c= 1.02       exact (0.6768 to 1.538) [95%]"},
                       {3, " Mid-P McNemar test  (two-sided): ....................... p = 0.9212"}});
    expect_exact_page(even.shot(1),
                      {{1, " Conditional odds ratio b/c= 1          exact (0.6874 to 1.455) [95%]"},
                       {3, " Mid-P McNemar test  (two-sided): ....................... p = 1.0000"}});
}

TEST(PairedScreen, NoClearsTheWindowAndAsksForAllFourAgain) {
    const Outcome run =
        run_keys("40<Enter>10<Enter>5<Enter>45<Enter>n1<Enter>2<Enter><Shot>3<Enter>4<Enter><Enter><Shot>x",
                 paired_2x2_table);
    ASSERT_EQ(run.r.shots.size(), 2u);
    const ScreenModel& s = run.shot(0);
    // The old report is gone; the new first row is entered, the second not yet.
    EXPECT_EQ(inner(s, 2), line({{0, "    A pos."}, {13, "1"}, {25, "2"}}));
    EXPECT_EQ(inner(s, 10), BLANK);
    EXPECT_EQ(inner(s, 12), BLANK);
    expect_more_prompt(run.shot(1));
    EXPECT_EQ(inner(run.shot(1), 7), line({{2, "A pos.  ........ =      3/10     =  30.0%"}}));
}

TEST(PairedScreen, NoSubjectsCloseTheForm) {
    expect_closed_quietly(run_keys("<Enter><Enter><Enter><Enter>", paired_2x2_table));
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the menu

TEST(ProportionsMenu, ItemsOpenTheirForms) {
    const std::pair<const char*, const char*> items[] = {
        {"B", " BINOMIAL DISTRIBUTION "},
        {"S", " SINGLE PROPORTION:  p= x/N "},
        {"F", " COMPARISION OF TWO PROPORTIONS "},
        {"P", " COMPARISION OF TWO PROPORTIONS - PAIRED CASE  (\"cross-over\") "},
    };
    for (const auto& [key, title] : items) {
        // Start screen, P for the Proportions/rates pull-down, the item's key.
        const qtest::RunResult r = qtest::run_program(std::string("<Enter>P") + key + "<Shot>");
        ASSERT_EQ(r.shots.size(), 1u) << key;
        EXPECT_NE(qtest::row_text(r.shots[0], 4).find(title), std::string::npos) << key;
    }
}

}  // namespace

TEST(PairedScreen, NoPPrintsAsZero) {
    // b = 950, c = 50: the sign test's single-precision sum underflows (the
    // true p is about 1.9e-216); it prints as the smallest single-precision
    // bound, never "p < 0". The large-sample branch's chi-square is far out in
    // its tail: "p < 0.00001", not 0.00000.
    auto r = qtest::run("0<Enter>950<Enter>50<Enter>0<Enter>y<Shot><Enter>", [] { paired_2x2_table(); });
    ASSERT_EQ(r.shots.size(), 1u);
    const std::string text = qtest::screen_text(r.shots[0]);
    EXPECT_NE(text.find("'Exact' binomial test  (two-sided): ...................  p < 1.1755e-38"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("p < 0 "), std::string::npos);
}
