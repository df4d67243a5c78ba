// Quantitative variables, n-sample test: one numeric column compared between
// one to twelve samples without common rows, all values ranked together with
// mid-ranks. For each group n, the median and the rank sum; for three or more
// groups the Kruskal-Wallis test and, when it is significant, the pairs that
// differ; for two groups the Mann-Whitney test and, when p < 0.10, on request
// the median of all differences with its limits. Then the n-sample plot is
// offered.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "model/model.h"
#include "platform/platform.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

// What the report hands on to the plot.
struct NSamplePlotArgs {
    bool shown = false;
    NSamplePlot plot;
};

NSamplePlotArgs n_sample_report(NSampleGroups& groups, GroupEntry* entries);
void print_kruskal_wallis(const NSampleGroups& groups, const NSampleResult& res);
float print_mann_whitney(const NSampleGroups& groups, int column, const NSampleResult& res);
NSamplePlot plot_of(const NSampleGroups& groups, int column, const GroupEntry* entries,
                    const NSampleResult& res);

}  // namespace

const MenuEntry n_sample_test_entry = {
    .text = " n-sample test (Kruskal-Wallis)",
    .select_char = 'K',
    .tag = 53,
    .flags = ITEM_CLOSE_FIRST,
    .handler = n_sample_test,
};

void n_sample_test() {
    table_extent();
    BudgetArray<GroupEntry> entries(static_cast<size_t>(last_row + 1));
    if (!entries.ok()) {
        not_enough_memory();
        return;
    }
    NSampleGroups groups;
    NSamplePlotArgs plot;
    {
        ReportWindow report(" N-SAMPLE TEST (Mann-Whitney, Kruskal-Wallis) ", 0x70, 0x71);
        if (!report.is_open()) {
            tell_if_out_of_memory();
            return;
        }
        plot = n_sample_report(groups, entries.data());
        more_prompt();
    }
    if (plot.shown) n_sample_plot(plot.plot);
}

int n_sample_collect(NSampleGroups& groups, int sample, int column, GroupEntry* entries,
                     GroupOverlap* overlap) {
    groups.values.resize(static_cast<size_t>(groups.n_total));
    int count = 0;
    for (int row = 0; row <= last_row; row++) {
        if (!sample_members[sample][row]) continue;
        const Cell* c = table_cell(row, column);
        if (!cell_is_number(c)) continue;
        for (int h = 0; h < groups.k; h++)
            if (sample_members[groups.sample[h]][row]) {
                *overlap = {row, groups.sample[h]};
                return -1;
            }
        entries[groups.n_total + count++] = {static_cast<int16_t>(row), static_cast<int16_t>(sample)};
        groups.values.push_back(cell_number(c));
    }
    return count;
}

void n_sample_accept(NSampleGroups& groups, int sample, int count) {
    const std::vector<float> x(groups.values.begin() + groups.n_total,
                               groups.values.begin() + groups.n_total + count);
    groups.median_of_sample[sample] = group_median(x.data(), count);
    groups.sample[groups.k] = sample;
    groups.count[groups.k] = count;
    groups.k++;
    groups.n_total += count;
}

NSampleResult n_sample_compute(const NSampleGroups& groups, GroupEntry* entries) {
    const std::vector<float>& x = groups.values;
    const float* group[N_SAMPLE_GROUPS_MAX];
    for (int g = 0, at = 0; g < groups.k; at += groups.count[g], g++) group[g] = x.data() + at;
    NSampleResult res;
    res.ranks = n_sample_ranks(group, groups.count, groups.k);
    res.kw = kruskal_wallis(res.ranks);
    res.mw = mann_whitney(res.ranks);
    const std::vector<int> order = order_by_values(x.data(), groups.n_total);
    const std::vector<GroupEntry> listed(entries, entries + groups.n_total);
    for (size_t j = 0; j < order.size(); j++) {
        entries[j] = listed[static_cast<size_t>(order[j])];
        res.sorted_values.push_back(x[static_cast<size_t>(order[j])]);
    }
    return res;
}

MedianDifference n_sample_median_difference(const NSampleGroups& groups) {
    // The two groups' values lie one after the other, each in row order.
    const float* first = groups.values.data();
    return median_of_differences(first, groups.count[0], first + groups.count[0], groups.count[1]);
}

namespace {

// The dialogue and the report, in the report window; the caller ends every
// path at the "more" prompt. Row 1 holds the column, row g + 3 group g.
NSamplePlotArgs n_sample_report(NSampleGroups& groups, GroupEntry* entries) {
    NSamplePlotArgs plot;
    win_puts("\n Numeric colum:");
    const int column = pick_numeric_column(6, 19);
    if (column < 0) {
        tell_if_out_of_memory();
        return plot;
    }
    win_goto(1, 16);
    win_puts(column_names[column]);

    for (int g = 0; g < MAX_SAMPLES; g++) {
        win_goto(g + 3, 1);
        win_puts("Sample->");
        const int sample = pick_sample(7, 23);
        if (sample < 0) {
            tell_if_out_of_memory();
            break;
        }
        bool repeated = false;
        for (int h = 0; h < groups.k; h++) repeated = repeated || groups.sample[h] == sample;
        if (repeated) break;
        current_sample = sample;
        GroupOverlap overlap{};
        const int count = n_sample_collect(groups, sample, column, entries, &overlap);
        if (count < 0) {
            win_goto(g + 3, 11);
            win_printf("\n\n Error: (%s has values in common with %s in row %d)", sample_names[sample],
                       sample_names[overlap.sample], overlap.row + 1);
            beep();
            return plot;
        }
        // The count ends before the rank sum at column 20: a name of eleven
        // characters is followed by one blank instead of two.
        win_goto(g + 3, 1);
        win_printf("%s%s n=%5d", sample_names[sample], std::strlen(sample_names[sample]) > 10 ? "" : " ",
                   count);
        if (count == 0) {
            sample_not_defined();
            break;
        }
        wait_window(1);
        n_sample_accept(groups, sample, count);
        wait_window(0);
        win_goto(g + 3, 40);
        win_printf("Median= %g", static_cast<double>(groups.median_of_sample[sample]));
    }
    if (groups.n_total == 0) return plot;

    wait_window(1);
    const NSampleResult res = n_sample_compute(groups, entries);
    wait_window(0);
    for (int g = 0; g < groups.k; g++) {
        win_goto(g + 3, 20);
        win_printf("RankSum=%9.1f", static_cast<double>(res.ranks.rank_sum[g]));
    }
    win_printf("\n           N=%5d  RANKSUM=%9.1f", groups.n_total, res.ranks.rank_total);

    plot.shown = true;
    plot.plot = plot_of(groups, column, entries, res);
    if (groups.k >= 3) {
        print_kruskal_wallis(groups, res);
        plot.plot.p = res.kw.p;
    } else if (groups.k == 2) {
        plot.plot.p = print_mann_whitney(groups, column, res);
        const float* first = groups.values.data();
        print_exact_rank_sum(first, groups.count[0], first + groups.count[0], groups.count[1]);
    }
    return plot;
}

// The plot's record: the entries' values and samples in the sorted order,
// the groups in picking order; p is the test's, set by the caller.
NSamplePlot plot_of(const NSampleGroups& groups, int column, const GroupEntry* entries,
                    const NSampleResult& res) {
    NSamplePlot plot;
    plot.column_name = column_names[column];
    for (int i = 0; i < groups.n_total; i++)
        plot.points.push_back({res.sorted_values[static_cast<size_t>(i)], entries[i].sample});
    for (int g = 0; g < groups.k; g++)
        plot.groups.push_back({groups.sample[g], groups.count[g], groups.median_of_sample[groups.sample[g]]});
    plot.p = 1.0f;
    return plot;
}

void print_kruskal_wallis(const NSampleGroups& groups, const NSampleResult& res) {
    const KruskalWallis& kw = res.kw;
    if (!kw.defined) {
        // Every value the same: the tie correction divides by zero.
        win_puts("\n\n Kruskal-Wallis Test:  all values are equal, no test\n");
        return;
    }
    win_printf("\n\n Kruskal-Wallis Test:  KW=%7.3f  KWt=%7.3f    df=%4d     p < %07.5f\n",
               static_cast<double>(kw.kw), static_cast<double>(kw.kwt), kw.df, p_to_print(kw.p, "%07.5f"));
    if (!kw.significant) return;
    beep();
    more_prompt();
    ReportList pairs;
    for (int i = 0; i < groups.k; i++)
        for (int j = i + 1; j < groups.k; j++)
            if (kruskal_wallis_pair(res.ranks, i, j).differs) {
                report_list_line(pairs);
                win_printf("\n (%s - %s) p < 0.05", sample_names[groups.sample[i]],
                           sample_names[groups.sample[j]]);
            }
}

// The test of two groups and, on request, the median of the differences;
// returns the test's p for the plot.
float print_mann_whitney(const NSampleGroups& groups, int column, const NSampleResult& res) {
    const MannWhitney& mw = res.mw;
    if (!mw.defined) {
        // Every value the same: the variance of the rank sum is 0.
        win_puts("\n\n Mann-Whitney two-tailed test:   all values are equal, no test");
        return mw.p;
    }
    win_printf("\n\n Mann-Whitney two-tailed test:   tt(1)=%6.2f     df=%4d     p < %06.4f",
               static_cast<double>(mw.z), mw.df, p_to_print(mw.p, "%06.4f"));
    if (mw.significant) beep();
    if (!mw.offer_median_difference || !confirm("calculate median of difference")) return mw.p;

    wait_window(1);
    const MedianDifference d = n_sample_median_difference(groups);
    wait_window(0);
    if (!d.computed) return mw.p;
    char text[80];
    std::snprintf(text, sizeof text, " Median differance of '%s' of (%s - %s)", column_names[column],
                  sample_names[groups.sample[0]], sample_names[groups.sample[1]]);
    win_puts("\n\n");
    print_text_and_figure(text, d.median, 3);
    print_difference_limits(d, 3);
    return mw.p;
}

}  // namespace
