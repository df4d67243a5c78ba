// Quantitative variables, one-sample test: two to twenty numeric columns
// taken as repeated measurements of the rows of one sample. The rows with a
// number in every chosen column are ranked within themselves; each column's
// rank sum and median are shown. Three or more columns: Friedman's test with
// and without the tie correction, Kendall's W and, when significant, the
// pairs of columns that differ. Two columns: Wilcoxon's signed-rank test and,
// when p < 0.10 (from the table: "p < 0.05" or "p < 0.01"), the median of
// the differences with its limits. Then the one-sample plot is offered.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "model/model.h"
#include "platform/platform.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

// Columns whose lines fit the report window below its first rows (rows 3
// to 17, the prompt's row 18 left free); more columns are shown a page of
// this many at a time.
constexpr int PAGE_COLUMNS = 15;

// A work record of the ranking: a tag (a column number, or the sign of a
// difference) and a value.
struct RankEntry {
    int16_t tag;
    float value;
};

// What the plot is given once the report window is closed.
struct PlotRequest {
    bool offered = false;
    OneSamplePlot plot;
};

void one_sample_report(PlotRequest& plot);
float friedman_part(const OneSampleRanks& r, const int* columns);
float wilcoxon_part(const MatchedRows& rows, const int* columns, int sample);
void median_of_differences_part(const float* x1, const float* x2, int n, const int* columns, int sample);

}  // namespace

const MenuEntry one_sample_test_entry = {
    .text = " one-sample test (Friedman)    ",
    .select_char = 'F',
    .tag = 54,
    .flags = ITEM_CLOSE_FIRST,
    .handler = one_sample_test,
};

void one_sample_test() {
    table_extent();
    PlotRequest plot;
    {
        ReportWindow report(" One-sample test ", 0x70, 0x71);
        if (!report.is_open()) {
            tell_if_out_of_memory();
            return;
        }
        // The ranking's work records, one per table row, held from the budget
        // while the report runs (the cores rank in memory of their own).
        BudgetArray<RankEntry> entries(static_cast<size_t>(last_row) + 1);
        if (!entries.ok()) {
            not_enough_memory();
            return;
        }
        one_sample_report(plot);
        more_prompt();
    }
    if (plot.offered) one_sample_plot(plot.plot);
}

MatchedRows matched_rows(int sample, const int* columns, int m) {
    MatchedRows out{};
    for (int row = 0; row <= last_row; row++) {
        if (!sample_members[sample][row]) continue;
        bool matched = true;
        for (int j = 0; j < m; j++) {
            const Cell* c = table_cell(row, columns[j]);
            if (!cell_is_number(c)) {
                matched = false;
                break;
            }
            const float v = cell_number(c);
            if (!out.range_read || v < out.smallest) out.smallest = v;
            if (!out.range_read || v > out.largest) out.largest = v;
            out.range_read = true;
        }
        if (!matched) continue;
        for (int j = 0; j < m; j++) out.values.push_back(cell_number(table_cell(row, columns[j])));
        out.n++;
    }
    return out;
}

namespace {

void one_sample_report(PlotRequest& plot) {
    plot.plot.p = 1.0f;
    win_puts("\n Sample: ");
    const int sample = pick_sample(6, 11);
    if (sample < 0) {
        tell_if_out_of_memory();
        return;
    }
    current_sample = sample;
    if (sample_size[sample] == 0) {
        sample_not_defined();
        return;
    }
    win_printf("\r %s\n\n", sample_names[sample]);

    int columns[MAX_COLUMNS];
    const int m = pick_numeric_columns(columns, MAX_COLUMNS);
    tell_if_out_of_memory();
    if (m > PAGE_COLUMNS) {
        // The choice has scrolled the window past its top rows: start it
        // afresh, so that every column's numbers stand beside its own name.
        win_clear(0x70);
        win_printf("\n %s", sample_names[sample]);
    }

    wait_window(1);
    const MatchedRows rows = matched_rows(sample, columns, m);
    const OneSampleRanks r = one_sample_ranks(rows.values.data(), rows.n, m);
    wait_window(0);

    plot.plot.sample_name = sample_names[sample];
    for (int j = 0; j < m; j++) plot.plot.names.push_back(column_names[columns[j]]);
    plot.plot.values = rows.values;
    plot.plot.smallest = rows.smallest;
    plot.plot.largest = rows.largest;
    plot.offered =
        m > 1 && rows.n > 1 && rows.range_read && static_cast<double>(rows.largest) - rows.smallest > 1e-5;

    win_goto(1, 12);
    win_printf("N= %d matched rows", rows.n);
    if (rows.n < 3) return;
    {
        // The medians' work array; when the budget cannot give it, the
        // medians are left out.
        BudgetArray<float> medians(static_cast<size_t>(rows.n) + 1);
        int first = 0;  // the column on the page's first row
        for (int j = 0; j < m; j++) {
            if (j - first == PAGE_COLUMNS) {
                report_next_page(3);
                first = j;
            }
            const int row = 3 + j - first;
            if (m > PAGE_COLUMNS) {
                win_goto(row, 0);
                win_printf(" %s", column_names[columns[j]]);
            }
            win_goto(row, 12);
            win_printf("Ranksum=%7.1f", r.rank_sum[j]);
            if (medians.ok()) {
                win_goto(row, 34);
                win_printf("Median= %g", r.median[j]);
            }
        }
    }
    if (m >= 3)
        plot.plot.p = friedman_part(r, columns);
    else if (m == 2)
        plot.plot.p = wilcoxon_part(rows, columns, sample);
}

// Friedman's test and Kendall's W, then the pairs of columns that differ.
// Returns p (1 when every row is tied throughout).
float friedman_part(const OneSampleRanks& r, const int* columns) {
    const Friedman f = friedman_test(r);
    if (!f.defined) {
        // Every row holds one value throughout: nothing is ranked, the
        // corrected statistic and W would divide by zero.
        win_printf("\n\n Friedman test:   X\xFDR=%7.3f   (X\xFDR)t= not defined (every row tied)\n", f.x2r);
        win_puts("\n Kendall coefficient of concordance: W= not defined\n\n");
        return f.p;
    }
    win_printf("\n\n Friedman test:   X\xFDR=%7.3f   (X\xFDR)t=%7.3f   df=%3d      p < %07.5f\n", f.x2r,
               f.x2rt, f.df, p_to_print(f.p, "%07.5f"));
    win_printf("\n Kendall coefficient of concordance: W= %5.3f                p < %07.5f\n\n", f.w,
               p_to_print(f.p, "%07.5f"));
    if (f.pairs_listed) {
        beep();
        more_prompt();
        ReportList pairs;
        for (int i = 0; i < r.m; i++)
            for (int j = i + 1; j < r.m; j++)
                if (friedman_pair(r, i, j).differs) {
                    report_list_line(pairs);
                    win_printf("\n (%s - %s) p < 0.05", column_names[columns[i]], column_names[columns[j]]);
                }
    }
    return f.p;
}

// Wilcoxon's signed-rank test of the two columns, then the median of the
// differences. Returns p.
float wilcoxon_part(const MatchedRows& rows, const int* columns, int sample) {
    std::vector<float> x1(static_cast<size_t>(rows.n)), x2(static_cast<size_t>(rows.n));
    for (int i = 0; i < rows.n; i++) {
        x1[static_cast<size_t>(i)] = rows.values[static_cast<size_t>(i) * 2];
        x2[static_cast<size_t>(i)] = rows.values[static_cast<size_t>(i) * 2 + 1];
    }
    wait_window(1);
    const SignedRank w = signed_rank_test(x1.data(), x2.data(), rows.n);
    wait_window(0);

    win_goto(3, 12);
    win_printf("Ranksum=%8.1f", w.r_plus);
    win_goto(4, 12);
    win_printf("Ranksum=%8.1f", w.r_minus);
    win_printf("\n\n (%d non-zero differences)", w.n);
    win_puts("\n\n Wilcoxon signed rank test:  ");
    if (w.by_table) {
        static const char* const result[4] = {"p > 0.10", "p < 0.10", "p < 0.05", "p < 0.01"};
        win_puts(result[w.table_result]);
    } else {
        win_printf("t=%6.2f     df=%3d       p < %06.4f", w.z, w.df, p_to_print(w.p, "%06.4f"));
    }
    if (w.significant) beep();
    if (w.offer_median_difference) median_of_differences_part(x1.data(), x2.data(), rows.n, columns, sample);
    print_exact_signed_rank(x1.data(), x2.data(), rows.n);
    return w.p;
}

// The median of the Walsh averages of the differences, zero differences
// included, with its limits at 90, 95 and 99 %, when the user asks for it.
void median_of_differences_part(const float* x1, const float* x2, int n, const int* columns, int sample) {
    // The differences the selection works on; when the budget cannot give
    // them, the median is left out.
    BudgetArray<float> differences(static_cast<size_t>(n));
    if (!differences.ok()) return;
    if (!confirm("calculate median of difference")) return;
    wait_window(1);
    const MedianDifference md = median_of_walsh_averages(x1, x2, n);
    wait_window(0);
    if (!md.computed) return;
    char text[80];
    std::snprintf(text, sizeof text, " Median differance of (%s - %s) in %s", column_names[columns[0]],
                  column_names[columns[1]], sample_names[sample]);
    win_puts("\n\n");
    print_text_and_figure(text, md.median, 4);
    print_difference_limits(md, 4);
}

}  // namespace
