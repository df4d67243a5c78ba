// Quantitative variables, Median of single variable: for one numeric column
// within one sample the number of values, mean, standard deviation and
// standard error, the minimum, eleven percentiles and the maximum, and the
// distribution-free confidence limits of the median at 99, 95, 90 and 80 %,
// as one fixed form; then the median plot is offered.
#include <cstddef>
#include <optional>
#include <utility>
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

// What the form hands on to the plot: nothing unless the report ran through.
struct MedianPlotArgs {
    bool shown = false;
    MedianPlot plot;
};

MedianPlotArgs median_form(std::optional<BudgetArray<int16_t>>& rows);
void print_percentiles(const MedianReport& r);
void print_limits(const MedianReport& r);

}  // namespace

const MenuEntry median_single_variable_entry = {
    .text = " Median of single variable     ",
    .select_char = 'M',
    .tag = 51,
    .flags = ITEM_CLOSE_FIRST,
    .handler = median_single_variable,
};

void median_single_variable() {
    std::optional<BudgetArray<int16_t>> rows;
    MedianPlotArgs plot;
    {
        ReportWindow report(" MEDIAN ", 0x70, 0x71);
        if (!report.is_open()) {
            tell_if_out_of_memory();
            return;
        }
        plot = median_form(rows);
        more_prompt();
    }
    if (plot.shown) median_plot(plot.plot);
}

SampleValues sample_values(int sample, int column, int16_t* rows) {
    SampleValues v;
    v.sample = sample;
    v.column = column;
    v.rows = rows;
    for (int row = 0; row <= last_row; row++) {
        const Cell* c = table_cell(row, column);
        if (sample_members[sample][row] && cell_is_number(c)) {
            if (rows) rows[v.n] = static_cast<int16_t>(row);
            v.n++;
            v.values.push_back(cell_number(c));
        }
    }
    return v;
}

MedianReport median_compute(SampleValues& v) {
    const MedianReport r = median_report(v.values.data(), v.n);
    const std::vector<int> order = order_by_values(v.values.data(), v.n);
    const std::vector<int16_t> rows =
        v.rows ? std::vector<int16_t>(v.rows, v.rows + v.n) : std::vector<int16_t>();
    const std::vector<float> values = v.values;
    for (size_t j = 0; j < order.size(); j++) {
        if (v.rows) v.rows[j] = rows[static_cast<size_t>(order[j])];
        v.values[j] = values[static_cast<size_t>(order[j])];
    }
    return r;
}

namespace {

// The dialogue and the form, in the report window; the caller ends every
// path at the "more" prompt.
MedianPlotArgs median_form(std::optional<BudgetArray<int16_t>>& rows) {
    MedianPlotArgs plot;
    table_extent();
    win_goto(1, 1);
    win_puts("Sample        =  ");
    const int sample = pick_sample(7, 30);
    if (sample < 0) {
        tell_if_out_of_memory();
        return plot;
    }
    current_sample = sample;
    win_puts(sample_names[sample]);
    if (sample_size[sample] == 0) {
        sample_not_defined();
        return plot;
    }

    win_puts("\n Numeric colum =  ");
    const int column = pick_numeric_column(8, 30);
    if (column < 0) {
        tell_if_out_of_memory();
        return plot;
    }
    win_puts(column_names[column]);

    rows.emplace(static_cast<size_t>(last_row + 1));
    if (!rows->ok()) {
        not_enough_memory();
        return plot;
    }
    wait_window(1);
    SampleValues v = sample_values(sample, column, rows->data());
    const MedianReport r = median_compute(v);
    wait_window(0);
    const int n = v.n;
    if (!r.computed) {
        return plot;
    }

    // The three figures end at the window's right edge: ten characters each.
    win_goto(1, 60);
    win_printf("Mean= %s", g_in_width(r.mean, 10).c_str());
    win_goto(2, 51);
    win_printf("Std_Deviation= %s", g_in_width(r.sd, 10).c_str());
    win_goto(3, 55);
    win_printf("Std_Error= %s\r N= %d\n\n", g_in_width(r.se, 10).c_str(), n);
    print_percentiles(r);
    print_limits(r);

    plot.shown = true;
    plot.plot.sample_name = sample_names[sample];
    plot.plot.column_name = column_names[column];
    plot.plot.values = std::move(v.values);
    plot.plot.median = static_cast<float>(r.median);
    return plot;
}

// The room of a figure of the form: from its column up to what stands to
// its right on its row (the limit or the median at column 21, the bracket at
// column 35, the prompt's marker at column 73 of row 18), or to the window's
// edge.
int percentile_room(int row) {
    if (row == 6) return 76 - 11;
    if (row == 18) return 73 - 11;
    if (row == 11 || row == 13) return 35 - 11;
    return 21 - 11;
}
int limit_room(int row) { return row == 7 || row == 17 ? 76 - 26 : 35 - 26; }

// Rows 6 to 18: the values from column 11, then the labels over the blanks
// in front of them, with the heading on row 5.
void print_percentiles(const MedianReport& r) {
    win_printf("\n           %s", g_in_width(r.min, percentile_room(6)).c_str());
    int form_row = 6;
    for (int j = 0; j < PERCENTILE_PAIRS; j++) {
        win_putc('\n');
        form_row++;
        if (r.shown[j])
            win_printf("           %s", g_in_width(r.lower[j], percentile_room(form_row)).c_str());
    }
    for (int j = PERCENTILE_PAIRS - 2; j >= 0; j--) {
        win_putc('\n');
        form_row++;
        if (r.shown[j])
            win_printf("           %s", g_in_width(r.upper[j], percentile_room(form_row)).c_str());
    }
    win_printf("\n           %s", g_in_width(r.max, percentile_room(18)).c_str());

    int row, col;
    win_where(&row, &col);
    win_goto(row - 13, col);
    win_puts("\r        Percentiles   Confidence limits of median\n Min. ---> \n  0.5% ...\n  2.5% ...\n"
             "  5.0% ...\n 10.0% ...\n 25.0% ...\n Median -> \n 75.0% ...\n 90.0% ...\n 95.0% ...\n"
             " 97.5% ...\n 99.5%\n Max. --->\r");
}

// The bracket that joins the two 95 % limits, the limits at the four levels
// on the rows of the matching percentiles, and the median between them.
void print_limits(const MedianReport& r) {
    win_goto(8, 30);
    win_puts("\xC4\xC4\xC4\xC4\xC4\xBF");
    for (int row = 9; row <= 15; row++) {
        win_goto(row, 35);
        win_putc('\xB3');
    }
    win_goto(16, 30);
    win_puts("\xC4\xC4\xC4\xC4\xC4\xD9");
    win_goto(12, 37);
    win_puts("95% Confidence interval of the Median");

    for (int j = 0; j < MEDIAN_CI_LEVELS; j++) {
        if (r.ci_index[j] < 0) continue;
        win_goto(7 + j, 21);
        win_printf("...  %s", g_in_width(r.ci_lower[j], limit_room(7 + j)).c_str());
        win_goto(17 - j, 21);
        win_printf("...  %s", g_in_width(r.ci_upper[j], limit_room(17 - j)).c_str());
    }
    win_goto(12, 21);
    win_printf("...  %s", g_in_width(r.median, limit_room(12)).c_str());
}

}  // namespace
