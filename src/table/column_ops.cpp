// The whole-table operations of the Data menu: delete, insert and swap
// columns, delete the current sample's rows or all others, sort on a column,
// erase the cells of a missing-value code.
//
// Rows that move take their sample marks with them, and criteria follow
// their columns, so that every sample still means the rows it meant before.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "model/model.h"
#include "table/table.h"
#include "table_entry.h"
#include "ui/ui.h"

namespace {

bool column_is_empty(int col) {
    for (int r = 0; r < MAX_ROWS; ++r)
        if (table_cell(r, col)) return false;
    return true;
}

bool row_has_cells(int row) {
    for (int c = 0; c < MAX_COLUMNS; ++c)
        if (table_cell(row, c)) return true;
    return false;
}

void recount(int s) {
    int n = 0;
    for (int r = 0; r < MAX_ROWS; ++r) n += sample_members[s][r] == MEMBER_MARK;
    sample_size[s] = static_cast<int16_t>(n);
}

// Move every sample's marks to the rows' new places: new_row[r] is where
// row r went, or -1 when it is gone.
void move_marks(const int* new_row) {
    uint8_t moved[MAX_ROWS];
    for (int s = 0; s < MAX_SAMPLES; ++s) {
        std::memset(moved, 0, sizeof moved);
        for (int r = 0; r < MAX_ROWS; ++r)
            if (new_row[r] >= 0 && sample_members[s][r]) moved[new_row[r]] = sample_members[s][r];
        std::memcpy(sample_members[s], moved, sizeof moved);
        recount(s);
    }
}

// Where each row goes when the non-empty rows move up over the empty ones
// (in their order): the k-th non-empty row becomes row k; empty rows go.
void packing_map(int* new_row) {
    int k = 0;
    for (int r = 0; r < MAX_ROWS; ++r) new_row[r] = row_has_cells(r) ? k++ : -1;
}

// Point every criterion at its column's new position: new_col[c] is where
// column c went, or -1 when it was removed (the criterion goes out of use).
void move_criteria(const int* new_col) {
    for (auto& criteria : sample_criteria)
        for (SampleCriterion& k : criteria) {
            if (k.column < 0 || k.column >= MAX_COLUMNS) continue;
            int to = new_col[k.column];
            if (to < 0) {
                k = SampleCriterion{};
                k.column = -1;
            } else {
                k.column = static_cast<int16_t>(to);
            }
        }
}

void identity(int* map, int n) {
    for (int i = 0; i < n; ++i) map[i] = i;
}

// The current sample's marks go and its size becomes 0: it has to be
// defined again.
void clear_current_sample() {
    std::memset(sample_members[current_sample], 0, MAX_ROWS);
    sample_size[current_sample] = 0;
}

}  // namespace

// ---------------------------------------------------------------- columns

const MenuEntry delete_column_entry = {
    .text = " 1: Delete Colum  ",
    .select_char = '1',
    .tag = 23,
    .flags = ITEM_KEEP_OPEN,
    .handler = delete_column,
};

void delete_column() {
    int c = pick_column(5, 30);
    if (c < 0) return;
    char question[48];
    std::snprintf(question, sizeof question, "Delete colum: %s", column_names[c]);
    if (!confirm(question)) return;
    table_extent();
    for (int r = 0; r < MAX_ROWS; ++r) cell_free(r, c);

    // The picked column itself goes: the columns after it up to the last one
    // in use move one place left, and its name slot, with the default name
    // of that last place, goes there.
    int end = std::max(last_column, c);
    int new_col[MAX_COLUMNS];
    identity(new_col, MAX_COLUMNS);
    for (int k = c; k < end; ++k) new_col[k + 1] = k;
    new_col[c] = -1;
    table_remove_column(c, end);
    move_criteria(new_col);

    // Rows left empty go; the others move up in their order.
    int new_row[MAX_ROWS];
    packing_map(new_row);
    table_pack_rows();
    move_marks(new_row);
    table_extent();
    table_modified = 1;
}

const MenuEntry insert_column_entry = {
    .text = " 2: Insert Colum  ",
    .select_char = '2',
    .tag = 24,
    .flags = ITEM_KEEP_OPEN,
    .handler = insert_column,
};

void insert_column() {
    table_extent();
    if (last_column == MAX_COLUMNS - 1) return;  // the last column is in use
    int c = pick_column(5, 30);
    if (c < 0) return;
    // The columns from c to the last one in use move one place right; the
    // first unused place's slot, named after position c, comes in at c.
    // Picked beyond the columns in use, nothing moves and c is renamed.
    int end = std::max(last_column, c - 1);
    char* slot = column_names[end + 1];
    default_column_name(c, slot);
    int new_col[MAX_COLUMNS];
    identity(new_col, MAX_COLUMNS);
    for (int a = end; a >= c; --a) {
        column_names[a + 1] = column_names[a];
        new_col[a] = a + 1;
        for (int r = 0; r < MAX_ROWS; ++r) {
            table_cell(r, a + 1) = table_cell(r, a);
            table_cell(r, a) = nullptr;
        }
    }
    new_col[end + 1] = c;
    column_names[c] = slot;
    move_criteria(new_col);
    table_modified = 1;
}

const MenuEntry swap_columns_entry = {
    .text = " 3: Swap Colums   ",
    .select_char = '3',
    .tag = 25,
    .flags = ITEM_KEEP_OPEN,
    .handler = swap_columns,
};

void swap_columns() {
    int a = pick_column(5, 30);
    if (a < 0) return;
    int b = pick_column(5, 40);
    if (b < 0) return;
    std::swap(column_names[a], column_names[b]);
    for (int r = 0; r < MAX_ROWS; ++r) std::swap(table_cell(r, a), table_cell(r, b));
    int new_col[MAX_COLUMNS];
    identity(new_col, MAX_COLUMNS);
    new_col[a] = b;
    new_col[b] = a;
    move_criteria(new_col);
    table_modified = 1;
}

// ---------------------------------------------------------------- rows of a sample

namespace {

// Delete Sample (keep = false) and Keep Sample (keep = true).
void drop_rows(bool keep) {
    int s = current_sample;
    // A sample of no rows would delete nothing, or, kept, every row.
    if (sample_size[s] == 0) {
        sample_not_defined();
        return;
    }
    char question[48];
    std::snprintf(question, sizeof question, "%s%s",
                  keep ? "Discard all apart from: " : "Discard: ", sample_names[s]);
    if (!confirm(question)) return;
    for (int r = 0; r < MAX_ROWS; ++r) {
        bool member = sample_members[s][r] != 0;
        if (member != keep)
            for (int c = 0; c < MAX_COLUMNS; ++c) cell_free(r, c);
    }
    clear_current_sample();
    sample_clear(s);

    // table_compact removes the first empty column among those in use and
    // moves the non-empty rows up; the criteria and the other samples' marks
    // follow.
    table_extent();
    int new_col[MAX_COLUMNS];
    identity(new_col, MAX_COLUMNS);
    for (int c = 0; c <= last_column; ++c) {
        if (!column_is_empty(c)) continue;
        for (int k = c + 1; k <= last_column; ++k) new_col[k] = k - 1;
        new_col[c] = -1;
        break;
    }
    int new_row[MAX_ROWS];
    packing_map(new_row);
    table_compact();
    move_criteria(new_col);
    move_marks(new_row);
    table_modified = 1;
}

}  // namespace

const MenuEntry discard_sample_entry = {
    .text = " 4: Delete Sample ",
    .select_char = '4',
    .tag = 26,
    .flags = ITEM_KEEP_OPEN,
    .handler = discard_sample,
};

void discard_sample() { drop_rows(false); }
const MenuEntry keep_sample_entry = {
    .text = " 5: Keep Sample   ",
    .select_char = '5',
    .tag = 27,
    .flags = ITEM_KEEP_OPEN,
    .handler = keep_sample,
};

void keep_sample() { drop_rows(true); }

// ---------------------------------------------------------------- sort

namespace {

// Numbers in ascending order; a value that is not a number (none is typed,
// but a file may hold one) after all others, so that the order is total.
int compare_numbers(float a, float b) {
    bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compare_texts(const char* a, const char* b) { return std::strcmp(a, b); }

}  // namespace

const MenuEntry sort_on_column_entry = {
    .text = " 6: Sort on Colum ",
    .select_char = '6',
    .tag = 28,
    .flags = ITEM_KEEP_OPEN,
    .handler = sort_on_column,
};

void sort_on_column() {
    table_extent();
    int col = pick_column(5, 30);
    if (col < 0) return;
    int kind = column_kind(col);
    if (kind == 0) return;
    size_t rows = static_cast<size_t>(last_row) + 1;
    BudgetArray<int> order(rows), positions(rows);
    if (!order.data() || !positions.data()) return;
    wait_window(1);
    size_t n = 0;
    for (int r = 0; r <= last_row; ++r) {
        const Cell* c = table_cell(r, col);
        if (c && (kind < 0 ? c->tag != 'N' : c->tag == 'N')) {
            order[n] = r;
            positions[n] = r;
            ++n;
        }
    }
    // Stable: rows with equal keys keep their order, so that sorting on one
    // column and then on another orders by the second and then the first.
    if (kind < 0)
        std::stable_sort(order.data(), order.data() + n, [col](int a, int b) {
            return compare_texts(cell_text(table_cell(a, col)), cell_text(table_cell(b, col))) < 0;
        });
    else
        std::stable_sort(order.data(), order.data() + n, [col](int a, int b) {
            return compare_numbers(cell_number(table_cell(a, col)), cell_number(table_cell(b, col))) < 0;
        });
    BudgetArray<Cell*> work(n);
    if (!work.data()) {
        wait_window(0);
        return;
    }
    for (int c = 0; c <= last_column; ++c) {
        for (size_t i = 0; i < n; ++i) work[i] = table_cell(order[i], c);
        for (size_t i = 0; i < n; ++i) table_cell(positions[i], c) = work[i];
    }
    int new_row[MAX_ROWS];
    identity(new_row, MAX_ROWS);
    for (size_t i = 0; i < n; ++i) new_row[order[i]] = positions[i];
    wait_window(0);
    clear_current_sample();
    move_marks(new_row);
    table_modified = 1;
}

// ---------------------------------------------------------------- erase

const MenuEntry erase_cells_entry = {
    .text = " 7: Erase cells   ",
    .select_char = '7',
    .tag = 29,
    .flags = ITEM_CLOSE_FIRST,
    .handler = erase_cells,
};

void erase_cells() {
    table_extent();
    if (!win_open({4, 1, 24, 78}, {0, 0, 30})) return;
    win_title(" ERASE CELLS OF MISSING VALUES ", 2, 30);
    win_goto(5, 15);
    win_puts("Content of cells to erase:");
    char entry[8];
    line_input(entry, 5, 42, 6);
    if (!*entry || std::strcmp(entry, "-") == 0 || std::strcmp(entry, ".") == 0) {
        win_close();
        return;
    }
    // A value is what the editor would store as a number; anything else,
    // "1.2.3" included, is a text.
    double value = 0;
    bool text = !entry_as_number(entry, &value);
    remove_apostrophes(entry);
    char question[48];
    std::snprintf(question, sizeof question, "Erase cells with %s%s", text ? "text -> '" : "value -> ",
                  entry);
    if (!confirm(question)) {
        win_close();
        return;
    }
    // Values are compared at the cells' single precision: 0.1 erases the
    // cells that show 0.1.
    float target = to_cell_precision(value);
    for (int r = 0; r <= last_row; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c) {
            const Cell* cell = table_cell(r, c);
            if (!cell) continue;
            bool match = text ? cell->tag != 'N' && std::strcmp(cell_text(cell), entry) == 0
                              : cell->tag == 'N' && cell_number(cell) == target;
            if (match) cell_free(r, c);
        }
    table_modified = 1;
    win_close();
}
