// End-to-end: the median and the n-sample test in the real program in tmux
// at 80 x 25, on a table file loaded with File, Load and samples defined in
// the sample form; each report paged through, its graph shown in braille
// cells, and the way back to the menu.
//
// The table: GROUP (A or B) and WEIGHT; A holds 1..10, B 10, 12, 15, 17, 20,
// 21, 24, 26, 28, 30. Expected numbers were worked by hand: the median of B
// (20 + 21) / 2; the Mann-Whitney deviate (|55.5 - 105| - 0.5) / 13.224 with
// one tie of two; the median of the 100 differences A - B and its limits
// read off all differences sorted (a brute-force computation outside the
// program).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbf_fixture.h"
#include "harness.h"
#include "screen_rows.h"
#include "tmux_session.h"

namespace {

using qtest::line;
using qtest::Tmux;

// A screen row of the report window as capture-pane gives it: the window's
// borders around its inner row (the blank column 79 is not given).
std::string framed(const std::vector<std::pair<int, std::string>>& parts) { return " │" + line(parts) + "│"; }

void write_groups_file(const std::string& dir) {
    using dbf_fixture::Field;
    const std::vector<Field> fields = {{"GROUP", 'C', 1}, {"WEIGHT", 'N', 6, 1}};
    const char* a[10] = {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"};
    const char* b[10] = {"10.0", "12.0", "15.0", "17.0", "20.0", "21.0", "24.0", "26.0", "28.0", "30.0"};
    std::vector<std::string> records;
    for (int i = 0; i < 10; i++) {
        records.push_back(dbf_fixture::record(fields, {"A", a[i]}));
        records.push_back(dbf_fixture::record(fields, {"B", b[i]}));
    }
    dbf_fixture::write_file(dir + "/GROUPS.DBF", dbf_fixture::build(fields, records));
}

// True when the screen shows braille patterns.
bool shows_braille(const std::string& screen) { return qtest::braille_cells(screen) > 0; }

// Back on the bar with no pull-down: the Esc that graph_close queued was
// read by the menu, which starts again on " Data " (Enter opens its menu).
void expect_back_on_the_bar(const Tmux& t) {
    ASSERT_TRUE(t.wait_for("  File   Data   Sample    Proportions/rates    Quantitative variables     Exit"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.screen().find("Median of single variable"), std::string::npos);
    EXPECT_FALSE(shows_braille(t.screen()));
    t.keys("Enter");
    EXPECT_TRUE(t.wait_for("Edit Data")) << t.screen();
}

// From the start screen: the groups file loaded, sample 1 GROUP = B ('all',
// A, B), and the median report of its weights. Call it in
// ASSERT_NO_FATAL_FAILURE.
void median_report_of_b(const Tmux& t) {
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "GROUPS.DBF"));
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    ASSERT_NO_FATAL_FAILURE(qtest::criterion_group(t, 2, "N=   10"));
    t.keys("Escape");

    // Quantitative variables, Median: the sample, then the column (GROUP,
    // a text column, is where the picker opens; weight is below it).
    t.keys("q");
    t.keys("m");
    ASSERT_TRUE(t.wait_for(" MEDIAN "));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("weight"));
    t.keys("Down");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Max. --->"));
}

}  // namespace

TEST(EndToEndQuantitative, MedianReportAndItsPlotSavedAsPngThenBackToTheMenu) {
    const std::string dir = qtest::scratch_dir();
    write_groups_file(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(median_report_of_b(t));
    // Mean 20.3, sd sqrt(414.1 / 9) = 6.78315, se 2.14502.
    EXPECT_EQ(t.row(6), framed({{1, "Sample        =  1·sample"}, {60, "Mean= 20.3"}})) << t.screen();
    EXPECT_EQ(t.row(7), framed({{0, " Numeric colum =  weight"}, {51, "Std_Deviation= 6.78315"}}));
    EXPECT_EQ(t.row(8), framed({{0, " N= 10"}, {55, "Std_Error= 2.14502"}}));
    EXPECT_EQ(t.row(17),
              framed({{0, " Median -> 20.5"},
                      {21, "...  20.5"},
                      {35, "│"},
                      {37, "95% Confidence interval of the Median"}}));
    EXPECT_EQ(t.row(23), framed({{0, " Max. ---> 30"}, {73, ">"}}));

    // The graph: the sample and N above the frame, min, the column's name
    // and max on the bottom row (80 x 25 cells: frame x 10..149 in dots,
    // two dots a cell).
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("(N= 10)"));
    const std::string graph = t.screen();
    EXPECT_TRUE(shows_braille(graph)) << graph;
    EXPECT_EQ(t.row(0).rfind("     1·sample   (N= 10)", 0), 0u) << t.row(0);
    const std::string bottom = t.row(24);
    EXPECT_EQ(bottom.rfind("     10", 0), 0u) << bottom;
    EXPECT_NE(bottom.find("weight"), std::string::npos);
    EXPECT_EQ(bottom.substr(74, 2), "30") << bottom;  // labels only: one byte a cell
    EXPECT_NE(bottom.find("S = save as PNG"), std::string::npos) << bottom;

    // S writes the PNG and says so on the bottom row; the graph stays.
    t.keys("S");
    ASSERT_TRUE(t.wait_for("Saved GRAPH001.PNG"));
    EXPECT_NE(t.row(24).find("Saved GRAPH001.PNG"), std::string::npos) << t.row(24);
    EXPECT_TRUE(std::filesystem::exists(dir + "/GRAPH001.PNG"));
    EXPECT_TRUE(shows_braille(t.screen()));

    t.keys("Enter");
    expect_back_on_the_bar(t);
}

TEST(EndToEndQuantitative, MannWhitneyWithTheMedianOfDifferencesAndItsPlot) {
    const std::string dir = qtest::scratch_dir();
    write_groups_file(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "GROUPS.DBF"));

    // Sample 1: GROUP = A; sample 2: GROUP = B; the n-sample test of both.
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    ASSERT_NO_FATAL_FAILURE(qtest::n_sample_test_of_two_groups(t, "N=   10"));
    EXPECT_EQ(t.row(8), framed({{1, "1·sample  n=   10"}, {20, "RankSum=     55.5"}, {40, "Median= 5.5"}}));
    EXPECT_EQ(t.row(9), framed({{1, "2·sample  n=   10"}, {20, "RankSum=    154.5"}, {40, "Median= 20.5"}}));
    EXPECT_EQ(t.row(10), framed({{0, "           N=   20  RANKSUM=    210.0"}}));
    EXPECT_NE(t.row(12).find(" Mann-Whitney two-tailed test:   tt(1)=  3.71     df=  18     p < 0.0"),
              std::string::npos)
        << t.row(12);
    const std::string p = t.row(12).substr(t.row(12).find("p < ") + 4, 6);
    t.keys("y");
    ASSERT_TRUE(t.wait_for("99% limit:"));
    EXPECT_EQ(t.row(14), framed({{0, " Median differance of 'weight' of (1·sample - 2·sample) = -15"}}));
    EXPECT_EQ(t.row(16), framed({{0, " Confidence limits of median differences:"}}));
    EXPECT_EQ(t.row(18), framed({{0, "   90% limit:    -20         to         -10"}}));
    EXPECT_EQ(t.row(19), framed({{0, "   95% limit:    -21         to         -9"}}));
    EXPECT_EQ(t.row(20), framed({{0, "   99% limit:    -23         to         -7"}}));

    // The exact p on the last row under the limits: the rank sums at least
    // 49.5 from their mean 105 are the least 55.5 (1..9 and either 10) and
    // the most 154.5 (12..30 and either 10), 4 of the C(20, 10) = 184756
    // splits.
    ASSERT_TRUE(t.wait_for("Exact test (permutation"));
    EXPECT_EQ(t.row(21), framed({})) << t.screen();
    EXPECT_EQ(t.row(22),
              framed({{0, " Exact test (permutation, mid-ranks, two-sided): ............ p = 2.2e-05"}}))
        << t.screen();
    EXPECT_EQ(t.row(23), framed({{73, ">"}}));

    // The dot plot: the heading with the test's p, a label per group.
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("n2=10"));
    EXPECT_TRUE(shows_braille(t.screen()));
    EXPECT_EQ(t.row(0).rfind("weight     N=20     p < " + p, 0), 0u) << t.row(0);
    const std::string bottom = t.row(24);
    EXPECT_NE(bottom.find("n1=10"), std::string::npos) << bottom;
    EXPECT_LT(bottom.find("n1=10"), bottom.find("n2=10"));
    EXPECT_NE(t.screen().find("20.5"), std::string::npos);  // the median of sample 2 beside its line

    t.keys("Enter");
    expect_back_on_the_bar(t);
}

// A graph in cells over a window larger than 80 x 25 whose terminal type
// does not erase in the current background (tmux-256color): only the
// graph's own text shows, on every row. Shrunk below 80 x 25 the window
// gives the notice; grown again the graph is drawn anew over all of it.
TEST(EndToEndQuantitative, AGraphInCellsFillsALargerWindowAndFollowsItsSize) {
    const std::string dir = qtest::scratch_dir();
    write_groups_file(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"}, "", "",
           qtest::Pane{"tmux-256color", 120, 40});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(median_report_of_b(t));
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("(N= 10)"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Nothing of the text screen is left: its rows held the file's name,
    // the bar and the report.
    auto only_the_graph = [&](int rows) {
        const std::string screen = t.screen();
        for (const char* text : {"GROUPS.DBF", "Quantitative", "MEDIAN", "Max.", "colums"})
            EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << screen;
        std::string top = t.row(0);
        top.erase(top.find_last_not_of(' ') + 1);
        EXPECT_EQ(top, "     1·sample   (N= 10)");
        const std::string bottom = t.row(rows - 1);
        EXPECT_NE(bottom.find("weight"), std::string::npos) << bottom;
        EXPECT_NE(bottom.find("S = save as PNG"), std::string::npos) << bottom;
        EXPECT_TRUE(shows_braille(screen));
    };
    only_the_graph(40);

    t.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(t.wait_for("80 x 25")) << t.screen();
    EXPECT_FALSE(shows_braille(t.screen())) << t.screen();
    t.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(t.wait_for("(N= 10)")) << t.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.screen().find("80 x 25"), std::string::npos) << t.screen();
    only_the_graph(30);
    // The maximum stands at the right end of the frame of the new width.
    EXPECT_EQ(t.row(29).substr(94, 2), "30") << t.row(29);

    t.keys("Enter");
    expect_back_on_the_bar(t);
}
