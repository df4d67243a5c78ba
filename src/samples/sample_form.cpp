// The sample form: the on-highlight hook of the bar item " Sample ", which
// edits the name and the nine criteria of the current sample and shows its
// size as the criteria change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "model/model.h"
#include "samples/samples.h"
#include "ui/ui.h"

// ---------------------------------------------------------------- the form

namespace {

constexpr uint8_t LINE_ATTR = 23, FORM_ATTR = 30, FOCUS_ATTR = 112;
constexpr int FIELD_WIDTH = 11;
// Rows and columns count from 0 inside the window. A criterion's index is its row less
// FIRST_CRITERION_ROW, so rows 4 to 12 stand for criteria 0 to 8.
constexpr int NAME_ROW = 0, FIRST_CRITERION_ROW = 4, LAST_CRITERION_ROW = 12;
constexpr int COLUMN_FIELD = 1, INCLUDE_FIELD = 15, EXCLUDE_FIELD = 29, KIND_COLUMN = 45;

// Stops at the end of the text or after max characters and blanks nothing: a shorter text would
// leave the tail of the old one, so put_field fills the field first.
void put_at(int row, int col, const char* text, int max) {
    for (int i = 0; i < max && text[i]; ++i) win_putc_at(row, col + i, FORM_ATTR, text[i]);
}

// Blank a field and write a text into it.
void put_field(int row, int col, const char* text, int width) {
    win_fill({row, col, row, col + width - 1}, ' ', FORM_ATTR);
    put_at(row, col, text, width);
}

// A numeric condition keeps its operator as text and its number apart, so the number is written
// over the field from its third column. Empty, "'all'" and text conditions appear as they are
// stored.
void show_condition(int row, int col, char kind, const char* condition, double value) {
    put_field(row, col, condition, FIELD_WIDTH);
    if (kind == 'N' && condition[0] && std::strcmp(condition, SAMPLE_ALL) != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        put_at(row, col + 2, text, FIELD_WIDTH - 2);
    }
}

// Compute the sample, then rewrite the name row and the nine criteria rows.
void redisplay() {
    // The key loop comes through here before each key, so the size shown below belongs to the
    // criteria on display.
    sample_compute();
    put_field(NAME_ROW, COLUMN_FIELD, sample_names[current_sample], FIELD_WIDTH);
    char size[16];
    std::snprintf(size, sizeof size, "N= %4d", sample_size[current_sample]);
    put_field(NAME_ROW, 40, size, 7);
    for (int i = 0; i < MAX_CRITERIA; ++i) {
        const SampleCriterion& k = sample_criteria[current_sample][i];
        int row = FIRST_CRITERION_ROW + i;
        // Everything of the row but the vertical lines.
        put_field(row, 0, "", 13);
        // Columns 13, 27 and 41 are left alone: their lines are drawn once, before the key loop,
        // and would not come back.
        put_field(row, 14, "", 13);
        put_field(row, 28, "", 13);
        put_field(row, 42, "", win_inner_cols() - 42);
        // This test must come before column_names is indexed; a criterion out of use leaves its
        // row blank.
        if (!criterion_in_use(k)) continue;
        put_field(row, COLUMN_FIELD, column_names[k.column], FIELD_WIDTH);
        show_condition(row, INCLUDE_FIELD, k.kind, k.include, k.include_value);
        show_condition(row, EXCLUDE_FIELD, k.kind, k.exclude, k.exclude_value);
        if (k.kind) win_putc_at(row, KIND_COLUMN, FORM_ATTR, k.kind);
    }
}

// The focus is only an attribute laid over a field. It goes on after redisplay, whose rewriting in
// FORM_ATTR also removes the previous one.
void paint_focus(int row, int col) {
    screen_goto(win_inner_top() + row, win_inner_left() + col);
    paint_attr(FOCUS_ATTR, FIELD_WIDTH);
}

void set_condition(SampleCriterion& k, bool include, const char* text, int op, double value) {
    char* cond = include ? k.include : k.exclude;
    // The size of include is used for both sides, so exclude must not be the smaller buffer. A
    // longer text is cut to fit.
    std::snprintf(cond, sizeof k.include, "%s", text);
    (include ? k.include_op : k.exclude_op) = static_cast<int16_t>(op);
    (include ? k.include_value : k.exclude_value) = value;
}

// One kind serves both conditions of a criterion: when a condition of the
// other kind stands in the other field, it is cleared rather than read with
// the new kind ("'all'" means the same in both).
void set_kind(SampleCriterion& k, bool include, char kind) {
    // With kind 'N' and an exclude of "<=" 5, choosing a text to include clears that exclude and
    // makes the kind 'T'. While the kind is 0 there is nothing to clear.
    if (k.kind && k.kind != kind) {
        const char* other = include ? k.exclude : k.include;
        if (other[0] && std::strcmp(other, SAMPLE_ALL) != 0) set_condition(k, !include, "", 0, 0);
    }
    k.kind = kind;
}

// A value typed for a numeric condition; an empty or unreadable entry is 0.
double read_value(int row, int col) {
    char entry[8];
    line_input(entry, row, col, 7);
    win_attr(FORM_ATTR);
    // The leading number counts: "12ab" gives 12. "inf", "nan" and an overflowing "1e999" are not
    // finite and give 0.
    double v = std::strtod(entry, nullptr);
    return std::isfinite(v) ? v : 0;
}

// The cells of the column decide what is offered: one text cell is enough for a list of the
// column's distinct texts, otherwise the numeric operators are listed. Only the side named by
// field gets the new condition.
void choose_condition(SampleCriterion& k, int row, int field) {
    bool include = field == INCLUDE_FIELD;
    wait_window(1);
    std::vector<std::string> texts;
    for (int r = 0; r < MAX_ROWS; ++r) {
        const Cell* c = table_cell(r, k.column);
        if (c && c->tag != 'N') texts.emplace_back(cell_text(c));
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    wait_window(0);

    if (!texts.empty()) {
        texts.emplace_back(SAMPLE_ALL);
        std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
            return std::strcmp(a.c_str(), b.c_str()) < 0;
        });
        // The list points into the strings of texts, which must not change from here until the
        // choice has been copied. Both have the same order, so the index picked serves for texts
        // too.
        std::vector<char*> list;
        for (std::string& t : texts) list.push_back(t.data());
        list.push_back(nullptr);
        int i = pick_list({4, 1, 18, -1}, {0, 27, 26, 112}, list.data(), 0);
        if (i < 0) {
            set_condition(k, include, "", 0, 0);
            return;
        }
        set_kind(k, include, 'T');
        set_condition(k, include, texts[static_cast<size_t>(i)].c_str(), 0, 0);
        return;
    }

    // Reached when the column holds no text, which includes an empty column. The kind is set
    // before the pick, so it stays 'N' when nothing is picked.
    set_kind(k, include, 'N');
    char* list[] = {const_cast<char*>(SAMPLE_ALL),          const_cast<char*>(sample_operators[0]),
                    const_cast<char*>(sample_operators[1]), const_cast<char*>(sample_operators[2]),
                    const_cast<char*>(sample_operators[3]), const_cast<char*>(sample_operators[4]),
                    const_cast<char*>(sample_operators[5]), nullptr};
    int i = pick_list({4, 1, 12, -1}, {0, 27, 26, 112}, list, 0);
    if (i < 0) {
        set_condition(k, include, "", 0, 0);
        return;
    }
    if (i == 0) {
        set_condition(k, include, SAMPLE_ALL, 0, 0);
        return;
    }
    // The operator is shown first, and the number is typed two columns further on: for the include
    // field, from column 17.
    put_field(row, field, sample_operators[i - 1], FIELD_WIDTH);
    double value = read_value(row, field + 2);
    set_condition(k, include, sample_operators[i - 1], i, value);
}

void act_on_field(int row, int col) {
    if (row == NAME_ROW) {
        int s = pick_sample(4, 1);
        if (s >= 0) current_sample = s;
        return;
    }
    SampleCriterion& k = sample_criteria[current_sample][row - FIRST_CRITERION_ROW];
    if (col == COLUMN_FIELD) {
        int c = pick_column(4, 1);
        // A new column starts a fresh criterion, since conditions chosen from the old column's
        // cells need not suit it.
        k = SampleCriterion{};
        k.column = static_cast<int16_t>(c);
        return;
    }
    if (criterion_in_use(k)) choose_condition(k, row, col);
}

}  // namespace

// The form hangs on on_highlight alone; there is no handler for choosing the item.
const MenuEntry sample_definition_entry = {
    .text = " Sample ",
    .select_char = 'S',
    .tag = 30,
    .flags = 0,
    .handler = nullptr,
    .on_highlight = sample_definition,
};

void sample_definition() {
    if (!win_open({3, 15, 17, 65}, {0, LINE_ATTR, FORM_ATTR})) return;
    win_puts("\n\n Colum         Include       Exclude       T/N");
    int width = win_inner_cols();
    win_hline(1, 0, width, 0, LINE_ATTR);
    win_hline(3, 0, width, 0, LINE_ATTR);
    for (int col : {13, 27, 41}) win_vline(1, col, 12, 0, LINE_ATTR);
    int row = NAME_ROW, col = COLUMN_FIELD;
    for (;;) {
        redisplay();
        paint_focus(row, col);
        uint16_t key = key_get();
        if (key == KEY_CODE_ESC) break;
        // A key with a non-zero low byte acts on the focused field, so only codes with a low byte
        // of 0 reach the switch. Esc is taken out before this test.
        if (key & 0xFF) {
            act_on_field(row, col);
            continue;
        }
        bool on_name = row == NAME_ROW;
        switch (key) {
        case KEY_CODE_UP:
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
        case KEY_CODE_DEL: sample_clear(current_sample); break;
        default: break;
        }
    }
    win_close();
}
