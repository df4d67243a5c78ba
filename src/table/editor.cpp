// Data, Edit Data: a spreadsheet-like view of the table, ten rows by five
// columns at a time, with an entry line and the current sample's marks.
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "model/model.h"
#include "table/table.h"
#include "table_entry.h"
#include "ui/ui.h"

namespace {

constexpr int SHOWN_ROWS = 10;
constexpr int SHOWN_COLUMNS = 5;
constexpr int CELL_WIDTH = 13;
constexpr int ENTRY_WIDTH = 8;
constexpr int NAME_ENTRY_WIDTH = 10;

// Window rows of the layout.
constexpr int SAMPLE_ROW = 1;
constexpr int ENTRY_ROW = 3;
constexpr int HEADER_ROW = 5;
constexpr int FIRST_GRID_ROW = 7;
constexpr int MEMORY_COLUMN = 68;

constexpr uint8_t LINE_ATTR = 23, LABEL_ATTR = 26, CELL_ATTR = 30, CURSOR_ATTR = 112;

// Window column of shown column k.
int cell_column(int k) { return 6 + 14 * k; }

// Write a text at a window position in an attribute, at most `max` characters,
// without moving the window cursor or wrapping.
void put_at(int row, int col, uint8_t attr, const char* text, int max) {
    for (int i = 0; i < max && text[i]; ++i) win_putc_at(row, col + i, attr, text[i]);
}

// How a cell shows: a text with an apostrophe before it, a number as "%g",
// an empty cell as nothing.
void cell_display(const Cell* c, char* out, size_t size) {
    if (!c)
        out[0] = 0;
    else if (c->tag == 'N')
        std::snprintf(out, size, "%g", static_cast<double>(cell_number(c)));
    else
        std::snprintf(out, size, "'%.11s", cell_text(c));
}

// Keep the cursor inside the table and the shown area around it.
void clamp_position() {
    if (editor_row < 0) editor_row = 0;
    if (editor_row > MAX_ROWS - 1) editor_row = MAX_ROWS - 1;
    if (editor_column < 0) editor_column = 0;
    if (editor_column > MAX_COLUMNS - 1) editor_column = MAX_COLUMNS - 1;
    if (editor_top_row > editor_row || editor_top_row + SHOWN_ROWS <= editor_row ||
        editor_top_row > MAX_ROWS - SHOWN_ROWS)
        editor_top_row = editor_row - editor_row % SHOWN_ROWS;
    if (editor_left_column > editor_column) editor_left_column = editor_column;
    if (editor_left_column + SHOWN_COLUMNS <= editor_column)
        editor_left_column = editor_column - SHOWN_COLUMNS + 1;
}

void draw_sample_line() {
    win_fill({SAMPLE_ROW, 0, SAMPLE_ROW, MEMORY_COLUMN - 1}, ' ', LABEL_ATTR);
    char line[40];
    std::snprintf(line, sizeof line, "* %s (n= %d)", sample_names[current_sample],
                  sample_size[current_sample]);
    put_at(SAMPLE_ROW, 0, LABEL_ATTR, line, MEMORY_COLUMN);
}

// The free bytes from window column 68; a number too long for the seven
// places there starts further left rather than losing its last digits.
void draw_free_memory() {
    int end = win_inner_cols();
    win_fill({SAMPLE_ROW, MEMORY_COLUMN, SAMPLE_ROW, end - 1}, ' ', LABEL_ATTR);
    char text[24];
    int len = std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(mem_free_bytes()));
    int col = len > end - MEMORY_COLUMN ? end - len : MEMORY_COLUMN;
    put_at(SAMPLE_ROW, col, LABEL_ATTR, text, len);
}

// Rows 1 (free memory) and 5 to 16 from the table and the position.
void redraw() {
    draw_free_memory();
    char text[24];
    for (int k = 0; k < SHOWN_COLUMNS; ++k) {
        int col = cell_column(k);
        win_fill({HEADER_ROW, col, HEADER_ROW, col + CELL_WIDTH - 1}, ' ', CELL_ATTR);
        std::snprintf(text, sizeof text, "'%s", column_names[editor_left_column + k]);
        put_at(HEADER_ROW, col, LABEL_ATTR, text, CELL_WIDTH);
    }
    for (int i = 0; i < SHOWN_ROWS; ++i) {
        int row = editor_top_row + i;
        int wrow = FIRST_GRID_ROW + i;
        bool member = sample_members[current_sample][row] == MEMBER_MARK;
        win_putc_at(wrow, 0, LABEL_ATTR, member ? '*' : ' ');
        std::snprintf(text, sizeof text, "%4d", row + 1);
        put_at(wrow, 1, LABEL_ATTR, text, 4);
        for (int k = 0; k < SHOWN_COLUMNS; ++k) {
            int col = cell_column(k);
            win_fill({wrow, col, wrow, col + CELL_WIDTH - 1}, ' ', CELL_ATTR);
            cell_display(table_cell(row, editor_left_column + k), text, sizeof text);
            put_at(wrow, col, CELL_ATTR, text, CELL_WIDTH);
        }
    }
}

void show_entry_line() {
    win_fill({ENTRY_ROW, 1, ENTRY_ROW, 74}, ' ', CELL_ATTR);
    char text[24];
    cell_display(table_cell(editor_row, editor_column), text, sizeof text);
    put_at(ENTRY_ROW, 1, CELL_ATTR, text, 74);
}

// Recolour the cursor cell's 13 positions.
void paint_cursor(uint8_t attr) {
    int srow = win_inner_top() + FIRST_GRID_ROW + (editor_row - editor_top_row);
    int scol = win_inner_left() + cell_column(editor_column - editor_left_column);
    screen_goto(srow, scol);
    paint_attr(attr, CELL_WIDTH);
}

// Store a typed entry in the cursor cell. An entry of digits, minus signs and
// points that reads as a whole decimal value is a number; anything else is a
// text, stored without its apostrophes and cut to six characters.
void store_entry(char* entry) {
    double value = 0;
    bool number = entry_as_number(entry, &value);
    if (!number) {
        remove_apostrophes(entry);
        // Nothing but apostrophes: no text to keep.
        if (!*entry) return;
    }
    Cell* c = table_cell(editor_row, editor_column);
    if (!c) c = cell_new(editor_row, editor_column);
    if (!c) return;  // no memory for the cell: the entry is dropped
    table_modified = 1;
    if (number)
        cell_set_number(c, static_cast<float>(value));
    else
        cell_set_text(c, entry);
    column_kind(editor_column);
}

// Up on the first row: a new name for the cursor's column, refused when any
// column (this one included) already has it.
void rename_column() {
    char name[NAME_ENTRY_WIDTH + 1];
    line_input(name, HEADER_ROW, 7 + 14 * (editor_column - editor_left_column), NAME_ENTRY_WIDTH);
    win_attr(CELL_ATTR);
    if (!*name) return;
    for (int c = 0; c < MAX_COLUMNS; ++c)
        if (std::strcmp(column_names[c], name) == 0) return;
    std::snprintf(column_names[editor_column], NAME_SIZE, "%s", name);
    table_modified = 1;
}

void act_on_key(uint16_t key) {
    switch (key) {
    case KEY_CODE_HOME:
        editor_top_row = 0;
        editor_row = 0;
        break;
    case KEY_CODE_UP:
        if (editor_row == 0) {
            rename_column();
            draw_sample_line();
            break;
        }
        --editor_row;
        if (editor_row < editor_top_row) editor_top_row = editor_row;
        break;
    case KEY_CODE_DOWN:
        if (editor_row < MAX_ROWS - 1) ++editor_row;
        if (editor_row >= editor_top_row + SHOWN_ROWS) editor_top_row = editor_row - SHOWN_ROWS + 1;
        break;
    case KEY_CODE_PGUP:
        if (editor_row >= 10) editor_row -= 10;
        editor_top_row = editor_row - editor_row % SHOWN_ROWS;
        break;
    case KEY_CODE_PGDN:
        if (editor_row <= MAX_ROWS - 11) editor_row += 10;
        editor_top_row = editor_row - editor_row % SHOWN_ROWS;
        break;
    case KEY_CODE_END:
        table_extent();
        editor_row = last_row;
        editor_top_row = editor_row - editor_row % SHOWN_ROWS;
        break;
    case KEY_CODE_LEFT:
        if (editor_column > 0) --editor_column;
        if (editor_column < editor_left_column) editor_left_column = editor_column;
        break;
    case KEY_CODE_RIGHT:
        if (editor_column < MAX_COLUMNS - 1) ++editor_column;
        if (editor_column >= editor_left_column + SHOWN_COLUMNS)
            editor_left_column = editor_column - SHOWN_COLUMNS + 1;
        break;
    case KEY_CODE_DEL:
        cell_free(editor_row, editor_column);
        table_modified = 1;
        break;
    default: break;
    }
}

}  // namespace

const MenuEntry edit_data_entry = {
    .text = " Edit Data        ",
    .select_char = 'D',
    .tag = 21,
    .flags = ITEM_CLOSE_FIRST,
    .handler = edit_data,
};

void edit_data() {
    if (!win_open({5, 1, 23, 77}, {0, LINE_ATTR, LABEL_ATTR})) return;
    win_title(current_file_name, 2, 31);
    clamp_position();
    draw_sample_line();
    int width = win_inner_cols();
    win_hline(2, 0, width, 0, LINE_ATTR);
    win_hline(4, 0, width, 0, LINE_ATTR);
    win_hline(6, 0, width, 0, LINE_ATTR);
    for (int col : {5, 19, 33, 47, 61}) win_vline(4, col, 13, 0, LINE_ATTR);
    win_attr(CELL_ATTR);
    redraw();
    for (;;) {
        show_entry_line();
        paint_cursor(CURSOR_ATTR);
        uint16_t key = key_get();
        if (key == KEY_CODE_ESC) {
            current_column = editor_column;
            table_extent();
            for (int c = 0; c <= last_column; ++c) column_kind(c);
            win_close();
            return;
        }
        if (key & 0xFF) {
            // The typed character becomes the first one of the entry.
            key_push(key);
            char entry[ENTRY_WIDTH + 1];
            line_input(entry, ENTRY_ROW, 1, ENTRY_WIDTH);
            win_attr(CELL_ATTR);
            if (*entry) store_entry(entry);
        } else {
            paint_cursor(CELL_ATTR);
            act_on_key(key);
        }
        current_column = editor_column;
        redraw();
    }
}
