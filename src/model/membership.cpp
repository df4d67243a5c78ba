// Sample membership: the rows that meet the nine criteria of a sample.
#include <cstring>

#include "model/model.h"

namespace {

// One include or exclude condition, prepared for the row loop: "'all'",
// a text equal to the condition, or a number compared with the value.
struct Condition {
    enum { NONE, ALL_CELLS, TEXT, NUMBER } type;
    const char* text;
    int op;
    float value;  // at the cells' single precision, so "= 0.1" holds for 0.1
};

Condition prepare(char kind, const char* condition, int op, double value) {
    if (!condition[0]) return {Condition::NONE, nullptr, 0, 0};
    if (std::strcmp(condition, SAMPLE_ALL) == 0) return {Condition::ALL_CELLS, nullptr, 0, 0};
    if (kind == 'T') return {Condition::TEXT, condition, 0, 0};
    if (kind == 'N') return {Condition::NUMBER, nullptr, op, to_cell_precision(value)};
    return {Condition::NONE, nullptr, 0, 0};
}

bool compare(float cell, int op, float v) {
    switch (op) {
    case 1: return cell == v;
    case 2: return cell < v;
    case 3: return cell <= v;
    case 4: return cell > v;
    case 5: return cell >= v;
    case 6: return cell != v;
    default: return false;
    }
}

// Whether a condition holds for a non-empty cell.
bool holds(const Condition& k, const Cell* c) {
    switch (k.type) {
    case Condition::ALL_CELLS: return true;
    case Condition::TEXT: return c->tag != 'N' && std::strcmp(cell_text(c), k.text) == 0;
    case Condition::NUMBER: return c->tag == 'N' && compare(cell_number(c), k.op, k.value);
    default: return false;
    }
}

// Set (mark) or clear (0) the rows whose cell in the column meets the
// condition; rows with an empty cell are left as they are.
void apply(uint8_t* members, int column, const Condition& k, uint8_t mark) {
    if (k.type == Condition::NONE) return;
    for (int r = 0; r < MAX_ROWS; ++r) {
        const Cell* c = table_cell(r, column);
        if (c && holds(k, c)) members[r] = mark;
    }
}

}  // namespace

const char* const sample_operators[6] = {"= ", "< ", "<=", "> ", ">=", "<>"};

bool criterion_in_use(const SampleCriterion& k) { return k.column >= 0 && k.column < MAX_COLUMNS; }

void sample_compute_of(int s) {
    uint8_t* members = sample_members[s];
    std::memset(members, 0, MAX_ROWS);
    for (const SampleCriterion& k : sample_criteria[s])
        if (criterion_in_use(k))
            apply(members, k.column, prepare(k.kind, k.include, k.include_op, k.include_value), MEMBER_MARK);
    for (const SampleCriterion& k : sample_criteria[s])
        if (criterion_in_use(k))
            apply(members, k.column, prepare(k.kind, k.exclude, k.exclude_op, k.exclude_value), 0);
    int n = 0;
    for (int r = 0; r < MAX_ROWS; ++r) n += members[r] == MEMBER_MARK;
    sample_size[s] = static_cast<int16_t>(n);
}

void sample_compute() { sample_compute_of(current_sample); }
