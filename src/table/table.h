// table/: the one data table of the program (a grid of 750 rows by 20
// columns of 8-byte cells, the column and sample names, the sample criteria
// and membership, and the cursor values the dialogs and analyses share), and
// the handlers that work on the whole table: the editor, the column and row
// operations of the Data menu and the printed listing.
//
// Two libraries: the model (table.cpp) uses only platform/ and opens no
// window: where it must tell the user something, it calls a hook the shell
// installs. The handlers (editor.cpp, column_ops.cpp, print_table.cpp) use
// dialogs/ and ui/ as well.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

constexpr int MAX_COLUMNS = 20;
constexpr int MAX_ROWS = 750;
constexpr int MAX_SAMPLES = 12;
constexpr int MAX_CRITERIA = 9;
constexpr int NAME_SIZE = 12;       // name slot: 11 characters and a zero byte
constexpr int CELL_TEXT_MAX = 6;    // characters of text a cell holds
constexpr uint8_t MEMBER_MARK = 42; // '*': the row belongs to the sample

// One cell: byte 0 the tag, 'T' text or 'N' number; a text cell holds up to
// six characters and a zero byte, a number cell an IEEE single in bytes 1-4.
struct Cell {
    char tag;
    char data[7];
};
static_assert(sizeof(Cell) == 8);

inline bool cell_is_number(const Cell* c) { return c && c->tag == 'N'; }
inline bool cell_is_text(const Cell* c) { return c && c->tag != 'N'; }
inline float cell_number(const Cell* c) {
    float v;
    std::memcpy(&v, c->data, sizeof v);
    return v;
}
inline void cell_set_number(Cell* c, float v) {
    std::memset(c, 0, sizeof *c);
    c->tag = 'N';
    std::memcpy(c->data, &v, sizeof v);
}
// A value as the cells hold it: rounded to single precision, and beyond the
// single-precision range the infinity of its sign (the plain conversion would
// be undefined there). Comparisons of an entered value with cells are made
// at this precision, so that 0.1 matches a cell that shows 0.1.
inline float to_cell_precision(double v) {
    constexpr double max = std::numeric_limits<float>::max();
    if (v > max) return std::numeric_limits<float>::infinity();
    if (v < -max) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
// The text of a text cell (always zero-terminated within the block).
inline const char* cell_text(const Cell* c) { return c->data; }
// Store a text, cut to six characters.
inline void cell_set_text(Cell* c, const char* text) {
    std::memset(c, 0, sizeof *c);
    c->tag = 'T';
    std::memcpy(c->data, text, strnlen(text, CELL_TEXT_MAX));
}
// The same for a text of len characters (no zero byte among them) in a
// buffer of at least 7 bytes.
inline void cell_set_text_n(Cell* c, const char* text, size_t len) {
    c->tag = 'T';
    std::memcpy(c->data, text, sizeof c->data);
    const size_t kept = len < static_cast<size_t>(CELL_TEXT_MAX) ? len : static_cast<size_t>(CELL_TEXT_MAX);
    std::memset(c->data + kept, 0, sizeof c->data - kept);
}

// The grid: MAX_ROWS x MAX_COLUMNS cell pointers, null for an empty cell.
using DataTable = Cell* [MAX_ROWS][MAX_COLUMNS];
extern DataTable* data_table;
inline Cell*& table_cell(int row, int col) { return (*data_table)[row][col]; }

// One selection rule of a sample. A condition text is empty when not set;
// otherwise "'all'", a text value of the column (kind 'T') or one of the
// operators "= ", "< ", "<=", "> ", ">=", "<>" (kind 'N').
struct SampleCriterion {
    int16_t column;  // 0-19, -1 = not in use
    char kind;       // 0, 'T' or 'N'
    char include[8];
    int16_t include_op;  // 1-6 for the operators in the order above
    double include_value;
    char exclude[8];
    int16_t exclude_op;
    double exclude_value;
};

extern char* column_names[MAX_COLUMNS + 1];  // closed by a null entry
extern char* sample_names[MAX_SAMPLES + 1];  // closed by a null entry
extern uint8_t sample_members[MAX_SAMPLES][MAX_ROWS];
extern int16_t sample_size[MAX_SAMPLES];
extern SampleCriterion sample_criteria[MAX_SAMPLES][MAX_CRITERIA];

extern int last_column;
extern int last_row;
extern int current_column;
extern int current_sample;
extern int table_modified;
extern int editor_top_row;
extern int editor_left_column;
extern int editor_row;
extern int editor_column;

// Allocate the grid from the memory budget (one zero-filled block of 15,000
// units of 8 bytes). Returns false when memory is short.
bool table_alloc();
// Free every cell and the grid.
void table_free();
// Point the name lists at their slots (start-up).
void table_names_init();
void table_reset();
void table_extent();
Cell* cell_new(int row, int col);
// cell_new for a caller that has charged the budget for the cell itself (the
// table-file reader charges a record's cells at once). Null only when the
// memory behind the budget is short.
Cell* cell_new_charged(int row, int col);
void cell_free(int row, int col);
bool row_is_empty(int row);
// Numbers in the column (> 0), minus the text cells when it holds any (< 0),
// or 0 when empty; a column holding both calls the mixed-column hook, and a
// column holding text gets an upper-case name (a-z).
int column_kind(int col);
// The hook column_kind calls for a column with numbers and texts (the shell
// installs the mixed-entry warning); null: nothing is shown.
using MixedColumnHook = void (*)(int column);
void table_set_mixed_column_hook(MixedColumnHook hook);
void table_compact();
// Remove a column: columns col + 1 to end move one place left with their
// names, and the column's name slot, given the default name of position end,
// goes to end, which is left empty.
void table_remove_column(int col, int end);
// table_extent, then move the non-empty rows up over the empty ones, in
// their order.
void table_pack_rows();
void sample_clear(int sample);
// The default names: "%d·col" and "%d·sample" (· is byte 0xFA).
void default_column_name(int index, char* out);
void default_sample_name(int index, char* out);

// ---------------------------------------------------------------- Data and File handlers

// Data, Edit Data: the table editor.
void edit_data();
// The whole-table operations of the Data menu.
void delete_column();
void insert_column();
void swap_columns();
void discard_sample();
void keep_sample();
void sort_on_column();
void erase_cells();
// File, Print: a listing of up to six columns of one sample.
void print_table();
