// A random-key soak of the whole program through the headless harness:
// seeded and reproducible. Every session loads a table made for the soak
// (SOAK.DBF: numeric, text, survival, matched and count columns) through
// File, Load and defines nine samples through the sample form, as a user
// does. Then random keys, broken by runs of Esc; after a run of Esc, now and
// then Data, New, a reload, or most often a walk to the next analysis in
// turn (after a reload, half the time, when the keys have changed the
// samples): its menu letters, sensible choices in its pickers and fields
// (or none), and then the keys its dialogue favours (Enter at a pause, Yes
// at " Show graph ", S on a graph, numbers in a field, a choice in a list)
// until it is back at the menu bar. The terminal the graphs are shown on changes at
// every reload (braille or ASCII cells of two sizes, sixel, kitty).
//
// Checks: after every key nothing may have crashed (the sanitizers watch),
// the budget's figures must be sound and the cursor on the screen; after a
// run of Esc the window stack must be back at the menu bar; after Data, New
// the budget's free figure must be what it was after the first New; after a
// reload each sample's size must be the one counted from the table's values;
// a long enough run must have taken every analysis to the pause at the end
// of its report and shown every plot. The program is started again whenever
// the keys make it exit.
//
// QUINCUNX_SOAK_KEYS (default 60000) and QUINCUNX_SOAK_SEED (default 1) set
// the run; scripts/soak.sh runs any number, scripts/coverage.sh measures
// what a run reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "harness.h"
#include "model/model.h"
#include "screen_rows.h"
#include "shell/shell.h"
#include "ui/kit_internal.h"
#include "ui/ui.h"

namespace {

long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// ---------------------------------------------------------------- the soak's table

enum SoakColumn {
    AGE,
    SEX,
    WEIGHT,
    HEIGHT,
    GROUP,
    TIME,
    LOST,
    SMOKER,
    BEFORE,
    AFTER,
    LATER,
    CA,
    CB,
    CC,
    CD,
    SOAK_COLUMNS
};
const char* const soak_column_names[SOAK_COLUMNS] = {"AGE",   "SEX",  "WEIGHT", "HEIGHT", "GROUP",
                                                     "TIME",  "LOST", "SMOKER", "BEFORE", "AFTER",
                                                     "LATER", "A",    "B",      "C",      "D"};
const int numeric_columns[] = {AGE, WEIGHT, HEIGHT, TIME, BEFORE, AFTER, LATER, CA, CB, CC, CD};
const int text_columns[] = {SEX, GROUP, LOST, SMOKER};
constexpr int SOAK_ROWS = 60;

// The cells as texts ("" empty); numbers are whole or halves, which single
// precision holds exactly. Men are heavier and taller, the groups differ in
// weight and survival time, AFTER and LATER fall below BEFORE: so that the
// tests find differences as well as none. A few weights and heights are
// missing.
struct SoakTable {
    std::string cell[SOAK_ROWS][SOAK_COLUMNS];
};

std::string number_text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

const SoakTable& soak_table() {
    static const SoakTable t = [] {
        SoakTable t;
        std::mt19937 g(20240917);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
        for (int r = 0; r < SOAK_ROWS; r++) {
            std::string* row = t.cell[r];
            const bool male = uni(0, 1) == 1;
            const int group = uni(0, 2);
            const int age = uni(20, 85);
            row[AGE] = number_text(age);
            row[SEX] = male ? "M" : "F";
            if (r % 17 != 5)
                row[WEIGHT] = number_text(50 + age / 4 + (male ? 12 : 0) + 6 * group + uni(0, 16) / 2.0);
            if (r % 23 != 7) row[HEIGHT] = number_text(155 + (male ? 12 : 0) + uni(0, 15));
            row[GROUP] = std::string(1, "ABC"[group]);
            row[TIME] = number_text(uni(1, 30) + 10 * group);
            row[LOST] = uni(0, 3) == 0 ? "Y" : "N";
            row[SMOKER] = uni(0, 2) == 0 ? "Y" : "N";
            const int before = 100 + uni(0, 30), after = before - uni(-2, 8);
            row[BEFORE] = number_text(before);
            row[AFTER] = number_text(after);
            row[LATER] = number_text(after - uni(-3, 6));
            for (int c : {CA, CB, CC, CD}) row[c] = number_text(uni(0, 9));
        }
        return t;
    }();
    return t;
}

bool is_text_column(int c) {
    return std::find(std::begin(text_columns), std::end(text_columns), c) != std::end(text_columns);
}

// The table as a dBASE III file, written once by the program's own writer.
const std::string& soak_file() {
    static const std::string bytes = [] {
        std::string out;
        qtest::run_model([&] {
            const SoakTable& t = soak_table();
            for (int c = 0; c < SOAK_COLUMNS; c++) {
                std::strcpy(column_names[c], soak_column_names[c]);
                for (int r = 0; r < SOAK_ROWS; r++) {
                    const std::string& v = t.cell[r][c];
                    if (v.empty()) continue;
                    if (is_text_column(c))
                        qtest::put_text(r, c, v.c_str());
                    else
                        qtest::put_number(r, c, std::stof(v));
                }
            }
            table_extent();
            EXPECT_EQ(dbf_save("C:\\SOAK.DBF"), DbfStatus::Saved);
            std::ifstream in(qtest::scratch_dir() + "/SOAK.DBF", std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        });
        return out;
    }();
    return bytes;
}

// ---------------------------------------------------------------- the samples

// One criterion per sample, in the form's terms: a column, an include
// condition and an optional exclude one. A text condition is a value of
// the column or "'all'"; a numeric one is an entry of the form's list of
// operators ("'all'", "= ", "< ", "<=", "> ", ">=", "<>": 0 to 6) and a
// value.
struct SoakSample {
    int column;
    const char* include;  // text kind: the value; numeric kind: null
    int include_op;
    double include_value;
    const char* exclude;  // text kind: the value or null (none)
    int exclude_op;       // numeric kind: -1 none
    double exclude_value;
};
constexpr int OP_ALL = 0, OP_GREATER = 4, OP_AT_LEAST = 5;
const SoakSample soak_samples[] = {
    {SEX, "M", 0, 0, nullptr, -1, 0},    // 1·sample: men
    {SEX, "F", 0, 0, nullptr, -1, 0},    // 2·sample: women
    {GROUP, "A", 0, 0, nullptr, -1, 0},  // 3·sample to 5·sample: the groups, disjoint
    {GROUP, "B", 0, 0, nullptr, -1, 0},
    {GROUP, "C", 0, 0, nullptr, -1, 0},
    {LOST, "Y", 0, 0, nullptr, -1, 0},  // 6·sample: lost to follow-up (the censoring sample)
    {AGE, nullptr, OP_AT_LEAST, 50, nullptr, OP_GREATER, 70},  // 7·sample: aged 50 to 70
    {AGE, nullptr, OP_ALL, 0, nullptr, -1, 0},                 // 8·sample: everyone with an age
    {SMOKER, "'all'", 0, 0, "Y", -1, 0},                       // 9·sample: the non-smokers
};
constexpr int SOAK_SAMPLES = static_cast<int>(std::size(soak_samples));

bool numeric_holds(double cell, int op, double value) {
    switch (op) {
    case 0: return true;
    case 1: return cell == value;
    case 2: return cell < value;
    case 3: return cell <= value;
    case 4: return cell > value;
    case 5: return cell >= value;
    case 6: return cell != value;
    default: return false;
    }
}

bool text_holds(const std::string& cell, const char* condition) {
    return std::strcmp(condition, "'all'") == 0 || cell == condition;
}

// A sample's size counted from the table's texts: a row is a member when
// its cell in the column is not empty, the include condition holds and the
// exclude condition does not.
int expected_size(const SoakSample& s) {
    int n = 0;
    for (int r = 0; r < SOAK_ROWS; r++) {
        const std::string& v = soak_table().cell[r][s.column];
        if (v.empty()) continue;
        bool member, excluded;
        if (is_text_column(s.column)) {
            member = text_holds(v, s.include);
            excluded = s.exclude && text_holds(v, s.exclude);
        } else {
            const double x = std::stod(v);
            member = numeric_holds(x, s.include_op, s.include_value);
            excluded = s.exclude_op >= 0 && numeric_holds(x, s.exclude_op, s.exclude_value);
        }
        n += member && !excluded;
    }
    return n;
}

// Where a text stands in the form's list of a column's values: "'all'" and
// the distinct texts, sorted.
int value_index(int column, const char* value) {
    std::vector<std::string> list = {"'all'"};
    for (int r = 0; r < SOAK_ROWS; r++) list.push_back(soak_table().cell[r][column]);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return static_cast<int>(std::find(list.begin(), list.end(), value) - list.begin());
}

// ---------------------------------------------------------------- the soak's state

// The analyses the walks take in turn, with their menu letters.
enum WalkKind {
    WALK_MEDIAN,
    WALK_CORRELATION,
    WALK_N_SAMPLE,
    WALK_ONE_SAMPLE,
    WALK_LIFE_TABLE,
    WALK_CROSS_TABLE,
    WALK_MANTEL_HAENSZEL,
    WALK_BINOMIAL,
    WALK_SINGLE_PROPORTION,
    WALK_UNPAIRED,
    WALK_PAIRED,
    WALK_RXK,
    WALK_KINDS
};
const char* const walk_letters[WALK_KINDS] = {"qm", "qs", "qk", "qf", "pl", "pt",
                                              "pm", "pb", "ps", "pf", "pp", "pc"};
const char* const walk_names[WALK_KINDS] = {
    "median",          "correlation", "n-sample",          "one-sample",   "life table", "cross table",
    "Mantel-Haenszel", "binomial",    "single proportion", "unpaired 2x2", "paired 2x2", "r x k"};
bool walk_has_plot(int kind) { return kind <= WALK_LIFE_TABLE; }

struct Soak {
    std::mt19937_64 rng;
    long keys_left = 0;
    long keys_sent = 0;
    std::deque<InputEvent> queued;  // a sequence under way
    enum Stage { RANDOM, AFTER_ESC_RUN, NEW_ASKED, RELOADING, WALKING, GUIDED } stage = RANDOM;
    int new_enters = 0;
    size_t free_after_new = 0;       // 0: not measured yet
    std::deque<std::string> recent;  // the last keys, to tell what led to a fault
    int faults = 0;
    int esc_runs_checked = 0;
    int news_checked = 0;
    int reloads_checked = 0;
    // The walk under way and what it reached.
    int walks = 0;
    int walk = 0;
    bool walk_after_reload = false;
    long guided_left = 0;
    bool walk_paused = false, walk_graphed = false;
    int walks_of[WALK_KINDS] = {};
    int pauses_of[WALK_KINDS] = {};  // walks that reached the pause at the end of a report
    int graphs_of[WALK_KINDS] = {};  // walks that showed their plot
    int pngs = 0;
    long keys_in[GUIDED + 1] = {};  // keys sent in each stage
    bool png_due = false;
};
Soak soak;

InputEvent key(uint16_t code) { return InputEvent{INPUT_KEY, code, 0, 0, 0}; }
InputEvent typed(char c) { return key(pc_key_for_char(static_cast<uint8_t>(c))); }

int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(soak.rng); }
bool chance(int percent) { return uniform(0, 99) < percent; }

void queue(InputEvent e) { soak.queued.push_back(e); }
void queue_key(uint16_t code, int times = 1) {
    for (int i = 0; i < times; i++) queue(key(code));
}
void queue_text(const std::string& text) {
    for (char c : text) queue(typed(c));
}
// A choice in a list: its index from the top, then Enter.
void queue_pick(int index) {
    queue_key(KEY_CODE_HOME);
    queue_key(KEY_CODE_DOWN, index);
    queue_key(KEY_CODE_ENTER);
}
void queue_number(long v) {
    queue_text(std::to_string(v));
    queue_key(KEY_CODE_ENTER);
}

std::string describe(const InputEvent& e) {
    std::ostringstream s;
    if (e.kind == INPUT_KEY)
        s << "key 0x" << std::hex << e.key;
    else
        s << "mouse " << e.kind << " " << e.button << " at " << e.row << "," << e.col;
    return s.str();
}

void fault(const std::string& what) {
    if (++soak.faults > 10) return;
    std::string last;
    for (const std::string& k : soak.recent) last += "  " + k + "\n";
    ADD_FAILURE() << what << " after key " << soak.keys_sent << " (seed "
                  << env_number("QUINCUNX_SOAK_SEED", 1) << "); the keys before it:\n"
                  << last;
}

// ---------------------------------------------------------------- random keys

// A random input: text and the menus' letters most often, then the keys that
// move and end things, function keys, Alt-letters, mouse clicks and moves.
InputEvent random_input() {
    const int k = uniform(0, 99);
    if (k < 35) {
        static const char chars[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-_'<>=\\:*?";
        return typed(chars[std::uniform_int_distribution<size_t>(0, sizeof chars - 2)(soak.rng)]);
    }
    if (k < 50) return key(KEY_CODE_ENTER);
    if (k < 60) return key(KEY_CODE_ESC);
    if (k < 80) {
        static const uint16_t moves[] = {KEY_CODE_UP,   KEY_CODE_DOWN, KEY_CODE_LEFT,      KEY_CODE_RIGHT,
                                         KEY_CODE_HOME, KEY_CODE_END,  KEY_CODE_PGUP,      KEY_CODE_PGDN,
                                         KEY_CODE_INS,  KEY_CODE_DEL,  KEY_CODE_BACKSPACE, KEY_CODE_TAB};
        return key(moves[std::uniform_int_distribution<size_t>(0, std::size(moves) - 1)(soak.rng)]);
    }
    if (k < 86) return key(static_cast<uint16_t>((0x3B + uniform(0, 9)) << 8));
    if (k < 92) return key(pc_key_for_alt(static_cast<uint8_t>('a' + uniform(0, 25))));
    InputEvent e{};
    e.row = uniform(0, SCREEN_ROWS - 1);
    e.col = uniform(0, SCREEN_COLS - 1);
    if (k < 97) {
        e.kind = INPUT_MOUSE_RELEASE;
        e.button = uniform(0, 1) ? 2 : 0;
    } else {
        e.kind = INPUT_MOUSE_MOVE;
    }
    return e;
}

// ---------------------------------------------------------------- reloading the table

// The terminal graphs are shown on, chosen anew at every reload.
void choose_terminal() {
    const int k = uniform(0, 99);
    if (k < 40)
        headless_set_terminal(SCREEN_ROWS, SCREEN_COLS, GRAPHICS_CELLS, true);
    else if (k < 55)
        headless_set_terminal(SCREEN_ROWS, SCREEN_COLS, GRAPHICS_CELLS, false);
    else if (k < 70)
        headless_set_terminal(50, 132, GRAPHICS_CELLS, true);
    else if (k < 85)
        headless_set_terminal(SCREEN_ROWS, SCREEN_COLS, GRAPHICS_SIXEL, true);
    else
        headless_set_terminal(SCREEN_ROWS, SCREEN_COLS, GRAPHICS_KITTY, true);
}

// The keys of one sample in the open sample form, from its name field and
// back to it: the sample picked, its criteria cleared, criterion 0's column
// and conditions chosen.
void queue_sample_definition(int s) {
    const SoakSample& d = soak_samples[s];
    queue_key(KEY_CODE_ENTER);
    queue_key(KEY_CODE_HOME);
    queue_key(KEY_CODE_DOWN, s);
    queue_key(KEY_CODE_ENTER);
    queue_key(KEY_CODE_DEL);
    queue_key(KEY_CODE_DOWN);
    queue_key(KEY_CODE_ENTER);
    queue_pick(d.column);
    queue_key(KEY_CODE_RIGHT);
    queue_key(KEY_CODE_ENTER);
    if (is_text_column(d.column)) {
        queue_pick(value_index(d.column, d.include));
        if (d.exclude) {
            queue_key(KEY_CODE_RIGHT);
            queue_key(KEY_CODE_ENTER);
            queue_pick(value_index(d.column, d.exclude));
        }
    } else {
        queue_pick(d.include_op);
        if (d.include_op != OP_ALL) queue_number(static_cast<long>(d.include_value));
        if (d.exclude_op >= 0) {
            queue_key(KEY_CODE_RIGHT);
            queue_key(KEY_CODE_ENTER);
            queue_pick(d.exclude_op);
            if (d.exclude_op != OP_ALL) queue_number(static_cast<long>(d.exclude_value));
        }
    }
    queue_key(KEY_CODE_UP);
}

// From the menu bar: the scratch directory emptied but for a fresh
// SOAK.DBF, drive C: chosen again if the keys left another, File, Load of
// it, and the samples defined in the sample form.
void queue_reload() {
    const std::string dir = qtest::scratch_dir();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(e.path(), ec);
    std::ofstream(dir + "/SOAK.DBF", std::ios::binary) << soak_file();
    choose_terminal();
    if (dos_get_drive() != 2) {
        queue_text("fd");
        queue_pick(2);
    }
    queue_text("fl");
    if (table_modified) queue_key(KEY_CODE_ENTER);  // "Make sure, file is saved !": go on
    queue_pick(0);                                  // SOAK.DBF, the only file
    queue_key(KEY_CODE_ENTER);                      // "File is loaded"
    queue_text("s");
    for (int s = 0; s < SOAK_SAMPLES; s++) queue_sample_definition(s);
    queue_key(KEY_CODE_ESC);
    soak.stage = Soak::RELOADING;
}

bool samples_as_loaded() {
    for (int s = 0; s < SOAK_SAMPLES; s++)
        if (sample_size[s] != expected_size(soak_samples[s])) return false;
    return true;
}

void check_reload() {
    ++soak.reloads_checked;
    if (win_count() > 1) fault("the window stack is not back at the menu bar after the table was loaded");
    for (int s = 0; s < SOAK_SAMPLES; s++)
        if (sample_size[s] != expected_size(soak_samples[s]))
            fault(cp865_to_utf8(sample_names[s], false) + " defined through the form holds " +
                  std::to_string(sample_size[s]) + " rows, not " +
                  std::to_string(expected_size(soak_samples[s])));
}

// ---------------------------------------------------------------- walks to the analyses

template <size_t N> int one_of(const int (&list)[N]) {
    return list[static_cast<size_t>(uniform(0, static_cast<int>(N) - 1))];
}
int a_sample() { return uniform(0, 99) < 90 ? uniform(0, SOAK_SAMPLES - 1) : uniform(0, MAX_SAMPLES - 1); }
int a_count() { return chance(80) ? uniform(0, 40) : uniform(0, 1200); }

// A group of samples for the n-sample test and the life table: two or three
// disjoint ones mostly, now and then overlapping ones.
std::vector<int> some_samples() {
    switch (uniform(0, 6)) {
    case 0:
    case 1: return {0, 1};
    case 2:
    case 3: return {2, 3, 4};
    case 4: return {2, 4};
    case 5: return {0, 2};  // overlapping
    default: return {a_sample(), a_sample(), a_sample()};
    }
}

// The choices of a walk, after its menu letters: what a user who knows the
// table would pick. The rest of the dialogue is guided.
void queue_choices(int kind) {
    switch (kind) {
    case WALK_MEDIAN:
        queue_pick(a_sample());
        queue_pick(one_of(numeric_columns));
        break;
    case WALK_CORRELATION: {
        queue_pick(a_sample());
        static const int pairs[][2] = {{AGE, WEIGHT}, {HEIGHT, WEIGHT}, {BEFORE, AFTER}, {CA, CB}};
        const int* p = pairs[uniform(0, 3)];
        queue_pick(p[0]);
        queue_pick(p[1]);
        break;
    }
    case WALK_N_SAMPLE:
        queue_pick(chance(50) ? one_of({WEIGHT, TIME}) : one_of(numeric_columns));
        for (int s : some_samples()) queue_pick(s);
        queue_key(KEY_CODE_ESC);
        break;
    case WALK_ONE_SAMPLE: {
        queue_pick(a_sample());
        static const int matched[] = {BEFORE, AFTER, LATER};
        const int m = uniform(2, 3);
        for (int j = 0; j < m; j++) queue_pick(matched[j]);
        queue_key(KEY_CODE_ESC);
        break;
    }
    case WALK_LIFE_TABLE:
        queue_pick(chance(80) ? TIME : one_of(numeric_columns));
        queue_pick(chance(80) ? 5 : a_sample());
        for (int s : some_samples()) queue_pick(s);
        queue_key(KEY_CODE_ESC);
        break;
    case WALK_CROSS_TABLE:
        queue_pick(a_sample());
        queue_pick(one_of(text_columns));
        if (chance(75))
            queue_pick(one_of(text_columns));
        else
            queue_key(KEY_CODE_ESC);  // the one-way count
        break;
    case WALK_MANTEL_HAENSZEL:
        queue_pick(a_sample());
        for (int c : {CA, CB, CC, CD}) queue_pick(c);
        break;
    case WALK_BINOMIAL: {
        queue_text(chance(80) ? "0." + std::to_string(uniform(1, 9)) : std::to_string(uniform(0, 3)));
        queue_key(KEY_CODE_ENTER);
        const int n = a_count();
        queue_number(chance(90) ? uniform(0, n) : n + 1);
        queue_number(n);
        break;
    }
    case WALK_SINGLE_PROPORTION: {
        const int n = a_count(), x = chance(90) ? uniform(0, n) : n + 1;
        queue_number(x);
        queue_number(n);
        if (x <= n && n > 0) {
            queue_key(KEY_CODE_ENTER);  // the counts are correct
            if (chance(80)) {
                queue(typed('y'));  // the exact limits, at a confidence
                static const int levels[] = {90, 95, 99};
                queue_number(one_of(levels));
            }
        }
        break;
    }
    case WALK_UNPAIRED:
    case WALK_PAIRED:
        for (int i = 0; i < 4; i++) queue_number(a_count());
        break;
    case WALK_RXK: {
        const int r = uniform(2, 7), k = uniform(2, 7);
        queue_number(r);
        queue_number(k);
        for (int i = 0; i < r * k; i++) queue_number(a_count());
        break;
    }
    default: break;
    }
}

// From the menu bar: the next analysis in turn, its menu letters and
// mostly its choices.
void queue_walk() {
    soak.walk = soak.walks++ % WALK_KINDS;
    ++soak.walks_of[soak.walk];
    soak.walk_paused = soak.walk_graphed = false;
    queue_text(walk_letters[soak.walk]);
    if (chance(75)) queue_choices(soak.walk);
    soak.stage = Soak::WALKING;
}

bool is_confirm(const KitWindow* w) {
    return w && w->top == 17 && w->left == 20 && w->bottom == 22 && w->right == 59;
}
bool is_list(const KitWindow* w) { return w && w->border_attr == 27 && w->window_attr == 26; }

// The next keys of a walk's dialogue, from what it shows: the keys that
// take an analysis on to its end most often, any key now and then.
void queue_guided() {
    if (chance(4)) {
        queue(random_input());
        return;
    }
    if (headless_graph().shown) {
        if (soak.png_due || chance(30)) {
            soak.png_due = false;
            ++soak.pngs;
            queue(typed(chance(50) ? 's' : 'S'));
        } else {
            queue(chance(70) ? key(KEY_CODE_ENTER) : random_input());
        }
        return;
    }
    const KitWindow* w = kit_active();
    if (is_confirm(w)) {
        const bool graph =
            qtest::text_at(screen, kit_inner_top(*w) + 1, kit_inner_left(*w), kit_inner_cols(*w))
                .find("Show graph") != std::string::npos;
        const int k = uniform(0, 99);
        if (k < (graph ? 92 : 70))
            queue(typed(chance(50) ? 'y' : 'Y'));
        else if (k < 97)
            queue(typed('n'));
        else
            queue_key(KEY_CODE_ESC);
        return;
    }
    if (is_list(w)) {
        const int k = uniform(0, 99);
        if (k < 12) {
            queue_key(KEY_CODE_ESC);
        } else if (k < 55) {
            queue_pick(uniform(0, SOAK_SAMPLES - 1));
        } else if (k < 90) {
            queue_key(chance(70) ? KEY_CODE_DOWN : KEY_CODE_UP, uniform(0, 4));
            queue_key(KEY_CODE_ENTER);
        } else {
            queue(random_input());
        }
        return;
    }
    if (screen.cursor_visible) {
        // A field: a number mostly, an empty entry, Esc or anything.
        const int k = uniform(0, 99);
        if (k < 65) {
            queue_number(a_count());
        } else if (k < 75) {
            queue_number(uniform(51, 99));  // a confidence in per cent
        } else if (k < 82) {
            queue_text("0." + std::to_string(uniform(1, 99)));
            queue_key(KEY_CODE_ENTER);
        } else if (k < 88) {
            queue_key(KEY_CODE_ENTER);
        } else if (k < 94) {
            queue_key(KEY_CODE_ESC);
        } else {
            queue(random_input());
        }
        return;
    }
    if (qtest::shows_more_prompt(screen)) {
        soak.walk_paused = true;
        const int k = uniform(0, 99);
        queue(k < 90 ? key(KEY_CODE_ENTER) : k < 95 ? key(KEY_CODE_ALT_P) : key(KEY_CODE_ESC));
        return;
    }
    // A message, a yes-or-no question in a report, a grid of counts.
    const int k = uniform(0, 99);
    queue(k < 70 ? key(KEY_CODE_ENTER) : k < 80 ? typed('y') : k < 90 ? key(KEY_CODE_ESC) : random_input());
}

// ---------------------------------------------------------------- the event source

// What the stage ending now leads to; queues its keys.
void stage_done() {
    switch (soak.stage) {
    case Soak::AFTER_ESC_RUN: {
        // Twelve Esc end every dialog and menu: the bar alone is open.
        if (win_count() > 1) fault("the window stack is not back at the menu bar after a run of Esc");
        ++soak.esc_runs_checked;
        soak.stage = Soak::RANDOM;
        const int k = uniform(0, 99);
        if (k < 5) {
            queue_text("dny");  // Data, New, Yes
            soak.stage = Soak::NEW_ASKED;
            soak.new_enters = 0;
        } else if (k < 9) {
            queue_reload();
        } else if (k < 90) {
            // The keys may have changed the table or the samples since the
            // last reload: then half of the walks start from the loaded table.
            if (!samples_as_loaded() && chance(50)) {
                queue_reload();
                soak.walk_after_reload = true;
            } else {
                queue_walk();
            }
        }
        break;
    }
    case Soak::NEW_ASKED:
        if (win_count() > 1 && soak.new_enters < 3) {
            queue_key(KEY_CODE_ENTER);  // "Make sure, file is saved !": go on
            ++soak.new_enters;
            break;
        }
        if (win_count() <= 1) {
            ++soak.news_checked;
            if (soak.free_after_new == 0)
                soak.free_after_new = mem_free_bytes();
            else if (mem_free_bytes() != soak.free_after_new)
                fault("the free memory after New is " + std::to_string(mem_free_bytes()) + ", not " +
                      std::to_string(soak.free_after_new));
            // The table is empty now: mostly loaded again, else the keys go
            // on with the empty table.
            if (chance(50))
                queue_reload();
            else
                soak.stage = Soak::RANDOM;
        } else {
            soak.stage = Soak::RANDOM;
        }
        break;
    case Soak::RELOADING:
        check_reload();
        soak.stage = Soak::RANDOM;
        if (soak.walk_after_reload) queue_walk();
        soak.walk_after_reload = false;
        break;
    case Soak::WALKING:
        soak.stage = Soak::GUIDED;
        soak.guided_left = 400;
        break;
    case Soak::GUIDED:
        if (headless_graph().shown && !soak.walk_graphed) {
            soak.walk_graphed = true;
            soak.png_due = chance(50);
        }
        if ((win_count() <= 1 && !headless_graph().shown) || --soak.guided_left <= 0) {
            soak.pauses_of[soak.walk] += soak.walk_paused;
            soak.graphs_of[soak.walk] += soak.walk_graphed;
            soak.stage = Soak::RANDOM;
        } else {
            queue_guided();
        }
        break;
    case Soak::RANDOM: break;
    }
}

// Called each time the program waits for an input: checks, then the next one.
bool next_input(InputEvent& ev) {
    if (mem_free_bytes() > mem_budget()) fault("more memory free than the budget");
    if (screen.cursor_row < 0 || screen.cursor_row >= SCREEN_ROWS || screen.cursor_col < 0 ||
        screen.cursor_col >= SCREEN_COLS)
        fault("the cursor off the screen");
    if (win_count() > 40) fault("more than 40 windows open");

    // A stage that ends leads to the next; each takes at most one step here.
    for (int i = 0; i < 4 && soak.queued.empty() && soak.stage != Soak::RANDOM; i++) stage_done();
    if (soak.queued.empty()) {
        if (soak.keys_left <= 0) return false;
        if (uniform(0, 49) == 0) {
            queue_key(KEY_CODE_ESC, 12);
            soak.stage = Soak::AFTER_ESC_RUN;
        } else {
            // Exit ends the session and the next one loads the table again:
            // at the menu bar its letter is kept one time in five.
            InputEvent e = random_input();
            while (win_count() <= 1 && e.kind == INPUT_KEY && (e.key & 0xDF) == 'E' && !chance(20))
                e = random_input();
            queue(e);
        }
    }
    ++soak.keys_in[soak.stage];
    ev = soak.queued.front();
    soak.queued.pop_front();
    --soak.keys_left;
    ++soak.keys_sent;
    soak.recent.push_back(describe(ev));
    if (soak.recent.size() > 40) soak.recent.pop_front();
    return true;
}

}  // namespace

TEST(Soak, RandomKeysOnALoadedTableWithSamples) {
    const long keys = env_number("QUINCUNX_SOAK_KEYS", 60000);
    const long seed = env_number("QUINCUNX_SOAK_SEED", 1);
    soak.rng.seed(static_cast<uint64_t>(seed));
    soak.keys_left = keys;
    setenv("PAGER", "true", 1);  // F1 shows the help through a pager that ends at once
    ASSERT_FALSE(soak_file().empty());
    for (const SoakSample& s : soak_samples) ASSERT_GT(expected_size(s), 0);
    int sessions = 0;
    const auto start = std::chrono::steady_clock::now();
    while (soak.keys_left > 0 && soak.faults == 0) {
        ++sessions;
        qtest::RunOptions o;
        o.fresh_table = false;
        // Start screen, then the table loaded and the samples defined, then
        // the soak's keys.
        qtest::RunResult r = qtest::run(
            "",
            [] {
                soak.queued.clear();
                queue_text("x");
                queue_reload();
                headless_set_event_source(next_input);
                quincunx_main();
            },
            o);
        EXPECT_TRUE(r.exhausted || r.exited) << "the program ended otherwise";
        EXPECT_TRUE(!r.exited || r.exit_code == 0) << "exit code " << r.exit_code;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %ld keys, seed %ld, %d sessions, %.0f keys/s; %d runs of Esc, %d News and %d reloads checked; "
        "%d walks, %d PNG keys\n",
        soak.keys_sent, seed, sessions, static_cast<double>(soak.keys_sent) / seconds, soak.esc_runs_checked,
        soak.news_checked, soak.reloads_checked, soak.walks, soak.pngs);
    std::printf(
        "  keys: %ld random, %ld in runs of Esc, %ld in News, %ld in reloads, %ld in walks' choices, %ld guided\n",
        soak.keys_in[Soak::RANDOM], soak.keys_in[Soak::AFTER_ESC_RUN], soak.keys_in[Soak::NEW_ASKED],
        soak.keys_in[Soak::RELOADING], soak.keys_in[Soak::WALKING], soak.keys_in[Soak::GUIDED]);
    for (int k = 0; k < WALK_KINDS; k++)
        std::printf("  %-18s %4d walks, %4d to the pause, %4d graphs\n", walk_names[k], soak.walks_of[k],
                    soak.pauses_of[k], soak.graphs_of[k]);
    EXPECT_GT(soak.esc_runs_checked, 0);
    EXPECT_GT(soak.reloads_checked, 0);
    // Twenty-five rounds of walks take every analysis through to its end
    // (the rarest of these outcomes comes about in about half of its walks).
    if (soak.walks >= 25 * WALK_KINDS) {
        for (int k = 0; k < WALK_KINDS; k++) {
            EXPECT_GT(soak.pauses_of[k], 0)
                << walk_names[k] << ": no walk reached the pause at the end of its report";
            if (walk_has_plot(k)) {
                EXPECT_GT(soak.graphs_of[k], 0) << walk_names[k] << ": no walk showed its plot";
            }
        }
    }
}
