// The table editor: layout, entries, deleting, moving and scrolling,
// renaming, the mixed-entry warning on leaving.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "harness.h"
#include "model/model.h"
#include "shell/shell.h"
#include "table/table.h"

using qtest::attr_at;
using qtest::row_text;
using qtest::text_at;

namespace {

using qtest::put_number;
using qtest::put_text;

// Screen positions of the editor window (rows 5-23, columns 1-77, border):
// window row w is screen row 6 + w, window column k is screen column 2 + k.
constexpr int SROW = 6, SCOL = 2;
int grid_row(int i) { return SROW + 7 + i; }
int cell_col(int k) { return SCOL + 6 + 14 * k; }

TEST(Editor, LayoutTitleSampleLineGridAndColours) {
    auto r = qtest::run("<Shot><Esc>", [] {
        std::strcpy(current_file_name, "C:\\DATA\\TRIAL.DBF");
        std::strcpy(column_names[1], "SEX");
        put_number(0, 0, 12.5f);
        put_text(0, 1, "M");
        put_number(2, 0, -3.0f);
        put_number(3, 0, 1e-7f);
        current_sample = 1;
        sample_members[1][2] = MEMBER_MARK;
        sample_members[1][3] = MEMBER_MARK;
        sample_size[1] = 2;
        edit_data();
    });
    ASSERT_EQ(r.shots.size(), 1u);
    const ScreenModel& s = r.shots[0];
    EXPECT_EQ(row_text(s, 5),
              " ┌─────────────────────────────C:\\DATA\\TRIAL.DBF─────────────────────────────┐  ");
    EXPECT_EQ(attr_at(s, 5, 1), 23);
    EXPECT_EQ(attr_at(s, 5, 31), 31);  // title
    // Sample line, and the free memory at window column 68: the budget less
    // the grid (15,000 units of 8 bytes), the editor window's saved screen
    // (19 x 77 cells of 2 bytes) and four cells of 8 bytes.
    EXPECT_EQ(text_at(s, SROW + 1, SCOL, 18), "* 2·sample (n= 2) ");
    size_t expected_free = MEMORY_BUDGET_DEFAULT - 120000 - 19 * 77 * 2 - 4 * 8;
    EXPECT_EQ(text_at(s, SROW + 1, SCOL + 68, 7), std::to_string(expected_free) + " ");
    EXPECT_EQ(attr_at(s, SROW + 1, SCOL + 68), 26);
    // Lines and their junctions.
    EXPECT_EQ(text_at(s, SROW + 2, 1, 3), "├──");
    EXPECT_EQ(text_at(s, SROW + 2, 77, 1), "┤");
    EXPECT_EQ(text_at(s, SROW + 4, 1, 22), "├─────┬─────────────┬─");
    EXPECT_EQ(text_at(s, SROW + 6, 1, 22), "├─────┼─────────────┼─");
    EXPECT_EQ(text_at(s, 23, 1, 22), "└─────┴─────────────┴─");
    EXPECT_EQ(attr_at(s, SROW + 4, 7), 23);
    // Headers: apostrophe and name in 26 over a field of 13 in 30.
    EXPECT_EQ(text_at(s, SROW + 5, SCOL, 34), "     │'1·col       │'SEX         │");
    EXPECT_EQ(attr_at(s, SROW + 5, cell_col(1)), 26);
    EXPECT_EQ(attr_at(s, SROW + 5, cell_col(1) + 3), 26);
    EXPECT_EQ(attr_at(s, SROW + 5, cell_col(1) + 5), 30);
    // Rows: mark, number, cells; the cursor cell in 112 over 13 positions.
    EXPECT_EQ(text_at(s, grid_row(0), SCOL, 34), "    1│12.5         │'M           │");
    EXPECT_EQ(text_at(s, grid_row(2), SCOL, 20), "*   3│-3           │");
    EXPECT_EQ(text_at(s, grid_row(3), SCOL, 20), "*   4│1e-07        │");
    EXPECT_EQ(text_at(s, grid_row(9), SCOL, 6), "   10│");
    EXPECT_EQ(attr_at(s, grid_row(2), SCOL), 26);
    for (int c = cell_col(0); c < cell_col(0) + 13; ++c) EXPECT_EQ(attr_at(s, grid_row(0), c), 112) << c;
    EXPECT_EQ(attr_at(s, grid_row(0), cell_col(1)), 30);
    EXPECT_EQ(attr_at(s, grid_row(1), cell_col(0)), 30);
    // Entry line: the cursor cell's content from window column 1.
    EXPECT_EQ(text_at(s, SROW + 3, SCOL, 8), " 12.5   ");
    EXPECT_EQ(attr_at(s, SROW + 3, SCOL + 1), 30);
    EXPECT_EQ(r.final_screen.cell[5][1].ch, ' ');  // closed again
}

TEST(Editor, EntriesBecomeNumbersOrTexts) {
    struct Case {
        const char* keys;
        char tag;
        float number;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"12.5", 'N', 12.5f, "", "12.5"},
        {"-3", 'N', -3.0f, "", "-3"},
        {"1E5", 'T', 0, "1E5", "'1E5"},
        {"1,5", 'N', 1.5f, "", "1.5"},              // the comma becomes a point
        {"ABCDEFGH", 'T', 0, "ABCDEF", "'ABCDEF"},  // cut to six
        {"'42", 'T', 0, "42", "'42"},
        {"abc", 'T', 0, "ABC", "'ABC"},
        {"0.1", 'N', 0.1f, "", "0.1"},
        {"12345678", 'N', 12345678.0f, "", "1.23457e+07"},
        // Not readable as a whole number: kept as typed, as a text, rather
        // than stored as 0 or 1.2.
        {".", 'T', 0, ".", "'."},
        {"-", 'T', 0, "-", "'-"},
        {"1.2.3", 'T', 0, "1.2.3", "'1.2.3"},
    };
    for (const Case& c : cases) {
        auto r = qtest::run(std::string(c.keys) + "<Enter><Shot><Esc>", [&] {
            edit_data();
            const Cell* cell = table_cell(0, 0);
            ASSERT_NE(cell, nullptr) << c.keys;
            EXPECT_EQ(cell->tag, c.tag) << c.keys;
            if (c.tag == 'N')
                EXPECT_EQ(cell_number(cell), c.number) << c.keys;
            else
                EXPECT_STREQ(cell_text(cell), c.text) << c.keys;
            EXPECT_EQ(table_modified, 1);
        });
        EXPECT_EQ(text_at(r.shots.at(0), grid_row(0), cell_col(0), 13),
                  std::string(c.shown) + std::string(13 - std::strlen(c.shown), ' '))
            << c.keys;
        EXPECT_FALSE(r.exhausted) << c.keys;
    }
}

TEST(Editor, TypingShowsOnTheEntryLineWithEightPlaces) {
    auto r = qtest::run("7<Shot>6543210<Shot>9<Enter><Esc>", [] {
        edit_data();
        EXPECT_EQ(cell_number(table_cell(0, 0)), 76543210.0f);  // the ninth character was ignored
    });
    const ScreenModel& s = r.shots.at(0);
    EXPECT_EQ(text_at(s, SROW + 3, SCOL + 1, 10), "7         ");
    for (int c = SCOL + 1; c <= SCOL + 9; ++c) EXPECT_EQ(attr_at(s, SROW + 3, c), 112) << c;
    EXPECT_EQ(attr_at(s, SROW + 3, SCOL + 10), 30);
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(text_at(r.shots.at(1), SROW + 3, SCOL + 1, 9), "76543210 ");
}

TEST(Editor, EmptyEntriesChangeNothing) {
    for (const char* keys : {"<Enter><Esc>", "12<Esc><Esc>", "'<Enter><Esc>", "<Tab><Enter><Esc>"}) {
        qtest::run(keys, [&] {
            put_number(0, 0, 5.0f);
            table_modified = 0;
            edit_data();
            ASSERT_NE(table_cell(0, 0), nullptr) << keys;
            EXPECT_EQ(cell_number(table_cell(0, 0)), 5.0f) << keys;
            EXPECT_EQ(table_modified, 0) << keys;
        });
    }
}

TEST(Editor, EntryOverwritesACellAndDelEmptiesIt) {
    qtest::run("<Down>X<Enter><Down><Del><Down><Down><Del><Esc>", [] {
        put_text(1, 0, "A");
        put_text(2, 0, "B");
        edit_data();
        ASSERT_NE(table_cell(1, 0), nullptr);
        EXPECT_STREQ(cell_text(table_cell(1, 0)), "X");
        EXPECT_EQ(table_cell(2, 0), nullptr);
        EXPECT_EQ(table_cell(4, 0), nullptr);
        EXPECT_EQ(table_modified, 1);
    });
    // Del on an empty cell still counts as a change.
    qtest::run("<Del><Esc>", [] {
        edit_data();
        EXPECT_EQ(table_modified, 1);
    });
}

TEST(Editor, FreeMemoryFitsAndNoMemoryForACellDropsTheEntry) {
    qtest::RunOptions o;
    o.memory_budget = 120000 + 19 * 77 * 2 + 4;  // grid and window; no cell fits
    auto r = qtest::run(
        "5<Enter><Shot><Esc>",
        [] {
            edit_data();
            EXPECT_EQ(table_cell(0, 0), nullptr);
            EXPECT_EQ(table_modified, 0);
        },
        o);
    EXPECT_EQ(text_at(r.shots.at(0), SROW + 1, SCOL + 68, 2), "4 ");
    // A budget whose free bytes take eight places: all digits are shown.
    o.memory_budget = 100000000;
    auto big = qtest::run(
        "<Shot><Esc>", [] { edit_data(); }, o);
    EXPECT_EQ(text_at(big.shots.at(0), SROW + 1, SCOL + 66, 9),
              " " + std::to_string(100000000 - 120000 - 19 * 77 * 2));
}

TEST(Editor, MovingAndScrollingStayInsideTheTable) {
    struct Case {
        const char* keys;
        int row, top, col, left;
    };
    const Case cases[] = {
        {"<Down><Down>", 2, 0, 0, 0},
        {"<PgDn><PgDn><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>", 30, 21, 0, 0},
        {"<PgDn><Down><Down><Down><Down><Down><PgUp>", 5, 0, 0, 0},
        {"<Down><Down><Down><Down><Down><PgUp>", 5, 0, 0, 0},  // stays on row 5
        {"<End>", 37, 30, 0, 0},
        {"<End><Home>", 0, 0, 0, 0},
        {"<Right><Right><Right><Right><Right><Right>", 0, 0, 6, 2},
        {"<Right><Right><Right><Right><Right><Right><Left><Left><Left><Left><Left>", 0, 0, 1, 1},
        {"<Left><Up><Up>", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        qtest::run(std::string(c.keys) + "<Esc>", [&] {
            put_number(37, 2, 1.0f);
            edit_data();
            EXPECT_EQ(editor_row, c.row) << c.keys;
            EXPECT_EQ(editor_top_row, c.top) << c.keys;
            EXPECT_EQ(editor_column, c.col) << c.keys;
            EXPECT_EQ(editor_left_column, c.left) << c.keys;
            EXPECT_EQ(current_column, c.col) << c.keys;
        });
    }
    // The last row and column: Down on 749, PgDn on 745, Right on column 19.
    auto r = qtest::run("<Down><PgDn><Shot><Down><Down><Down><Down><Down><Down><Right><Shot><Esc>", [] {
        editor_row = 748;
        editor_top_row = 740;
        editor_column = 19;
        editor_left_column = 15;
        put_text(749, 19, "END");
        std::strcpy(column_names[19], "LAST");
        edit_data();
        EXPECT_EQ(editor_row, 749);
        EXPECT_EQ(editor_top_row, 740);
        EXPECT_EQ(editor_column, 19);
    });
    EXPECT_EQ(text_at(r.shots.at(0), grid_row(9), SCOL, 6), "  750│");
    EXPECT_EQ(text_at(r.shots.at(0), SROW + 5, cell_col(4), 5), "'LAST");
    EXPECT_EQ(text_at(r.shots.at(0), grid_row(9), cell_col(4), 4), "'END");
    EXPECT_EQ(attr_at(r.shots.at(1), grid_row(9), cell_col(4)), 112);
    // PgDn on row 745 stays there.
    qtest::run("<PgDn><Esc>", [] {
        editor_row = 745;
        editor_top_row = 740;
        edit_data();
        EXPECT_EQ(editor_row, 745);
        EXPECT_EQ(editor_top_row, 740);
    });
}

TEST(Editor, PositionIsKeptForTheNextCallAndTheGridScrolls) {
    auto r = qtest::run("<PgDn><PgDn><Right><Esc><Shot><Esc>", [] {
        for (int i = 0; i < 30; ++i) put_number(i, 1, static_cast<float>(i + 1));
        edit_data();
        edit_data();
        EXPECT_EQ(editor_row, 20);
        EXPECT_EQ(editor_column, 1);
    });
    const ScreenModel& s = r.shots.at(0);
    EXPECT_EQ(text_at(s, grid_row(0), SCOL, 34), "   21│             │21           │");
    EXPECT_EQ(attr_at(s, grid_row(0), cell_col(1)), 112);
    EXPECT_EQ(text_at(s, SROW + 3, SCOL + 1, 3), "21 ");
}

TEST(Editor, RenameOnTheFirstRow) {
    auto r = qtest::run("<Up><Shot>age<Enter><Right><Up>AGE<Enter><Up><Esc><Esc>", [] {
        edit_data();
        EXPECT_STREQ(column_names[0], "AGE");
        EXPECT_STREQ(column_names[1],
                     "2\xFA"
                     "col");  // a name already in use is refused
        EXPECT_EQ(table_modified, 1);
    });
    const ScreenModel& s = r.shots.at(0);
    for (int c = SCOL + 7; c <= SCOL + 17; ++c) EXPECT_EQ(attr_at(s, SROW + 5, c), 112) << c;
    EXPECT_EQ(text_at(s, SROW + 5, SCOL + 6, 1), "'");
    // The column's own name again: refused as well, nothing changes.
    qtest::run("<Up>2·COL<Enter><Esc>", [] {
        std::strcpy(column_names[0],
                    "2\xFA"
                    "COL");
        edit_data();
        EXPECT_EQ(table_modified, 0);
    });
    // Ten characters at most.
    qtest::run("<Right><Right><Right><Right><Right><Up>ABCDEFGHIJKL<Enter><Esc>", [] {
        edit_data();
        EXPECT_STREQ(column_names[5], "ABCDEFGHIJ");
    });
}

TEST(Editor, MixedColumnWarnsWhenStoredAndWhenLeaving) {
    // Storing A under the number 1 warns at once; leaving warns again, once
    // per mixed column, and text columns get upper-case names.
    auto r = qtest::run("<Down>A<Enter><Shot><Enter><Esc><Shot><Enter>", [] {
        std::strcpy(column_names[0], "num");
        put_number(0, 0, 1.0f);
        edit_data();
        EXPECT_STREQ(column_names[0], "NUM");
    });
    EXPECT_EQ(text_at(r.shots.at(0), 9, 10, 54), " Warning: Character and numerical entry mixed in 'num'");
    EXPECT_EQ(text_at(r.shots.at(1), 9, 10, 54), " Warning: Character and numerical entry mixed in 'NUM'");
    EXPECT_EQ(r.unused_events, 0u);
    EXPECT_FALSE(r.exhausted);
}

TEST(Editor, OpensFromTheDataMenu) {
    auto r = qtest::run_program("xdd<Shot>5<Enter><Esc><Shot>");
    EXPECT_EQ(text_at(r.shots.at(0), 5, 33, 13), "C:\\NONAME.DBF");
    EXPECT_EQ(text_at(r.shots.at(0), SROW + 5, cell_col(0), 6), "'1·col");
    // Back on the bar with Data highlighted and no pull-down.
    EXPECT_EQ(attr_at(r.shots.at(1), 2, 8), 94);
    EXPECT_EQ(text_at(r.shots.at(1), 4, 9, 18), std::string(18, ' '));
}

}  // namespace
