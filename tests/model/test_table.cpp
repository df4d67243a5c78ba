// The table model: extent, column kind, compaction, reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/model.h"
#include "model_state.h"

namespace {

using qtest::put_number;
using qtest::put_text;

TEST(Table, ExtentOfEmptyAndSingleCellTables) {
    qtest::run_model([] {
        table_extent();
        EXPECT_EQ(last_column, 0);
        EXPECT_EQ(last_row, 0);
        put_number(0, 0, 1);
        table_extent();
        EXPECT_EQ(last_column, 0);
        EXPECT_EQ(last_row, 0);
        put_text(749, 3, "X");
        put_number(10, 19, 2);
        table_extent();
        EXPECT_EQ(last_column, 19);
        EXPECT_EQ(last_row, 749);
    });
}

TEST(Table, ColumnKindCountsAndCallsTheHookOnMixedColumns) {
    // Mixed column: the hook once with the column, name upper-cased, -2.
    static std::vector<int> calls;
    calls.clear();
    qtest::run_model([] {
        table_set_mixed_column_hook([](int column) { calls.push_back(column); });
        std::strcpy(column_names[0], "age");
        for (int i = 0; i < 3; ++i) put_number(i, 0, 1.0f + i);
        put_text(3, 0, "A");
        put_text(4, 0, "B");
        EXPECT_EQ(column_kind(0), -2);
        EXPECT_STREQ(column_names[0], "AGE");
        EXPECT_EQ(calls, std::vector<int>{0});

        // Numbers only: count, name unchanged, no call.
        std::strcpy(column_names[1], "age");
        for (int i = 0; i < 3; ++i) put_number(i, 1, 2.0f);
        EXPECT_EQ(column_kind(1), 3);
        EXPECT_STREQ(column_names[1], "age");
        EXPECT_EQ(column_kind(2), 0);
        EXPECT_EQ(calls.size(), 1u);
        table_set_mixed_column_hook(nullptr);
    });
}

TEST(Table, CompactRemovesOnlyTheFirstEmptyColumn) {
    qtest::run_model([] {
        for (int c = 0; c < 7; ++c)
            if (c != 2 && c != 5) put_number(0, c, static_cast<float>(c));
        std::strcpy(column_names[5], "five");
        std::strcpy(column_names[6], "six");
        table_extent();
        table_compact();
        // Column 2 went; the others moved left with their names.
        EXPECT_EQ(cell_number(table_cell(0, 2)), 3.0f);
        EXPECT_EQ(table_cell(0, 4), nullptr);
        EXPECT_STREQ(column_names[4], "five");
        EXPECT_EQ(cell_number(table_cell(0, 5)), 6.0f);
        EXPECT_STREQ(column_names[5], "six");
        // The removed column's slot is renamed and put at the old last column.
        EXPECT_STREQ(column_names[6],
                     "7\xFA"
                     "col");
        EXPECT_EQ(table_cell(0, 6), nullptr);
    });
}

TEST(Table, CompactMovesRowsUpInOrder) {
    qtest::run_model([] {
        put_number(0, 0, 10);
        put_number(3, 0, 13);
        put_text(7, 1, "S");
        table_extent();
        table_compact();
        EXPECT_EQ(cell_number(table_cell(0, 0)), 10.0f);
        EXPECT_EQ(cell_number(table_cell(1, 0)), 13.0f);
        EXPECT_STREQ(cell_text(table_cell(2, 1)), "S");
        for (int r = 3; r <= 7; ++r) EXPECT_TRUE(row_is_empty(r)) << r;
    });
}

TEST(Table, ResetRestoresDefaultsAndCellsCutTexts) {
    qtest::run_model([] {
        put_text(5, 5, "ABCDEFGH");
        EXPECT_STREQ(cell_text(table_cell(5, 5)), "ABCDEF");
        std::strcpy(column_names[0], "X");
        sample_size[3] = 7;
        sample_members[3][2] = MEMBER_MARK;
        sample_criteria[3][0].column = 4;
        current_column = current_sample = editor_row = 9;
        table_reset();
        EXPECT_EQ(table_cell(5, 5), nullptr);
        EXPECT_STREQ(column_names[0],
                     "1\xFA"
                     "col");
        EXPECT_STREQ(column_names[19],
                     "20\xFA"
                     "col");
        EXPECT_EQ(column_names[20], nullptr);
        EXPECT_STREQ(sample_names[11],
                     "12\xFA"
                     "sample");
        for (int s = 0; s < MAX_SAMPLES; ++s) EXPECT_EQ(sample_size[s], 0);
        EXPECT_EQ(sample_members[3][2], 0);
        EXPECT_EQ(sample_criteria[3][0].column, -1);
        EXPECT_EQ(current_column + current_sample + editor_row, 0);
    });
}

TEST(Table, CellNewFailsWhenMemoryIsShort) {
    qtest::run_model(
        [] {
            EXPECT_NE(cell_new(0, 0), nullptr);
            EXPECT_NE(cell_new(0, 1), nullptr);
            EXPECT_EQ(cell_new(0, 2), nullptr);
            EXPECT_EQ(table_cell(0, 2), nullptr);
            EXPECT_EQ(mem_free_bytes(), 0u);
            cell_free(0, 1);
            EXPECT_EQ(mem_free_bytes(), 8u);
        },
        15000 * 8 + 16);  // the grid and two cells
}

// Cells come from a pool that starts over when the table empties: a cell
// made after that never shares its bytes with one still in use, and a
// budget figure comes out as before, whichever way the table emptied.
TEST(Table, CellsAfterTheTableEmptiedAreFreshAndChargedAlike) {
    qtest::run_model([] {
        const size_t empty = mem_free_bytes();
        for (int r = 0; r < MAX_ROWS; ++r)
            for (int c = 0; c < MAX_COLUMNS; ++c) put_number(r, c, static_cast<float>(r * MAX_COLUMNS + c));
        EXPECT_EQ(mem_free_bytes(), empty - 8u * MAX_ROWS * MAX_COLUMNS);
        table_reset();
        EXPECT_EQ(mem_free_bytes(), empty);
        // Emptied cell by cell, then filled again over more than one block.
        put_number(0, 0, 1.0f);
        put_text(0, 1, "A");
        cell_free(0, 0);
        cell_free(0, 1);
        for (int r = 0; r < 500; ++r)
            for (int c = 0; c < 10; ++c) put_number(r, c, static_cast<float>(r * 10 + c));
        // A freed cell is taken again before the pool's unused ones.
        cell_free(7, 3);
        put_text(7, 3, "B");
        std::vector<const Cell*> seen;
        for (int r = 0; r < 500; ++r)
            for (int c = 0; c < 10; ++c) {
                const Cell* cell = table_cell(r, c);
                ASSERT_NE(cell, nullptr);
                seen.push_back(cell);
                if (r == 7 && c == 3)
                    EXPECT_TRUE(cell_is_text(cell));
                else
                    EXPECT_EQ(cell_number(cell), static_cast<float>(r * 10 + c)) << r << "," << c;
            }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(mem_free_bytes(), empty - 8u * 5000);
    });
}

}  // namespace
