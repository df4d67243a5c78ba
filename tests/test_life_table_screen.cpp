// The life table on the screen through the headless harness: the dialogue
// and its Esc paths, the table's lines, pages and stop, the samples without
// times or events, the log-rank page, the memory the run takes, and the
// survival curves on the pixel and the cell surface.
//
// The lines' numbers are worked by hand from the product-limit rule (each
// case says how); the log-rank numbers are R's (survival::survdiff, rho = 0,
// in tests/fixtures/survival_reference.txt); the pixel positions of the
// curves were worked out in single precision apart from the program, from
// the scales' formulas, by tests/fixtures/survival_curve_pixels.py (Python,
// each value rounded through a 4-byte float; its output beside it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/analyses.h"
#include "graphs/graphs.h"
#include "harness.h"
#include "screen_rows.h"
#include "ui/ui.h"

using qtest::attr_at;
using qtest::expect_more_prompt;
using qtest::inner;
using qtest::line;
using qtest::repeat;
using qtest::REPORT_LEFT;
using qtest::REPORT_TOP;
using qtest::text_at;

namespace {

// Characters of a UTF-8 text (the screen's text comes back as UTF-8).
int chars(const std::string& t) {
    int n = 0;
    for (unsigned char c : t) n += (c & 0xC0) != 0x80;
    return n;
}
// Window row r holds the text from column 0, blank after it.
void expect_row(const ScreenModel& s, int r, const std::string& text) {
    EXPECT_EQ(inner(s, r), line(text)) << "row " << r;
}
// The text stands at window row r from column col.
void expect_at(const ScreenModel& s, int r, int col, const std::string& text) {
    EXPECT_EQ(text_at(s, REPORT_TOP + r, REPORT_LEFT + col, chars(text)), text)
        << "row " << r << ", column " << col;
}

// One observation: its time (NaN: the row's time cell stays empty) and
// whether it is censored.
struct Obs {
    float time;
    bool censored;
};
using Arm = std::vector<Obs>;
constexpr float NO_TIME = std::numeric_limits<float>::quiet_NaN();

Arm events(std::initializer_list<float> times) {
    Arm a;
    for (float t : times) a.push_back({t, false});
    return a;
}

// The times in column 0 (1·col), one row per observation, arm after arm;
// sample 0 (1·sample) holds the censored rows, sample i + 1 arm i. One more
// row, in no arm, belongs to 1·sample, so that it is defined even where no
// arm has a censored subject.
void put_arms(const std::vector<Arm>& arms) {
    int row = 0;
    for (size_t i = 0; i < arms.size(); i++) {
        for (const Obs& o : arms[i]) {
            if (o.time == o.time) qtest::put_number(row, 0, o.time);
            if (o.censored) {
                sample_members[0][row] = MEMBER_MARK;
                sample_size[0]++;
            }
            sample_members[i + 1][row] = MEMBER_MARK;
            sample_size[i + 1]++;
            row++;
        }
    }
    qtest::put_number(row, 0, 1);
    sample_members[0][row] = MEMBER_MARK;
    sample_size[0]++;
}

// The dialogue: column 1·col, censoring 1·sample, then `samples` included
// samples 2·sample, 3·sample, ... (each picker opens on the sample taken
// last), and Esc to end the list.
std::string dialogue(int samples) {
    std::string k = "<Enter><Enter>";
    for (int i = 0; i < samples; i++) k += "<Down><Enter>";
    return k + "<Esc>";
}

struct Outcome {
    qtest::RunResult r;
    int windows_left = -1;
    const ScreenModel& shot(size_t i) const { return r.shots.at(i); }
};

Outcome run_life(const std::string& keys, const std::function<void()>& setup,
                 const qtest::RunOptions& options = {}) {
    Outcome out;
    out.r = qtest::run(
        keys,
        [&] {
            setup();
            const int before = win_count();
            life_table();
            out.windows_left = win_count() - before;
        },
        options);
    EXPECT_FALSE(out.r.exhausted);
    EXPECT_EQ(out.r.unused_events, 0u);
    EXPECT_EQ(out.windows_left, 0);
    return out;
}

const std::string HEADING = "      1·col  Events  AtRisk   n' Proportion  LifeTable  95% Conf.Lim.";

// ---------------------------------------------------------------- the table

TEST(LifeTableScreen, WorkedTablesLineByLine) {
    struct Case {
        const char* name;
        Arm arm;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Tied times form one line: at risk 3 covers both subjects of time 5;
        // 1 left at risk ends the table.
        {"tie 5 5 7", events({5, 5, 7}), {"          5      2       3    3     0.333     0.333"}},
        // 8 subjects: after the group of 3 the at-risk count is 5, the end.
        {"group of 3 of 8",
         events({1, 1, 1, 2, 3, 4, 5, 6}),
         {"          1      3       8    8     0.625     0.625"}},
        // 8 distinct times: at risk 8, 7, 6; 5 left after the third line.
        {"8 distinct",
         events({1, 2, 3, 4, 5, 6, 7, 8}),
         {"          1      1       8    8     0.875     0.875",
          "          2      1       7    8     0.857     0.750",
          "          3      1       6    8     0.833     0.625"}},
        // The maintained arm of the AML trial: the censored subject of time
        // 13 is at risk there and no event (d 1 of 10); n' drops to 10 only on
        // the next line; a time of censored subjects only (28) is a line with
        // d 0. Limits for 0.1 < S < 0.9 and n' >= 10, by hand: S 0.8182,
        // n' 11: 0.8182 -/+ 1.96 sqrt(0.8182 0.1818 / 11) = 0.59, 1.05 -> 1.00;
        // S 0.6136, n' 10: 0.31, 0.92. None for S 0.909.
        {"censored at an event time",
         {{9, false},
          {13, false},
          {13, true},
          {18, false},
          {23, false},
          {28, true},
          {31, false},
          {34, false},
          {45, true},
          {48, false},
          {161, true}},
         {"          9      1      11   11     0.909     0.909",
          "         13      1      10   11     0.900     0.818     0.59 to 1.00",
          "         18      1       8   10     0.875     0.716     0.44 to 1.00",
          "         23      1       7   10     0.857     0.614     0.31 to 0.92",
          "         28      0       6   10     1.000     0.614     0.31 to 0.92"}},
        // n' below 10: no limits although 0.1 < S < 0.9.
        {"n' 9",
         events({1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {"          1      1       9    9     0.889     0.889",
          "          2      1       8    9     0.875     0.778",
          "          3      1       7    9     0.857     0.667",
          "          4      1       6    9     0.833     0.556"}},
        // S below 0.1: no limits although n' is 30.
        {"S below 0.1",
         events({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3}),
         {"          1     28      30   30     0.067     0.067"}},
        // Times as %11g shows them.
        {"fractional times",
         events({0.5f, 2.25f, 1e-3f, 12345.5f, 7}),
         {"      0.001      1       5    5     0.800     0.800"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One sample: its table, the closing prompt, and No to the graph
        // (every case spans a time range, so the graph is offered).
        const Outcome run = run_life(dialogue(1) + "<Shot>xxn", [&] { put_arms({c.arm}); });
        ASSERT_EQ(run.r.shots.size(), 1u);
        const ScreenModel& s = run.shot(0);
        expect_row(s, 0, "");
        expect_row(s, 1, " LIFE TABLE: 2·sample:");
        expect_row(s, 2, "");
        expect_row(s, 3, HEADING);
        for (size_t j = 0; j < c.lines.size(); j++) expect_row(s, 4 + static_cast<int>(j), c.lines[j]);
        expect_row(s, 4 + static_cast<int>(c.lines.size()), " >>");
        expect_more_prompt(s);
    }
}

TEST(LifeTableScreen, FifteenTimeGroupsGiveTwoPagesWithTheHeadingAgain) {
    // 20 distinct times without censoring: at risk 20 down to 6 gives 15
    // lines before 5 are left. S after 15 of 20: 0.250, n' 20: limits
    // 0.25 -/+ 1.96 sqrt(0.25 0.75 / 20) = 0.06, 0.44.
    Arm arm;
    for (int k = 1; k <= 20; k++) arm.push_back({k + 0.25f, false});
    const Outcome run = run_life(dialogue(1) + "<Shot>x<Shot>xxn", [&] { put_arms({arm}); });
    ASSERT_EQ(run.r.shots.size(), 2u);
    const ScreenModel& first = run.shot(0);
    expect_row(first, 1, " LIFE TABLE: 2·sample:");
    expect_row(first, 3, HEADING);
    expect_row(first, 4, "       1.25      1      20   20     0.950     0.950");
    expect_row(first, 17, "      14.25      1       7   20     0.857     0.300     0.10 to 0.50");
    EXPECT_EQ(inner(first, 18).substr(0, 70), std::string(70, ' '));
    expect_more_prompt(first);
    const ScreenModel& second = run.shot(1);
    expect_row(second, 1, " LIFE TABLE: 2·sample:");
    expect_row(second, 3, HEADING);
    expect_row(second, 4, "      15.25      1       6   20     0.833     0.250     0.06 to 0.44");
    expect_row(second, 5, " >>");
    expect_row(second, 6, "");
}

TEST(LifeTableScreen, SamplesWithoutTimesOrWithoutEventsSaySo) {
    // 2·sample: members whose time cells are empty; 3·sample: every member
    // censored. The log-rank test then has no sample at risk at an event.
    const std::vector<Arm> arms = {{{NO_TIME, false}, {NO_TIME, false}}, {{3, true}, {8, true}}};
    const Outcome run = run_life(dialogue(2) + "<Shot>x<Shot>x<Shot>xn", [&] { put_arms(arms); });
    ASSERT_EQ(run.r.shots.size(), 3u);
    expect_row(run.shot(0), 1, " LIFE TABLE: 2·sample:");
    expect_row(run.shot(0), 2, "");
    expect_row(run.shot(0), 3, " No observation of this sample holds a numeric time.");
    expect_row(run.shot(0), 4, " >>");
    expect_row(run.shot(1), 1, " LIFE TABLE: 3·sample:");
    expect_row(run.shot(1), 3, " Every observation of this sample is censored: no event.");
    expect_row(run.shot(1), 4, " >>");
    const ScreenModel& lr = run.shot(2);
    expect_row(lr, 1, " LOG-RANK TEST (Mantel-Cox), all observations:");
    expect_row(lr, 3, "     Sample  Observed  Expected");
    expect_row(lr, 4, "   2·sample         0      0.00");
    expect_row(lr, 5, "   3·sample         0      0.00");
    expect_row(lr, 6, "");
    expect_row(lr, 7, " No test: fewer than two samples are at risk at an event time.");
    expect_more_prompt(lr);
}

// ---------------------------------------------------------------- the log-rank test

// The observations of one case of the reference file: arm g holds the
// observations of group g.
std::vector<Arm> reference_case(const std::string& name, std::vector<int>& observed,
                                std::vector<double>& expected, double& chi2, int& df, double& p) {
    std::ifstream in(std::string(QUINCUNX_FIXTURES) + "/survival_reference.txt");
    std::vector<Arm> arms;
    std::string l;
    bool inside = false;
    while (std::getline(in, l)) {
        std::istringstream w(l);
        std::string tag;
        w >> tag;
        if (tag == "case") {
            std::string n;
            int groups;
            w >> n >> groups;
            inside = n == name;
            if (inside) arms.assign(static_cast<size_t>(groups), Arm{});
        } else if (inside && tag == "obs") {
            int g, event;
            float time;
            w >> g >> time >> event;
            arms[static_cast<size_t>(g)].push_back({time, event == 0});
        } else if (inside && tag == "lr") {
            int g, o;
            double e;
            w >> g >> o >> e;
            observed.push_back(o);
            expected.push_back(e);
        } else if (inside && tag == "chisq") {
            w >> chi2 >> df >> p;
        }
    }
    return arms;
}

TEST(LifeTableScreen, LogRankPageOfTwoSamples) {
    // The AML trial. R's survdiff: observed 7 and 11, expected 10.689 and
    // 7.311, chi-square 3.396 on 1 df, p 0.06534 ("=": the value, not a
    // bound). Both tables stop at 5 at risk, after 3 and 4 events: the test
    // counts every event.
    std::vector<int> o;
    std::vector<double> e;
    double chi2 = 0, p = 0;
    int df = 0;
    const std::vector<Arm> arms = reference_case("aml", o, e, chi2, df, p);
    ASSERT_EQ(arms.size(), 2u);
    const Outcome run = run_life(dialogue(2) + "<Shot>x<Shot>x<Shot>xn", [&] { put_arms(arms); });
    ASSERT_EQ(run.r.shots.size(), 3u);
    expect_row(run.shot(0), 8, "         28      0       6   10     1.000     0.614     0.31 to 0.92");
    expect_row(run.shot(1), 8, "         23      1       6   11     0.833     0.486     0.19 to 0.78");
    const ScreenModel& s = run.shot(2);
    expect_row(s, 0, "");
    expect_row(s, 1, " LOG-RANK TEST (Mantel-Cox), all observations:");
    expect_row(s, 2, "");
    expect_row(s, 3, "     Sample  Observed  Expected");
    expect_row(s, 4, "   2·sample         7     10.69");
    expect_row(s, 5, "   3·sample        11      7.31");
    expect_row(s, 6, "");
    expect_row(s, 7, " Chi-squared: ............. =   3.40      (df=1)       p = 0.06534");
    for (int r = 8; r < 18; r++) expect_row(s, r, "");
    expect_more_prompt(s);
}

TEST(LifeTableScreen, LogRankAgainstR) {
    // The veterans' trial by cell type (four samples, R's p 1.27e-05) and by
    // treatment (two samples, chi-square 0.0082 below 1, p 0.92773), many
    // pages each. The printed numbers are R's survdiff values to within half
    // a unit of the last digit shown (the printing's rounding); p is shown
    // to 5 decimals after "=", or after "<" as the bound 0.00001 where it
    // would print as 0.
    for (const char* name : {"veteran", "veteran_trt"}) {
        SCOPED_TRACE(name);
        std::vector<int> o;
        std::vector<double> e;
        double chi2 = 0, p = 0;
        int df = 0;
        const std::vector<Arm> arms = reference_case(name, o, e, chi2, df, p);
        const int groups = static_cast<int>(arms.size());
        ASSERT_GE(groups, 2);
        const Outcome run = run_life(dialogue(groups) + repeat("<Shot>x", 40) + "n", [&] { put_arms(arms); });
        const ScreenModel* page = nullptr;
        int pages = 0;
        for (const ScreenModel& s : run.r.shots) {
            if (inner(s, 1).find("LOG-RANK TEST") != std::string::npos) {
                page = &s;
                pages++;
            }
        }
        ASSERT_EQ(pages, 1);
        for (int g = 0; g < groups; g++) {
            const std::string row = inner(*page, 4 + g);
            const std::string sample = "   " + std::to_string(g + 2) + "·sample";
            ASSERT_EQ(row.substr(0, sample.size()), sample) << g;
            std::istringstream w(row.substr(sample.size()));
            int observed;
            double expected;
            w >> observed >> expected;
            EXPECT_EQ(observed, o[static_cast<size_t>(g)]) << g;
            EXPECT_NEAR(expected, e[static_cast<size_t>(g)], 0.005) << g;
        }
        const std::string test = inner(*page, 5 + groups);
        ASSERT_EQ(test.substr(0, 30), " Chi-squared: ............. = ");
        EXPECT_NEAR(std::strtod(test.c_str() + 30, nullptr), chi2, 0.005);
        EXPECT_NE(test.find("(df=" + std::to_string(df) + ")"), std::string::npos);
        const size_t at = test.find("       p ");
        ASSERT_NE(at, std::string::npos);
        const char relation = test[at + 9];
        const double shown = std::strtod(test.c_str() + at + 11, nullptr);
        if (p < 0.000005) {
            EXPECT_EQ(relation, '<');
            EXPECT_EQ(shown, 0.00001);
        } else {
            EXPECT_EQ(relation, '=');
            EXPECT_NEAR(shown, p, 0.000005 + 1e-12);
        }
    }
}

TEST(LifeTableScreen, LogRankWithoutVarianceSaysSo) {
    // One subject per sample, both events at the same time: at that time
    // both at risk fail, so the events cannot vary (d (n - d) = 0).
    const Outcome run = run_life(dialogue(2) + "xx<Shot>x", [] { put_arms({events({5}), events({5})}); });
    ASSERT_EQ(run.r.shots.size(), 1u);
    expect_row(run.shot(0), 4, "   2·sample         1      1.00");
    expect_row(run.shot(0), 5, "   3·sample         1      1.00");
    expect_row(run.shot(0), 7, " No test: the variance of the events is zero.");
}

// ---------------------------------------------------------------- the dialogue

TEST(LifeTableScreen, DialogueShowsEachChoiceBesideItsQuestion) {
    // Column 2 holds text and column 3 nothing, so the column is asked
    // again (the picker opens on the column taken last); the censoring
    // sample and 2·sample picked again as included samples are not taken,
    // and the picker comes again for the same slot.
    const Outcome run = run_life("<Down><Enter><Down><Enter><Up><Up><Enter><Shot>"
                                 "<Enter><Shot><Enter><Down><Enter><Enter><Down><Enter><Shot><Esc>xxxn",
                                 [] {
                                     put_arms({events({1, 2, 3}), events({4, 5})});
                                     qtest::put_text(0, 1, "A");
                                 });
    ASSERT_EQ(run.r.shots.size(), 3u);
    const ScreenModel& s = run.shot(0);
    expect_row(s, 1, "");
    expect_row(s, 2, " Time between entry to study");
    expect_at(s, 3, 0, " and a subsequent event            (colum) -->  1·col ");
    expect_at(s, 5, 0, " Sample defining censored or ");
    expect_at(s, 6, 0, " (lost to follow-up) observations (sample)  --> ");
    expect_at(s, 9, 0, " Sample(s) defining included observations: ");
    // The censoring sample's picker opens below its arrow.
    EXPECT_EQ(text_at(s, 9, 51, 1), "┌");
    EXPECT_EQ(attr_at(s, REPORT_TOP + 2, REPORT_LEFT + 1), 0x70);
    // The title centred in the top border, in its own attribute.
    int title = 0;
    while (title < 53 && text_at(s, 4, title, 27) != " LIFE TABLE (Kaplan-Meier) ") title++;
    ASSERT_LT(title, 53);
    EXPECT_EQ(attr_at(s, 4, title + 1), 0x71);
    EXPECT_EQ(attr_at(s, 4, 2), 0x00);
    expect_at(run.shot(1), 6, 42, "  --> 1·sample ");
    // At the picker of the third slot: the two samples taken, one a row.
    expect_at(run.shot(2), 9, 42, "   2·sample ");
    expect_at(run.shot(2), 10, 42, "   3·sample ");
    expect_at(run.shot(2), 11, 42, "   ");
    EXPECT_EQ(text_at(run.shot(2), 10, 65, 1), "┌");
}

TEST(LifeTableScreen, ElevenIncludedSamplesKeepTheirNamesApartAndTheTestFitsOnePage) {
    // Every sample but the censoring one: the names run down rows 9 to 18;
    // the eleventh has no row left and follows the tenth after a blank.
    // The log-rank page holds all eleven lines and the test (df = 10).
    std::vector<Arm> arms;
    for (int i = 0; i < 11; i++) {
        Arm a;
        for (int k = 0; k < 10; k++) a.push_back({static_cast<float>(k + i + 1), false});
        arms.push_back(a);
    }
    const Outcome run =
        run_life("<Enter><Enter>" + repeat("<Down><Enter>", 11) + "<Shot><Esc>" + repeat("<Shot>x", 12) + "n",
                 [&] { put_arms(arms); });
    ASSERT_EQ(run.r.shots.size(), 13u);
    const ScreenModel& names = run.shot(0);
    expect_at(names, 9, 42, "   2·sample ");
    expect_at(names, 17, 42, "   10·sample ");
    // (At the twelfth picker, whose box covers the name's last letter.)
    expect_at(names, 18, 42, "   11·sample 12·sampl");
    const ScreenModel& lr = run.shot(12);
    expect_row(lr, 1, " LOG-RANK TEST (Mantel-Cox), all observations:");
    expect_at(lr, 14, 0, "  12·sample        10 ");
    expect_row(lr, 15, "");
    expect_at(lr, 16, 0, " Chi-squared: ............. = ");
    EXPECT_NE(inner(lr, 16).find("(df=10)"), std::string::npos);
    expect_more_prompt(lr);
}

TEST(LifeTableScreen, EscapesAndUndefinedSamplesEndWithThePromptAndNoGraph) {
    struct Case {
        const char* name;
        std::string keys;
        bool message;  // "Sample not defined!" was shown
    };
    // 4·sample is not defined. No case shows a table or asks for the graph:
    // each ends after one prompt, which a single key answers.
    const Case cases[] = {
        {"Esc at the time column", "<Esc><Shot>x", false},
        {"Esc at the censoring sample", "<Enter><Esc><Shot>x", false},
        {"undefined included sample", "<Enter><Enter><Down><Down><Down><Enter><Shot>x<Shot>x", true},
        {"no included sample", "<Enter><Enter><Esc><Shot>x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = run_life(c.keys, [] {
            put_arms({events({1, 2, 3}), events({4, 5, 6})});
            life_time_column = 5;
        });
        ASSERT_EQ(run.r.shots.size(), c.message ? 2u : 1u);
        const ScreenModel& last = run.r.shots.back();
        expect_more_prompt(last);
        expect_row(last, 1, "");
        expect_row(last, 2, " Time between entry to study");
        if (c.message) {
            EXPECT_NE(qtest::screen_text(run.shot(0)).find("Sample not defined!"), std::string::npos);
        }
        // -1 keeps the curve away; with a valid column and no sample the
        // curve finds no time range and asks nothing.
        EXPECT_EQ(life_time_column, std::string(c.name) == "no included sample" ? 0 : -1);
    }
}

TEST(LifeTableScreen, UndefinedCensoringSampleCensorsNobody) {
    // 1·sample has size 0 (though its byte of row 0 is still set): the
    // message, then the table takes the subject of time 1 as an event.
    const Outcome run = run_life("<Enter><Enter><Shot>x<Down><Enter><Esc><Shot>xxn", [] {
        put_arms({events({1, 2, 3, 4, 5, 6, 7, 8})});
        sample_members[0][0] = MEMBER_MARK;
        sample_size[0] = 0;
    });
    ASSERT_EQ(run.r.shots.size(), 2u);
    EXPECT_NE(qtest::screen_text(run.shot(0)).find("Sample not defined!"), std::string::npos);
    expect_row(run.shot(1), 4, "          1      1       8    8     0.875     0.875");
}

// ---------------------------------------------------------------- memory

constexpr size_t REPORT_WINDOW = 21 * 78 * sizeof(ScreenCell);
constexpr size_t ROW_LIST = 750 * sizeof(int16_t);  // last_row 749

// Arms of 100 subjects each in rows 0.., 20 at each of the times i + 1 to
// i + 5 (arm i); row 749 holds the one censored subject (1·sample, in no
// arm), so that every row list takes 750 entries.
void put_full_arms(int count) {
    std::vector<Arm> arms;
    for (int i = 0; i < count; i++) {
        Arm a;
        for (int k = 0; k < 100; k++) a.push_back({static_cast<float>(k % 5 + 1 + i), false});
        arms.push_back(a);
    }
    put_arms(arms);
    qtest::put_number(749, 0, 50);
    sample_members[0][749] = MEMBER_MARK;
    sample_size[0] = 1;
}

// Leave `extra` bytes free beyond what is in use before the run.
void leave_free(size_t extra) { mem_set_budget(mem_budget() - mem_free_bytes() + extra); }

// "Not enough memory for this analysis" in its message box over the dialogue.
void expect_short_of_memory(const ScreenModel& s) {
    EXPECT_EQ(text_at(s, 13, 21, 38), " Not enough memory for this analysis  ");
    expect_at(s, 2, 1, "Time between entry to study");
}

TEST(LifeTableScreen, ARowListThatDoesNotFitEndsTheList) {
    // Room for the window and two row lists: the third sample picked is not
    // taken, the run says so, and the list ends there, without another
    // picker.
    const Outcome run =
        run_life("<Enter><Enter>" + repeat("<Down><Enter>", 3) + repeat("<Shot>x", 4) + "n", [] {
            put_full_arms(3);
            leave_free(REPORT_WINDOW + 2 * ROW_LIST + 1000);
        });
    ASSERT_EQ(run.r.shots.size(), 4u);
    expect_short_of_memory(run.shot(0));
    expect_at(run.shot(0), 10, 44, " 3·sample");
    expect_at(run.shot(0), 11, 44, "         ");
    expect_row(run.shot(1), 1, " LIFE TABLE: 2·sample:");
    expect_row(run.shot(2), 1, " LIFE TABLE: 3·sample:");
    expect_row(run.shot(3), 1, " LOG-RANK TEST (Mantel-Cox), all observations:");
    expect_at(run.shot(3), 5, 0, "   3·sample ");
    expect_row(run.shot(3), 6, "");
}

TEST(LifeTableScreen, AListThatDoesNotFitEndsTheListAndTheRunSaysSoOnce) {
    // Room for the window, one row list and 260 bytes: the next sample list
    // (308 bytes) cannot be opened, the run says so and goes on with the
    // sample taken; its survival array (400 bytes) cannot be had either,
    // which the run does not say again. The table is shown, and the curve
    // is still asked for.
    const Outcome run = run_life("<Enter><Enter><Down><Enter><Shot>x<Shot>xxn", [] {
        put_full_arms(2);
        leave_free(REPORT_WINDOW + ROW_LIST + 260);
    });
    ASSERT_EQ(run.r.shots.size(), 2u);
    expect_short_of_memory(run.shot(0));
    expect_row(run.shot(1), 1, " LIFE TABLE: 2·sample:");
    expect_row(run.shot(1), 4, "          1     20     100  100     0.800     0.800     0.72 to 0.88");
}

TEST(LifeTableScreen, ASurvivalArrayThatDoesNotFitLeavesTheTableAndDropsTheCurve) {
    // Room for the window, two row lists, the Wait! window and one survival
    // array of 100 values: the run says so after the Wait! window, the
    // second sample's table is shown, its curve and name are not.
    const Outcome run = run_life(dialogue(2) + "<Shot>x<Shot>x<Shot>xxy<Shot><Enter>", [] {
        put_full_arms(2);
        leave_free(REPORT_WINDOW + 2 * ROW_LIST + 3 * 7 * sizeof(ScreenCell) + 100 * sizeof(float) + 200);
    });
    ASSERT_EQ(run.r.shots.size(), 4u);
    expect_short_of_memory(run.shot(0));
    expect_row(run.shot(1), 1, " LIFE TABLE: 2·sample:");
    expect_row(run.shot(2), 1, " LIFE TABLE: 3·sample:");
    expect_row(run.shot(2), 4, "          2     20     100  100     0.800     0.800     0.72 to 0.88");
    const HeadlessGraph& g = run.r.graph_shots.at(3);
    ASSERT_TRUE(g.shown);
    std::string all;
    for (const GraphCell& c : g.cells) all += c.ch < 0x80 ? static_cast<char>(c.ch) : '.';
    EXPECT_NE(all.find("2.sample"), std::string::npos);
    EXPECT_EQ(all.find("3.sample"), std::string::npos);
}

// ---------------------------------------------------------------- the curves

const HeadlessGraph& pixel_graph(const Outcome& run) {
    const HeadlessGraph& g = run.r.graph_shots.back();
    EXPECT_TRUE(g.shown && g.image);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    return g;
}

bool dot(const HeadlessGraph& g, int x, int y) { return g.pixels[static_cast<size_t>(y * 640 + x)] != 0; }

// The text is drawn with its top-left corner at (x, y) and nothing else
// lies in its box: every dot as the font draws the text on a clean surface.
::testing::AssertionResult text_drawn(const HeadlessGraph& g, int x, int y, const char* text) {
    GraphSurface ref = graph_pixel_surface();
    GraphContext ctx = gr_context(&ref);
    gr_text(ctx, x, y, text);
    const int w = 8 * static_cast<int>(std::string(text).size());
    for (int yy = y; yy < y + 8; yy++)
        for (int xx = x; xx < x + w && xx < 640; xx++)
            if (dot(g, xx, yy) != (ref.dots[static_cast<size_t>(yy * 640 + xx)] != 0))
                return ::testing::AssertionFailure()
                    << "'" << text << "' differs at (" << xx << ", " << yy << ")";
    return ::testing::AssertionSuccess();
}

bool box_empty(const HeadlessGraph& g, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (dot(g, x, y)) return false;
    return true;
}

TEST(SurvivalCurve, StepsTiesCensoringScalesAndNamesOnPixels) {
    // 2·sample (solid), 20 subjects: 1 event at 0, 2 at 20, one censored at
    // 40, 1 event at 60, 15 at 97. 3·sample (dotted): events at 10, 30, 50,
    // ...; its table stops after 50 (5 left). Times 0..97: sx = 559 / 97.
    // Worked in single precision: 2·sample (x, y) = (40, 38), (155, 83),
    // (270, 83), (385, 106), (599, 463); 3·sample (97, 71), (212, 127),
    // (328, 183). Time step 10: ticks at x 40, 97, 155, 212, 270, 328, 385,
    // 443, 501, 558. Percent levels y 16, 60, 105, 150, 194, 239, 284, 328,
    // 373, 418; the eleventh level adds up to 463.00006 > 463, so no 0 %.
    Arm a = {{0, false}, {20, false}, {20, false}, {40, true}, {60, false}};
    for (int k = 0; k < 15; k++) a.push_back({97, false});
    const std::vector<Arm> arms = {a, events({10, 30, 50, 70, 90, 93, 95, 96})};
    const Outcome run = run_life(dialogue(2) + "xxxy<Shot><Enter>", [&] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        put_arms(arms);
    });
    const HeadlessGraph& g = pixel_graph(run);

    // The step shape: along at the old level, then down at the time.
    for (int x = 41; x < 155; x++) EXPECT_TRUE(dot(g, x, 38)) << x;
    EXPECT_FALSE(dot(g, 156, 38));
    EXPECT_FALSE(dot(g, 154, 83));
    // The tie at 20 is one drop from 95 % to 85 %: the vertical at x 155
    // and nothing above or below it there, no step at the 90 % level.
    for (int y = 38; y <= 83; y++) EXPECT_TRUE(dot(g, 155, y)) << y;
    EXPECT_FALSE(dot(g, 155, 37));
    EXPECT_FALSE(dot(g, 155, 84));
    EXPECT_TRUE(box_empty(g, 156, 55, 165, 65));
    // The censored subject at 40 continues the curve flat through x 270.
    for (int x = 155; x <= 385; x++) EXPECT_TRUE(dot(g, x, 83)) << x;
    EXPECT_TRUE(box_empty(g, 270, 84, 270, 105));
    EXPECT_TRUE(box_empty(g, 270, 39, 270, 82));
    // The last drop to 0 % at the largest time.
    for (int y = 106; y <= 463; y++) EXPECT_TRUE(dot(g, 599, y)) << y;

    // 3·sample dotted: 1 dot on, 2 off from the start of each line (x 155
    // is 2·sample's drop).
    for (int x = 98; x < 212; x++)
        if (x != 155) {
            EXPECT_EQ(dot(g, x, 71), (x - 97) % 3 == 0) << x;
        }
    // It ends at the group where its table stopped, its name just right of
    // the last point (x + width of "I", y - 4).
    EXPECT_TRUE(box_empty(g, 329, 183, 335, 190));
    EXPECT_TRUE(text_drawn(g, 336, 179, "3\xFAsample"));

    // The labels: the censoring sample on top, the column centred below,
    // the smallest and the largest time at the frame's edges.
    EXPECT_TRUE(text_drawn(g, 0, 0,
                           ("Survival proportion " + std::string(12, ' ') + "1\xFAsample censored").c_str()));
    EXPECT_TRUE(text_drawn(g, (639 - 5 * 8) / 2, 471,
                           "1\xFA"
                           "col"));
    EXPECT_TRUE(text_drawn(g, 40, 471, "0"));
    EXPECT_TRUE(text_drawn(g, 599, 471, "97"));

    // The percent scale: 100 % down to 10 %, each label centred on its tick.
    const int levels[] = {16, 60, 105, 150, 194, 239, 284, 328, 373, 418};
    for (int k = 0; k < 10; k++) {
        char label[8];
        std::snprintf(label, sizeof label, "%3d%%", 100 - 10 * k);
        EXPECT_TRUE(text_drawn(g, 0, levels[k] - 4, label));
        EXPECT_TRUE(dot(g, 35, levels[k])) << levels[k];
        EXPECT_FALSE(dot(g, 35, levels[k] + 1)) << levels[k];
    }
    EXPECT_TRUE(box_empty(g, 0, 422, 36, 479));

    // The time ticks across the bottom edge, 5 dots either side.
    for (int x : {40, 97, 155, 212, 270, 328, 385, 443, 501, 558}) {
        EXPECT_TRUE(dot(g, x, 458)) << x;
        EXPECT_TRUE(dot(g, x, 468)) << x;
        EXPECT_FALSE(dot(g, x + 1, 468)) << x;
    }
    EXPECT_FALSE(dot(g, 599, 468));
}

TEST(SurvivalCurve, LineStylesRunSolidDottedCentreAndSolidAgain) {
    // Sample i of four: i + 1 of 10 die at 0, the rest at 100, so each curve
    // runs along the whole frame at 90, 80, 70 and 60 % (y 60, 105, 150,
    // 194). From x 46 on (past the percent ticks) its dots show its style,
    // counted from the line's first point at x 40.
    std::vector<Arm> arms;
    for (int i = 0; i < 4; i++) {
        Arm a;
        for (int k = 0; k < 10; k++) a.push_back({k <= i ? 0.0f : 100.0f, false});
        arms.push_back(a);
    }
    const Outcome run = run_life(dialogue(4) + repeat("x", 5) + "y<Shot><Enter>", [&] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        put_arms(arms);
    });
    const HeadlessGraph& g = pixel_graph(run);
    const int y[] = {60, 105, 150, 194};
    for (int x = 46; x < 599; x++) {
        const int i = x - 40;  // the drops of all four at x 599 are not checked
        EXPECT_TRUE(dot(g, x, y[0])) << x;
        EXPECT_EQ(dot(g, x, y[1]), i % 3 == 0) << x;
        EXPECT_EQ(dot(g, x, y[2]), i % 18 < 9 || (i % 18 >= 12 && i % 18 < 15)) << x;
        EXPECT_TRUE(dot(g, x, y[3])) << x;
    }
}

// survival_curve called directly on two samples of the same two rows (times
// in column 0, both at 50 %), the first with count_of_first of them, shown
// on the pixel surface.
HeadlessGraph direct_curve(float smallest, float largest, int count_of_first) {
    static float times[2];
    static int count;
    times[0] = smallest;
    times[1] = largest;
    count = count_of_first;
    const qtest::RunResult r = qtest::run("y<Shot><Enter>", [] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        qtest::put_number(0, 0, times[0]);
        qtest::put_number(1, 0, times[1]);
        SurvivalCurve plot;
        plot.censor_name = sample_names[0];
        plot.time_name = column_names[0];
        const int samples[2] = {1, 2};
        const int counts[2] = {count, 2};
        for (int i = 0; i < 2; i++) {
            SurvivalCurveSample k;
            k.name = sample_names[samples[i]];
            for (int row = 0; row < counts[i]; row++) {
                k.times.push_back(cell_number(table_cell(row, 0)));
                k.survival.push_back(0.5f);
            }
            plot.samples.push_back(k);
        }
        plot.smallest = times[0];
        plot.largest = times[1];
        survival_curve(plot);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    return r.graph_shots.at(0);
}

TEST(SurvivalCurve, ASampleWithoutObservationsGetsNeitherCurveNorName) {
    // 2·sample has no numeric time; 3·sample (the second, dotted) is drawn
    // as usual: 1 of 10 at 0 (90 %, y 60), the rest at 100.
    Arm b;
    for (int k = 0; k < 10; k++) b.push_back({k == 0 ? 0.0f : 100.0f, false});
    const Outcome run = run_life(dialogue(2) + "xxxy<Shot><Enter>", [&] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        put_arms({{{NO_TIME, false}}, b});
    });
    const HeadlessGraph& g = pixel_graph(run);
    // Where its name would stand if it began at the frame's corner (48, 12),
    // above and below the frame's outline at y 14: nothing.
    EXPECT_TRUE(box_empty(g, 46, 8, 120, 13));
    EXPECT_TRUE(box_empty(g, 46, 15, 120, 20));
    for (int x = 46; x < 599; x++) EXPECT_EQ(dot(g, x, 60), (x - 40) % 3 == 0) << x;
    EXPECT_TRUE(text_drawn(g, 607, 459, "3\xFAsample"));

    // Called directly with a count of 0 beside a survival array: the same.
    const HeadlessGraph d = direct_curve(0, 100, 0);
    EXPECT_TRUE(box_empty(d, 46, 8, 120, 13));
    EXPECT_TRUE(box_empty(d, 46, 15, 120, 20));
    EXPECT_TRUE(text_drawn(d, 607, 235, "3\xFAsample"));
}

TEST(SurvivalCurve, TimeTicksStartAtTheMultipleOfTheStepNextToTheSmallestTime) {
    // step = 10 ^ trunc(log10(range)); the first tick at rem(step -
    // smallest, step): the next multiple of step for a smallest time up to
    // step, else the one below it, left of the frame: in the margin at time
    // 10 for 12..95, off the surface for 15..60 and 3.2..4.5 (rem(-2.2, 1)
    // = -0.2). Positions worked in single precision by survival_curve_pixels.py.
    struct Case {
        float smallest, largest;
        std::vector<int> ticks;  // x on the surface
    };
    const Case cases[] = {
        {3, 97, {81, 141, 200, 260, 319, 378, 438, 497, 557}},
        {15, 250, {242, 480}},
        {15, 60, {102, 226, 350, 474}},
        {12, 95, {26, 93, 161, 228, 295, 363, 430, 497, 565}},
        {3.2f, 4.5f, {384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smallest);
        const HeadlessGraph g = direct_curve(c.smallest, c.largest, 2);
        ASSERT_TRUE(g.shown && g.image);
        std::vector<int> seen;
        for (int x = 0; x < 640; x++)
            if (dot(g, x, 468)) seen.push_back(x);
        EXPECT_EQ(seen, c.ticks);
    }
}

TEST(SurvivalCurve, NoTimeRangeAsksNothing) {
    // A single time (range 0), and no included sample at all (range
    // 3.0e-38 - 3.0e38): the report's prompt is the last key read, so a
    // question would find the script ended.
    for (const std::string& keys : {dialogue(1) + "xx", std::string("<Enter><Enter><Esc>x")}) {
        const Outcome run = run_life(keys, [] { put_arms({events({4, 4, 4})}); });
        EXPECT_FALSE(run.r.exhausted) << keys;
        EXPECT_EQ(headless_graph().ended, 0) << keys;
    }
}

TEST(SurvivalCurve, CellSurfaceShowsTheCurvesAndLabels) {
    // The AML trial on 80 x 25 cells: both names, the labels, braille dots.
    std::vector<int> o;
    std::vector<double> e;
    double chi2 = 0, p = 0;
    int df = 0;
    const std::vector<Arm> arms = reference_case("aml", o, e, chi2, df, p);
    const Outcome run = run_life(dialogue(2) + "xxxy<Shot><Enter>", [&] { put_arms(arms); });
    const HeadlessGraph& g = run.r.graph_shots.back();
    ASSERT_TRUE(g.shown);
    ASSERT_FALSE(g.image);
    auto row = [&](int r) {
        std::string s;
        for (int c = 0; c < g.cols; c++) {
            const char32_t ch = g.cells[static_cast<size_t>(r * g.cols + c)].ch;
            s += ch >= 0x2800 && ch <= 0x28FF ? '#' : ch < 0x80 ? static_cast<char>(ch) : '.';
        }
        return s;
    };
    EXPECT_EQ(row(0).substr(0, 49), "Survival proportion " + std::string(12, ' ') + "1.sample censored");
    EXPECT_EQ(row(2).substr(0, 5), "100%#");
    EXPECT_EQ(row(20).substr(0, 5), " 10%#");
    EXPECT_NE(row(10).find("#2.sample"), std::string::npos);
    EXPECT_NE(row(12).find("#3.sample"), std::string::npos);
    EXPECT_EQ(row(24).substr(0, 7), "     5 ");
    EXPECT_NE(row(24).find("1.col"), std::string::npos);
    EXPECT_NE(row(24).find("161"), std::string::npos);
}

}  // namespace
