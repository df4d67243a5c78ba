// Quantitative variables, correlation: two numeric columns paired row by row
// within one sample. Spearman's rank correlation, plain and corrected for
// ties, with its t above ten pairs; the least-squares line of the second
// column on the first with Pearson's r, its t and the limits of r by
// Fisher's z. Then the correlation plot is offered.
#include <algorithm>
#include <cstring>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "model/model.h"
#include "platform/platform.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

// What the plot is given once the report window is closed.
struct PlotRequest {
    bool offered = false;
    CorrelationPlot plot;
};

void correlation_report(PlotRequest& plot);
void regression_part(const PairSums& sums, int x_column, int y_column, PlotRequest& plot);

}  // namespace

const MenuEntry rank_correlation_entry = {
    .text = " correlation (Spearman)        ",
    .select_char = 'S',
    .tag = 52,
    .flags = ITEM_CLOSE_FIRST,
    .handler = rank_correlation,
};

void rank_correlation() {
    PlotRequest plot;
    {
        ReportWindow report(" Correlation ", 0x70, 0x71);
        if (!report.is_open()) {
            tell_if_out_of_memory();
            return;
        }
        correlation_report(plot);
        more_prompt();
    }
    if (plot.offered) correlation_plot(plot.plot);
}

int sample_pairs(int sample, int x_column, int y_column, float* x, float* y) {
    int n = 0;
    for (int row = 0; row <= last_row; row++) {
        if (!sample_members[sample][row]) continue;
        const Cell* cx = table_cell(row, x_column);
        const Cell* cy = table_cell(row, y_column);
        if (!cell_is_number(cx) || !cell_is_number(cy)) continue;
        x[n] = cell_number(cx);
        y[n] = cell_number(cy);
        n++;
    }
    return n;
}

namespace {

void correlation_report(PlotRequest& plot) {
    win_puts("\n Sample: ");
    const int sample = pick_sample(6, 11);
    if (sample < 0) {
        tell_if_out_of_memory();
        return;
    }
    current_sample = sample;
    win_printf("\r %s\n\n", sample_names[sample]);
    if (sample_size[sample] == 0) {
        sample_not_defined();
        return;
    }
    // The pairs' values, room for every member row and one more.
    const size_t room = static_cast<size_t>(sample_size[sample]) + 1;
    BudgetArray<float> x(room), y(room);
    if (!x.ok() || !y.ok()) {
        not_enough_memory();
        return;
    }

    int columns[2];
    if (pick_numeric_columns(columns, 2) < 2) {
        tell_if_out_of_memory();
        return;
    }

    wait_window(1);
    table_extent();
    const int n = sample_pairs(sample, columns[0], columns[1], x.data(), y.data());
    const PairSums sums = pair_sums(x.data(), y.data(), n);
    wait_window(0);
    if (n <= 1) return;

    wait_window(1);
    const Spearman sp = spearman_correlation(x.data(), y.data(), n);
    wait_window(0);
    // The tie lines at column 10, beside the names from column 1; where a
    // name reaches column 10 or 11, both lines start right after the longer
    // one, as they do after a name of nine characters.
    const size_t longer =
        std::max(std::strlen(column_names[columns[0]]), std::strlen(column_names[columns[1]]));
    const int tie_col = std::max(10, static_cast<int>(longer) + 1);
    win_goto(3, tie_col);
    win_printf("%3d ties  T(%c)=%11g", sp.runs_x, 'x', sp.tie_x);
    win_goto(4, tie_col);
    win_printf("%3d ties  T(%c)=%11g", sp.runs_y, 'y', sp.tie_y);

    win_printf("\n\n Spearman's rank correlation:  N=%3d   sum(D\xFD)=%-11g   rs= %+6.3f", n, sp.sum_d2,
               sp.rs);
    if (sp.rs_t_defined)
        win_printf("\n Spearman's rank correlation:  corrected for ties ---------> rs= %+6.3f", sp.rs_t);
    else
        // A column tied throughout has no spread of ranks to correlate.
        win_puts("\n Spearman's rank correlation:  corrected for ties ---------> not defined");
    if (sp.t_shown) {
        win_printf("\n\n Spearman  rs:       t=%9.3g   df=%3d    p <%8.3f", sp.t, sp.df,
                   p_to_print(sp.p1, "%8.3f"));
        if (sp.significant) beep();
    }

    CorrelationPlot& g = plot.plot;
    g.sample_name = sample_names[sample];
    g.x_name = column_names[columns[0]];
    g.y_name = column_names[columns[1]];
    g.x.assign(x.data(), x.data() + n);
    g.y.assign(y.data(), y.data() + n);
    g.x_min = sums.min_x;
    g.y_min = sums.min_y;
    g.x_max = sums.max_x;
    g.y_max = sums.max_y;
    g.rs = static_cast<float>(sp.rs_t);
    g.p = sp.p1;
    plot.offered = sums.max_x > sums.min_x && sums.max_y > sums.min_y;
    regression_part(sums, columns[0], columns[1], plot);
}

// Pearson's r, the line and the limits of r; the line goes to the plot
// when it is shown (an intercept of 0 tells the plot there is none).
void regression_part(const PairSums& sums, int x_column, int y_column, PlotRequest& plot) {
    const LinearRegression lr = linear_regression(sums);
    if (!lr.r_defined) {
        // A column without spread among the pairs: r would divide by zero.
        const int flat = sums.max_x > sums.min_x && lr.sxx > 0 ? y_column : x_column;
        win_printf("\n\n\n Linear Regression:  not defined (no spread in %s)", column_names[flat]);
        return;
    }
    if (!lr.line_shown) return;
    win_printf("\n\n\n Linear Regression:  t=%9.3g   df=%3d    p <%8.3f     r = %+6.3f", lr.t, lr.df,
               p_to_print(lr.p, "%8.3f"), lr.r);
    win_printf("\n\n Regression Line:    %s = %g + %g * %s", column_names[y_column], lr.a, lr.b,
               column_names[x_column]);
    if (lr.limits_defined) {
        win_printf("\n\n Confidence limits of r:  95%%lim.(%+5.2f to %+5.2f)", lr.r_lo[0], lr.r_hi[0]);
        win_printf("  99%%lim.(%+5.2f to %+5.2f)", lr.r_lo[1], lr.r_hi[1]);
    } else {
        // Three pairs leave no degree of freedom for Fisher's z.
        win_puts("\n\n Confidence limits of r:  not defined (N=3)");
    }
    plot.plot.a = static_cast<float>(lr.a);
    plot.plot.b = static_cast<float>(lr.b);
    plot.plot.r = static_cast<float>(lr.r);
}

}  // namespace
