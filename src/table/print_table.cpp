// File, Print: a listing of up to six columns of the rows of one sample,
// sent to the printer.
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "table/table.h"
#include "ui/ui.h"

namespace {

constexpr int MAX_PRINTED_COLUMNS = 6;

void print_listing(int sample, const int* columns, int count) {
    printer_printf("\r\n%s\r\n", sample_names[sample]);
    // Both count printed rows, not table rows. The heading comes before printed rows 1, 11, 21 and
    // so on, and a form feed follows each 50th; as 50 is a multiple of 10, block is back at 0
    // there and the next page opens with a heading.
    int block = 0, page = 0;
    for (int r = 0; r <= last_row; ++r) {
        if (!sample_members[sample][r]) continue;
        if (block == 0) {
            printer_printf("\r\n row   ");
            for (int i = 0; i < count; ++i) printer_printf("%10s ", column_names[columns[i]]);
        }
        printer_printf("\r\n%4d   ", r + 1);
        for (int i = 0; i < count; ++i) {
            const Cell* c = table_cell(r, columns[i]);
            // An empty cell gets a mark of its own, so that it can't be read as the number 0. All
            // three formats fill 11 places, as the heading does, which keeps the columns aligned.
            if (!c)
                printer_printf("%10s ", "*0*");
            else if (c->tag == 'N')
                printer_printf(" %9.3f ", static_cast<double>(cell_number(c)));
            else
                printer_printf("%10s ", cell_text(c));
        }
        if (++block == 10) block = 0;
        if (++page == 50) {
            printer_printf("\f");
            page = 0;
        }
    }
    printer_printf("\r\n>>>\f");
    printer_deliver();
}

// Up to six columns that hold cells, each at most once; Esc ends the choice.
int choose_columns(int* columns) {
    // Also the index of the next free place: only columns[0] to columns[count - 1] are set on
    // return, and Esc at the first line gives 0.
    int count = 0;
    for (int line = 0; line < MAX_PRINTED_COLUMNS; ++line) {
        win_goto(line + 3, 2);
        win_puts("colum -->");
        int col;
        for (;;) {
            col = pick_column(6, 15);
            if (col < 0) return count;
            // A column without cells, or one already chosen, is refused without a message: the
            // picker opens again for the same line.
            if (column_kind(col) == 0) continue;
            bool chosen = false;
            for (int i = 0; i < count; ++i) chosen = chosen || columns[i] == col;
            if (!chosen) break;
        }
        win_goto(line + 3, 2);
        win_printf("%-15s", column_names[col]);
        columns[count++] = col;
    }
    return count;
}

}  // namespace

const MenuEntry print_table_entry = {
    .text = " Print ",
    .select_char = 'P',
    .tag = 14,
    .flags = ITEM_CLOSE_FIRST,
    .handler = print_table,
};

void print_table() {
    // Brings last_row up to date, the bound of the loop in print_listing.
    table_extent();
    if (!win_open({4, 1, 24, 78}, {0, 0, 112})) return;
    win_title(" PRINT ", 2, 113);
    win_puts("\n\n  note:  < Alt P > dumps any text-window to printer");
    key_wait();
    if (printer_ready()) {
        key_wait();
        win_clear(112);
        int s;
        // Samples without rows are refused by asking again; only a sample with rows or a negative
        // answer ends the loop.
        do {
            s = pick_sample(6, 4);
        } while (s >= 0 && sample_size[s] == 0);
        if (s >= 0) {
            win_printf("\n %s", sample_names[s]);
            // Stays the current sample even when the printing is then declined.
            current_sample = s;
            win_puts("\n\n*\n*\n*\n*\n*\n*");
            int columns[MAX_PRINTED_COLUMNS];
            int count = choose_columns(columns);
            win_puts("\n\n  Print [Yes,No]? ");
            const char* answer = win_yes_no(0);
            if (answer && answer[0] == 'Y' && printer_ready()) print_listing(s, columns, count);
        }
    }
    more_prompt();
    win_close();
}
