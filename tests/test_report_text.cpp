// Alt-S: the active window written as REPORTnnn.TXT in the current directory,
// through the headless harness. A report window gives every line written to
// it since it opened (the pages that scrolled or were cleared away first),
// without its border and without the "more" prompt's mark; any other window
// its inside as shown. The expected lines are read off the screens the
// reports showed on their way, or are the texts the reports are known to
// write (the n-sample pairs, the Mantel-Haenszel strata).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "harness.h"
#include "rank_screen.h"
#include "screen_rows.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

using qtest::inner;
using qtest::REPORT_LEFT;
using qtest::REPORT_TOP;

namespace {

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A report window's row as the file should hold it: the prompt's mark at row
// 18, column 73 left out, trailing blanks trimmed.
std::string shown(const ScreenModel& s, int r) {
    if (r == 18 && qtest::shows_more_prompt(s))
        return rtrim(qtest::text_at(s, REPORT_TOP + r, REPORT_LEFT, 73) + " " +
                     qtest::text_at(s, REPORT_TOP + r, REPORT_LEFT + 74, 2));
    return rtrim(inner(s, r));
}

std::string path_of(const std::string& name) { return qtest::scratch_dir() + "/" + name; }

std::string read_file(const std::string& name) {
    std::ifstream in(path_of(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines a file is expected to hold, LF after each.
std::string file_of(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The note's text on the screen (row 12, where message boxes stand).
bool shows_note(const ScreenModel& s, const std::string& note) {
    return qtest::row_text(s, 12).find(" " + note + " ") != std::string::npos;
}

std::vector<std::string> report_names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(qtest::scratch_dir())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void empty_scratch_dir() {
    for (const auto& e : fs::directory_iterator(qtest::scratch_dir())) fs::remove_all(e.path());
}

// A window of three rows inside a single border, lines written into it (code
// page 865), then a key read: Alt-S and the other keys of the script act on it.
qtest::RunResult run_small_window(const std::string& keys, const std::string& text) {
    static std::string t;
    t = text;
    return qtest::run(keys, [] {
        win_open({3, 5, 7, 30}, {0, 7, 7});
        for (char ch : t) win_putc(ch);
        key_get();
        win_close();
    });
}

}  // namespace

TEST(ReportText, PagesOfAReportAreWrittenOnceInOrderWithoutBorderOrMark) {
    // The n-sample test on twelve groups of ten (as in the n-sample screen
    // tests): the group rows and the test line, a pause, 19 pairs that scroll
    // the first page away, a pause, a fresh page with the last 2 pairs.
    // Alt-S at the second pause writes what was written so far; at the last
    // pause the whole report, as the next name.
    std::vector<std::string> pairs;
    for (int i = 1; i <= 12; i++)
        for (int j = i + 6; j <= 12; j++)
            pairs.push_back(" (" + std::to_string(i) + "·sample - " + std::to_string(j) +
                            "·sample) p < 0.05");
    std::string keys = "<Enter><Enter>";
    for (int g = 1; g < 12; g++) keys += "<Down><Enter>";
    const qtest::RunResult r =
        qtest::run(keys + "<Shot>x<Alt-S><Shot><Enter>x<Shot><Alt-S><Shot><Enter>xn", [] {
            std::strcpy(column_names[0], "weight");
            for (int g = 0; g < 12; g++) {
                std::vector<int> rows;
                for (int i = 0; i < 10; i++) {
                    qtest::put_number(10 * g + i, 0, static_cast<float>(100 * g + i));
                    rows.push_back(10 * g + i);
                }
                qtest::define_sample(g, rows);
            }
            n_sample_test();
        });
    ASSERT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 4u);
    EXPECT_TRUE(shows_note(r.shots[1], "Saved REPORT001.TXT"));
    EXPECT_TRUE(shows_note(r.shots[3], "Saved REPORT002.TXT"));
    // The screen behind the note is the report's, prompt mark included.
    EXPECT_TRUE(qtest::shows_more_prompt(r.shots[3]));

    std::vector<std::string> first;  // the first page as shown at its pause
    for (int row = 0; row < 19; row++) first.push_back(shown(r.shots[0], row));
    ASSERT_EQ(first[1], " Numeric colum: weight");
    ASSERT_EQ(first[17].rfind(" Kruskal-Wallis Test:  KW=", 0), 0u);
    ASSERT_EQ(first[18], "");
    std::vector<std::string> so_far = first;
    so_far.insert(so_far.end(), pairs.begin(), pairs.begin() + 19);
    EXPECT_EQ(read_file("REPORT001.TXT"), file_of(so_far));
    // The second page starts on a blank row, as the screen shows it.
    std::vector<std::string> whole = so_far;
    whole.insert(whole.end(), {"", pairs[19], pairs[20]});
    EXPECT_EQ(read_file("REPORT002.TXT"), file_of(whole));
    EXPECT_EQ(read_file("REPORT002.TXT").find('>'), std::string::npos);
}

TEST(ReportText, StrataThatScrolledAwayAndTheDialoguePageBeforeThem) {
    // Thirty strata a = k, b = 0, c = 3, d = 4 (no odds ratio, so each line
    // is its counts): they scroll through the window with two pauses (after
    // 13 and 26 strata) whose marks are taken away again. The window's first
    // page, the sample and the four columns chosen, was cleared for the
    // report: it comes first.
    const std::string pick = "<Enter>";
    const qtest::RunResult r =
        qtest::run("<Enter><Home>" + pick + "<Home><Down>" + pick + "<Home><Down><Down>" + pick +
                       "<Home><Down><Down><Down>" + pick + "xx<Shot><Alt-S><Shot><Enter>x",
                   [] {
                       for (int k = 1; k <= 30; k++) {
                           qtest::put_number(k - 1, 0, static_cast<float>(k));
                           qtest::put_number(k - 1, 1, 0);
                           qtest::put_number(k - 1, 2, 3);
                           qtest::put_number(k - 1, 3, 4);
                       }
                       std::vector<int> rows(30);
                       for (int k = 0; k < 30; k++) rows[static_cast<size_t>(k)] = k;
                       qtest::define_sample(0, rows);
                       mantel_haenszel_test();
                   });
    ASSERT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_TRUE(shows_note(r.shots[1], "Saved REPORT001.TXT"));
    const ScreenModel& end = r.shots[0];
    std::vector<std::string> want = {
        "",
        " 1·sample",
        "",
        "   Cases 'Positive'   1·col",
        "    Cases 'Negative'  2·col",
        " Controls 'Positive'  3·col",
        " Controls 'Negative'  4·col",
        "1·sample",
        "",
        "  Total Cas(+) Cas(-) Ctrl(+) Ctrl(-)  Odds ratio (95% confidence interval)"};
    for (int k = 1; k <= 30; k++) {
        char stratum[48];
        std::snprintf(stratum, sizeof stratum, "%7d%7d      0       3       4", k + 7, k);
        want.push_back(stratum);
    }
    // The last stratum on row 15 of the end screen, the pooled lines below.
    ASSERT_EQ(shown(end, 15), want.back());
    for (int row = 16; row < 19; row++) want.push_back(shown(end, row));
    EXPECT_EQ(read_file("REPORT001.TXT"), file_of(want));
}

TEST(ReportText, APageTurnedBelowItsHeadingKeepsTheHeadingOnce) {
    // The one-sample test on twenty columns (as in the one-sample screen
    // tests): the choice scrolls the window, the report starts it afresh
    // and turns its page below the three heading rows after fifteen columns.
    rank_screen::Rows rows(3);
    for (int r = 0; r < 3; r++)
        for (int j = 0; j < 20; j++) rows[static_cast<size_t>(r)].push_back(std::to_string(10 * j + r));
    std::string keys = "<Enter><Enter>";
    for (int j = 1; j < 20; j++) keys += "<Down><Enter>";
    const rank_screen::Outcome o =
        rank_screen::run_handler(keys + "<Shot>x<Shot><Alt-S><Enter>xn", one_sample_test, rows);
    ASSERT_EQ(o.r.shots.size(), 2u);
    // The dialogue's page: the sample, then the twenty names one a row.
    std::vector<std::string> want = {"", " 1·sample", ""};
    for (int j = 0; j < 20; j++) want.push_back(" " + std::to_string(j + 1) + "·col");
    // The report: its heading, the fifteen columns of the first page, the
    // second page below the heading.
    for (int row = 0; row < 18; row++) want.push_back(shown(o.shot(0), row));
    ASSERT_EQ(want.back().rfind(" 15·col", 0), 0u);
    for (int row = 3; row < 19; row++) want.push_back(shown(o.shot(1), row));
    while (want.back().empty()) want.pop_back();
    ASSERT_EQ(shown(o.shot(1), 3).rfind(" 16·col", 0), 0u);
    EXPECT_EQ(read_file("REPORT001.TXT"), file_of(want));
}

TEST(ReportText, BoxDrawingAsUnicodeAndNothingWhileAGraphIsShown) {
    // The median form of the values 1..10: one page, its bracket drawn in
    // box-drawing characters; then the graph, where Alt-S only ends it.
    const qtest::RunResult r = qtest::run("<Enter><Enter><Shot><Alt-S><Shot><Enter>xy<Alt-S>", [] {
        std::strcpy(column_names[0], "weight");
        std::vector<int> rows;
        for (int i = 0; i < 10; i++) {
            qtest::put_number(i, 0, static_cast<float>(i + 1));
            rows.push_back(i);
        }
        qtest::define_sample(0, rows);
        median_single_variable();
    });
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_TRUE(shows_note(r.shots[1], "Saved REPORT001.TXT"));
    std::vector<std::string> want;
    for (int row = 0; row < 19; row++) want.push_back(shown(r.shots[0], row));
    ASSERT_EQ(want[8], "  2.5% ...           ...  2   ─────┐");
    ASSERT_EQ(want[18], " Max. ---> 10");
    EXPECT_EQ(read_file("REPORT001.TXT"), file_of(want));
    EXPECT_EQ(report_names(), std::vector<std::string>{"REPORT001.TXT"});
}

TEST(ReportText, OtherWindowsAsShown) {
    // A window without a transcript: the line scrolled off its top is gone,
    // code page 865 letters and a box character in UTF-8, a 0x00 cell a
    // blank, trailing blanks trimmed.
    static const char text[] = "first\nsecond \x92\x9D\x8F\xC4\nthird\0\nfourth   ";
    const qtest::RunResult small =
        run_small_window("<Alt-S><Shot><Enter>x", std::string(text, sizeof text - 1));
    ASSERT_EQ(small.shots.size(), 1u);
    EXPECT_TRUE(shows_note(small.shots[0], "Saved REPORT001.TXT"));
    EXPECT_EQ(read_file("REPORT001.TXT"), "second ÆØÅ─\nthird\nfourth\n");
    empty_scratch_dir();

    // A pull-down of the real program: its items, without its border.
    const qtest::RunResult menu = qtest::run_program("xq<Shot><Alt-S><Shot><Enter>");
    ASSERT_EQ(menu.shots.size(), 2u);
    EXPECT_TRUE(shows_note(menu.shots[1], "Saved REPORT001.TXT"));
    std::vector<std::string> want;
    for (int row = 4; row < 10; row++) want.push_back(rtrim(qtest::text_at(menu.shots[0], row, 47, 31)));
    ASSERT_EQ(want[0], " Median of single variable");
    EXPECT_EQ(read_file("REPORT001.TXT"), file_of(want));
}

TEST(ReportText, TheFirstFreeNumberWhateverTheCaseOfTheNamesTaken) {
    struct Case {
        std::vector<std::string> existing;
        std::string note;     // on the screen
        std::string written;  // the new file, or empty
    };
    std::vector<std::string> all;
    for (int n = 1; n <= 999; n++) {
        char name[16];
        std::snprintf(name, sizeof name, n % 2 ? "REPORT%03d.TXT" : "report%03d.txt", n);
        all.push_back(name);
    }
    const Case cases[] = {
        {{}, "Saved REPORT001.TXT", "REPORT001.TXT"},
        {{"REPORT001.TXT"}, "Saved REPORT002.TXT", "REPORT002.TXT"},
        {{"report001.txt"}, "Saved REPORT002.TXT", "REPORT002.TXT"},
        {{"Report001.Txt", "REPORT002.TXT", "REPORT004.TXT"}, "Saved REPORT003.TXT", "REPORT003.TXT"},
        {all, "Not saved: REPORT001.TXT to REPORT999.TXT all exist", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note + " after " + std::to_string(c.existing.size()));
        empty_scratch_dir();
        for (const std::string& name : c.existing) std::ofstream(path_of(name)) << "old";
        const qtest::RunResult r = run_small_window("<Alt-S><Shot><Enter>x", "text");
        ASSERT_EQ(r.shots.size(), 1u);
        EXPECT_TRUE(shows_note(r.shots[0], c.note)) << qtest::row_text(r.shots[0], 12);
        std::vector<std::string> names = c.existing;
        if (!c.written.empty()) names.push_back(c.written);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(report_names(), names);
        for (const std::string& name : c.existing) EXPECT_EQ(read_file(name), "old") << name;
        if (!c.written.empty()) {
            EXPECT_EQ(read_file(c.written), "text\n");
        }
    }
}

TEST(ReportText, AFileThatCannotBeWrittenIsSaidAndNotLeft) {
    // The current directory gone from the host: the file cannot be created.
    fs::create_directory(path_of("GONE"));
    const qtest::RunResult gone = qtest::run("<Alt-S><Shot><Enter>x", [] {
        dos_chdir("C:\\GONE");
        fs::remove(path_of("GONE"));
        win_open({3, 5, 7, 30}, {0, 7, 7});
        win_puts("text");
        key_get();
        win_close();
    });
    ASSERT_EQ(gone.shots.size(), 1u);
    EXPECT_TRUE(shows_note(gone.shots[0], "Cannot write REPORT001.TXT: No such file or directory"))
        << qtest::row_text(gone.shots[0], 12);
    EXPECT_TRUE(report_names().empty());

    // A file size limit below the text's size: the first bytes are written,
    // then the write fails; the part written is removed.
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const qtest::RunResult full =
        run_small_window("<Alt-S><Shot><Enter>x", "a text of more than eight bytes");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_EQ(full.shots.size(), 1u);
    EXPECT_TRUE(shows_note(full.shots[0], "Cannot write REPORT001.TXT: File too large"))
        << qtest::row_text(full.shots[0], 12);
    EXPECT_TRUE(report_names().empty());
}
