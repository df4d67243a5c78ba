// End-to-end: the contingency-table reports in the real program in tmux at
// 80 x 25, as a user runs them: a table file with two text columns and four
// count columns is loaded, a sample of every row defined in the sample form,
// the cross table run on one and on two columns, a 3 x 4 table typed into
// the r x k grid and one cell changed, and Mantel-Haenszel run on the four
// count columns. The values are those of
// tests/fixtures/contingency_screen_reference.R (chisq 3 4, mh 7) and the
// counts worked by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dbf_fixture.h"
#include "harness.h"
#include "tmux_session.h"

namespace {

using qtest::Tmux;

// The screen row of the report window's inner row r.
constexpr int REPORT = 5;

void write_table(const std::string& path) {
    using dbf_fixture::Field;
    const std::vector<Field> fields = {{"SEX", 'C', 1}, {"GRP", 'C', 2}, {"A", 'N', 3},
                                       {"B", 'N', 3},   {"C", 'N', 3},   {"D", 'N', 3}};
    struct Row {
        const char* sex;
        const char* grp;
        const char* a;
        const char* b;
        const char* c;
        const char* d;
    };
    // Row 5 has no count in column C: it is no stratum.
    const std::vector<Row> rows = {
        {"M", "G1", " 12", "  8", "  6", " 14"}, {"F", "G2", " 20", " 10", " 12", " 18"},
        {"M", "G1", " 30", " 70", " 10", " 90"}, {"F", "G1", " 25", " 25", " 30", " 20"},
        {"M", "G2", "  5", "  5", "   ", "  5"}, {"F", "G2", "  3", "  2", "  1", "  4"},
        {"M", "G1", "  1", "  1", "  1", "  1"}, {"F", "G2", "  2", "  2", "  2", "  2"}};
    std::vector<std::string> records;
    for (const Row& r : rows)
        records.push_back(dbf_fixture::record(fields, {r.sex, r.grp, r.a, r.b, r.c, r.d}));
    dbf_fixture::write_file(path, dbf_fixture::build(fields, records));
}

bool row_has(const Tmux& t, int row, const std::string& text) {
    return t.row(row).find(text) != std::string::npos;
}

// Enter at the report's pause; the menu is back without the report.
void leave_report(const Tmux& t, const std::string& title) {
    t.keys("Enter");
    for (int i = 0; i < 100 && t.screen().find(title) != std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(t.screen().find(title), std::string::npos) << t.screen();
    EXPECT_NE(t.row(2).find("Proportions/rates"), std::string::npos);
}

TEST(EndToEndContingency, CrossTableRxkGridAndMantelHaenszel) {
    const std::string dir = qtest::scratch_dir();
    write_table(dir + "/CONT.DBF");
    Tmux t({"QUINCUNX_DRIVES=D=" + dir});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "CONT.DBF"));

    // The sample: every row with a value in SEX.
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    for (const char* k : {"Down", "Enter", "Enter", "Right", "Enter", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("N=    8"));
    t.keys("Escape");

    // The cross table of SEX alone: Esc at the column label.
    t.keys("Right");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("cross Table of character colums"));
    t.keys("t");
    ASSERT_TRUE(t.wait_for("[Count] of text colums"));
    t.keys("Enter");
    t.keys("Enter");
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("total--->"));
    EXPECT_TRUE(row_has(t, REPORT + 0, "│1·sample/SEX ")) << t.screen();
    EXPECT_TRUE(row_has(t, REPORT + 2, "│       F      4  (0.50)  (0.50) ")) << t.screen();
    EXPECT_TRUE(row_has(t, REPORT + 3, "│       M      4  (0.50)  (1.00) "));
    EXPECT_TRUE(row_has(t, REPORT + 5, "│total--->     8 "));
    EXPECT_TRUE(row_has(t, REPORT + 18, "N=  8        >  │"));
    leave_report(t, "[Count] of text colums");

    // SEX by GRP: F is G1 once and G2 three times, M the other way round;
    // every expected count is 2, below 5: the line says why there is no
    // test.
    t.keys("Enter");
    t.keys("t");
    ASSERT_TRUE(t.wait_for("[Count] of text colums"));
    for (const char* k : {"Enter", "Enter", "Down", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("(0.25)(0.75)"));
    EXPECT_TRUE(row_has(t, REPORT + 1, "│           GRP ")) << t.screen();
    EXPECT_TRUE(row_has(t, REPORT + 3, "│     G1    G2 "));
    EXPECT_TRUE(row_has(t, REPORT + 4, "│F        1     3 │   4   (0.25) "));
    EXPECT_TRUE(row_has(t, REPORT + 5, "│M        3     1 │   4   (0.75) "));
    EXPECT_TRUE(row_has(t, REPORT + 6, "│     ────────────── "));
    EXPECT_TRUE(row_has(t, REPORT + 7, "│         4     4 │   8 "));
    EXPECT_TRUE(row_has(t, REPORT + 10, "│ No test (more than 20% expected frequencies < 5) "));
    EXPECT_EQ(t.screen().find("X²="), std::string::npos);
    leave_report(t, "[Count] of text colums");

    // The r x k grid: 3 x 4 (R chisq.test 22.028, p = 0.0011968), then 30
    // in row 2, column 3 (30.770, p = 2.8e-5: the smallest four-decimal
    // value is shown).
    t.keys("Enter");
    t.keys("c");
    ASSERT_TRUE(t.wait_for("Number of Rows ?"));
    for (const char* k : {"3", "Enter", "4", "Enter"}) t.keys(k);
    for (const char* v : {"20", "15", "10", "5", "10", "12", "15", "18", "5", "8", "12", "20"}) {
        t.keys(v);
        t.keys("Enter");
    }
    ASSERT_TRUE(t.wait_for("v6 :"));
    EXPECT_TRUE(row_has(t, REPORT + 2, "│ r1    20     15     10     5 ")) << t.screen();
    EXPECT_TRUE(row_has(t, REPORT + 6, "│ N= 150   X²= 22.03   v= 6  p < 0.0012 "));
    EXPECT_TRUE(row_has(t, REPORT + 8, "│ v1 : r1/2 - c1/2  X²=    1.04   NS "));
    for (const char* k : {"Up", "Left", "30", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("N= 165"));
    EXPECT_TRUE(row_has(t, REPORT + 3, "│ r2    10     12     30     18 ")) << t.screen();
    EXPECT_TRUE(row_has(t, REPORT + 6, "│ N= 165   X²= 30.77   v= 6  p < 0.0001 "));
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for(">  │"));
    leave_report(t, "Chi-Square Test for r x k");

    // Mantel-Haenszel on A, B, C and D (columns 3 to 6): seven strata (row
    // 5 lacks C); R mantelhaen.test(correct = TRUE): X2 = 10.137, p =
    // 0.0014535, estimate 2.0231, Robins-Breslow-Greenland limits (its
    // conf.int at conf.level = 1 - 2 pnorm(-1.96)) 1.32 to 3.10.
    t.keys("Enter");
    t.keys("m");
    ASSERT_TRUE(t.wait_for("MANTEL-HAENSZEL CHI-SQUARED TEST"));
    for (const char* k :
         {"Enter", "Home", "Down", "Down", "Enter", "Down", "Enter", "Down", "Enter", "Down", "Enter"})
        t.keys(k);
    ASSERT_TRUE(t.wait_for("POOLED ESTIMATE"));
    EXPECT_TRUE(row_has(t, REPORT + 3, "│     40     12      8       6      14       3.5     0.94 to 13 "))
        << t.screen();
    EXPECT_TRUE(row_has(t, REPORT + 6, "│    100     25     25      30      20     0.667      0.3 to 1.5 "));
    EXPECT_TRUE(row_has(t, REPORT + 10, "│    422  POOLED ESTIMATE OF ODDS RATIO=    2.02"));
    EXPECT_TRUE(row_has(t, REPORT + 12, "│ X²(mh)=10.14  df=1 p< 0.00145  OR(mh)=    2.02"));
    EXPECT_TRUE(row_has(t, REPORT + 13, "│ Robins-Breslow-Greenland limits of OR(mh):          1.3 to 3.1 "));
    EXPECT_TRUE(
        row_has(t, REPORT + 15, "│ Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):"));
    EXPECT_TRUE(row_has(t, REPORT + 16, "│ X²(bd)=") && row_has(t, REPORT + 16, " df=6 p= "));
    leave_report(t, "MANTEL-HAENSZEL");
}

}  // namespace
