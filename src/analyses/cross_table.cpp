// Proportions/rates, cross table of character columns: within one sample,
// the counts of the text values of a row-label column with their shares,
// or, with a column-label column as well, the two-way table of counts with
// totals, shares and the chi-square test of independence.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

constexpr uint8_t TEXT_ATTR = 0x70;
constexpr int LAST_ROW = 18;                       // the window's last text row
constexpr int WINDOW_COLS = 76;                    // its text columns
constexpr int HEADINGS = 14;                       // column headings written at most
constexpr int ONE_WAY_PAGE = 19;                   // value lines between pauses
constexpr int TWO_WAY_PAGE = 15;                   // table rows between pauses
constexpr const char* SHARE_UNDEFINED = "( -- )";  // a share of an empty row or column

// Room for every row of the table and the closing null entry.
using ValueList = const char * [MAX_ROWS + 2];

int two_way_or_one_way(int sample);
int one_way_count(int sample, int row_col, const ValueList rows, int r);
int two_way_table(int sample, int row_col, int col_col, const ValueList rows, int r, const ValueList cols,
                  int c);
void totals_and_test(const CrossCounts& t);

}  // namespace

const MenuEntry cross_table_entry = {
    .text = " cross Table of character colums                    ",
    .select_char = 'T',
    .tag = 41,
    .flags = ITEM_CLOSE_FIRST,
    .handler = cross_table,
};

void cross_table() {
    ReportWindow report(" [Count] of text colums ", TEXT_ATTR, 0x71);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }
    int n = 0;
    const int sample = pick_sample(6, 15);
    if (sample < 0) {
        tell_if_out_of_memory();
    } else {
        win_printf("\n%s   ", sample_names[sample]);
        if (sample_size[sample] == 0)
            sample_not_defined();
        else
            n = two_way_or_one_way(sample);
    }
    // The end line goes on the last row at column 60; when the report's
    // last line reaches past that column there, the window scrolls up one
    // row first, so that it does not cover a count.
    int row, col;
    win_where(&row, &col);
    if (row == LAST_ROW && col > 60) win_puts("\n");
    win_goto(LAST_ROW, 60);
    win_printf("N=%3d", n);
    more_prompt();
}

int collect_text_values(const char** list, int sample, int column) {
    int n = 0;
    for (int row = 0; row < MAX_ROWS; row++) {
        const Cell* cell = table_cell(row, column);
        if (sample_members[sample][row] != 0 && cell_is_text(cell)) list[n++] = cell_text(cell);
    }
    const auto before = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    const auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
    std::sort(list, list + n, before);
    n = static_cast<int>(std::unique(list, list + n, same) - list);
    list[n] = nullptr;
    return n;
}

namespace {

// The column picker until it gives a column holding text; -1 on Esc.
int pick_text_column() {
    for (;;) {
        const int col = pick_column(8, 35);
        if (col < 0 || column_kind(col) < 0) return col;
    }
}

// The dialogue after the sample: the row label, then the column label (Esc
// there gives the one-way count). Returns N.
int two_way_or_one_way(int sample) {
    win_puts("\n row label (charachter field): ");
    const int row_col = pick_text_column();
    if (row_col < 0) {
        tell_if_out_of_memory();
        return 0;
    }
    win_puts(column_names[row_col]);
    ValueList rows;
    const int r = collect_text_values(rows, sample, row_col);

    win_puts("\n\n colum label (character field): ");
    const int col_col = pick_text_column();
    if (col_col < 0 && kit_error == KIT_NO_MEMORY) {
        // No list to choose from is not a choice of the one-way count.
        not_enough_memory();
        return 0;
    }
    if (col_col < 0) return one_way_count(sample, row_col, rows, r);
    win_puts(column_names[col_col]);
    ValueList cols;
    const int c = collect_text_values(cols, sample, col_col);
    return two_way_table(sample, row_col, col_col, rows, r, cols, c);
}

// The index of a cell's text in a sorted value list, or -1 when the cell
// holds no text.
int value_index(const Cell* cell, const ValueList list, int n) {
    if (!cell_is_text(cell)) return -1;
    const char* text = cell_text(cell);
    const char* const* at = std::lower_bound(
        list, list + n, text, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return at != list + n && std::strcmp(*at, text) == 0 ? static_cast<int>(at - list) : -1;
}

// Each row value with its count, its share of N and the cumulative share.
int one_way_count(int sample, int row_col, const ValueList rows, int r) {
    win_clear(TEXT_ATTR);
    win_printf("%s/%s\n", sample_names[sample], column_names[row_col]);
    std::vector<int> count(static_cast<size_t>(r));
    int n = 0;
    for (int row = 0; row < MAX_ROWS; row++) {
        if (sample_members[sample][row] == 0) continue;
        const int k = value_index(table_cell(row, row_col), rows, r);
        if (k >= 0) {
            count[static_cast<size_t>(k)]++;
            n++;
        }
    }
    // Every value was collected from a row of the sample: N > 0 whenever a
    // line is written.
    int cumulative = 0;
    for (int k = 0; k < r; k++) {
        const int x = count[static_cast<size_t>(k)];
        cumulative += x;
        win_printf("\n%8s   %4d  (%4.2f)  (%4.2f)", rows[k], x, static_cast<double>(x) / n,
                   static_cast<double>(cumulative) / n);
        if ((k + 1) % ONE_WAY_PAGE == 0) more_prompt();
    }
    win_printf("\n\ntotal--->  %4d", n);
    return n;
}

// The table of counts, rows by columns, then its totals and test when it
// has at most 15 rows and 10 columns.
int two_way_table(int sample, int row_col, int col_col, const ValueList rows, int r, const ValueList cols,
                  int c) {
    win_clear(TEXT_ATTR);
    win_printf("%s\n           %s\n%s", sample_names[sample], column_names[col_col], column_names[row_col]);
    // The headings that fit in the window, each value whole over the six
    // columns of its count (the eleventh ends at the window's right edge,
    // the twelfth is cut there; a table that wide is refused after its
    // first row anyway).
    for (int i = 0; i < c && i < HEADINGS && 6 * i + 5 < WINDOW_COLS; i++) {
        win_goto(3, 6 * i + 5);
        win_putn(cols[i], std::min(CELL_TEXT_MAX, WINDOW_COLS - (6 * i + 5)));
    }

    // Counts of the first ten column values for every row value.
    const int shown = std::min(c, CROSS_MAX_COLS);
    std::vector<int> count(static_cast<size_t>(r) * CROSS_MAX_COLS);
    for (int row = 0; row < MAX_ROWS; row++) {
        if (sample_members[sample][row] == 0) continue;
        const int k = value_index(table_cell(row, row_col), rows, r);
        const int l = value_index(table_cell(row, col_col), cols, shown);
        if (k >= 0 && l >= 0) count[static_cast<size_t>(k) * CROSS_MAX_COLS + static_cast<size_t>(l)]++;
    }

    CrossCounts t{};
    t.r = r;
    t.c = c;
    int n = 0;
    win_goto(3, 0);
    for (int j = 0; j < r; j++) {
        // The value whole in columns 0 to 5. The first count's field, five
        // wide from column 5, starts with blanks (a count is at most
        // MAX_ROWS, three digits), so it is written one narrower after the
        // value and every count still ends under its heading.
        win_puts("\n");
        win_putn(rows[j], CELL_TEXT_MAX);
        for (int i = 0; i < c; i++) {
            if (i >= CROSS_MAX_COLS) {
                win_puts("\n\n Too many classes i colum direction");
                return n;
            }
            const int x = count[static_cast<size_t>(j) * CROSS_MAX_COLS + static_cast<size_t>(i)];
            win_printf(i == 0 ? "%4d " : "%5d ", x);
            n += x;
            if (j < CROSS_MAX_ROWS) t.count[j][i] = x;
        }
        if ((j + 1) % TWO_WAY_PAGE == 0) more_prompt();
    }
    if (r <= CROSS_MAX_ROWS && c <= CROSS_MAX_COLS) totals_and_test(t);
    return n;
}

// Rows below the window's last text row are reached by scrolling the window
// up, as a new line written on that row does; `scrolled` counts the rows it
// has moved, so that row `row` of the report is window row row - scrolled.
struct Scroll {
    int scrolled = 0;
};

void goto_row(Scroll& s, int row, int col) {
    while (row - s.scrolled > LAST_ROW) {
        win_goto(LAST_ROW, 0);
        win_puts("\n");
        s.scrolled++;
    }
    win_goto(row - s.scrolled, col);
}

void print_share(const CrossShare& share) {
    if (share.defined)
        win_printf("(%3.2f)", share.value);
    else
        win_puts(SHARE_UNDEFINED);
}

// Row totals (with the first column's share of a two-column table), the rule,
// column totals and N (with the first row's share of a two-row table).
void print_totals(const CrossTableResult& res, int r, int c) {
    Scroll s;
    for (int k = 0; k < r; k++) {
        goto_row(s, k + 4, 6 * c + 5);
        win_printf("\xB3%4d", res.row_total[k]);
        if (res.row_shares) {
            win_puts("   ");
            print_share(res.row_share[k]);
        }
    }
    goto_row(s, r + 4, 5);
    win_puts(std::string(static_cast<size_t>(6 * c + 2), '\xC4').c_str());
    for (int l = 0; l < c; l++) {
        goto_row(s, r + 5, 6 * (l + 1));
        win_printf("%4d ", res.col_total[l]);
    }
    win_printf("\xB3%4d", res.n);
    if (res.col_shares)
        for (int l = 0; l < c; l++) {
            goto_row(s, r + 6, 6 * (l + 1) - 1);
            print_share(res.col_share[l]);
        }
}

// The totals of a table that has cells (without row or column values there
// is nothing to total), then the test line, or why there is no test.
void totals_and_test(const CrossCounts& t) {
    const CrossTableResult res = cross_table_test(t);
    if (t.r > 0 && t.c > 0) print_totals(res, t.r, t.c);

    switch (res.test) {
    case CROSS_TESTED:
        if (res.significant) beep();
        win_printf("\n\nX\xFD=%6.2f   df=%d   p < %07.5f", static_cast<double>(res.x2), res.df,
                   p_to_print(res.p, "%07.5f"));
        break;
    case CROSS_NO_COUNTS: win_puts("\n\n No counts (N = 0): no test"); break;
    case CROSS_EXPECTED_BELOW_1: win_puts("\n\n No test (expected frequency < 1)"); break;
    case CROSS_TOO_MANY_SMALL: win_puts("\n\n No test (more than 20% expected frequencies < 5)"); break;
    case CROSS_TOO_LARGE: break;
    }
}

}  // namespace
