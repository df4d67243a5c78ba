// libFuzzer target for the CSV reader: each input is imported over a small
// fixed table. The table it leaves must be sound; a failed import must leave
// the fixed table exactly as it was (cells, names, samples, the modified
// flag); an import that succeeded must come back the same from its own
// export (csv_export_text, then csv_import_bytes of that text), but for the
// names of the empty columns after the last column, which are not written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbf_check.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

// Everything an import may change, copied out of the globals.
struct Snapshot {
    std::string cells;  // 8 bytes a cell, all zero for no cell
    std::vector<std::string> columns, samples;
    std::vector<char> criteria;
    std::vector<int16_t> sizes;
    int modified = 0;

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    s.cells.assign(sizeof(Cell) * MAX_ROWS * MAX_COLUMNS, '\0');
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c)
            if (const Cell* cell = table_cell(r, c))
                std::memcpy(&s.cells[sizeof(Cell) * static_cast<size_t>(r * MAX_COLUMNS + c)], cell,
                            sizeof *cell);
    for (int c = 0; c < MAX_COLUMNS; ++c) s.columns.emplace_back(column_names[c]);
    for (int k = 0; k < MAX_SAMPLES; ++k) s.samples.emplace_back(sample_names[k]);
    const char* k = reinterpret_cast<const char*>(sample_criteria);
    s.criteria.assign(k, k + sizeof sample_criteria);
    s.sizes.assign(sample_size, sample_size + MAX_SAMPLES);
    s.modified = table_modified;
    return s;
}

// The first difference between two snapshots, for the report of a fault.
std::string difference(const Snapshot& a, const Snapshot& b) {
    for (size_t i = 0; i < a.cells.size(); ++i)
        if (a.cells[i] != b.cells[i]) {
            const size_t k = i / sizeof(Cell);
            return "cell at row " + std::to_string(k / MAX_COLUMNS) + " column " +
                std::to_string(k % MAX_COLUMNS);
        }
    for (size_t c = 0; c < a.columns.size(); ++c)
        if (a.columns[c] != b.columns[c]) return "name of column " + std::to_string(c);
    if (a.samples != b.samples) return "sample names";
    if (a.criteria != b.criteria) return "sample criteria";
    if (a.sizes != b.sizes) return "sample sizes";
    if (a.modified != b.modified) return "table_modified";
    return "nothing";
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// The table each input is imported over: a number, a text, a name of each
// kind, a sample with a criterion, and the flag of an unsaved table.
void set_fixed_table() {
    table_reset();
    std::snprintf(column_names[0], NAME_SIZE, "age");
    std::snprintf(column_names[1], NAME_SIZE, "SEX");
    cell_set_number(cell_new(0, 0), 12.5f);
    cell_set_text(cell_new(0, 1), "M");
    cell_set_number(cell_new(3, 4), -1.0f);
    std::snprintf(sample_names[0], NAME_SIZE, "boys");
    sample_criteria[0][0].column = 1;
    sample_criteria[0][0].kind = 'T';
    std::snprintf(sample_criteria[0][0].include, sizeof sample_criteria[0][0].include, "M");
    sample_size[0] = 1;
    table_modified = 1;
}

void check_sound(const char* when) {
    const std::string problem = dbf_table_problem();
    if (!problem.empty()) fault(when, problem);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dos_init(false);
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    if (!table_alloc()) std::abort();
    table_names_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_fixed_table();
    const Snapshot before = snapshot();
    const CsvResult result = csv_import_bytes(reinterpret_cast<const char*>(data), size);
    check_sound("unsound table after the import");
    if (result.status != CsvStatus::Imported) {
        const Snapshot after = snapshot();
        if (!(after == before)) fault("a failed import changed the table", difference(before, after));
        return 0;
    }
    // The export holds the columns up to the last that holds a cell: the
    // names of the empty columns after it are not written, and come back as
    // the default names of their places.
    table_extent();
    Snapshot imported = snapshot();
    for (int c = last_column + 1; c < MAX_COLUMNS; ++c) {
        char name[NAME_SIZE];
        default_column_name(c, name);
        imported.columns[static_cast<size_t>(c)] = name;
    }
    const std::string text = csv_export_text();
    const CsvResult again = csv_import_bytes(text.data(), text.size());
    if (again.status != CsvStatus::Imported)
        fault("its export does not import", csv_message(again) + "\n" + text);
    check_sound("unsound table after the import of the export");
    table_extent();
    const Snapshot back = snapshot();
    if (!(back == imported))
        fault("the export imports as another table", difference(imported, back) + "\n" + text);
    return 0;
}
