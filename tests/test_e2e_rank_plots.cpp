// End-to-end: the one-sample test and the correlation in the real program
// in tmux at 80 x 25, each to its graph on the terminal's cells (braille)
// and back to the menu. A table file made here is loaded with File, Load,
// and sample 1 is defined in the sample form as GROUP = A.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "dbf_fixture.h"
#include "tmux_session.h"

namespace {

using qtest::braille_cells;
using qtest::Tmux;

// GROUP and five numeric columns (lower-case names once loaded: a, b, c,
// x, y); six rows of group A, two of group B.
void write_table(const std::string& dir) {
    using dbf_fixture::Field;
    const std::vector<Field> fields = {{"GROUP", 'C', 1}, {"A", 'N', 6, 1}, {"B", 'N', 6, 1},
                                       {"C", 'N', 6, 1},  {"X", 'N', 6, 1}, {"Y", 'N', 6, 1}};
    const std::vector<std::vector<std::string>> rows = {
        {"A", "   1.0", "   2.0", "   3.0", "   1.0", "   2.0"},
        {"A", "   4.0", "   5.0", "   6.0", "   2.0", "   1.0"},
        {"A", "   7.0", "   8.0", "   9.0", "   3.0", "   4.0"},
        {"A", "   2.0", "   3.0", "   4.0", "   4.0", "   3.0"},
        {"A", "   5.0", "   6.0", "   7.0", "   5.0", "   5.0"},
        {"B", "   3.0", "   1.0", "   2.0", "   6.0", "   7.0"},
        {"B", "   9.0", "   8.0", "   7.0", "   7.0", "   8.0"},
        {"A", "   3.0", "   4.0", "   5.5", "   8.0", "   7.0"},
    };
    std::vector<std::string> records;
    for (const auto& r : rows) records.push_back(dbf_fixture::record(fields, r));
    dbf_fixture::write_file(dir + "/RANKS.DBF", dbf_fixture::build(fields, records));
}

// Braille cells inside the frame: rows 2 to 22, columns 5 to 73 (the frame
// of the 160 x 100 dots runs from x 10 to 149, y 8 to 91; its outline lies
// 2 dots outside).
int braille_inside(const Tmux& t) {
    int n = 0;
    for (int r = 2; r <= 22; r++) {
        const std::string row = t.row(r);
        int col = 0;
        for (size_t i = 0; i < row.size(); col++) {
            size_t len = 1;
            while (i + len < row.size() && (static_cast<unsigned char>(row[i + len]) & 0xC0) == 0x80) len++;
            const std::string ch = row.substr(i, len);
            if (col >= 5 && col <= 73 && ch != "\u2800") n += braille_cells(ch);
            i += len;
        }
    }
    return n;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Start the program on a fresh table file, load it, and define sample 1
// with the criterion GROUP = A (six rows); the bar's highlight is left on
// " Sample ".
void load_and_define_sample(Tmux& t) {
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "RANKS.DBF"));
    // File -> Data -> Sample: the form opens.
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    // Criterion 1: the column GROUP, include the text A ('all' comes first).
    for (const char* k : {"Down", "Enter", "Enter", "Right", "Enter", "Down", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("N=    6")) << t.screen();
    t.keys("Escape");
}

TEST(EndToEnd, OneSampleTestToItsProfilePlot) {
    const std::string dir = qtest::scratch_dir();
    write_table(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(load_and_define_sample(t));

    t.keys("q");
    t.keys("f");
    ASSERT_TRUE(t.wait_for("One-sample test"));
    t.keys("Enter");  // 1·sample
    // The column list opens on GROUP (a text column): a, b, c, then Esc.
    for (const char* k : {"Down", "Enter", "Down", "Enter", "Down", "Enter", "Escape"}) t.keys(k);
    // Rank sums 6, 12, 18 over six rows in the same order: X2R = 12, W = 1.
    ASSERT_TRUE(t.wait_for("Kendall coefficient")) << t.screen();
    EXPECT_NE(t.row(6).find("│ 1·sample   N= 6 matched rows "), std::string::npos) << t.screen();
    EXPECT_NE(t.row(8).find("│ a          Ranksum=    6.0       Median= 3.5 "), std::string::npos)
        << t.screen();
    EXPECT_NE(t.row(12).find("│ Friedman test:   X²R= 12.000   (X²R)t= 12.000   df=  2      p < 0.00248 "),
              std::string::npos)
        << t.screen();
    // The first page, then the pairs.
    pause_ms(200);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("(a - c) p < 0.05")) << t.screen();
    pause_ms(200);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("N=6      p < 0.0025")) << t.screen();
    pause_ms(200);
    const std::string graph = t.screen();
    EXPECT_GT(braille_cells(graph), 400) << graph;
    EXPECT_GT(braille_inside(t), 200) << graph;  // six profiles
    EXPECT_EQ(t.row(0), "     1·sample      N=6      p < 0.0025");
    // The column names centred under their columns on the last row.
    const std::string bottom = t.row(24);
    EXPECT_EQ(bottom.find("a"), 16u) << bottom;
    EXPECT_NE(bottom.find("b"), std::string::npos);
    EXPECT_NE(bottom.find("c"), std::string::npos);

    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    pause_ms(200);
    EXPECT_EQ(braille_cells(t.screen()), 0) << t.screen();
    EXPECT_EQ(t.row(2), "  File   Data   Sample    Proportions/rates    Quantitative variables     Exit");
    EXPECT_EQ(t.screen().find("One-sample test"), std::string::npos);
}

TEST(EndToEnd, CorrelationToItsScatterPlot) {
    const std::string dir = qtest::scratch_dir();
    write_table(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(load_and_define_sample(t));

    t.keys("q");
    t.keys("s");
    ASSERT_TRUE(t.wait_for("Correlation"));
    t.keys("Enter");  // 1·sample
    // From GROUP down to x, then y.
    for (const char* k : {"Down", "Down", "Down", "Down", "Enter", "Down", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("Confidence limits of r")) << t.screen();
    EXPECT_NE(t.row(11).find("│ Spearman's rank correlation:  N=  6   sum(D²)=4             rs= +0.886 "),
              std::string::npos)
        << t.screen();
    EXPECT_NE(t.row(17).find("│ Regression Line:    y = 0.6 + 0.8 * x "), std::string::npos) << t.screen();
    pause_ms(200);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("r(Spearman)=+0.89")) << t.screen();
    pause_ms(200);
    const std::string graph = t.screen();
    EXPECT_GT(braille_cells(graph), 200) << graph;
    EXPECT_GT(braille_inside(t), 40) << graph;  // six circles and the dotted line
    EXPECT_EQ(t.row(0).rfind("y            1·sample   N=6   r(Spearman)=+0.89   p < 1.0000", 0), 0u) << graph;
    EXPECT_NE(graph.find("r=+0.92"), std::string::npos) << graph;
    // x's name centred on the row under the frame, its range at the ends of
    // the last row.
    EXPECT_NE(t.row(24).find("    x    "), std::string::npos) << graph;

    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    pause_ms(200);
    EXPECT_EQ(braille_cells(t.screen()), 0) << t.screen();
    EXPECT_EQ(t.row(2), "  File   Data   Sample    Proportions/rates    Quantitative variables     Exit");
}

}  // namespace
