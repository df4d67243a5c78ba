// The memory budget as the user meets it: at the smallest budget the
// program accepts, a full table (20 columns of 750 rows) loads and every
// analysis runs on it as it does with the default budget; and an analysis
// that cannot get its windows or its work memory says so in a message box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "harness.h"
#include "model/dbf_fixture.h"
#include "screen_rows.h"
#include "ui/ui.h"

namespace {

// FULL.DBF in the scratch directory (drive C:, the current directory):
// GROUP (A, B by turns) and SEX (M, M, F, F, ...), text; TIME 1..10 by
// turns; X3..X19 whole numbers spread over 0..1015. Every cell holds a value.
void write_full_table() {
    using dbf_fixture::Field;
    std::vector<Field> fields = {{"GROUP", 'C', 1}, {"SEX", 'C', 1}, {"TIME", 'N', 4}};
    for (int c = 3; c < 20; c++) fields.push_back({"X" + std::to_string(c), 'N', 5});
    std::vector<std::string> records;
    for (int r = 0; r < 750; r++) {
        std::vector<std::string> v = {r % 2 ? "B" : "A", (r / 2) % 2 ? "F" : "M", std::to_string(r % 10 + 1)};
        for (int c = 3; c < 20; c++) v.push_back(std::to_string(r * (7 + 2 * c) % 997 + c));
        records.push_back(dbf_fixture::record(fields, v));
    }
    dbf_fixture::write_file(qtest::scratch_dir() + "/FULL.DBF", dbf_fixture::build(fields, records));
}

// From the start screen: File, Load, the file (the message shown), then in
// the sample form 1·sample = GROUP 'all' (750 rows), 2·sample = GROUP A and
// 3·sample = GROUP B (375 each); back on the bar.
const std::string LOAD_AND_SAMPLES =
    "xfl<End><Enter><Shot><Enter><Right><Right>"
    "<Down><Enter><Enter><Right><Enter><Enter>"
    "<Up><Enter><Down><Enter><Down><Enter><Enter><Right><Enter><Down><Enter>"
    "<Up><Enter><Down><Enter><Down><Enter><Enter><Right><Enter><Down><Down><Enter><Esc>";

std::string downs(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "<Down>";
    return s;
}

std::string repeated(const std::string& keys, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += keys;
    return s;
}

// After LOAD_AND_SAMPLES: 3·sample changed to GROUP 'all' and 4·sample to
// 12·sample made GROUP 'all', so that eleven samples hold every row; then
// the life table of TIME with 2·sample censoring and those eleven
// included, each table (ten lines) and the log-rank page, then the graph.
const std::string LIFE_TABLE_OF_ELEVEN = "s<Down><Right><Enter><Home><Enter>" +
    repeated("<Up><Enter><Down><Enter><Down><Enter><Enter><Right><Enter><Enter>", 9) +
    "<Esc>pl<Home><Down><Down><Enter><Home><Down><Enter><Home><Enter><Down><Down><Enter>" +
    repeated("<Down><Enter>", 9) + "<Esc>" + repeated("<Enter>", 11) + "<Shot><Enter>y";

bool same_graph(const HeadlessGraph& a, const HeadlessGraph& b) {
    if (a.shown != b.shown || a.image != b.image || a.pixels != b.pixels || a.cells.size() != b.cells.size())
        return false;
    for (size_t i = 0; i < a.cells.size(); i++)
        if (a.cells[i].ch != b.cells[i].ch || a.cells[i].colour != b.cells[i].colour) return false;
    return true;
}

}  // namespace

TEST(MemoryBudget, AtTheSmallestBudgetAFullTableLoadsAndEveryAnalysisRuns) {
    // Each analysis from its menu on the full table, up to the screen given
    // (its report, a first page, or its first entry): the same at the
    // smallest budget as at the default one, nothing left out for want of
    // memory. Measured on this table by halving the budget: the load takes
    // 253,060 bytes of it. The life table of eleven samples of every row
    // takes the most of any analysis, 52,818 bytes beside the loaded table
    // (measured on the real program), and the one-sample test with the
    // median of differences 12,756. Every screen after the load, and the
    // graph where one is shown, is compared.
    struct Case {
        const char* name;
        std::string keys;
        const char* shows;   // a text of the first screen that the whole table gave
        bool graph = false;  // the last screen shows a graph
    } cases[] = {
        {"median", "qm<Home><Enter><Home><Down><Down><Enter>", "N= 750"},
        {"correlation", "qs<Home><Enter><Home><Down><Down><Down><Enter><Down><Enter>", "N=750"},
        {"n-sample, two groups", "qk<Home><Down><Down><Down><Enter><Home><Down><Enter><Down><Enter><Esc>",
         "N=  750"},
        {"one-sample, median of differences", "qf<Home><Enter><Home><Down><Down><Enter><Down><Enter><Esc>y",
         "Median differance of (time - x3) in 1·sample"},
        {"one-sample, eighteen columns",
         "qf<Home><Enter><Home><Down><Down><Enter>" +
             [] {
                 std::string s;
                 for (int i = 0; i < 17; i++) s += "<Down><Enter>";
                 return s;
             }() +
             "<Esc>",
         "N= 750 matched rows"},
        {"life table", "pl<Home><Down><Down><Enter><Home><Down><Enter><Home><Enter><Down><Down><Enter><Esc>",
         "LIFE TABLE: 1·sample"},
        {"life table, eleven samples of 750 rows, and its graph", LIFE_TABLE_OF_ELEVEN,
         "  12·sample       375    375.00", true},
        {"cross table", "pt<Home><Enter><Home><Enter><Home><Down><Enter>", "N=750"},
        {"Mantel-Haenszel",
         "pm<Home><Enter><Home><Down><Down><Enter>" + downs(1) + "<Enter>" + downs(1) + "<Enter>" + downs(1) +
             "<Enter>",
         "Total Cas(+)"},
        {"binomial distribution", "pb", "BINOMIAL DISTRIBUTION"},
        {"single proportion", "ps", "SINGLE PROPORTION"},
        {"unpaired 2x2 table", "pf", "COMPARISION OF TWO PROPORTIONS"},
        {"paired 2x2 table", "pp", "PAIRED CASE"},
        {"r x k table", "pc", "r x k Contingency Tables"},
    };
    write_full_table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> screens[2];
        std::vector<HeadlessGraph> graphs[2];
        for (const size_t budget : {MEMORY_BUDGET_DEFAULT, MEMORY_BUDGET_MIN}) {
            SCOPED_TRACE(budget);
            qtest::RunOptions o;
            o.memory_budget = budget;
            const qtest::RunResult r = qtest::run_program(LOAD_AND_SAMPLES + c.keys + "<Shot>", o);
            ASSERT_GE(r.shots.size(), 2u);
            ASSERT_NE(qtest::screen_text(r.shots[0]).find("File is loaded"), std::string::npos);
            std::vector<std::string>& screen = screens[budget == MEMORY_BUDGET_MIN];
            for (size_t i = 1; i < r.shots.size(); i++) screen.push_back(qtest::screen_text(r.shots[i]));
            EXPECT_NE(screen[0].find(c.shows), std::string::npos) << screen[0];
            graphs[budget == MEMORY_BUDGET_MIN] = r.graph_shots;
            EXPECT_EQ(r.graph_shots.back().shown, c.graph);
        }
        ASSERT_EQ(screens[1].size(), screens[0].size());
        for (size_t i = 0; i < screens[0].size(); i++)
            EXPECT_TRUE(screens[1][i] == screens[0][i]) << screens[1][i];
        for (size_t i = 0; i < graphs[0].size(); i++)
            EXPECT_TRUE(same_graph(graphs[1][i], graphs[0][i])) << i;
    }
}

TEST(MemoryBudget, AtTheSmallestBudgetAFullTableOfTheWidestRecordsLoads) {
    // Twenty text fields of 255 bytes, 750 records: the reader's record
    // buffer of 5101 bytes on top of the cells (measured: the load takes
    // 258,069 bytes of budget). The reader stops with "Out of memory !"
    // short of a cell.
    using dbf_fixture::Field;
    std::vector<Field> fields;
    for (int c = 0; c < 20; c++) fields.push_back({"F" + std::to_string(c), 'C', 255});
    std::vector<std::string> records;
    for (int r = 0; r < 750; r++)
        records.push_back(dbf_fixture::record(fields, std::vector<std::string>(20, "A")));
    dbf_fixture::write_file(qtest::scratch_dir() + "/WIDE.DBF", dbf_fixture::build(fields, records));
    qtest::RunOptions o;
    o.memory_budget = MEMORY_BUDGET_MIN;
    const qtest::RunResult r = qtest::run_program("xfl<End><Enter><Shot><Enter><Shot>", o);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_NE(qtest::screen_text(r.shots[0]).find("File is loaded"), std::string::npos)
        << qtest::screen_text(r.shots[0]);
    EXPECT_EQ(qtest::row_text(r.shots[1], 0).rfind("(C) C:\\WIDE.DBF", 0), 0u);
}

TEST(MemoryBudget, AnAnalysisShortOfMemorySaysSo) {
    // Ten numbers in a column named WEIGHTINKGS, sample 0 of their rows.
    // Window sizes, 2 bytes a cell: the report window 21 x 78 = 3276; the
    // message box 3 x 38 = 228; the sample list 14 x 11 = 308; the column
    // list 15 x 13 = 390. The n-sample test takes 4 bytes a row (40) before
    // its window, the one-sample test 8 a row (80) after it.
    const size_t window = 21 * 78 * 2;
    struct Case {
        const char* name;
        void (*handler)();
        size_t free;  // bytes left free when the analysis starts
        bool window_opens;
        const char* keys = "";  // the choices before the list that finds no room
    } cases[] = {
        // No room for the report window: the message alone, one key.
        {"median, no window", median_single_variable, 2000, false},
        {"correlation, no window", rank_correlation, 2000, false},
        {"n-sample, no window", n_sample_test, 2000, false},
        {"one-sample, no window", one_sample_test, 2000, false},
        {"binomial distribution, no window", binomial_distribution, 2000, false},
        {"single proportion, no window", single_proportion, 2000, false},
        {"unpaired 2x2 table, no window", unpaired_2x2_table, 2000, false},
        {"paired 2x2 table, no window", paired_2x2_table, 2000, false},
        {"r x k table, no window", rxk_table_test, 2000, false},
        {"cross table, no window", cross_table, 2000, false},
        {"Mantel-Haenszel, no window", mantel_haenszel_test, 2000, false},
        {"life table, no window", life_table, 2000, false},
        // The window, but no room for the first picker's list: the message
        // over the report's first line, then the pause.
        {"median, no sample list", median_single_variable, window + 260, true},
        {"correlation, no sample list", rank_correlation, window + 260, true},
        {"n-sample, no column list", n_sample_test, 40 + window + 300, true},
        {"one-sample, no sample list", one_sample_test, window + 80 + 260, true},
        {"cross table, no sample list", cross_table, window + 260, true},
        {"Mantel-Haenszel, no sample list", mantel_haenszel_test, window + 260, true},
        {"life table, no column list", life_table, window + 300, true},
        // The sample chosen (its list fits), then no room for the column list.
        {"cross table, no column list", cross_table, window + 350, true, "<Enter>"},
        {"Mantel-Haenszel, no column list", mantel_haenszel_test, window + 350, true, "<Enter>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static const Case* now;
        now = &c;
        static int windows_left;
        const qtest::RunResult r =
            qtest::run(c.keys + std::string(c.window_opens ? "<Shot>x<Shot>x" : "<Shot>x"), [] {
                std::strcpy(column_names[0], "WEIGHTINKGS");
                std::vector<int> rows;
                for (int i = 0; i < 10; i++) {
                    qtest::put_number(i, 0, static_cast<float>(i + 1));
                    rows.push_back(i);
                }
                qtest::define_sample(0, rows);
                table_extent();
                ASSERT_GT(mem_free_bytes(), now->free);
                const size_t filler = mem_free_bytes() - now->free;
                ASSERT_TRUE(mem_reserve(filler));
                const int before = win_count();
                now->handler();
                windows_left = win_count() - before;
                mem_unreserve(filler);
            });
        EXPECT_FALSE(r.exhausted);
        EXPECT_EQ(r.unused_events, 0u);
        EXPECT_EQ(windows_left, 0);
        ASSERT_EQ(r.shots.size(), c.window_opens ? 2u : 1u);
        EXPECT_EQ(qtest::text_at(r.shots[0], 13, 21, 38), " Not enough memory for this analysis  ");
        EXPECT_EQ(qtest::attr_at(r.shots[0], 13, 21), 79);
        // Behind the message the report window, or the screen as it was.
        EXPECT_EQ(qtest::text_at(r.shots[0], 4, 1, 1) == "┌", c.window_opens);
        if (c.window_opens) qtest::expect_more_prompt(r.shots[1]);
    }
}
