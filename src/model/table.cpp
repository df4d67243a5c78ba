// The data table: grid, names, sample membership and the whole-table
// operations (reset, extent, column kind, compaction).
#include "model/model.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/platform.h"

DataTable* data_table = nullptr;

static char column_name_slots[MAX_COLUMNS][NAME_SIZE];
static char sample_name_slots[MAX_SAMPLES][NAME_SIZE];

char* column_names[MAX_COLUMNS + 1];
char* sample_names[MAX_SAMPLES + 1];
uint8_t sample_members[MAX_SAMPLES][MAX_ROWS];
int16_t sample_size[MAX_SAMPLES];
SampleCriterion sample_criteria[MAX_SAMPLES][MAX_CRITERIA];

int last_column;
int last_row;
int current_column;
int current_sample;
int table_modified;
int editor_top_row;
int editor_left_column;
int editor_row;
int editor_column;

// The grid is asked for as 15,000 units of 8 bytes, as one block.
static constexpr size_t GRID_BYTES = 15000 * 8;
static_assert(sizeof(DataTable) <= GRID_BYTES);

bool table_alloc() {
    if (data_table) return true;
    data_table = static_cast<DataTable*>(mem_alloc(GRID_BYTES));
    return data_table != nullptr;
}

namespace {
void free_every_cell();
void pool_release();
}  // namespace

void table_free() {
    if (!data_table) return;
    free_every_cell();
    mem_release(data_table, GRID_BYTES);
    data_table = nullptr;
    pool_release();
}

void table_names_init() {
    for (int c = 0; c < MAX_COLUMNS; ++c) column_names[c] = column_name_slots[c];
    column_names[MAX_COLUMNS] = nullptr;
    for (int s = 0; s < MAX_SAMPLES; ++s) sample_names[s] = sample_name_slots[s];
    sample_names[MAX_SAMPLES] = nullptr;
    for (int s = 0; s < MAX_SAMPLES; ++s) sample_size[s] = 0;
}

static void numbered_name(int index, const char* suffix, char* out) {
    char name[32];
    std::snprintf(name, sizeof name, "%d\xFA%s", index + 1, suffix);
    std::strncpy(out, name, NAME_SIZE - 1);
    out[NAME_SIZE - 1] = 0;
}

void default_column_name(int index, char* out) { numbered_name(index, "col", out); }
void default_sample_name(int index, char* out) { numbered_name(index, "sample", out); }

void sample_clear(int sample) {
    for (auto& k : sample_criteria[sample]) {
        k = SampleCriterion{};
        k.column = -1;
    }
}

void table_reset() {
    free_every_cell();
    for (int c = 0; c < MAX_COLUMNS; ++c) default_column_name(c, column_names[c]);
    for (int s = 0; s < MAX_SAMPLES; ++s) {
        default_sample_name(s, sample_names[s]);
        sample_clear(s);
    }
    for (int s = 0; s < MAX_SAMPLES; ++s) {
        sample_size[s] = 0;
        std::memset(sample_members[s], 0, MAX_ROWS);
    }
    current_sample = 0;
    current_column = 0;
    editor_top_row = editor_left_column = editor_row = editor_column = 0;
}

void table_extent() {
    last_column = 0;
    last_row = 0;
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c)
            if (table_cell(r, c)) {
                if (c > last_column) last_column = c;
                last_row = r;
            }
}

// The cells live in blocks of a pool rather than in blocks of their own:
// a load makes thousands of cells, and one allocation each would cost more
// than reading them. Each cell is still charged to the memory budget, 8 bytes
// as before, so the free figures are the same; a free cell keeps the link
// to the next free one in its own bytes. A cell comes from the free list,
// else from the blocks' cells never used since the table was last emptied.
// Emptying the table (table_reset, New, Load) starts the blocks over and
// keeps them for the next load (at most 15,000 cells, 120 KB); table_free
// gives them back.
namespace {

constexpr size_t POOL_BLOCK_CELLS = 4096;
std::vector<std::unique_ptr<Cell[]>> pool_blocks;
size_t bump_block = 0, bump_used = 0;  // the first never-used cell
Cell* free_cells = nullptr;

// A free cell holds the pointer to the next free cell in its first bytes.
constexpr size_t LINK_SIZE = sizeof(Cell*);
static_assert(LINK_SIZE <= sizeof(Cell));

Cell* next_free(Cell* c) {
    Cell* next;
    std::memcpy(&next, static_cast<const void*>(c), LINK_SIZE);
    return next;
}

void set_next_free(Cell* c, Cell* next) { std::memcpy(static_cast<void*>(c), &next, LINK_SIZE); }

Cell* pool_take() {
    if (free_cells) {
        Cell* c = free_cells;
        free_cells = next_free(c);
        return c;
    }
    if (bump_used == POOL_BLOCK_CELLS) {
        ++bump_block;
        bump_used = 0;
    }
    if (bump_block == pool_blocks.size()) {
        std::unique_ptr<Cell[]> block(new (std::nothrow) Cell[POOL_BLOCK_CELLS]);
        if (!block) return nullptr;
        pool_blocks.push_back(std::move(block));
    }
    return &pool_blocks[bump_block][bump_used++];
}

// No cell is in use any more: every block's cells are free again.
void pool_start_over() {
    free_cells = nullptr;
    bump_block = 0;
    bump_used = 0;
}

void pool_release() { pool_blocks.clear(); }

// Every cell of the grid at once: the slots emptied, their bytes given back
// to the budget, and the pool started over.
void free_every_cell() {
    size_t freed = 0;
    Cell** slot = &(*data_table)[0][0];
    for (size_t k = 0; k < static_cast<size_t>(MAX_ROWS) * MAX_COLUMNS; ++k) {
        freed += slot[k] != nullptr;
        slot[k] = nullptr;
    }
    mem_unreserve(freed * sizeof(Cell));
    // Every cell in use stands in the grid: none is left.
    pool_start_over();
}

}  // namespace

Cell* cell_new(int row, int col) {
    if (!mem_reserve(sizeof(Cell))) return nullptr;
    Cell* c = cell_new_charged(row, col);
    if (!c) mem_unreserve(sizeof(Cell));
    return c;
}

Cell* cell_new_charged(int row, int col) {
    Cell* c = pool_take();
    if (!c) return nullptr;
    std::memset(c, 0, sizeof *c);
    Cell*& slot = table_cell(row, col);
    if (slot) cell_free(row, col);
    slot = c;
    return c;
}

void cell_free(int row, int col) {
    Cell*& slot = table_cell(row, col);
    if (!slot) return;
    set_next_free(slot, free_cells);
    free_cells = slot;
    slot = nullptr;
    mem_unreserve(sizeof(Cell));
}

bool row_is_empty(int row) {
    for (int c = 0; c <= last_column; ++c)
        if (table_cell(row, c)) return false;
    return true;
}

static MixedColumnHook mixed_column_hook = nullptr;

void table_set_mixed_column_hook(MixedColumnHook hook) { mixed_column_hook = hook; }

int column_kind(int col) {
    int n = 0, t = 0;
    for (int r = 0; r < MAX_ROWS; ++r) {
        const Cell* c = table_cell(r, col);
        if (!c) continue;
        if (c->tag == 'N')
            ++n;
        else
            ++t;
    }
    if (n > 0 && t > 0 && mixed_column_hook) mixed_column_hook(col);
    if (t > 0) {
        for (char* p = column_names[col]; *p; ++p)
            if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
        return -t;
    }
    return n;
}

void table_remove_column(int col, int end) {
    char* slot = column_names[col];
    default_column_name(end, slot);
    for (int k = col; k < end; ++k) column_names[k] = column_names[k + 1];
    column_names[end] = slot;
    for (int r = 0; r < MAX_ROWS; ++r) {
        for (int k = col; k < end; ++k) table_cell(r, k) = table_cell(r, k + 1);
        table_cell(r, end) = nullptr;
    }
}

void table_pack_rows() {
    table_extent();
    for (int r = 0; r < last_row; ++r) {
        if (!row_is_empty(r)) continue;
        for (int below = r + 1; below <= last_row; ++below) {
            if (row_is_empty(below)) continue;
            for (int c = 0; c <= last_column; ++c) {
                table_cell(r, c) = table_cell(below, c);
                table_cell(below, c) = nullptr;
            }
            break;
        }
    }
}

void table_compact() {
    for (int c = 0; c <= last_column; ++c) {
        if (column_kind(c) != 0) continue;
        table_remove_column(c, last_column);
        break;
    }
    table_pack_rows();
}
