// Proportions/rates, Mantel-Haenszel test: every row of a sample with four
// numeric cells is one stratum, a 2 x 2 table of cases and controls by
// exposure. The report lists each stratum's counts and odds ratio with its
// 95 % limits, then the pooled odds ratio with its limits, the rule-of-5
// check, the Mantel-Haenszel chi-square with the test-based limits and the
// Robins-Breslow-Greenland limits, and the Breslow-Day test of homogeneity
// of the odds ratios.
#include <algorithm>
#include <vector>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

constexpr uint8_t TEXT_ATTR = 0x70;
constexpr int SLOTS = 4;         // a, b, c, d
constexpr int STRATA_PAGE = 13;  // strata between pauses
constexpr int WINDOW_ROWS = 19;  // rows inside the report window's border

bool ask_columns(int* sample, int cols[SLOTS]);
void report_strata(int sample, const int cols[SLOTS]);

// A pause inside the report: more_prompt, then its mark taken away again, so
// that it does not scroll up into the rows written after it (no row of
// strata reaches its column).
void pause() {
    more_prompt();
    win_putc_at(18, 73, TEXT_ATTR, ' ');
}

}  // namespace

const MenuEntry mantel_haenszel_test_entry = {
    .text = " Mantel-Haenszel test (2x2 tables)                  ",
    .select_char = 'M',
    .tag = 47,
    .flags = ITEM_CLOSE_FIRST,
    .handler = mantel_haenszel_test,
};

void mantel_haenszel_test() {
    table_extent();
    ReportWindow report(" MANTEL-HAENSZEL CHI-SQUARED TEST ", TEXT_ATTR, 0x71);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }
    int sample, cols[SLOTS];
    if (ask_columns(&sample, cols)) report_strata(sample, cols);
    more_prompt();
}

namespace {

// The sample, then the four count columns, each numeric and each chosen
// once. False on Esc, a list that found no memory (said so) or a sample that
// is not defined.
bool ask_columns(int* sample, int cols[SLOTS]) {
    const int s = pick_sample(6, 4);
    if (s < 0) {
        tell_if_out_of_memory();
        return false;
    }
    current_sample = s;
    win_printf(
        "\n %s\n\n   Cases 'Positive'\n    Cases 'Negative'\n Controls 'Positive'\n Controls 'Negative'",
        sample_names[s]);
    if (sample_size[s] == 0) {
        sample_not_defined();
        return false;
    }
    for (int i = 0; i < SLOTS;) {
        win_goto(i + 3, 22);
        win_puts("-->");
        const int col = pick_numeric_column(6, 36);
        if (col < 0) {
            tell_if_out_of_memory();
            return false;
        }
        if (std::find(cols, cols + i, col) != cols + i) continue;  // already chosen: the same slot again
        cols[i] = col;
        win_goto(i + 3, 22);
        win_printf("%s         ", column_names[col]);
        i++;
    }
    *sample = s;
    return true;
}

void print_pooled(const MhResult& r, const std::vector<MhCounts>& strata, int unseen);

void report_strata(int sample, const int cols[SLOTS]) {
    win_clear(TEXT_ATTR);
    win_puts(sample_names[sample]);
    win_puts("\n\n  Total Cas(+) Cas(-) Ctrl(+) Ctrl(-)  Odds ratio (95% confidence interval)");

    // The rows of the sample whose four cells hold numbers, in row order.
    std::vector<MhCounts> strata;
    for (int row = 0; row <= last_row; row++) {
        if (sample_members[sample][row] == 0) continue;
        float v[SLOTS];
        int numbers = 0;
        for (int i = 0; i < SLOTS; i++) {
            const Cell* cell = table_cell(row, cols[i]);
            if (cell_is_number(cell)) v[numbers++] = cell_number(cell);
        }
        if (numbers == SLOTS) strata.push_back(MhCounts{v[0], v[1], v[2], v[3]});
    }
    std::vector<MhStratum> out(strata.size());
    const MhResult r = mantel_haenszel(strata.data(), static_cast<int>(strata.size()), out.data());

    int unseen = 3;  // rows written since the last pause: the heading's three
    for (int i = 0; i < r.strata; i++) {
        const MhCounts& s = strata[static_cast<size_t>(i)];
        const MhStratum& m = out[static_cast<size_t>(i)];
        win_printf("\n%7g %6g %6g  %6g  %6g", static_cast<double>(m.n), static_cast<double>(s.a),
                   static_cast<double>(s.b), static_cast<double>(s.c), static_cast<double>(s.d));
        if (m.or_shown) {
            win_printf("  %8.3g", static_cast<double>(m.odds_ratio));
            if (m.limits_shown) win_printf(" %8.2g to %-8.2g", m.lower, m.upper);
        }
        unseen++;
        if ((i + 1) % STRATA_PAGE == 0) {
            pause();
            unseen = 0;
        }
    }
    if (r.count_error) {
        beep();
        win_printf("\n\n Error: The value %g is negative or not an integer",
                   static_cast<double>(r.error_value));
        return;
    }
    print_pooled(r, strata, unseen);
}

// The pooled odds ratio, the rule of 5, the Mantel-Haenszel test with the
// test-based and the Robins-Breslow-Greenland limits, and the test of
// homogeneity. What has no value (a zero denominator, or the logarithm of
// 0) says so instead of a number. unseen rows have been written since the
// last pause: where they and these rows would not fit the window together,
// a pause first, so that no row scrolls away unread.
void print_pooled(const MhResult& r, const std::vector<MhCounts>& strata, int unseen) {
    if (r.too_large) {
        win_puts("\n\n Counts too large: no test");
        return;
    }
    if (r.strata == 0) {
        win_puts("\n\n No stratum: no row of the sample holds four counts");
        return;
    }
    BreslowDay bd{};
    if (r.or_defined) bd = breslow_day_tarone(strata.data(), r.strata, r.or_mh);
    const bool rbg = r.x2_defined && r.rbg_limits;
    const int rows = 1 + (r.rule_of_5_violated ? 2 : 0) + 2 + (rbg ? 1 : 0) + (bd.defined ? 3 : 0);
    if (unseen + rows > WINDOW_ROWS) pause();

    win_printf("\n%7g  POOLED ESTIMATE OF ODDS RATIO=", static_cast<double>(r.sum_n));
    if (r.or_defined) {
        win_printf("%8.3g", static_cast<double>(r.or_mh));
        if (r.pooled_limits) win_printf(" %8.2g to %-8.2g", r.pooled_lower, r.pooled_upper);
    } else {
        win_puts(" undefined (all b*c = 0)");
    }

    if (r.rule_of_5_violated) win_puts("\n\n Invalid test: Violation of the 'rule of 5'");

    if (!r.x2_defined) {
        win_puts("\n\n X\xFD(mh): no test (every stratum has a margin of 0)");
    } else {
        // The p of every line below also prints with "%-6.5f": the 0 flag of
        // a left-justified field pads nothing.
        win_printf("\n\n X\xFD(mh)=%-6.4g df=1 p< %-6.5f", static_cast<double>(r.x2),
                   p_to_print(r.p, "%-6.5f"));
        win_puts("  OR(mh)=");
        if (!r.or_defined)
            win_puts(" undefined");
        else if (r.test_limits)
            win_printf("%8.3g %8.2g to %-8.2g", static_cast<double>(r.or_mh), r.test_lower, r.test_upper);
        else
            win_printf("%8.3g  limits undefined", static_cast<double>(r.or_mh));
        // Under the test-based limits, which collapse where X2 is near 0.
        if (rbg)
            win_printf("\n%-47s %8.2g to %-8.2g", " Robins-Breslow-Greenland limits of OR(mh):", r.rbg_lower,
                       r.rbg_upper);
    }

    if (bd.defined) {
        // Its p is the accurate tail: "=" with its value, "<" only for the
        // bound of one that prints as zero.
        win_puts("\n\n Homogeneity of the odds ratios (Breslow-Day test, Tarone's correction):");
        win_printf("\n X\xFD(bd)=%-6.4g df=%d p%c %-6.5f", bd.x2, bd.df, p_relation(bd.p, "%-6.5f"),
                   p_to_print(bd.p, "%-6.5f"));
    }
}

}  // namespace
