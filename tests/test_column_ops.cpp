// The Data operations: delete, insert and swap columns, delete and keep the
// rows of a sample, sort on a column, erase cells.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "model/model.h"
#include "shell/shell.h"
#include "table/table.h"
#include "ui/ui.h"

using qtest::attr_at;
using qtest::text_at;

namespace {

using qtest::put_number;
using qtest::put_text;

// A column's cells over rows 0 to n-1 as text: numbers as "%g", texts with an
// apostrophe, empty cells as "-".
std::string column_text(int col, int n) {
    std::string out;
    // Room enough for either kind: "%g" of a float takes at most 12 characters, as in
    // "-1.17549e-38", and a cell's text is cut to six.
    char buf[24];
    for (int r = 0; r < n; ++r) {
        const Cell* c = table_cell(r, col);
        if (!c)
            std::snprintf(buf, sizeof buf, "-");
        else if (c->tag == 'N')
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(cell_number(c)));
        else
            std::snprintf(buf, sizeof buf, "'%s", cell_text(c));
        // The blank goes before each row but the first, so n rows give n - 1 separators and an
        // expected string has none at its ends.
        out += (r ? " " : "") + std::string(buf);
    }
    return out;
}

// Column names 0 to n-1 joined by blanks. n must not pass MAX_COLUMNS: the entry after the last
// name is null, and a std::string cannot be made from that.
std::string names(int n) {
    std::string out;
    for (int c = 0; c < n; ++c) out += (c ? " " : "") + std::string(column_names[c]);
    return out;
}

// The rows marked in sample s, read from the whole grid rather than the rows in use, so that a
// mark left behind below the data shows too. Each call also checks that sample_size agrees with
// the marks; a mismatch fails the test but the set is still returned.
std::set<int> marked(int s) {
    std::set<int> rows;
    for (int r = 0; r < MAX_ROWS; ++r)
        if (sample_members[s][r]) rows.insert(r);
    EXPECT_EQ(sample_size[s], static_cast<int>(rows.size())) << s;
    return rows;
}

// Adds marks without clearing earlier ones and sets the size to the length of the list. Call it
// once per sample with distinct rows, or the size and the marks disagree and marked() reports it.
void mark(int s, std::initializer_list<int> rows) {
    for (int r : rows) sample_members[s][r] = MEMBER_MARK;
    sample_size[s] = static_cast<int16_t>(rows.size());
}

// Fills criterion k of sample s with one text to include. It marks no rows, so a test that needs
// members calls mark() as well; value is copied unchecked and must fit the include field.
void text_criterion(int s, int k, int column, const char* value) {
    SampleCriterion& c = sample_criteria[s][k];
    c.column = static_cast<int16_t>(column);
    c.kind = 'T';
    std::strcpy(c.include, value);
}

// Columns named A, B, C, ... with one text each in row 0.
void lettered_columns(int n) {
    for (int c = 0; c < n; ++c) {
        // The same letter is the column's name and its text in row 0, so after a move a test can
        // tell whether cells and name travelled together.
        char name[2] = {static_cast<char>('A' + c), 0};
        std::strcpy(column_names[c], name);
        put_text(0, c, name);
    }
}

// ---------------------------------------------------------------- delete

TEST(ColumnOps, DeleteTheOnlyColumn) {
    // Enter picks the column in the list, the shot catches the question, and y answers it.
    auto r = qtest::run("<Enter><Shot>y", [] {
        std::strcpy(column_names[0], "AGE");
        for (int i = 0; i < 3; ++i) put_number(i, 0, 1.0f + i);
        delete_column();
        EXPECT_EQ(column_text(0, 3), "- - -");
        // The literal is split because a hex escape takes as many hex digits as follow: unsplit,
        // the c of "col" would be read as part of \xFA.
        EXPECT_STREQ(column_names[0],
                     "1\xFA"
                     "col");
        EXPECT_EQ(table_modified, 1);
    });
    // The 17 characters are centred in 38 cells, the odd blank on the left: 11 + 17 + 10. The text
    // therefore starts at column 21 + 11 = 32, the cell whose attribute is checked next.
    EXPECT_EQ(text_at(r.shots.at(0), 19, 21, 38), "           Delete colum: AGE          ");
    EXPECT_EQ(attr_at(r.shots.at(0), 19, 32), 112);
    EXPECT_EQ(text_at(r.shots.at(0), 21, 36, 9), "[Yes,No]?");
}

// table_compact() takes out the first empty column, which here would be C. The delete has to
// remove E itself and leave the empty C where it is.
TEST(ColumnOps, DeleteRemovesThePickedColumnEvenAfterAnEmptyOne) {
    qtest::run("<Enter>y", [] {
        lettered_columns(6);
        cell_free(0, 2);  // C is empty
        // The list opens on the current column, so a single Enter picks column 4, E.
        current_column = 4;
        delete_column();
        // F moves into E's place, and the freed name slot comes back at position 6 with that
        // position's default name.
        EXPECT_EQ(names(6),
                  "A B C D F 6\xFA"
                  "col");
        EXPECT_EQ(column_text(4, 1), "'F");
        EXPECT_EQ(column_text(2, 1), "-");
        EXPECT_EQ(column_text(5, 1), "-");
    });
}

TEST(ColumnOps, DeleteMovesRowsUpWithTheirMarksAndCriteria) {
    qtest::run("<Enter>y", [] {
        // KEEP in rows 0, 2, 3; DROP in rows 1, 2; Z in rows 0 and 3.
        std::strcpy(column_names[0], "KEEP");
        std::strcpy(column_names[1], "DROP");
        std::strcpy(column_names[2], "Z");
        put_text(0, 0, "K0");
        put_text(2, 0, "K2");
        put_text(3, 0, "K3");
        put_text(1, 1, "D1");
        put_text(2, 1, "D2");
        put_text(0, 2, "Z0");
        put_text(3, 2, "Z3");
        // Row 1 holds nothing but D1, so it is the one row that deleting DROP empties. Row 2 stays
        // because of K2, and row 3 because of K3 and Z3.
        mark(3, {1, 2, 3});
        text_criterion(3, 0, 2, "Z3");
        text_criterion(3, 1, 1, "D2");
        current_column = 1;
        delete_column();
        EXPECT_EQ(names(2), "KEEP Z");
        EXPECT_EQ(column_text(0, 4), "'K0 'K2 'K3 -");  // row 1 was left empty
        // Old rows 0, 2 and 3 are now 0, 1 and 2. Old row 2 had no Z, and that gap has to move up
        // with its row instead of being closed within the column.
        EXPECT_EQ(column_text(1, 4), "'Z0 - 'Z3 -");
        EXPECT_EQ(marked(3), (std::set<int>{1, 2}));  // row 1 went, 2 and 3 moved up
        EXPECT_EQ(sample_criteria[3][0].column, 1);   // Z moved left
        EXPECT_EQ(sample_criteria[3][1].column, -1);  // DROP went
    });
}

// Three ways out: Esc in the list, n at the question, and Enter at the question, which does not
// count as yes.
TEST(ColumnOps, DeleteCancelled) {
    for (const char* keys : {"<Esc>", "<Enter>n", "<Enter><Enter>"}) {
        auto r = qtest::run(keys, [] {
            lettered_columns(2);
            delete_column();
            EXPECT_EQ(names(2), "A B");
            EXPECT_EQ(column_text(0, 1), "'A");
            EXPECT_EQ(table_modified, 0);
        });
        // The run would count as exhausted if the operation had asked for a key after the script's
        // last one.
        EXPECT_FALSE(r.exhausted) << keys;
    }
}

// ---------------------------------------------------------------- insert

TEST(ColumnOps, InsertMovesThePickedColumnAndThoseAfterItRight) {
    auto r = qtest::run("<Shot><Enter>", [] {
        lettered_columns(4);
        put_number(5, 3, 7.0f);
        mark(1, {5});
        text_criterion(1, 0, 2, "C");
        text_criterion(1, 1, 1, "B");
        current_column = 2;
        insert_column();
        // The new column takes the default name of its position, 3. C and D move to positions 4
        // and 5, and position 6 still has its default name.
        EXPECT_EQ(names(6),
                  "A B 3\xFA"
                  "col C D 6\xFA"
                  "col");
        EXPECT_EQ(column_text(2, 1), "-");
        EXPECT_EQ(column_text(3, 1), "'C");
        EXPECT_EQ(column_text(4, 6), "'D - - - - 7");
        EXPECT_EQ(marked(1), std::set<int>{5});
        // A criterion on the picked column or one after it follows its column, here from 2 to 3;
        // one on an earlier column, here 1, keeps its number.
        EXPECT_EQ(sample_criteria[1][0].column, 3);
        EXPECT_EQ(sample_criteria[1][1].column, 1);
        EXPECT_EQ(table_modified, 1);
    });
    // The column list at row 5, column 30.
    EXPECT_EQ(text_at(r.shots.at(0), 5, 30, 1), "┌");
    // The list's border is on row 5 and its entries start on row 6, so column index 2 is on row 6
    // + 2 = 8. The highlight there shows that the list opened on the current column.
    EXPECT_EQ(text_at(r.shots.at(0), 8, 31, 1), "C");
    EXPECT_EQ(attr_at(r.shots.at(0), 8, 31), 112);
}

TEST(ColumnOps, InsertOnAFullTableDoesNothing) {
    auto r = qtest::run("", [] {
        lettered_columns(3);
        // One cell in the last column, even in the last row, makes the table full: moving the
        // columns right would push it off the grid.
        put_number(749, 19, 42.0f);
        insert_column();
        EXPECT_EQ(names(3), "A B C");
        EXPECT_EQ(column_text(19, 1), "-");
        EXPECT_EQ(cell_number(table_cell(749, 19)), 42.0f);
        EXPECT_EQ(table_modified, 0);
    });
    EXPECT_FALSE(r.exhausted);  // no list was shown
}

TEST(ColumnOps, InsertBeyondTheColumnsInUseKeepsEveryNameSlot) {
    qtest::run("<Enter>", [] {
        lettered_columns(3);
        current_column = 10;
        std::strcpy(column_names[10], "OLD");
        insert_column();
        // column_names holds pointers to the name buffers. If shifting them copied one pointer
        // over another, two columns would share a buffer and a later rename would change both; 20
        // different pointers rule that out.
        std::set<char*> slots(column_names, column_names + MAX_COLUMNS);
        EXPECT_EQ(slots.size(), static_cast<size_t>(MAX_COLUMNS));  // no slot twice, none lost
        EXPECT_EQ(names(4),
                  "A B C 4\xFA"
                  "col");
        EXPECT_STREQ(column_names[10],
                     "11\xFA"
                     "col");
    });
}

// ---------------------------------------------------------------- swap

TEST(ColumnOps, SwapExchangesNamesCellsAndCriteria) {
    // The first Enter picks A. The second list opens on the same column, so two Downs reach C.
    auto r = qtest::run("<Enter><Down><Down><Shot><Enter>", [] {
        lettered_columns(3);
        // C has a cell in row 3 where A has none, so the swap must also exchange a cell with an
        // empty place.
        put_number(3, 2, 9.0f);
        text_criterion(0, 0, 0, "A");
        current_column = 0;
        swap_columns();
        EXPECT_EQ(names(3), "C B A");
        EXPECT_EQ(column_text(0, 4), "'C - - 9");
        EXPECT_EQ(column_text(2, 4), "'A - - -");
        EXPECT_EQ(sample_criteria[0][0].column, 2);
    });
    EXPECT_EQ(text_at(r.shots.at(0), 5, 40, 1), "┌");  // the second list
    // Without a Down between them, both Enters pick A. Swapping a column with itself leaves names
    // and cells as they were but still sets table_modified.
    qtest::run("<Enter><Enter>", [] {
        lettered_columns(2);
        swap_columns();
        EXPECT_EQ(names(2), "A B");
        EXPECT_EQ(column_text(0, 1), "'A");
        EXPECT_EQ(table_modified, 1);
    });
    // Esc in the second list gives up the swap although the first column was already picked.
    qtest::run("<Enter><Esc>", [] {
        lettered_columns(2);
        swap_columns();
        EXPECT_EQ(table_modified, 0);
    });
}

// ---------------------------------------------------------------- delete and keep sample

// SEX M F M F M F in rows 0-5, N 1-6 beside it; 1·sample is the M rows,
// 2·sample rows 1 and 4.
void two_samples() {
    std::strcpy(column_names[0], "SEX");
    const char* sex[] = {"M", "F", "M", "F", "M", "F"};
    for (int r = 0; r < 6; ++r) {
        put_text(r, 0, sex[r]);
        put_number(r, 1, static_cast<float>(r + 1));
    }
    current_sample = 0;
    mark(0, {0, 2, 4});
    text_criterion(0, 0, 0, "M");
    // One row inside the first sample and one outside it, so that both operations drop one of
    // these marks and move the other: discarding rows 0, 2 and 4 takes row 1 to 0, keeping them
    // takes row 4 to 2.
    mark(1, {1, 4});
}

TEST(ColumnOps, DeleteSampleRows) {
    auto r = qtest::run("<Shot>y", [] {
        two_samples();
        discard_sample();
        EXPECT_EQ(column_text(0, 4), "'F 'F 'F -");
        EXPECT_EQ(column_text(1, 4), "2 4 6 -");
        // The sample operated on ends undefined, without marks, size or criteria, while other
        // samples keep the marks of the rows that remain.
        EXPECT_EQ(marked(0), std::set<int>{});
        EXPECT_EQ(sample_criteria[0][0].column, -1);
        EXPECT_EQ(marked(1), std::set<int>{0});  // row 1 is now row 0; row 4 went
        EXPECT_EQ(table_modified, 1);
    });
    EXPECT_EQ(text_at(r.shots.at(0), 19, 21, 38), "           Discard: 1·sample          ");
}

TEST(ColumnOps, KeepSampleRows) {
    auto r = qtest::run("<Shot>y", [] {
        two_samples();
        keep_sample();
        EXPECT_EQ(column_text(0, 4), "'M 'M 'M -");
        EXPECT_EQ(column_text(1, 4), "1 3 5 -");
        // The kept rows are still in the table, but their sample is undefined afterwards, just as
        // when it is discarded.
        EXPECT_EQ(marked(0), std::set<int>{});
        EXPECT_EQ(marked(1), std::set<int>{2});  // row 4 is now row 2
    });
    EXPECT_EQ(text_at(r.shots.at(0), 19, 21, 38), "   Discard all apart from: 1·sample   ");
    qtest::run("n", [] {
        two_samples();
        keep_sample();
        EXPECT_EQ(column_text(0, 6), "'M 'F 'M 'F 'M 'F");
        EXPECT_EQ(marked(0), (std::set<int>{0, 2, 4}));
        EXPECT_EQ(table_modified, 0);
    });
}

TEST(ColumnOps, DeleteOrKeepAnUndefinedSampleIsRefused) {
    for (void (*op)() : {discard_sample, keep_sample}) {
        // The message waits for a key. The x dismisses it, and the check for unused events below
        // proves that it was taken.
        auto r = qtest::run("<Shot>x", [&] {
            two_samples();
            current_sample = 5;
            op();
            EXPECT_EQ(column_text(0, 6), "'M 'F 'M 'F 'M 'F");
            EXPECT_EQ(table_modified, 0);
        });
        EXPECT_EQ(text_at(r.shots.at(0), 13, 30, 21), " Sample not defined! ");
        EXPECT_EQ(r.unused_events, 0u);
    }
}

TEST(ColumnOps, KeepSampleCompactsAnEmptyColumnAndCriteriaFollow) {
    qtest::run("y", [] {
        two_samples();
        std::strcpy(column_names[3], "LAST");
        put_text(0, 3, "X");
        // Set on a sample other than the current one, since the current sample's criteria are
        // cleared and could not show the renumbering from 3 to 2.
        text_criterion(1, 0, 3, "X");
        keep_sample();
        // Column 2 was empty: it goes, LAST moves to position 2.
        EXPECT_STREQ(column_names[2], "LAST");
        EXPECT_EQ(column_text(2, 2), "'X -");
        EXPECT_EQ(sample_criteria[1][0].column, 2);
    });
}

// ---------------------------------------------------------------- sort

TEST(ColumnOps, SortMovesOnlyRowsWithKeysOfTheColumnsKind) {
    // One sort: the keys going in, the key column and the row tags expected afterwards, and
    // whether a warning comes first. The tags in column 1 show where each whole row went.
    struct Case {
        std::vector<const char*> key;  // "" empty, "'X" a text, else a number
        std::string sorted;
        std::string tags;
        bool warns;
    };
    // Rows without a key of the sorted kind stay in place and the others are sorted among the
    // places they held. In the first case 5, 2 and 9 share rows 0, 2 and 3 while row 1 stays
    // empty. A mixed column is sorted by its texts, so in the second 5 and 2 do not move.
    const Case cases[] = {
        {{"5", "", "2", "9"}, "2 - 5 9", "'R2 'R1 'R0 'R3", false},
        {{"5", "2", "'B", "'A"}, "5 2 'A 'B", "'R0 'R1 'R3 'R2", true},
        {{"'ABC", "'AB", "'B"}, "'AB 'ABC 'B", "'R1 'R0 'R2", false},
        {{"'B", "'Å", "'A", "'Z"}, "'A 'B 'Z '\x8F", "'R2 'R0 'R3 'R1", false},  // code page order
        {{"-1", "-2.5", "0", "-2"}, "-2.5 -2 -1 0", "'R1 'R3 'R0 'R2", false},
    };
    for (const Case& c : cases) {
        int n = static_cast<int>(c.key.size());
        auto r = qtest::run("<Enter><Enter><Enter>", [&] {
            for (int i = 0; i < n; ++i) {
                const char* k = c.key[static_cast<size_t>(i)];
                // Å is two bytes in this UTF-8 source, the first \xC3, but one byte, \x8F, in a
                // cell. It sorts after Z (\x5A) when bytes compare as unsigned; as a signed char
                // it would be negative and come first.
                if (*k == '\'')
                    put_text(i, 0, k[1] == '\xC3' ? "\x8F" : k + 1);
                else if (*k)
                    put_number(i, 0, std::strtof(k, nullptr));
                std::string tag = "R" + std::to_string(i);
                put_text(i, 1, tag.c_str());
            }
            current_sample = 2;
            // Row 0 is marked in the current sample, which the sort leaves undefined, and in
            // another, whose mark has to follow the row.
            mark(2, {0});
            mark(4, {0});
            sort_on_column();
            EXPECT_EQ(column_text(0, n), c.sorted) << c.sorted;
            EXPECT_EQ(column_text(1, n), c.tags) << c.sorted;
            EXPECT_EQ(sample_size[2], 0);
            // 5·sample's mark went with row 0.
            int moved_to = static_cast<int>(c.tags.find("'R0") / 4);
            // Each tag with its blank takes four characters, so the offset of 'R0 divided by 4 is
            // its new row: in "'R2 'R1 'R0 'R3" it is at 8, which gives row 2.
            EXPECT_EQ(marked(4), std::set<int>{moved_to}) << c.sorted;
            EXPECT_EQ(table_modified, 1);
        });
        // One Enter picks the column and the warning, if there is one, takes a second; the rest of
        // the three are left over.
        EXPECT_EQ(r.unused_events, c.warns ? 1u : 2u) << c.sorted;
    }
}

TEST(ColumnOps, SortKeepsTheOrderOfEqualKeys) {
    // 300 rows, keys r mod 3 (numbers) and the texts of r mod 4; column 1
    // holds the row number: within one key it must still ascend.
    for (int col : {0, 2}) {
        qtest::run("<Enter>", [&] {
            for (int r = 0; r < 300; ++r) {
                put_number(r, 0, static_cast<float>(r % 3));
                put_number(r, 1, static_cast<float>(r));
                // The letters fall as r mod 4 rises, so the sort has to reverse the groups while
                // keeping the order inside each.
                const char* t[] = {"D", "C", "B", "A"};
                put_text(r, 2, t[r % 4]);
            }
            current_column = col;
            sort_on_column();
            // Comparing neighbours is enough: if the key rises, or stays equal while the row
            // number rises, at every step, then the whole column is in order.
            for (int r = 1; r < 300; ++r) {
                const Cell* a = table_cell(r - 1, col);
                const Cell* b = table_cell(r, col);
                bool same = col == 0 ? cell_number(a) == cell_number(b)
                                     : std::strcmp(cell_text(a), cell_text(b)) == 0;
                if (same)
                    EXPECT_LT(cell_number(table_cell(r - 1, 1)), cell_number(table_cell(r, 1))) << r;
                else if (col == 0)
                    EXPECT_LT(cell_number(a), cell_number(b)) << r;
                else
                    EXPECT_LT(std::strcmp(cell_text(a), cell_text(b)), 0) << r;
            }
        });
    }
}

TEST(ColumnOps, SortOnAnEmptyColumnOrWithoutMemoryChangesNothing) {
    // Down moves from column 0 to column 1, which has no cells.
    auto r = qtest::run("<Down><Enter>", [] {
        put_number(0, 0, 2.0f);
        put_number(1, 0, 1.0f);
        current_sample = 0;
        mark(0, {1});
        sort_on_column();
        EXPECT_EQ(column_text(0, 2), "2 1");
        // A sort that goes through would have undefined the current sample.
        EXPECT_EQ(sample_size[0], 1);
        EXPECT_EQ(table_modified, 0);
    });
    EXPECT_FALSE(r.exhausted);
    // 200 rows in two columns. First the two row lists (1,600 bytes) do not
    // fit; then they fit and the cell list (1,600 bytes) does not.
    for (size_t spare : {1000u, 2000u}) {
        qtest::RunOptions o;
        // The grid takes 15,000 entries of 8 bytes, 120,000 in all, and the 400 cells 8 bytes
        // each. What is left is spare: 1,000 is short of the row lists, and 2,000 leaves 400 once
        // they are made, short of the cell list.
        o.memory_budget = 120000 + 400 * 8 + spare;
        qtest::run(
            "<Enter>",
            [] {
                for (int i = 0; i < 200; ++i) {
                    // The keys run down from 200 to 1, so a sort that went ahead, even in part,
                    // would be likely to disturb the 200 checked in row 0.
                    put_number(i, 0, static_cast<float>(200 - i));
                    put_number(i, 1, static_cast<float>(i));
                }
                sort_on_column();
                EXPECT_EQ(cell_number(table_cell(0, 0)), 200.0f);
                EXPECT_EQ(cell_number(table_cell(199, 1)), 199.0f);
                EXPECT_EQ(table_modified, 0);
                EXPECT_EQ(win_count(), 0);
            },
            o);
    }
}

// ---------------------------------------------------------------- erase

// 999 as numbers in (0,0) and (5,3), as a text in (1,0); 998, NA, NAN, 0.1,
// 1.2 elsewhere.
void missing_codes() {
    put_number(0, 0, 999.0f);
    put_text(1, 0, "999");
    put_number(2, 0, 998.0f);
    put_text(3, 0, "NA");
    put_text(4, 0, "NAN");
    put_number(5, 3, 999.0f);
    // As a float this is about 0.1000000015, not the double 0.1, so comparing it exactly with the
    // typed number read as a double would miss it.
    put_number(6, 3, 0.1f);
    // Reading just the leading number of the entry 1.2.3 would give 1.2 and wrongly erase this
    // cell.
    put_number(7, 3, 1.2f);
    // In the last column, to show that the search covers the full width of the table.
    put_text(8, 19, "NA");
}

// A plain number erases number cells, and an apostrophe makes the entry a text, so 999 and '999
// hit different cells. Texts match as a whole: NA leaves NAN alone.
TEST(ColumnOps, EraseCells) {
    struct Case {
        const char* keys;
        std::string col0, col3;
        bool col19_na;
    };
    const Case cases[] = {
        {"999<Enter>y", "- '999 998 'NA 'NAN", "- - - - - - 0.1 1.2", true},
        {"NA<Enter>y", "999 '999 998 - 'NAN", "- - - - - 999 0.1 1.2", false},
        {"'999<Enter>y", "999 - 998 'NA 'NAN", "- - - - - 999 0.1 1.2", true},
        // 0.1 as typed matches the cell that shows 0.1.
        {"0.1<Enter>y", "999 '999 998 'NA 'NAN", "- - - - - 999 - 1.2", true},
        // Not a number as a whole: a text, so 1.2 stays.
        {"1.2.3<Enter>y", "999 '999 998 'NA 'NAN", "- - - - - 999 0.1 1.2", true},
        {"999<Enter>n", "999 '999 998 'NA 'NAN", "- - - - - 999 0.1 1.2", true},
    };
    for (const Case& c : cases) {
        auto r = qtest::run(c.keys, [&] {
            missing_codes();
            erase_cells();
            EXPECT_EQ(column_text(0, 5), c.col0) << c.keys;
            EXPECT_EQ(column_text(3, 8), c.col3) << c.keys;
            EXPECT_EQ(table_cell(8, 19) != nullptr, c.col19_na) << c.keys;
            EXPECT_EQ(win_count(), 0);
        });
        EXPECT_EQ(r.unused_events, 0u) << c.keys;
    }
}

TEST(ColumnOps, EraseCellsScreenAndEmptyEntries) {
    // Typed in lower case, the text is upper-cased before it is shown and compared, so it matches
    // the cell NA.
    auto r = qtest::run("<Shot>'na<Enter><Shot>y", [] {
        missing_codes();
        erase_cells();
        EXPECT_EQ(table_cell(3, 0), nullptr);
        EXPECT_EQ(table_modified, 1);
    });
    const ScreenModel& s = r.shots.at(0);
    // Appended as a string because the dash is three bytes in UTF-8, which std::string's repeat
    // constructor for a single char cannot hold.
    auto dashes = [](int n) {
        std::string d;
        for (int i = 0; i < n; ++i) d += "─";
        return d;
    };
    // The 31 characters of the title and 22 + 23 dashes fill the 76 cells between the corners, so
    // the title starts at column 1 + 1 + 22 = 24, where its attribute is checked.
    EXPECT_EQ(text_at(s, 4, 1, 78), "┌" + dashes(22) + " ERASE CELLS OF MISSING VALUES " + dashes(23) + "┐");
    EXPECT_EQ(attr_at(s, 4, 1), 0);
    EXPECT_EQ(attr_at(s, 4, 24), 30);
    EXPECT_EQ(text_at(s, 10, 17, 26), "Content of cells to erase:");
    EXPECT_EQ(attr_at(s, 10, 17), 30);
    // The entry field is seven cells wide and highlighted even while empty; the label ends at
    // column 42, one blank before it.
    for (int c = 44; c <= 50; ++c) EXPECT_EQ(attr_at(s, 10, c), 112) << c;
    EXPECT_EQ(text_at(r.shots.at(1), 19, 21, 38), "     Erase cells with text -> 'NA     ");
    // "-", "." and Esc close without asking.
    for (const char* keys : {"-<Enter>", ".<Enter>", "<Enter>", "12<Esc>"}) {
        auto e = qtest::run(keys, [] {
            missing_codes();
            erase_cells();
            EXPECT_EQ(column_text(0, 5), "999 '999 998 'NA 'NAN");
            EXPECT_EQ(table_modified, 0);
            EXPECT_EQ(win_count(), 0);
        });
        // None of these scripts holds an answer, so a confirming question would have exhausted the
        // run.
        EXPECT_FALSE(e.exhausted) << keys;
    }
    // A minus sign followed by a digit is read as a number, unlike the lone "-" above, which
    // counts as no entry.
    auto v = qtest::run("-5<Enter><Shot>y", [] {
        put_number(0, 0, -5.0f);
        erase_cells();
        EXPECT_EQ(table_cell(0, 0), nullptr);
    });
    EXPECT_EQ(text_at(v.shots.at(0), 19, 21, 38), "     Erase cells with value -> -5     ");
}

TEST(ColumnOps, DataMenuRunsTheOperations) {
    // Data, 3: Swap Colums with the pull-down still open: 1·col with 2·col.
    auto r = qtest::run_program("xd3<Shot><Enter><Down><Enter><Shot>");
    EXPECT_EQ(text_at(r.shots.at(0), 9, 9, 18), " 3: Swap Colums   ");
    EXPECT_EQ(text_at(r.shots.at(0), 5, 30, 1), "┌");
    // The same cells are blank again, so the pull-down was taken off the screen once the swap was
    // done.
    EXPECT_EQ(text_at(r.shots.at(1), 9, 9, 18), std::string(18, ' '));
    EXPECT_EQ(attr_at(r.shots.at(1), 2, 8), 94);
}

}  // namespace
