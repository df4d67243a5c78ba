// End-to-end: the exact lines after the reports' own, in the real program in
// tmux at 80 x 25, typed as a user types them: the unpaired 2 x 2 table (the
// lines under Fisher's line, and on a page of their own), the paired table,
// the single proportion (with and without the exact limits' question), the
// n-sample test of two samples and the one-sample test of two columns, each
// on to its window's close and back to the menu.
//
// Expected values: the rows marked "fixture" are the lines of
// fixtures/exact_reference.txt (made by fixtures/exact_reference.R) for the
// same data; the others were worked by hand or by enumeration outside the
// program, as their comments say.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dbf_fixture.h"
#include "harness.h"
#include "screen_rows.h"
#include "tmux_session.h"

namespace {

using qtest::Pane;
using qtest::Tmux;

// The report window's inner row r as capture-pane gives it (screen row 5 +
// r): the borders around it, the blank column 79 not given.
std::string framed(const std::vector<std::pair<int, std::string>>& parts) {
    return " │" + qtest::line(parts) + "│";
}
std::string framed(const std::string& text) { return framed({{0, text}}); }
const std::string BLANK_ROW = framed(std::vector<std::pair<int, std::string>>{});
const std::string PROMPT_ROW = framed({{73, ">"}});
int screen_row(int inner) { return qtest::REPORT_TOP + inner; }

// The window's inner rows first..last as they are now, against the texts
// expected there (a row not in `rows` blank); row 18 is the prompt's.
void expect_page(const Tmux& t, const std::vector<std::pair<int, std::string>>& rows, int last = 18) {
    const std::string screen = t.screen();
    for (int r = 0; r <= last; r++) {
        std::string want = r == 18 ? PROMPT_ROW : BLANK_ROW;
        for (const auto& [row, text] : rows)
            if (row == r) want = framed(text);
        EXPECT_EQ(t.row(screen_row(r)), want) << "inner row " << r << "\n" << screen;
    }
}

// The window whose title is `title` has closed and the bar is back with no
// pull-down; Enter opens the pull-down that shows `item`.
void expect_back_on_the_bar(const Tmux& t, const std::string& title, const std::string& item) {
    ASSERT_TRUE(t.wait_for("  File   Data   Sample    Proportions/rates    Quantitative variables     Exit"));
    for (int i = 0; i < 100 && t.screen().find(title) != std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(t.screen().find(title), std::string::npos) << t.screen();
    EXPECT_EQ(t.screen().find("│"), std::string::npos) << t.screen();
    t.keys("Enter");
    EXPECT_TRUE(t.wait_for(item)) << t.screen();
}

// The counts typed into a Proportions/rates report opened with its hot
// letter, each followed by Enter, then Enter at "Correct [Yes,No]?".
void type_counts(const Tmux& t, char letter, const std::string& title,
                 const std::vector<std::string>& counts) {
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("p");
    ASSERT_TRUE(t.wait_for("Binomial distribution"));
    t.keys(std::string(1, letter));
    ASSERT_TRUE(t.wait_for(title));
    for (const std::string& c : counts) {
        t.keys(c);
        t.keys("Enter");
    }
    ASSERT_TRUE(t.wait_for("Correct [Yes,No]?"));
    t.keys("Enter");
}

// ------------------------------------------------------------ unpaired 2 x 2

const char* const UNPAIRED = "COMPARISION OF TWO PROPORTIONS ";

// 3 1 / 1 3 under the pane's terminal: the report's own lines, then the
// exact lines below Fisher's line on the same page. Fisher's p: the tables
// with a = 0..4 have weights 1 16 36 16 1 (of 70), those no likelier than
// a = 3 give 34 / 70. Fixture: odds 3 1 1 3.
class EndToEndExactTerminals : public testing::TestWithParam<const char*> {};

TEST_P(EndToEndExactTerminals, ExactLinesUnderFishersLine) {
    Tmux t({}, "", "", Pane{GetParam()});
    ASSERT_NO_FATAL_FAILURE(type_counts(t, 'F', UNPAIRED, {"3", "1", "1", "3"}));
    ASSERT_TRUE(t.wait_for("Mid-P exact test"));
    expect_page(t,
                {{1, "              'Yes'        'No'"},
                 {2, "  Sample 1   3           1          n1= 4          p1=  75.0%"},
                 {3, "  Sample 2   1           3          n2= 4          p2=  25.0%"},
                 {4, "             4           4          N=  8          p0=  50.0%"},
                 {7, " Likelihood ratio: .........................  p(H)/p(Ho) = 2.85"},
                 {9, " Fisher's exact test  (two-sided): ................... p < 0.48571"},
                 // estimate 6.40832, exact 0.211736 to 626.244, mid-P 0.310055
                 // to 308.557, mid-P p 0.257143 (= 2 (1 + 16 / 2) / 70)
                 {11, " Conditional odds ratio= 6.408      exact (0.2117 to 626.2) [95%]"},
                 {12, "                                    mid-P (0.3101 to 308.6) [95%]"},
                 {14, " Mid-P exact test  (two-sided): ...................... p = 0.2571"}});
    t.keys("Enter");
    expect_back_on_the_bar(t, UNPAIRED, "Binomial distribution");
}

INSTANTIATE_TEST_SUITE_P(Terminals, EndToEndExactTerminals,
                         testing::Values("tmux-256color", "xterm-256color"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("Tmux256") : std::string("Xterm256");
                         });

// 310 420 / 280 520: the report's own page is full, so the exact lines
// follow its prompt on a page of their own from row 1, and its own prompt
// follows them. Fixture: odds 310 420 280 520 (estimate 1.37046, exact
// 1.10896 to 1.69433, mid-P 1.11479 to 1.68540, mid-P p 0.0027656).
TEST(EndToEndExact, UnpairedTableExactLinesOnAPageOfTheirOwn) {
    Tmux t;
    ASSERT_NO_FATAL_FAILURE(type_counts(t, 'F', UNPAIRED, {"310", "420", "280", "520"}));
    ASSERT_TRUE(t.wait_for("Odds ratio   ="));
    expect_page(t,
                {{1, "              'Yes'        'No'"},
                 {2, "  Sample 1   310         420        n1= 730        p1=  42.5%"},
                 {3, "  Sample 2   280         520        n2= 800        p2=  35.0%"},
                 {4, "             590         940        N=  1530       p0=  38.6%"},
                 {7, " Likelihood ratio: .........................  p(H)/p(Ho) = 89.2"},
                 {9, " Chi-squared: ............. =   8.67      (df=1)       p < 0.00324"},
                 {11, " Difference= 7.5%  (3% to 12%)[95%]  (1% to 14%)[99%]  SED= 0.0249"},
                 {13, " Relative risk= 1.21  (1.1 to 1.4) [95%]  (  1 to 1.4) [99%]"},
                 {15, " Odds ratio   = 1.37  (1.1 to 1.7) [95%]  (  1 to 1.8) [99%]"}});
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Conditional odds ratio="));
    expect_page(t,
                {{1, " Conditional odds ratio= 1.37       exact (1.109 to 1.694) [95%]"},
                 {2, "                                    mid-P (1.115 to 1.685) [95%]"},
                 {4, " Mid-P exact test  (two-sided): ...................... p = 0.0028"}});
    t.keys("Enter");
    expect_back_on_the_bar(t, UNPAIRED, "Binomial distribution");
}

// ------------------------------------------------------------------- paired

// a b / c d = 20 3 / 12 15: the discordant pairs b = 3, c = 12. Fixture:
// paired 3 12 (b / c 0.25, exact 0.0452729 to 0.926378, mid-P McNemar p
// 0.0212708 = 2 (1 + 15 + 105 + 455 / 2) / 32768).
TEST(EndToEndExact, PairedTableExactLinesOnAPageOfTheirOwn) {
    const char* const title = "PAIRED CASE";
    Tmux t;
    ASSERT_NO_FATAL_FAILURE(type_counts(t, 'P', title, {"20", "3", "12", "15"}));
    ASSERT_TRUE(t.wait_for("Odds_ratio="));
    expect_page(t,
                {{1, "             B pos.      B neg.     False pos. A=      3/23     =  13.0%"},
                 {2, "    A pos.   20          3          False neg. A=     12/27     =  44.4%"},
                 {3, "    A neg.   12          15"},
                 {4, "                                    Sensit. of A=     20/32     =  62.5%"},
                 {5, "                                    Specif. of A=     15/18     =  83.3%"},
                 {7, "  A pos.  ........ =     23/50     =  46.0%"},
                 {8, "  B pos.  ........ =     32/50     =  64.0%"},
                 {9, "  Accuracy observed=     35/50     =  70.0%"},
                 {10, "  Accuracy by chance ............. =  48.9%   Kappa=  41.3%   p < 0.0032"},
                 {12, " 'Exact' binomial test  (two-sided): ...................  p < 0.035156"},
                 {14, " Difference= -18.0%    (-27.4% to -1.1%) [95%]    (-28.6% to 3.6%) [99%]"},
                 {16, " Odds_ratio= 0.25   (0.045 to 0.93) [95%]   (0.024 to 1.3) [99%]"}});
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Mid-P McNemar test"));
    expect_page(t,
                {{1, " Conditional odds ratio b/c= 0.25       exact (0.04527 to 0.9264) [95%]"},
                 {3, " Mid-P McNemar test  (two-sided): ....................... p = 0.0213"}});
    t.keys("Enter");
    expect_back_on_the_bar(t, title, "Binomial distribution");
}

// -------------------------------------------------------- single proportion

// x = 5 of N = 10 with the exact limits asked for at the default 95 %, then
// (from the menu again) x = 12 of N = 5000, where no question is asked: the
// mid-P limits below the report's last line each time. Fixture: prop 5 10
// (0.212009 to 0.787991), prop 12 5000 (0.00130100 to 0.00407659); the
// Clopper-Pearson limits of 5 / 10 are 0.187086 to 0.812914.
TEST(EndToEndExact, SingleProportionMidPLimitsWithAndWithoutTheExactLimits) {
    const char* const title = "SINGLE PROPORTION";
    Tmux t;
    ASSERT_NO_FATAL_FAILURE(type_counts(t, 'S', title, {"5", "10"}));
    ASSERT_TRUE(t.wait_for("Calculate 'exact' confidence limits"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Enter confidence probability"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Mid-P exact Conf.Lim."));
    expect_page(t,
                {{2, "  x= 5        N= 10           p= 50.00%"},
                 {7, "  p= ( 18.71%  to  81.29% )     95% Exact Conf.Lim.  (1-2*a)=2.5%"},
                 {9, "  p= ( 21.20%  to  78.80% )     95% Mid-P exact Conf.Lim."}});
    t.keys("Enter");
    ASSERT_NO_FATAL_FAILURE(expect_back_on_the_bar(t, title, "Binomial distribution"));

    t.keys("S");
    ASSERT_TRUE(t.wait_for(title));
    for (const char* k : {"12", "Enter", "5000", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("Correct [Yes,No]?"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Mid-P exact Conf.Lim."));
    EXPECT_EQ(t.flat_screen().find("Calculate 'exact'"), std::string::npos);
    expect_page(t,
                {{2, "  x= 12       N= 5000         p= 0.24%"},
                 {5, "   p  = 0.2%  (0% to 0%)[95%]  (0% to 0%)[99%]  SE= 0.0007"},
                 {7, "  p= ( 0.13%  to  0.41% )     95% Mid-P exact Conf.Lim."}});
    t.keys("Enter");
    expect_back_on_the_bar(t, title, "Binomial distribution");
}

// ---------------------------------------------------------------- rank tests

// The table: GROUP A holds 1..5, GROUP B 6..10 (column WEIGHT). Of the
// C(10, 5) = 252 splits only A = 1..5 (rank sum 15) and A = 6..10 (40) lie
// 12.5 from the mean 27.5: the exact two-sided p is 2 / 252 = 0.0079. The
// median of the differences is declined; the line fits under the test's.
TEST(EndToEndExact, NSampleTestOfTwoSamplesWithItsExactP) {
    const std::string dir = qtest::scratch_dir();
    {
        using dbf_fixture::Field;
        const std::vector<Field> fields = {{"GROUP", 'C', 1}, {"WEIGHT", 'N', 6, 1}};
        std::vector<std::string> records;
        for (int i = 1; i <= 5; i++) {
            records.push_back(dbf_fixture::record(fields, {"A", std::to_string(i) + ".0"}));
            records.push_back(dbf_fixture::record(fields, {"B", std::to_string(i + 5) + ".0"}));
        }
        dbf_fixture::write_file(dir + "/GROUPS.DBF", dbf_fixture::build(fields, records));
    }
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "GROUPS.DBF"));
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    ASSERT_NO_FATAL_FAILURE(qtest::n_sample_test_of_two_groups(t, "N=    5"));
    t.keys("n");
    ASSERT_TRUE(t.wait_for("Exact test (permutation")) << t.screen();
    expect_page(t,
                {{1, " Numeric colum: weight"},
                 {3, " 1·sample  n=    5  RankSum=     15.0   Median= 3"},
                 {4, " 2·sample  n=    5  RankSum=     40.0   Median= 8"},
                 {5, "           N=   10  RANKSUM=     55.0"},
                 {7, " Mann-Whitney two-tailed test:   tt(1)=  2.51     df=   8     p < 0.0353"},
                 {9, " Exact test (permutation, mid-ranks, two-sided): ............ p = 0.0079"}});
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("n");
    expect_back_on_the_bar(t, "N-SAMPLE TEST", "Median of single variable");
}

// BEFORE and AFTER of ten rows (sample 1: GROUP = A, every row): the
// differences 1 -1 0 2 2 0 -3 1 3 0.5, two of them zero. The eight others'
// mid-ranks 3 3 5.5 5.5 7.5 3 7.5 1 give the positive ones 25.5 of 36;
// of the 2^8 sign patterns 84 lie at least 7.5 from the mean 18 (counted by
// enumeration): p = 84 / 256 = 0.328125. Fixture: sr 10 (the same pairs).
TEST(EndToEndExact, OneSampleTestOfTwoColumnsWithItsExactP) {
    const std::string dir = qtest::scratch_dir();
    {
        using dbf_fixture::Field;
        const std::vector<Field> fields = {{"GROUP", 'C', 1}, {"BEFORE", 'N', 6, 1}, {"AFTER", 'N', 6, 1}};
        const char* before[10] = {"6.0", "6.0", "3.0", "11.0", "6.0", "6.0", "5.0", "3.0", "13.0", "5.5"};
        const char* after[10] = {"5.0", "7.0", "3.0", "9.0", "4.0", "6.0", "8.0", "2.0", "10.0", "5.0"};
        std::vector<std::string> records;
        for (int i = 0; i < 10; i++)
            records.push_back(dbf_fixture::record(fields, {"A", before[i], after[i]}));
        dbf_fixture::write_file(dir + "/PAIRS.DBF", dbf_fixture::build(fields, records));
    }
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PAIRS.DBF"));
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    ASSERT_NO_FATAL_FAILURE(qtest::criterion_group(t, 1, "N=   10"));
    t.keys("Escape");

    // The sample, then BEFORE and AFTER (the picker opens on GROUP), Esc.
    t.keys("q");
    t.keys("f");
    ASSERT_TRUE(t.wait_for("Sample:"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Numeric colum->"));
    for (const char* k : {"Down", "Enter", "Down", "Enter", "Escape"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("Exact test (signs")) << t.screen();
    expect_page(t,
                {{1, " 1·sample   N= 10 matched rows"},
                 {3, " before     Ranksum=    25.5      Median= 6"},
                 {4, " after      Ranksum=    10.5      Median= 5.5"},
                 {6, " (8 non-zero differences)"},
                 {8, " Wilcoxon signed rank test:  p > 0.10"},
                 {10, " Exact test (signs of mid-ranks, two-sided): ......... p = 0.3281"}});
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("n");
    expect_back_on_the_bar(t, "One-sample test", "Median of single variable");
}

}  // namespace
