// Samples: membership from the nine criteria of a sample, and the form that
// edits the criteria of the current sample.
#include "samples/samples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "table/table.h"
#include "ui/ui.h"

namespace {

// The quotes are part of the stored text, and prepare recognises the condition by comparing the
// whole of it.
constexpr const char* ALL = "'all'";
// The numeric operators in the order of their numbers 1 to 6.
const char* const operators[] = {"= ", "< ", "<=", "> ", ">=", "<>"};

// One include or exclude condition, prepared for the row loop: "'all'",
// a text equal to the condition, or a number compared with the value.
struct Condition {
    // NONE holds for no cell, and apply skips it. text is used only by TEXT, op and value only by
    // NUMBER.
    enum { NONE, ALL_CELLS, TEXT, NUMBER } type;
    // Borrowed from the criterion, not copied: a Condition must not outlive the criterion or a
    // change to its text.
    const char* text;
    int op;
    float value;  // at the cells' single precision, so "= 0.1" holds for 0.1
};

// The order of the tests matters. "'all'" is looked for before the kind, because under 'N' it
// would become a number condition with operator 0, which compare never accepts. A condition with
// neither kind becomes NONE.
Condition prepare(char kind, const char* condition, int op, double value) {
    if (!condition[0]) return {Condition::NONE, nullptr, 0, 0};
    if (std::strcmp(condition, ALL) == 0) return {Condition::ALL_CELLS, nullptr, 0, 0};
    if (kind == 'T') return {Condition::TEXT, condition, 0, 0};
    if (kind == 'N') return {Condition::NUMBER, nullptr, op, to_cell_precision(value)};
    return {Condition::NONE, nullptr, 0, 0};
}

// op is the operator's place in operators plus 1: "<=" is operators[2] and so number 3. Other
// numbers, such as the 0 stored with conditions that have no operator, give false.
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
    // The cell must be of the condition's own sort: "<>" 5 does not hold for a text cell, though
    // its text is not 5. Texts must match exactly, including case.
    switch (k.type) {
    case Condition::ALL_CELLS: return true;
    case Condition::TEXT: return c->tag != 'N' && std::strcmp(cell_text(c), k.text) == 0;
    case Condition::NUMBER: return c->tag == 'N' && compare(cell_number(c), k.op, k.value);
    default: return false;
    }
}

// Guards the use of column as an index; a negative column marks a criterion as unused.
bool in_use(const SampleCriterion& k) { return k.column >= 0 && k.column < MAX_COLUMNS; }

// Set (mark) or clear (0) the rows whose cell in the column meets the
// condition; rows with an empty cell are left as they are.
void apply(uint8_t* members, int column, const Condition& k, uint8_t mark) {
    // Rows that do not meet the condition keep their mark, so successive calls add up: a row needs
    // to meet just one include to get in and just one exclude to drop out.
    if (k.type == Condition::NONE) return;
    for (int r = 0; r < MAX_ROWS; ++r) {
        const Cell* c = table_cell(r, column);
        if (c && holds(k, c)) members[r] = mark;
    }
}

}  // namespace

// Starts from an empty sample, marks rows by the includes, then clears rows by the excludes and
// counts what is left. A sample with excludes alone therefore has no members. With include "A" in
// one column and exclude ">" 5 in another, a row with "A" and 7 is marked and then cleared, while
// one with "A" and an empty cell stays.
void sample_compute_of(int s) {
    uint8_t* members = sample_members[s];
    std::memset(members, 0, MAX_ROWS);
    for (const SampleCriterion& k : sample_criteria[s])
        if (in_use(k)) apply(members, k.column, prepare(k.kind, k.include, k.include_op, k.include_value), MEMBER_MARK);
    // A second pass, not part of the first: an exclude in the first criterion must also remove
    // rows that a later criterion includes.
    for (const SampleCriterion& k : sample_criteria[s])
        if (in_use(k)) apply(members, k.column, prepare(k.kind, k.exclude, k.exclude_op, k.exclude_value), 0);
    int n = 0;
    for (int r = 0; r < MAX_ROWS; ++r) n += members[r] == MEMBER_MARK;
    // The count can reach MAX_ROWS, which must fit in 16 bits.
    sample_size[s] = static_cast<int16_t>(n);
}

void sample_compute() { sample_compute_of(current_sample); }

// ---------------------------------------------------------------- the form

namespace {

constexpr uint8_t LINE_ATTR = 23, FORM_ATTR = 30, FOCUS_ATTR = 112;
constexpr int FIELD_WIDTH = 11;
constexpr int NAME_ROW = 0, FIRST_CRITERION_ROW = 4, LAST_CRITERION_ROW = 12;
// Fields are 11 wide, so they cover columns 1 to 11, 15 to 25 and 29 to 39, clear of the vertical
// lines at 13, 27 and 41.
constexpr int COLUMN_FIELD = 1, INCLUDE_FIELD = 15, EXCLUDE_FIELD = 29, KIND_COLUMN = 45;

void put_at(int row, int col, const char* text, int max) {
    for (int i = 0; i < max && text[i]; ++i) win_putc_at(row, col + i, FORM_ATTR, text[i]);
}

// Blank a field and write a text into it.
void put_field(int row, int col, const char* text, int width) {
    win_fill(row, col, row, col + width - 1, ' ', FORM_ATTR);
    put_at(row, col, text, width);
}

// The operators are padded to two characters, so the number can start at the third column: "<="
// with 2.5 reads "<=2.5", and "= " with 3 reads "= 3".
void show_condition(int row, int col, char kind, const char* condition, double value) {
    put_field(row, col, condition, FIELD_WIDTH);
    if (kind == 'N' && condition[0] && std::strcmp(condition, ALL) != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        put_at(row, col + 2, text, FIELD_WIDTH - 2);
    }
}

// Compute the sample, then rewrite the name row and the nine criteria rows.
void redisplay() {
    sample_compute();
    put_field(NAME_ROW, COLUMN_FIELD, sample_names[current_sample], FIELD_WIDTH);
    char size[16];
    // Three characters and a number padded to four fill the seven columns: a size of 12 reads "N=
    // 12".
    std::snprintf(size, sizeof size, "N= %4d", sample_size[current_sample]);
    put_field(NAME_ROW, 40, size, 7);
    for (int i = 0; i < MAX_CRITERIA; ++i) {
        const SampleCriterion& k = sample_criteria[current_sample][i];
        int row = FIRST_CRITERION_ROW + i;
        // Everything of the row but the vertical lines.
        put_field(row, 0, "", 13);
        put_field(row, 14, "", 13);
        put_field(row, 28, "", 13);
        put_field(row, 42, "", win_inner_cols() - 42);
        if (!in_use(k)) continue;
        put_field(row, COLUMN_FIELD, column_names[k.column], FIELD_WIDTH);
        show_condition(row, INCLUDE_FIELD, k.kind, k.include, k.include_value);
        show_condition(row, EXCLUDE_FIELD, k.kind, k.exclude, k.exclude_value);
        // The kind is 0 until a condition has been chosen, and then nothing is drawn.
        if (k.kind) win_putc_at(row, KIND_COLUMN, FORM_ATTR, k.kind);
    }
}

// Turns window positions into screen positions, then recolours one field without touching its
// text.
void paint_focus(int row, int col) {
    screen_goto(win_inner_top() + row, win_inner_left() + col);
    paint_attr(FOCUS_ATTR, FIELD_WIDTH);
}

// Writes text, operator and value of one side together, so that none is left over from an earlier
// condition. An empty text means no condition, which prepare turns into NONE.
void set_condition(SampleCriterion& k, bool include, const char* text, int op, double value) {
    char* cond = include ? k.include : k.exclude;
    std::snprintf(cond, sizeof k.include, "%s", text);
    (include ? k.include_op : k.exclude_op) = static_cast<int16_t>(op);
    (include ? k.include_value : k.exclude_value) = value;
}

// One kind serves both conditions of a criterion: when a condition of the
// other kind stands in the other field, it is cleared rather than read with
// the new kind ("'all'" means the same in both).
void set_kind(SampleCriterion& k, bool include, char kind) {
    if (k.kind && k.kind != kind) {
        const char* other = include ? k.exclude : k.include;
        // Only the opposite side is cleared here; the callers then write the side being edited.
        if (other[0] && std::strcmp(other, ALL) != 0) set_condition(k, !include, "", 0, 0);
    }
    k.kind = kind;
}

// A value typed for a numeric condition; an empty or unreadable entry is 0.
double read_value(int row, int col) {
    // Room for the seven characters asked for and the terminator.
    char entry[8];
    line_input(entry, row, col, 7);
    win_attr(FORM_ATTR);
    double v = std::strtod(entry, nullptr);
    return std::isfinite(v) ? v : 0;
}

void choose_condition(SampleCriterion& k, int row, int field) {
    bool include = field == INCLUDE_FIELD;
    wait_window(1);
    std::vector<std::string> texts;
    for (int r = 0; r < MAX_ROWS; ++r) {
        const Cell* c = table_cell(r, k.column);
        if (c && c->tag != 'N') texts.emplace_back(cell_text(c));
    }
    // Sorted first because unique only drops neighbours that are equal.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    wait_window(0);

    if (!texts.empty()) {
        texts.emplace_back(ALL);
        // Sorted again to put "'all'" in its place by byte value: the quote comes before digits
        // and letters, so it usually heads the list.
        std::sort(texts.begin(), texts.end(),
                  [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
        std::vector<char*> list;
        for (std::string& t : texts) list.push_back(t.data());
        list.push_back(nullptr);
        int i = pick_list(4, 1, 18, -1, 0, 27, 26, 112, list.data(), 0, nullptr);
        // Leaving the list without a choice removes the condition on this side; the other side and
        // the kind stay.
        if (i < 0) {
            set_condition(k, include, "", 0, 0);
            return;
        }
        set_kind(k, include, 'T');
        set_condition(k, include, texts[static_cast<size_t>(i)].c_str(), 0, 0);
        return;
    }

    set_kind(k, include, 'N');
    // With "'all'" at 0, the operators stand at 1 to 6, so the index picked is also the number
    // compare expects. Picking "> " gives 4, and its text is operators[3].
    char* list[] = {const_cast<char*>(ALL),          const_cast<char*>(operators[0]),
                    const_cast<char*>(operators[1]), const_cast<char*>(operators[2]),
                    const_cast<char*>(operators[3]), const_cast<char*>(operators[4]),
                    const_cast<char*>(operators[5]), nullptr};
    int i = pick_list(4, 1, 12, -1, 0, 27, 26, 112, list, 0, nullptr);
    if (i < 0) {
        set_condition(k, include, "", 0, 0);
        return;
    }
    if (i == 0) {
        set_condition(k, include, ALL, 0, 0);
        return;
    }
    put_field(row, field, operators[i - 1], FIELD_WIDTH);
    double value = read_value(row, field + 2);
    set_condition(k, include, operators[i - 1], i, value);
}

void act_on_field(int row, int col) {
    if (row == NAME_ROW) {
        int s = pick_sample(4, 1);
        // A negative result keeps the current sample.
        if (s >= 0) current_sample = s;
        return;
    }
    SampleCriterion& k = sample_criteria[current_sample][row - FIRST_CRITERION_ROW];
    if (col == COLUMN_FIELD) {
        int c = pick_column(4, 1);
        // Both conditions and the kind go with the old column. A negative c leaves the criterion
        // out of use, which is how a row is emptied.
        k = SampleCriterion{};
        k.column = static_cast<int16_t>(c);
        return;
    }
    // Without a column there are no cells to choose from, so the key does nothing.
    if (in_use(k)) choose_condition(k, row, col);
}

}  // namespace

// Runs until Esc, or left or right on the name row. Edits go straight into the current sample's
// criteria, so leaving has nothing to save and cannot undo them. Each way out after a successful
// win_open closes the window.
void sample_definition() {
    if (!win_open(3, 15, 17, 65, 0, LINE_ATTR, FORM_ATTR)) return;
    win_puts("\n\n Colum         Include       Exclude       T/N");
    int width = win_inner_cols();
    win_hline(1, 0, width, 0, LINE_ATTR);
    win_hline(3, 0, width, 0, LINE_ATTR);
    // The lines run from row 1 to row 12, the last criterion row, and leave the name row free.
    for (int col : {13, 27, 41}) win_vline(1, col, 12, 0, LINE_ATTR);
    int row = NAME_ROW, col = COLUMN_FIELD;
    for (;;) {
        redisplay();
        paint_focus(row, col);
        uint16_t key = key_get();
        if (key == KEY_CODE_ESC) break;
        if (key & 0xFF) {
            act_on_field(row, col);
            continue;
        }
        bool on_name = row == NAME_ROW;
        switch (key) {
        case KEY_CODE_UP:
            // Rows 1 to 3 hold the lines and headings, so the focus jumps from 4 to 0. The column
            // is reset because the name row has a single field.
            if (row == FIRST_CRITERION_ROW) {
                row = NAME_ROW;
                col = COLUMN_FIELD;
            } else if (row > FIRST_CRITERION_ROW) {
                --row;
            }
            break;
        case KEY_CODE_DOWN:
            if (on_name)
                row = FIRST_CRITERION_ROW;
            else if (row < LAST_CRITERION_ROW)
                ++row;
            break;
        case KEY_CODE_LEFT:
            if (on_name) {
                win_close();
                return;
            }
            if (col == EXCLUDE_FIELD)
                col = INCLUDE_FIELD;
            else if (col == INCLUDE_FIELD)
                col = COLUMN_FIELD;
            break;
        case KEY_CODE_RIGHT:
            if (on_name) {
                win_close();
                return;
            }
            if (col == COLUMN_FIELD)
                col = INCLUDE_FIELD;
            else if (col == INCLUDE_FIELD)
                col = EXCLUDE_FIELD;
            break;
        // Clears the sample wherever the focus stands; the next redisplay recomputes it.
        case KEY_CODE_DEL: sample_clear(current_sample); break;
        default: break;
        }
    }
    win_close();
}
