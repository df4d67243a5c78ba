// Proportions/rates, chi-squared test of an r x k table: the counts typed
// into a grid of 2 to 7 rows and columns; once every cell holds a count, and
// again after every change, the chi-square test of independence with its
// validity checks, Kimball's partition into single-degree-of-freedom
// components, and for two rows the rank-sum test for trend across the
// columns.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

constexpr uint8_t TEXT_ATTR = 0x1E;
constexpr uint8_t FIELD_ATTR = 0x70;    // the current cell
constexpr uint8_t ENTERED_ATTR = 0x1F;  // the other cells
constexpr uint8_t BLANK_ATTR = 0x11;    // the cleared test area
constexpr int LAST_ROW = 18;            // the window's last text row
constexpr int TREND_ROW = 16;
constexpr int NOT_ENTERED = -1;

bool read_dimensions(RxkCounts& t);
void enter_grid(RxkCounts& t);

}  // namespace

const MenuEntry rxk_table_test_entry = {
    .text = " Chi-squared test (rxk table) & trend [Direct input]",
    .select_char = 'C',
    .tag = 46,
    .flags = ITEM_CLOSE_FIRST,
    .handler = rxk_table_test,
};

void rxk_table_test() {
    ReportWindow report(" Chi-Square Test for r x k Contingency Tables with Partitioning ", TEXT_ATTR,
                        TEXT_ATTR);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }
    RxkCounts t{};
    if (read_dimensions(t)) enter_grid(t);
    more_prompt();
}

namespace {

// One dimension from a two-character field; 0 when it holds no number.
long read_dimension(int row) {
    char entry[3];
    line_input(entry, row, 23, 2);
    return std::strtol(entry, nullptr, 10);
}

// The numbers of rows and columns, 2 to 7 each, the smaller as the rows;
// then the grid's labels. False when either is refused.
bool read_dimensions(RxkCounts& t) {
    win_goto(2, 4);
    win_puts("Number of Rows ?");
    win_goto(4, 4);
    win_puts("Number of Colums ?");
    long rows = read_dimension(2);
    if (rows < 2 || rows > RXK_MAX) return false;
    long cols = read_dimension(4);
    if (cols < 2 || cols > RXK_MAX) return false;
    if (rows > cols) std::swap(rows, cols);
    t.rows = static_cast<int>(rows);
    t.cols = static_cast<int>(cols);
    win_clear(TEXT_ATTR);
    for (int j = 0; j < t.cols; j++) {
        win_goto(1, 7 * j + 7);
        win_printf("c%d", j + 1);
    }
    for (int i = 0; i < t.rows; i++) {
        win_goto(i + 2, 1);
        win_printf("r%d", i + 1);
        for (int j = 0; j < t.cols; j++) t.count[i][j] = NOT_ENTERED;
    }
    return true;
}

// A cell's field, blank in the attribute, with its count if it has one.
void show_cell(const RxkCounts& t, int i, int j, uint8_t attr) {
    const int row = i + 2, col = 7 * j + 7;
    win_fill({row, col, row, col + 5}, ' ', attr);
    win_goto(row, col);
    win_attr(attr);
    if (t.count[i][j] != NOT_ENTERED) win_printf("%ld", t.count[i][j]);
}

bool all_entered(const RxkCounts& t) {
    for (int i = 0; i < t.rows; i++)
        for (int j = 0; j < t.cols; j++)
            if (t.count[i][j] == NOT_ENTERED) return false;
    return true;
}

void print_test(const RxkCounts& t);
void print_trend(const RxkCounts& t);

// The grid: arrows move between cells, a typed entry replaces the count of
// the current cell and moves on, Esc ends.
void enter_grid(RxkCounts& t) {
    int i = 0, j = 0;
    for (;;) {
        show_cell(t, i, j, FIELD_ATTR);
        const uint16_t key = key_get();
        const int ch = key & 0xFF;
        if (ch == 27) return;
        if (ch == 0) {
            show_cell(t, i, j, ENTERED_ATTR);
            switch (key >> 8) {
            case 0x48: i = std::max(i - 1, 0); break;
            case 0x50: i = std::min(i + 1, t.rows - 1); break;
            case 0x4B: j = std::max(j - 1, 0); break;
            case 0x4D: j = std::min(j + 1, t.cols - 1); break;
            default: break;
            }
            continue;
        }
        // The key becomes the first character of a fresh entry.
        key_push(key);
        char entry[6];
        line_input(entry, i + 2, 7 * j + 7, 5);
        if (entry[0] == '\0' || entry[0] == '-') continue;
        t.count[i][j] = std::strtol(entry, nullptr, 10);
        show_cell(t, i, j, ENTERED_ATTR);
        if (j < t.cols - 1) {
            j++;
        } else if (i < t.rows - 1) {
            i++;
            j = 0;
        }
        if (all_entered(t)) {
            print_test(t);
            if (t.rows == 2) print_trend(t);
        }
    }
}

// Blank the test area below the "N=" row.
void clear_test_area(int rows) { win_fill({rows + 4, 0, LAST_ROW, 75}, ' ', BLANK_ATTR); }

// The components, a page at a time: a page runs from row R + 5 to row
// 22 - R, but never below the window's last row; a full page waits for a
// key at ">>" before the next one is written over it.
void print_partition(const RxkResult& res, int rows) {
    const int first = rows + 5;
    const int last = std::min(22 - rows, LAST_ROW);
    int line = first;
    for (int v = 0; v < res.components; v++) {
        if (line > last) {
            // Prompt marks, so that a report saved as text leaves them out.
            win_put_mark(LAST_ROW, 73, win_get_attr(), '>');
            win_put_mark(LAST_ROW, 74, win_get_attr(), '>');
            win_goto(LAST_ROW, 75);
            key_get();
            clear_test_area(rows);
            line = first;
        }
        const RxkComponent& k = res.component[v];
        win_goto(line++, 1);
        win_printf("v%-2d: ", v + 1);
        win_printf("r%d/%d - c%d/%d  X\xFD=%8.2f", k.row - 1, k.row, k.col - 1, k.col, k.x2);
        win_clear_to_end();
        if (k.significant) {
            win_printf("  p< %6.4f ", p_to_print(k.p, "%6.4f"));
            if (k.starred) win_puts("*");
        } else {
            win_puts("   NS");
        }
    }
}

// N and the overall test on row R + 3, or the validity check that stopped
// it; then the partition beyond 2 x 2.
void print_test(const RxkCounts& t) {
    const RxkResult res = rxk_chi_square(t);
    win_attr(TEXT_ATTR);
    win_goto(t.rows + 3, 0);
    win_clear_to_end();
    win_goto(t.rows + 3, 1);
    win_printf("N= %ld", res.n);
    switch (res.stop) {
    case RXK_N_BELOW_20: win_puts(" (N < 20)"); break;
    case RXK_EXPECTED_BELOW_1: win_puts(" (expected frequency < 1)"); break;
    case RXK_TOO_MANY_SMALL: win_puts(" (more than 20% expected frequencies < 5)"); break;
    case RXK_TESTED:
        win_printf("   X\xFD= %-6.2f  v= %-d  p < %6.4f", res.x2, res.df, p_to_print(res.p, "%6.4f"));
        break;
    }
    if (res.components > 0)
        print_partition(res, t.rows);
    else
        clear_test_area(t.rows);
}

// The rank-sum test for trend of a two-row table on row 16.
void print_trend(const RxkCounts& t) {
    const RanksumTrend tr = ranksum_trend(t);
    if (!tr.shown) return;
    win_attr(TEXT_ATTR);
    win_goto(TREND_ROW, 1);
    win_clear_to_end();
    win_printf("Ranksum for trend: n1= %ld  Rs(1)= %.1f", tr.n1, tr.rs);
    if (tr.se_zero) {
        // Every observation in one column: the ranks have no spread to test.
        win_puts("  no test: all in one column");
        return;
    }
    win_printf("  t= %-7.3g", tr.t);
    // "%-6.4f": the 0 flag of a left-justified field pads nothing.
    if (tr.significant)
        win_printf("  p< %-6.4f", p_to_print(tr.p, "%-6.4f"));
    else
        win_puts(" NS");
}

}  // namespace
