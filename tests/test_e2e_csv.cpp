// End-to-end: a CSV file imported in the real program in tmux at 80 x 25,
// the median of one of its columns, the report written with Alt-S, and the
// table exported as CSV again.
//
// The table: weight 3, 1, 4, 1, 5, 9, 2, 6, 5 and a text column. Sorted the
// weights are 1 1 2 3 4 5 5 6 9: the median is the fifth, 4 (worked by
// hand); the mean 36 / 9 = 4, the sum of squares about it 54.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "tmux_session.h"

namespace {

using qtest::Tmux;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The weights and a group, as a spreadsheet might write them: CR LF, a
// quoted name, a text in lower case.
constexpr const char* DATA_CSV =
    "Weight,\"Group\"\r\n3,a\r\n1,b\r\n4,a\r\n1,b\r\n5,a\r\n9,b\r\n2,a\r\n6,b\r\n5,a\r\n";
// What Export writes of it: the names as the table holds them, LF, the
// texts in upper case.
constexpr const char* EXPORTED_CSV = "weight,GROUP\n3,A\n1,B\n4,A\n1,B\n5,A\n9,B\n2,A\n6,B\n5,A\n";

}  // namespace

TEST(EndToEndCsv, ImportAMedianReportSavedWithAltSAndExport) {
    const std::string dir = qtest::scratch_dir();
    std::filesystem::remove(dir + "/REPORT001.TXT");
    std::filesystem::remove(dir + "/OUT.CSV");
    std::ofstream(dir + "/DATA.CSV", std::ios::binary) << DATA_CSV;
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=cells"});
    t.pace_ms = 60;

    // File, Import CSV: the list, the file, the message.
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("f");
    t.keys("i");
    ASSERT_TRUE(t.wait_for("DATA.CSV")) << t.screen();
    t.keys("End");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("File is imported")) << t.screen();
    EXPECT_TRUE(t.wait_for("9 rows x 2 columns")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("\\DATA.DBF")) << t.screen();

    // Sample 1: weight 'all'.
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    for (const char* k : {"Down", "Enter", "Enter", "Right", "Enter", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("N=    9")) << t.screen();
    t.keys("Escape");

    // Quantitative variables, Median of the weights.
    t.keys("q");
    t.keys("m");
    ASSERT_TRUE(t.wait_for(" MEDIAN ")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("weight")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Max. --->")) << t.screen();
    EXPECT_TRUE(t.wait_for("Median -> 4")) << t.screen();

    // Alt-S: the report as REPORT001.TXT in the file's directory.
    t.keys("M-s");
    ASSERT_TRUE(t.wait_for("REPORT001.TXT")) << t.screen();
    const std::string report = read_file(dir + "/REPORT001.TXT");
    // The standard deviation sqrt(54 / 8) = 2.59808 and its error / 3, by hand.
    for (const char* seen : {"\n Numeric colum =  weight", "Mean= 4\n", "Std_Deviation= 2.59808\n",
                             "Std_Error= 0.866025\n", "\n Median -> 4 ", "\n Max. ---> 9\n"})
        EXPECT_NE(report.find(seen), std::string::npos) << seen << " not in\n" << report;
    // Without the window's border: no line starts with it.
    std::istringstream lines(report);
    for (std::string l; std::getline(lines, l);)
        for (const char* border : {"\u2502", "\u250C", "\u2514"}) EXPECT_NE(l.rfind(border, 0), 0u) << l;
    t.keys("Enter");  // the note
    t.keys("x");      // the report
    ASSERT_TRUE(t.wait_for("Show graph")) << t.screen();
    t.keys("n");
    ASSERT_TRUE(t.wait_for("Quantitative variables")) << t.screen();

    // File, Export CSV under a new name on drive D:, which is this directory.
    t.keys("Escape");
    t.keys("Home");
    t.keys("Enter");
    t.keys("e");
    ASSERT_TRUE(t.wait_for("Export as: (CSV-file)")) << t.screen();
    EXPECT_TRUE(t.wait_for("\\DATA.CSV")) << t.screen();
    t.keys("n");
    t.keys("'D:\\OUT'");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("FILE IS SAVED")) << t.screen();
    EXPECT_EQ(read_file(dir + "/OUT.CSV"), EXPORTED_CSV);
    EXPECT_EQ(read_file(dir + "/DATA.CSV"), DATA_CSV);
    t.keys("Enter");
}
