// End-to-end: the real program in tmux at 80 x 25, read back with
// capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness.h"
#include "screen_rows.h"
#include "tmux_session.h"

namespace {

using qtest::quote;
using qtest::run_capture;
using qtest::Tmux;

TEST(EndToEnd, StartScreenPullDownEscAndExit) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    EXPECT_EQ(t.row(0), "Keys: <Enter> <Esc> Arrow-keys <Del> or mouse. <F1> for help.    Quincunx  v 1.0");
    EXPECT_EQ(t.row(24), " (20 colums * 750 rows)");
    EXPECT_EQ(t.format("#{alternate_on}"), "1\n");

    t.keys("x");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    EXPECT_EQ(t.row(2), "  File   Data   Sample    Proportions/rates    Quantitative variables     Exit");
    t.keys("p");
    ASSERT_TRUE(t.wait_for("Binomial distribution"));
    EXPECT_EQ(t.row(9), "                         │ unpaired 2x2 table (Fisher, X²-test) [Direct input]│");
    EXPECT_EQ(t.row(16), "                         └────────────────────────────────────────────────────┘");

    // Esc closes the pull-down, Esc on the bar rebuilds it on Data, whose
    // pull-down Enter then opens.
    t.keys("Escape");
    t.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Edit Data"));
    EXPECT_EQ(t.screen().find("Binomial"), std::string::npos);

    // Onto Exit: the hint, a key to close it, Enter to leave.
    t.keys("Escape");
    t.keys("End");
    ASSERT_TRUE(t.wait_for("EXIT to DOS"));
    EXPECT_NE(t.row(6).find("<Enter>"), std::string::npos);
    t.keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(t.running());
    t.keys("Enter");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.format("#{alternate_on}"), "0\n");  // the terminal is restored
}

TEST(EndToEnd, CtrlCDoesNotKillAndSigtermRestoresTheTerminal) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("C-c");
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    EXPECT_TRUE(t.running());
    pid_t pid = t.program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(t.format("#{alternate_on}"), "0\n");
}

TEST(EndToEnd, SmallTerminalShowsANoticeUntilResized) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(t.wait_for("80 x 25"));
    t.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    EXPECT_EQ(t.row(0).substr(0, 20), "Keys: <Enter> <Esc> ");
}

TEST(EndToEnd, AltPPrintsToThePrinterFile) {
    const std::string out = qtest::scratch_dir() + "/lpt1.txt";
    Tmux t({"QUINCUNX_PRINTER=file:" + out});
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("End");
    ASSERT_TRUE(t.wait_for("EXIT to DOS"));
    t.keys("M-p");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream f(out, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(ss.str().find(" EXIT to DOS \r\n   <Enter>   \r\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(EndToEnd, PairedTableReportInTheTerminal) {
    // The worked example a = 40, b = 10, c = 5, d = 45: kappa 70 %, the sign
    // test 0.30176, the exact branch; Enter at the pause returns to the bar.
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("p");
    ASSERT_TRUE(t.wait_for("Binomial distribution"));
    t.keys("P");
    ASSERT_TRUE(t.wait_for("PAIRED CASE"));
    for (const char* k : {"40", "Enter", "10", "Enter", "5", "Enter", "45", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("Correct [Yes,No]?"));
    EXPECT_NE(t.row(15).find("Accuracy by chance ............. =  50.0%   Kappa=  70.0%   p < 0.0001"),
              std::string::npos);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Odds_ratio="));
    EXPECT_NE(t.row(17).find(" 'Exact' binomial test  (two-sided): ...................  p < 0.30176"),
              std::string::npos);
    EXPECT_NE(t.row(21).find(" Odds_ratio= 2   (0.62 to 7.5) [95%]"), std::string::npos);
    // The exact lines on a page of their own: b / c = 10 / 5 with the odds
    // p / (1 - p) of the Clopper-Pearson limits of 10 / 15 (P(X >= 10) =
    // 0.025 at p = 0.383804, P(X <= 10) = 0.025 at p = 0.881759 under
    // B(15, p), solved by bisection over the binomial sums outside the
    // program); the mid-P McNemar p 2 (P(X < 5) + P(X = 5) / 2) under
    // B(15, 1/2) = 2 (1941 + 3003 / 2) / 32768 = 0.210114.
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Mid-P McNemar test"));
    const auto framed = [](const std::vector<std::pair<int, std::string>>& parts) {
        return " │" + qtest::line(parts) + "│";
    };
    EXPECT_EQ(t.row(6),
              framed({{0, " Conditional odds ratio b/c= 2          exact (0.6229 to 7.457) [95%]"}}))
        << t.screen();
    EXPECT_EQ(t.row(8),
              framed({{0, " Mid-P McNemar test  (two-sided): ....................... p = 0.2101"}}));
    for (int r : {7, 9, 22}) EXPECT_EQ(t.row(r), framed({})) << r;
    EXPECT_EQ(t.row(23), framed({{73, ">"}}));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Proportions/rates"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.screen().find("PAIRED CASE"), std::string::npos);
}

}  // namespace

namespace {

// A file written by another program (fixtures/people.dbf, made from
// fixtures/people.csv by GDAL: ogr2ogr -f "ESRI Shapefile" -lco ENCODING=
// people.dbf people.csv -oo AUTODETECT_TYPE=YES) is loaded, a cell edited, a
// sample defined, the table saved under a new name and that file loaded
// again.
TEST(EndToEnd, LoadEditSampleSaveAsAndLoadAgain) {
    const std::string dir = qtest::scratch_dir();
    std::filesystem::copy_file(std::string(QUINCUNX_FIXTURES) + "/people.dbf", dir + "/PEOPLE.DBF");
    // The scratch directory is drive D:, the program's current drive.
    Tmux t({"QUINCUNX_DRIVES=D=" + dir});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));

    // Data, Edit Data: the first cell becomes 35.
    t.keys("d");
    t.keys("d");
    ASSERT_TRUE(t.wait_for("'weight"));
    EXPECT_NE(t.row(13).find("│    1│34           │'M           │70.5"), std::string::npos) << t.screen();
    t.keys("3");
    t.keys("5");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("│    1│35 "));
    t.keys("Escape");

    // The sample form: SEX = M gives three rows.
    t.keys("Right");
    ASSERT_TRUE(t.wait_for("Include"));
    for (const char* k : {"Down", "Enter", "Down", "Enter", "Right", "Enter", "Down", "Down", "Enter"})
        t.keys(k);
    ASSERT_TRUE(t.wait_for("N=    3"));
    t.keys("Escape");
    t.keys("Left");
    t.keys("Enter");
    t.keys("d");
    ASSERT_TRUE(t.wait_for("(n= 3)"));
    EXPECT_EQ(t.row(13).rfind(" │* ", 0), 0u) << t.screen();
    EXPECT_EQ(t.row(14).rfind(" │  ", 0), 0u);
    EXPECT_EQ(t.row(15).rfind(" │* ", 0), 0u);
    t.keys("Escape");

    // File, Save, No: a new name.
    t.keys("f");
    t.keys("s");
    ASSERT_TRUE(t.wait_for("Save as: (dBASE3-file)"));
    t.keys("n");
    t.keys("'D:\\MEN'");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("FILE IS SAVED"));
    EXPECT_NE(t.screen().find("D:\\MEN.DBF"), std::string::npos);
    t.keys("Enter");

    // Load the new file and look at it.
    ASSERT_TRUE(std::filesystem::exists(dir + "/MEN.DBF"));
    t.keys("f");
    t.keys("l");
    ASSERT_TRUE(t.wait_for("D:\\*.DBF"));
    t.keys("Enter");  // MEN.DBF comes first at the root (no "..")
    ASSERT_TRUE(t.wait_for("File is loaded"));
    t.keys("Enter");
    t.keys("d");
    t.keys("d");
    ASSERT_TRUE(t.wait_for("'weight"));
    EXPECT_NE(t.row(13).find("│    1│35           │'M           │70.5"), std::string::npos) << t.screen();
    EXPECT_NE(t.row(17).find("│    5│72           │'M           │77 "), std::string::npos) << t.screen();
    EXPECT_NE(t.screen().find("D:\\MEN.DBF"), std::string::npos);
}

}  // namespace
