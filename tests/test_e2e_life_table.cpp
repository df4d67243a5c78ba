// End-to-end: the life table as a user runs it in tmux at 80 x 25. A table
// file of the AML trial (time, status, arm), the censoring sample and the
// two arms defined by criteria in the sample form, both tables, the
// log-rank page, the survival curves in braille cells, and back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf_fixture.h"
#include "harness.h"
#include "tmux_session.h"

namespace {

using qtest::Tmux;

// The AML trial: the maintained arm M (11 subjects) and the other arm N
// (12); status 0 marks a censored subject.
void write_aml(const std::string& path) {
    const int time[] = {9, 13, 13, 18, 23, 28, 31, 34, 45, 48, 161, 5,
                        5, 8,  8,  12, 16, 23, 27, 30, 33, 43, 45};
    const int status[] = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    const std::vector<dbf_fixture::Field> fields = {{"TIME", 'N', 4}, {"STATUS", 'N', 1}, {"ARM", 'C', 1}};
    std::vector<std::string> records;
    for (int i = 0; i < 23; i++)
        records.push_back(dbf_fixture::record(
            fields, {std::to_string(time[i]), std::to_string(status[i]), i < 11 ? "M" : "N"}));
    dbf_fixture::write_file(path, dbf_fixture::build(fields, records));
}

void keys(const Tmux& t, const std::vector<const char*>& ks) {
    for (const char* k : ks) t.keys(k);
}

TEST(EndToEndLifeTable, CensoringAndTwoArmsByCriteriaTablesLogRankAndCurves) {
    const std::string dir = qtest::scratch_dir();
    write_aml(dir + "/AML.DBF");
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "AML.DBF"));

    // The sample form: 1·sample status = 0, 2·sample ARM = M, 3·sample
    // ARM = N (each by its column, its include list, and for the number
    // the operator and the value).
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    keys(t, {"Down", "Enter", "Down", "Enter", "Right", "Enter", "Down", "Enter", "0", "Enter"});
    ASSERT_TRUE(t.wait_for("N=    5")) << t.screen();
    keys(t,
         {"Up", "Enter", "Down", "Enter", "Down", "Enter", "Down", "Enter", "Right", "Enter", "Down",
          "Enter"});
    ASSERT_TRUE(t.wait_for("N=   11")) << t.screen();
    keys(t,
         {"Up", "Enter", "Down", "Enter", "Down", "Enter", "Enter", "Right", "Enter", "Down", "Down",
          "Enter"});
    ASSERT_TRUE(t.wait_for("N=   12")) << t.screen();
    t.keys("Escape");

    // Proportions/rates, Life table: the time column (the picker opens on
    // ARM, the column picked last), the censoring sample (it opens on
    // 3·sample), the two arms, Esc.
    keys(t, {"Right", "Enter", "l"});
    ASSERT_TRUE(t.wait_for("Time between entry to study"));
    keys(t, {"Up", "Up", "Enter"});
    ASSERT_TRUE(t.wait_for("(colum) -->  time"));
    keys(t, {"Home", "Enter"});
    ASSERT_TRUE(t.wait_for("observations (sample)  --> 1·sample"));
    keys(t, {"Down", "Enter", "Down", "Enter"});
    ASSERT_TRUE(t.wait_for("observations:   2·sample")) << t.screen();
    ASSERT_TRUE(t.wait_for(std::string(44, ' ') + "3·sample")) << t.screen();
    t.keys("Escape");

    ASSERT_TRUE(t.wait_for("LIFE TABLE: 2·sample:")) << t.screen();
    EXPECT_EQ(t.row(8), " │       time  Events  AtRisk   n' Proportion  LifeTable  95% Conf.Lim.       │");
    EXPECT_EQ(t.row(10), " │         13      1      10   11     0.900     0.818     0.59 to 1.00        │");
    EXPECT_EQ(t.row(13), " │         28      0       6   10     1.000     0.614     0.31 to 0.92        │");
    EXPECT_EQ(t.row(14), " │ >>                                                                         │");
    t.keys("x");
    ASSERT_TRUE(t.wait_for("LIFE TABLE: 3·sample:"));
    EXPECT_EQ(t.row(13), " │         23      1       6   11     0.833     0.486     0.19 to 0.78        │");
    t.keys("x");
    ASSERT_TRUE(t.wait_for("LOG-RANK TEST (Mantel-Cox), all observations:"));
    EXPECT_EQ(t.row(9), " │   2·sample         7     10.69                                             │");
    EXPECT_EQ(t.row(10), " │   3·sample        11      7.31                                             │");
    EXPECT_EQ(t.row(12), " │ Chi-squared: ............. =   3.40      (df=1)       p = 0.06534          │");
    t.keys("x");

    // The curves in braille cells, named at their ends, the labels.
    ASSERT_TRUE(t.wait_for("Show graph"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Survival proportion             1·sample censored")) << t.screen();
    const std::string graph = t.screen();
    EXPECT_NE(graph.find("100%"), std::string::npos);
    EXPECT_NE(graph.find(" 10%"), std::string::npos);
    EXPECT_EQ(graph.find("  0%"), std::string::npos);
    EXPECT_NE(graph.find("2·sample"), std::string::npos);
    EXPECT_NE(graph.find("3·sample"), std::string::npos);
    EXPECT_NE(t.row(24).find("time"), std::string::npos);
    EXPECT_NE(t.row(24).find("161"), std::string::npos);
    EXPECT_GT(qtest::braille_cells(graph), 100);

    // Any key leaves the graph; the menu bar is back with nothing open.
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    const std::string menu = t.screen();
    EXPECT_EQ(menu.find("Survival proportion"), std::string::npos);
    EXPECT_EQ(t.row(2), "  File   Data   Sample    Proportions/rates    Quantitative variables     Exit");
    EXPECT_EQ(menu.find("LIFE TABLE"), std::string::npos);
    EXPECT_TRUE(t.running());
}

}  // namespace
