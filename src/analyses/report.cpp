// The report kit: the report window and the question of the count forms.
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dialogs/dialogs.h"
#include "model/model.h"
#include "ui/ui.h"

// Holds the window for the length of an analysis handler and gives it the prompts, page breaks and
// figure layouts that reports share. The window helpers write to the current window at its cursor,
// so a handler checks is_open() before it calls them. Long lists go through report_list_line
// before each line, which hands over to report_next_page when a page is full. The number
// formatting and the sort keys touch no window.
ReportWindow::ReportWindow(const char* title, uint8_t text_attr, uint8_t title_attr)
    : open_(win_open({4, 1, 24, 78}, {0, 0, text_attr}) != 0) {
    if (open_) {
        win_title(title, 2, title_attr);
        win_keep_transcript();  // for Alt-S: the whole report, pages gone by included
    }
}

ReportWindow::~ReportWindow() {
    if (open_) win_close();
}

bool answered_yes(const char* answer) { return answer && answer[0] == 'Y'; }

bool counts_correct(int row) {
    win_goto(row, 0);
    win_puts(" Correct [Yes,No]? ");
    return answered_yes(win_yes_no(1));
}

void clear_counts_question(int row) {
    win_goto(row, 0);
    win_clear_to_end();
}

int pick_numeric_column(int row, int col) {
    for (;;) {
        const int c = pick_column(row, col);
        // Esc leaves with the negative value; a column of any other kind opens the picker again
        // without a message.
        if (c < 0 || column_kind(c) > 0) return c;
    }
}

int pick_numeric_columns(int* columns, int max) {
    int m = 0;
    while (m < max) {
        win_puts("\r Numeric colum->");
        const int c = pick_column(6, 25);
        if (c < 0) {
            win_puts("\r                ");
            break;
        }
        // Only the first m entries are searched, so the caller need not initialise the array. A
        // refused column leaves m alone, and the prompt is rewritten on the same row.
        if (std::find(columns, columns + m, c) != columns + m || column_kind(c) <= 0) continue;
        win_printf("\r %s               \n", column_names[c]);
        columns[m++] = c;
    }
    return m;
}

void print_difference_limits(const MedianDifference& d, int indent) {
    win_puts("\n\n Confidence limits of median differences:\n");
    static const int level[DIFFERENCE_LEVELS] = {90, 95, 99};
    for (int l = 0; l < DIFFERENCE_LEVELS; l++)
        if (d.shown[l])
            win_printf("\n%*s%d%% limit:    %-11g to         %-11g", indent, "", level[l],
                       static_cast<double>(d.lower[l]), static_cast<double>(d.upper[l]));
}

std::string g_in_width(double v, int width) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    // Plain "%g" already means six digits, so the retries start at five. For width 6, 0.0123456
    // shrinks through 0.012346 and 0.01235 to 0.0123, which fits.
    for (int digits = 5; digits >= 1 && static_cast<int>(std::strlen(text)) > width; digits--)
        std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (static_cast<int>(std::strlen(text)) > width)
        return std::string(static_cast<size_t>(std::max(width, 0)), '*');
    return text;
}

void print_text_and_figure(const char* text, double figure, int indent) {
    char tail[40];
    std::snprintf(tail, sizeof tail, " = %g", figure);
    int row, col;
    win_where(&row, &col);
    win_puts(text);
    // col was read before the text went out, so the sum is where the whole line would end.
    if (static_cast<size_t>(col) + std::strlen(text) + std::strlen(tail) <=
        static_cast<size_t>(win_inner_cols()))
        win_puts(tail);
    else
        win_printf("\n%*s%s", indent, "", tail + 1);
}

void report_next_page(int top_row) {
    more_prompt();
    win_fill({top_row, 0, win_inner_rows() - 1, win_inner_cols() - 1}, ' ', win_get_attr());
    win_goto(top_row, 0);
}

void report_list_line(ReportList& list) {
    // Every line of a page stays in view while it has no more lines than
    // the window has rows, wherever the first one started.
    if (list.lines == win_inner_rows()) {
        report_next_page(0);
        list.lines = 0;
    }
    list.lines++;
}

char p_relation(double p, const char* conversion) { return p_to_print(p, conversion) == p ? '=' : '<'; }

void not_enough_memory() { message_box(12, 21, 14, 58, "\n Not enough memory for this analysis "); }

void tell_if_out_of_memory() {
    if (kit_error == KIT_NO_MEMORY) not_enough_memory();
}

namespace {

// The bits of v as an unsigned number in the order of the values: the sign
// bit set for the positive ones, every bit turned for the negative ones; -0
// as 0.
uint32_t ordered_bits(float v) {
    // -0 compares equal to 0 but has its sign bit set; without this it would sort ahead of 0.
    if (v == 0.0f) v = 0.0f;
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    // Turning the bits reverses the negative values, whose raw bits grow with magnitude: -2 gives
    // 0x3FFFFFFF, -1 gives 0x407FFFFF and 1 gives 0xBF800000.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

}  // namespace

std::vector<int> order_by_values(const float* values, int n) {
    std::vector<uint64_t> keys(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; i++)
        keys[static_cast<size_t>(i)] = uint64_t{ordered_bits(values[i])} << 32 | static_cast<uint32_t>(i);
    std::sort(keys.begin(), keys.end());
    std::vector<int> order(keys.size());
    // The low half of a key is the item's original place, which also decided between equal values.
    for (size_t j = 0; j < keys.size(); j++) order[j] = static_cast<int>(keys[j] & 0xFFFFFFFFu);
    return order;
}
