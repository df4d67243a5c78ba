// The shell: start-up, the menu tree and its navigation, Drive, New, help,
// the window dump, Exit, and the common dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dialogs/dialogs.h"
#include "harness.h"
#include "model/model.h"
#include "shell/shell.h"
#include "stats/stats.h"
#include "ui/ui.h"

using qtest::attr_at;
using qtest::row_text;
using qtest::text_at;

namespace {

// Bar items at their columns (inside the bar window, which starts at 1).
std::string bar_row() {
    // Starts from 80 blanks, so the comparison with row 2 also proves that nothing stands between
    // or after the items.
    std::string row(80, ' ');
    const std::pair<int, const char*> items[] = {{0, " File "},
                                                 {7, " Data "},
                                                 {14, " Sample "},
                                                 {24, " Proportions/rates "},
                                                 {45, " Quantitative variables "},
                                                 {72, " Exit "}};
    // The column is an offset inside the bar window, so one is added for the screen: " Data " at 7
    // fills screen columns 8 to 13. Equal lengths are swapped, which keeps the row at 80
    // characters.
    for (const auto& [col, text] : items) row.replace(static_cast<size_t>(col + 1), std::strlen(text), text);
    return row;
}

// Mouse moves do not dismiss the start screen: the first shot comes after two of them and still
// shows it. The click does, and the bar then comes up with Data highlighted.
TEST(Shell, StartScreenThenMenuBarWithDataHighlighted) {
    auto r = qtest::run_program("<Move 5,5><Move 20,60><Shot><Click 1,1><Shot>");
    ASSERT_EQ(r.shots.size(), 2u);
    const ScreenModel& start = r.shots[0];
    EXPECT_EQ(row_text(start, 0),
              "Keys: <Enter> <Esc> Arrow-keys <Del> or mouse. <F1> for help.    Quincunx  v 1.0");
    EXPECT_EQ(row_text(start, 24).substr(0, 24), " (20 colums * 750 rows) ");
    EXPECT_EQ(row_text(start, 2), std::string(80, ' '));
    const ScreenModel& menu = r.shots[1];
    EXPECT_EQ(row_text(menu, 2), bar_row());
    EXPECT_EQ(row_text(menu, 0), row_text(start, 0));
    for (int c = 8; c < 14; ++c) EXPECT_EQ(attr_at(menu, 2, c), 94) << c;
    // An item's text begins with a blank, so the F of File stands in column 2, not 1. Select
    // characters have their own colour, 27, against 30 for the rest of an item that is not
    // highlighted.
    EXPECT_EQ(attr_at(menu, 2, 2), 27);  // F of File
    EXPECT_EQ(attr_at(menu, 2, 3), 30);
    EXPECT_EQ(attr_at(menu, 2, 7), 19);   // between items
    EXPECT_EQ(attr_at(menu, 2, 16), 27);  // S of Sample
    EXPECT_TRUE(r.exhausted);             // still running
}

// Expected picture of one pull-down. The top and left are the screen position of the frame's
// corner, while the width and the item rows count only the inside. A gap in the row numbers is a
// separator line. The two vectors run in parallel, one select offset for each item.
struct PullDown {
    const char* key;
    int top, left, width;
    std::vector<std::pair<int, std::string>> items;  // row, text
    std::vector<int> select_cols;                    // offset of the select character
};

TEST(Shell, EveryPullDownHasItsItemsPositionsAndColours) {
    // Offsets count from the item's leading blank. In " cross Table of character colums" the T is
    // at 7, and in " unpaired 2x2 table (Fisher" the F is at 21, because the select character need
    // not be the first letter. A changed item text means recounting its offset.
    const PullDown menus[] = {
        {"f",
         3,
         1,
         12,
         {{0, " Load       "},
          {1, " Save       "},
          {2, " Drive      "},
          {3, " Print      "},
          {4, " Import CSV "},
          {5, " Export CSV "}},
         {1, 1, 1, 1, 1, 1}},
        {"d",
         3,
         8,
         18,
         {{0, " Edit Data        "},
          {1, " New              "},
          {3, " 1: Delete Colum  "},
          {4, " 2: Insert Colum  "},
          {5, " 3: Swap Colums   "},
          {6, " 4: Delete Sample "},
          {7, " 5: Keep Sample   "},
          {8, " 6: Sort on Colum "},
          {9, " 7: Erase cells   "}},
         {6, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"p",
         3,
         25,
         52,
         {{0, " cross Table of character colums                    "},
          {2, " Binomial distribution                [Direct input]"},
          {3, " Single proportion (conf. lim. of p ) [Direct input]"},
          {5, " unpaired 2x2 table (Fisher, X²-test) [Direct input]"},
          {6, " Paired 2x2 table (Binomial, McNemar) [Direct input]"},
          {8, " Chi-squared test (rxk table) & trend [Direct input]"},
          {9, " Mantel-Haenszel test (2x2 tables)                  "},
          {11, " Life table (Kaplan-Meier)                          "}},
         {7, 1, 1, 21, 1, 1, 1, 1}},
        {"q",
         3,
         46,
         31,
         {{0, " Median of single variable     "},
          {2, " correlation (Spearman)        "},
          {4, " n-sample test (Kruskal-Wallis)"},
          {5, " one-sample test (Friedman)    "}},
         {1, 14, 16, 18}},
    };
    // The x leaves the start screen and the next key is the item's select character on the bar,
    // which opens its pull-down directly.
    for (const PullDown& m : menus) {
        auto r = qtest::run_program(std::string("x") + m.key + "<Shot>");
        ASSERT_EQ(r.shots.size(), 1u) << m.key;
        const ScreenModel& s = r.shots[0];
        EXPECT_EQ(text_at(s, m.top, m.left, 1), "┌") << m.key;
        EXPECT_EQ(attr_at(s, m.top, m.left), 23);
        for (size_t i = 0; i < m.items.size(); ++i) {
            // The added one steps over the frame's top line: Life table, item row 11 under top 3,
            // is on screen row 15.
            int row = m.top + 1 + m.items[i].first;
            EXPECT_EQ(text_at(s, row, m.left + 1, m.width), m.items[i].second) << m.key << i;
            // A freshly opened pull-down highlights its first item, and the highlight covers the
            // select character too, so both colours are 94 there and differ only on the later
            // items.
            uint8_t text_attr = i == 0 ? 94 : 30;
            int sc = m.left + 1 + m.select_cols[i];
            EXPECT_EQ(attr_at(s, row, sc), i == 0 ? 94 : 27) << m.key << i;
            // Samples the ordinary text colour at the item's first column, moving one to the right
            // if the select character itself stood there.
            EXPECT_EQ(attr_at(s, row, sc == m.left + 1 ? sc + 1 : m.left + 1), text_attr) << m.key << i;
        }
        EXPECT_EQ(text_at(s, m.top, m.left + m.width + 1, 1), "┐") << m.key;
    }
}

// Esc on the bar does not leave the menu. It builds the bar afresh, so the highlight that Left had
// moved to File is back on Data.
TEST(Shell, EscOnTheBarRebuildsItWithDataHighlighted) {
    auto r = qtest::run_program("x<Left><Shot><Esc><Shot>");
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(attr_at(r.shots[0], 2, 1), 94);  // File
    EXPECT_EQ(attr_at(r.shots[1], 2, 8), 94);  // Data again
    EXPECT_EQ(attr_at(r.shots[1], 2, 1), 30);
    EXPECT_TRUE(r.exhausted);
}

// With a pull-down open, Left closes it and opens the neighbour's. Esc ends that mode but keeps
// the highlight on File, so the later End acts on the bar alone.
TEST(Shell, ArrowsMoveBetweenPullDownsAndEscReturnsToTheBar) {
    // Data's pull-down open; Left opens File's; Esc closes it; Right moves
    // on the bar only.
    auto r = qtest::run_program("x<Down><Shot><Left><Shot><Esc><Shot><End><Shot>");
    ASSERT_EQ(r.shots.size(), 4u);
    EXPECT_EQ(text_at(r.shots[0], 4, 9, 18), " Edit Data        ");
    EXPECT_EQ(text_at(r.shots[1], 4, 2, 7), " Load  ");
    EXPECT_EQ(attr_at(r.shots[1], 2, 1), 94);
    EXPECT_EQ(text_at(r.shots[2], 4, 2, 7), std::string(7, ' '));
    EXPECT_EQ(attr_at(r.shots[2], 2, 1), 94);
    // End: onto Exit, whose hint shows at once.
    EXPECT_EQ(text_at(r.shots[3], 5, 64, 13), " EXIT to DOS ");
    EXPECT_EQ(text_at(r.shots[3], 6, 64, 13), "   <Enter>   ");
    EXPECT_EQ(attr_at(r.shots[3], 5, 65), 79);
}

// Two Downs from the first item reach the third, since separators are skipped. It has item row 3,
// so it is on screen row 3 + 1 + 3 = 7, and column 27 is its first letter. File is the contrast:
// it forgets its position and opens on Load in row 4.
TEST(Shell, RememberingPullDownReopensOnTheLastItem) {
    auto r = qtest::run_program("xp<Down><Down><Esc><Enter><Shot>");
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(attr_at(r.shots[0], 7, 27), 94);  // Single proportion, row 3
    auto f = qtest::run_program("xf<Down><Esc><Enter><Shot>");
    EXPECT_EQ(attr_at(f.shots.at(0), 4, 3), 94);  // File opens on Load again
}

// Reaching Exit with End needs two Enters: the first only closes the hint and leaves Exit
// highlighted, the second runs it.
TEST(Shell, ExitHintSwallowsAKeyThenEnterExitsWithZero) {
    auto r = qtest::run_program("x<End><Shot><Enter><Shot><Enter>");
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(text_at(r.shots[0], 5, 64, 13), " EXIT to DOS ");
    EXPECT_EQ(text_at(r.shots[1], 5, 64, 13), std::string(13, ' '));
    EXPECT_EQ(attr_at(r.shots[1], 2, 73), 94);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(r.exhausted);
}

// Chosen by its select character, Exit needs a single Enter: the key that closes the hint is
// followed by the exit itself. The cursor must be visible again when the program ends.
TEST(Shell, SelectCharacterOfExitShowsHintThenRunsExit) {
    auto r = qtest::run_program("xe<Shot><Enter>");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(text_at(r.shots.at(0), 5, 64, 13), " EXIT to DOS ");
    EXPECT_EQ(r.final_screen.cursor_visible, true);
}

// The reminder sounds one bell, and a key other than Enter cancels the exit with the table still
// marked as modified.
TEST(Shell, ExitWithUnsavedTableAndNoEnterStays) {
    auto r = qtest::run("<Shot>x", [] {
        table_modified = 1;
        exit_program();
        EXPECT_EQ(table_modified, 1);
    });
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(text_at(r.shots.at(0), 12, 25, 29), " Make sure, file is saved !  ");
    EXPECT_EQ(r.bells, 1);
    // Enter at the reminder means go on, so the program ends even though the table is still marked
    // as modified.
    auto e = qtest::run("<Enter>", [] {
        table_modified = 1;
        exit_program();
    });
    EXPECT_TRUE(e.exited);
}

TEST(Shell, PullDownItemsRunWithThePullDownClosed) {
    auto r = qtest::run_program("xpl<Shot><Esc><Esc>k");
    ASSERT_GE(r.shots.size(), 1u);
    // The life table's window stands where the pull-down was, and nothing
    // of the pull-down is left on row 3 (flag 16 closed it first).
    EXPECT_NE(row_text(r.shots[0], 4).find("LIFE TABLE (Kaplan-Meier)"), std::string::npos);
    // Row 3 held the top of the pull-down's frame and lies above the life table's window, so
    // anything left behind would show here.
    EXPECT_EQ(row_text(r.shots[0], 3), std::string(80, ' '));
}

// Row 15 is Life table's line: frame top 3, plus 1, plus item row 11. Right clicks do the work of
// Esc, wherever the pointer is.
TEST(Shell, MouseOpensPullDownsAndRunsItems) {
    // Click Proportions on the bar, then Life table; right clicks leave the
    // life table and the menu.
    auto r = qtest::run_program(
        "x<Click 2,30><Shot><Click 15,30><Shot><RClick 0,0><RClick 0,0><RClick 0,0><Shot>");
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(text_at(r.shots[0], 4, 26, 22), " cross Table of charac");
    EXPECT_NE(row_text(r.shots[1], 4).find("LIFE TABLE (Kaplan-Meier)"), std::string::npos);
    EXPECT_EQ(attr_at(r.shots[2], 2, 8), 94);
}

// By default three drives are listed, A: on row 10 to C: on row 12, with the frame closing on row
// 13. The list opens on the current drive.
TEST(Shell, DriveListFollowsTheNumberOfDrives) {
    auto r = qtest::run("<Shot><Esc>", [] { choose_drive(); });
    const ScreenModel& s = r.shots.at(0);
    EXPECT_EQ(text_at(s, 10, 4, 2), "A:");
    EXPECT_EQ(text_at(s, 12, 4, 2), "C:");
    EXPECT_EQ(attr_at(s, 12, 4), 94);  // the default drive
    EXPECT_EQ(text_at(s, 13, 3, 6), "└────┘");

    auto t = qtest::run("<Shot><End><Enter>", [] {
        dos_map_drive(11, qtest::scratch_dir());  // L: gives 12 drives
        choose_drive();
        // Drive numbers count from zero, so 8 is I:. End stops there although L: is mapped: the
        // list ends before the last drive. The choice reaches both the program's variable and the
        // DOS layer.
        EXPECT_EQ(current_drive, 8);
        EXPECT_EQ(dos_get_drive(), 8);
        // The letter in brackets is the current drive and the path is the current file name. They
        // are separate, so choosing I: leaves the name on C:.
        EXPECT_EQ(row_text(screen, 0).substr(0, 18), "(I) C:\\NONAME.DBF ");
    });
    EXPECT_EQ(text_at(t.shots.at(0), 14, 4, 2), "E:");  // five rows show, the list scrolls
}

// The root path already ends in a backslash and a directory's does not, so the separator has to be
// added in just one of the two cases. The host directory is lower case and is still found as DATA.
TEST(Shell, DefaultFileNameAtRootAndInADirectory) {
    std::filesystem::create_directory(qtest::scratch_dir() + "/data");
    qtest::run("", [] {
        default_file_name();
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
        ASSERT_EQ(dos_chdir("DATA"), 0);
        default_file_name();
        EXPECT_STREQ(current_file_name, "C:\\DATA\\NONAME.DBF");
    });
}

TEST(Shell, DefaultFileNameKeepsTheOldNameWhenThePathIsTooLong) {
    std::string deep = qtest::scratch_dir();
    std::string dos = "C:";
    // Each pass adds 11 characters to the DOS path: 2 + 7 * 11 = 79. The default name with its
    // backslash would add 11 more and make 90.
    for (int i = 0; i < 7; ++i) {
        deep += "/directory" + std::to_string(i);
        dos += "\\DIRECTORY" + std::to_string(i);
        std::filesystem::create_directory(deep);
    }
    qtest::run("", [&] {
        ASSERT_EQ(dos_chdir(dos.c_str()), 0);  // 79 characters: fits
        std::strcpy(current_file_name, "C:\\OLD.DBF");
        default_file_name();  // with "\NONAME.DBF" it would not
        EXPECT_STREQ(current_file_name, "C:\\OLD.DBF");
    });
}

// Rows 0 to 6 are filled first, so that a row left alone can be told from a cleared one. Row 2
// belongs to the menu bar and row 6 lies below the cleared area; both must keep their x.
TEST(Shell, FileNameDisplayClearsRowsButNotTheBar) {
    qtest::run("", [] {
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < SCREEN_COLS; ++c) screen.cell[r][c].ch = 'x';
        std::strcpy(current_file_name, "C:\\A.DBF");
        current_drive = 3;
        file_name_display();
        EXPECT_EQ(row_text(screen, 0), "(D) C:\\A.DBF" + std::string(68, ' '));
        for (int r : {1, 3, 4, 5}) EXPECT_EQ(row_text(screen, r), std::string(80, ' ')) << r;
        EXPECT_EQ(row_text(screen, 2), std::string(80, 'x'));
        EXPECT_EQ(row_text(screen, 6), std::string(80, 'x'));
    });
}

// Saying yes frees the cells and also puts the file name back to the default, so a later save does
// not go to the old X.DBF.
TEST(Shell, NewAsksThenEmptiesTheTable) {
    auto r = qtest::run("<Shot>y", [] {
        cell_set_number(cell_new(0, 0), 1);
        std::strcpy(current_file_name, "C:\\X.DBF");
        new_table();
        EXPECT_EQ(table_cell(0, 0), nullptr);
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
    });
    const ScreenModel& s = r.shots.at(0);
    EXPECT_EQ(text_at(s, 19, 21, 38), "               Erase all              ");
    EXPECT_EQ(attr_at(s, 19, 35), 112);
    EXPECT_EQ(text_at(s, 21, 21, 38), "               [Yes,No]?              ");
    EXPECT_EQ(attr_at(s, 21, 36), 26);
    EXPECT_EQ(attr_at(s, 17, 20), 132);
    qtest::run("n", [] {
        cell_set_number(cell_new(0, 0), 1);
        new_table();
        EXPECT_NE(table_cell(0, 0), nullptr);
    });
    // Two questions in a row: y agrees to the erasing, then x answers the reminder that appears
    // because the table is marked as modified. Either answer can stop the erasing.
    qtest::run("yx", [] {
        cell_set_number(cell_new(0, 0), 1);
        table_modified = 1;
        new_table();  // unsaved and not Enter at the reminder: kept
        EXPECT_NE(table_cell(0, 0), nullptr);
    });
}

// Enter has opposite meanings in the two dialogs: it refuses in the yes/no question but confirms
// at the reminder. There y counts as a refusal, and a left click stands for Enter, a right click
// for Esc.
TEST(Shell, ConfirmAndMakeSureSavedAnswers) {
    const std::pair<const char*, bool> confirm_cases[] = {{"N", false},     {"n", false}, {"<Enter>", false},
                                                          {"<Esc>", false}, {"Y", true},  {"y", true}};
    for (const auto& [keys, expected] : confirm_cases)
        qtest::run(keys, [&] { EXPECT_EQ(confirm(" Q "), expected) << keys; });
    const std::pair<const char*, int> saved_cases[] = {
        {"<Enter>", 1}, {"<Click 0,0>", 1}, {"<Esc>", 0}, {"y", 0}, {"<RClick 0,0>", 0}};
    for (const auto& [keys, expected] : saved_cases)
        qtest::run(keys, [&] { EXPECT_EQ(make_sure_saved(), expected) << keys; });
}

// Letters become capitals, a comma becomes a point, and blanks, quotes and a minus after the first
// position become underscores: "-3-4" gives "-3_4". Characters past the limit of 6 and Tab are
// dropped. Up ends the entry as Enter does, while Esc returns an empty string.
TEST(Shell, LineInputTranslatesAndLimits) {
    struct Case {
        const char* keys;
        const char* entry;
    };
    const Case cases[] = {
        {"ab c,5<Enter>", "AB_C.5"},
        {"-3-4<Enter>", "-3_4"},
        {"abcdefg<Enter>", "ABCDEF"},
        {"abc<Esc>", ""},
        {"12<Up>", "12"},
        {"x\"y<Enter>", "X_Y"},
        {"abc<Backspace>d<Enter>", "ABD"},
        {"<Backspace>z<Enter>", "Z"},
        {"åæø<Enter>", "ÅÆØ"},
        {"a<Tab>b<Enter>", "AB"},
    };
    for (const Case& c : cases) {
        auto r = qtest::run(c.keys, [&] {
            win_open({5, 5, 10, 40}, {0, 23, 30});
            char buf[16];
            // The buffer is filled with a visible character, so a missing terminator, above all
            // after Esc, shows up as extra Zs in the comparison.
            std::memset(buf, 'Z', sizeof buf);
            line_input(buf, 1, 2, 6);
            // Entries are stored in code page 865, where each of the Danish letters takes one
            // byte. They are converted to UTF-8 only for the comparison.
            EXPECT_EQ(cp865_to_utf8(buf), c.entry) << c.keys;
            // The field is drawn in another colour with the cursor on. Both must be put back on
            // the way out, or the caller's next output would appear in the field's colour.
            EXPECT_EQ(win_get_attr(), 30);
            EXPECT_FALSE(screen.cursor_visible);
        });
        EXPECT_EQ(r.unused_events, 0u) << c.keys;
    }
    auto r = qtest::run("ab<Shot><Enter>", [] {
        win_open({5, 5, 10, 40}, {0, 23, 30});
        char buf[8];
        line_input(buf, 1, 2, 6);
    });
    const ScreenModel& s = r.shots.at(0);
    // Window row 1, column 2 lands on screen row 5 + 1 + 1 = 7 and column 5 + 1 + 2 = 8. The field
    // is one place wider than the limit, 8 to 14 for six characters, which leaves room for the
    // cursor after the last one.
    EXPECT_EQ(text_at(s, 7, 8, 7), "AB     ");
    for (int c = 8; c <= 14; ++c) EXPECT_EQ(attr_at(s, 7, c), 112) << c;
    EXPECT_EQ(attr_at(s, 7, 15), 30);
    EXPECT_TRUE(s.cursor_visible);
}

// Esc gives -1 and leaves the current column alone. A choice is stored, so the next list opens on
// it: two Downs from 4 pick 6, and the third call needs only Enter.
TEST(Shell, PickColumnRemembersTheChoice) {
    qtest::run("<Esc><Down><Down><Enter><Shot><Enter>", [] {
        current_column = 4;
        EXPECT_EQ(pick_column(4, 1), -1);
        EXPECT_EQ(current_column, 4);
        EXPECT_EQ(pick_column(4, 1), 6);
        EXPECT_EQ(current_column, 6);
        EXPECT_EQ(pick_column(4, 1), 6);
    });
    auto r = qtest::run("<Shot><Enter>", [] {
        current_sample = 11;
        EXPECT_EQ(pick_sample(4, 1), 11);
        EXPECT_EQ(current_sample, 11);
    });
    // Twelve samples fit rows 5 to 16 of a window from row 4 to 17.
    EXPECT_EQ(text_at(r.shots.at(0), 16, 2, 9), "12·sample");
    EXPECT_EQ(attr_at(r.shots.at(0), 16, 2), 112);
    EXPECT_EQ(text_at(r.shots.at(0), 17, 1, 1), "└");
}

TEST(Shell, WaitWindowAndMessageDialogs) {
    auto r = qtest::run("<Shot>k<Shot>", [] {
        wait_window(1);
        // The wait window returns without a key. Its caller must close it with a second call,
        // after which no window may be left.
        EXPECT_EQ(text_at(screen, 23, 72, 7), " Wait! ");
        EXPECT_EQ(attr_at(screen, 23, 73), 79);
        wait_window(0);
        EXPECT_EQ(win_count(), 0);
        sample_not_defined();
        win_open({0, 0, 5, 5}, {0, 7, 7});
        win_putc_at(18, 73, 154, '>');  // outside a small window: nothing
        win_close();
        win_open({4, 1, 24, 78}, {0, 23, 16});
        more_prompt();
    });
    EXPECT_EQ(text_at(r.shots.at(0), 13, 30, 21), " Sample not defined! ");
    // This is window cell 18,73 seen on the screen: row 4 + 1 + 18 and column 1 + 1 + 73. The same
    // write into the 5 by 5 window above falls outside it and is dropped.
    EXPECT_EQ(text_at(r.shots.at(1), 23, 75, 1), ">");
    EXPECT_EQ(attr_at(r.shots.at(1), 23, 75), 154);
}

TEST(Shell, WaitWindowThatCouldNotOpenClosesNothing) {
    qtest::RunOptions o;
    // The middle term pays for the window opened below: rows 4 to 24 by columns 1 to 78 are 21 *
    // 78 cells of two bytes. The 20 bytes over are too few for the wait window. Changing that
    // window's size means changing this sum.
    o.memory_budget = 15000 * 8 + 21 * 78 * 2 + 20;
    qtest::run(
        "",
        [] {
            ASSERT_NE(win_open({4, 1, 24, 78}, {0, 23, 16}), 0);  // takes most of what is left
            wait_window(1);
            // Closing must be tied to a successful opening. If it simply closed the top window,
            // the caller's own window would go and the count would be 0.
            wait_window(0);
            EXPECT_EQ(win_count(), 1);
        },
        o);
}

TEST(Shell, LogFactorialTable) {
    qtest::run("", [] {
        EXPECT_EQ(log_fact[0], 0.0f);
        EXPECT_FLOAT_EQ(log_fact[2], std::log(2.0f));
        EXPECT_NEAR(log_fact[10], 15.104412, 5e-6);
        // The table is pinned to its own single-precision result, 0.0012 above the exact value.
        // Neighbouring floats there are about 0.0005 apart, so this is more than one rounding.
        // Filling the table by a more exact method would fail here and on the next check.
        EXPECT_NEAR(log_fact[1000], 5912.1294, 5e-4);  // exact: 5912.1282
        EXPECT_GT(std::fabs(log_fact[1000] - 5912.1282), 5e-4);
    });
}

TEST(Shell, AltPPrintsTheActiveWindowWhenThePrinterIsReady) {
    auto r = qtest::run_program("x<End><Alt-P><Shot>k");
    // The Exit hint's two rows, then two line ends.
    EXPECT_EQ(r.printer, " EXIT to DOS \r\n   <Enter>   \r\n\n\n");
    // The dump rewrote the top line.
    EXPECT_EQ(row_text(r.shots.at(0), 0).substr(0, 18), "(C) C:\\NONAME.DBF ");
}

// The x refuses the print and is used up by the question: the Exit hint beneath is still standing
// in the second shot and takes the k.
TEST(Shell, AltPWithPrinterNotReadyAsksAndOtherKeySkips) {
    qtest::RunOptions o;
    o.printer_ready = false;
    auto r = qtest::run_program("x<End><Alt-P><Shot>x<Shot>k", o);
    EXPECT_EQ(r.printer, "");
    EXPECT_EQ(text_at(r.shots.at(0), 12, 24, 31), " Make sure, printer is ready ! ");
    EXPECT_EQ(text_at(r.shots.at(1), 5, 64, 13), " EXIT to DOS ");
    EXPECT_FALSE(r.exited);
}

TEST(Shell, HelpRunsReadmeInTheStartDirectoryAndRestoresTheScreen) {
    const std::string dir = qtest::scratch_dir();
    {
        // The stream has a block of its own so that the script is written out and closed before it
        // is run. The script notes its working directory in a file named without a path, so the
        // file's place is evidence as well.
        std::ofstream f(dir + "/README.COM");
        f << "#!/bin/sh\npwd > ran.txt\n";
    }
    // A file made by a stream has no execute permission, and without it the script could not be
    // started.
    chmod((dir + "/README.COM").c_str(), 0755);
    auto r = qtest::run("<Shot><F1><Shot>k", [] {
        hotkey_set(KEY_CODE_F1, show_help, 0);
        win_open({3, 3, 10, 30}, {0, 23, 16});
        win_puts("before");
        key_get();
        key_get();
    });
    // Compares characters and colours of the whole screen, so anything the help command or its
    // return leaves behind is caught.
    EXPECT_EQ(std::memcmp(&r.shots.at(0).cell, &r.shots.at(1).cell, sizeof(ScreenModel::cell)), 0);
    std::ifstream ran(dir + "/ran.txt");
    std::string where;
    std::getline(ran, where);
    // The shell may report the directory with symbolic links resolved, so the expected path is
    // resolved too.
    EXPECT_EQ(std::filesystem::path(where), std::filesystem::canonical(dir));
}

TEST(Shell, HelpFallsBackToThePagerOnShelpTxt) {
    const std::string dir = qtest::scratch_dir();
    std::ofstream(dir + "/shelp.txt") << "help text\n";
    {
        std::ofstream f(dir + "/pager.sh");
        f << "#!/bin/sh\ncp \"$1\" shown.txt\n";
    }
    chmod((dir + "/pager.sh").c_str(), 0755);
    setenv("PAGER", (dir + "/pager.sh").c_str(), 1);
    qtest::run("<F1>k", [] {
        hotkey_set(KEY_CODE_F1, show_help, 0);
        key_get();
    });
    // The variable belongs to the whole process and would otherwise lead later tests to this
    // script.
    unsetenv("PAGER");
    std::ifstream shown(dir + "/shown.txt");
    std::string line;
    std::getline(shown, line);
    EXPECT_EQ(line, "help text");
}

// Drive is item row 2, hence screen row 6, and it stays readable while the drive list is open
// below it.
TEST(Shell, KeepOpenItemsRunWithThePullDownOnScreen) {
    // Drive (flag 4): the File pull-down stays under the drive list; after
    // the handler the pull-down is gone and File stays highlighted.
    auto r = qtest::run_program("xfd<Shot><Esc><Shot>");
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(text_at(r.shots[0], 6, 2, 7), " Drive ");
    EXPECT_EQ(text_at(r.shots[0], 10, 4, 2), "A:");
    EXPECT_EQ(text_at(r.shots[1], 6, 2, 7), std::string(7, ' '));
    EXPECT_EQ(attr_at(r.shots[1], 2, 1), 94);
}

// The limit holds for each call separately: the first call loses 21 letters and the bar, the
// second still prints in full. No line end is added between them.
TEST(Shell, PrinterPrintfCutsAt79Characters) {
    auto r = qtest::run("", [] {
        printer_printf("%s|", std::string(100, 'a').c_str());
        printer_printf("%d", 42);
    });
    EXPECT_EQ(r.printer, std::string(79, 'a') + "42");
}

// The x closes the message, and k and j serve the two reads, so the script must not run dry.
TEST(Shell, HelpWithoutAnyHelpFileSaysSoAndRestores) {
    auto r = qtest::run("<Shot><F1><Shot>x<Shot>kj", [] {
        hotkey_set(KEY_CODE_F1, show_help, 0);
        win_open({3, 3, 10, 30}, {0, 23, 16});
        key_get();
        key_get();
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(text_at(r.shots[1], 12, 14, 50), " No help text found: no README.COM, no SHELP.TXT  ");
    EXPECT_EQ(qtest::attr_at(r.shots[1], 12, 15), 79);
    // A key closes it, and the screen is as it was.
    EXPECT_EQ(std::memcmp(&r.shots.at(0).cell, &r.shots.at(2).cell, sizeof(ScreenModel::cell)), 0);
}

// The standard command false does nothing but report failure, so the printer counts as ready until
// the output is sent. The failure then leads to the same question and single bell as a printer
// that is not ready.
TEST(Shell, APrinterCommandThatFailsShowsThePrinterNotReadyWindow) {
    auto r = qtest::run("<Alt-P><Shot>x<Shot>k", [] {
        printer_set_command("false");
        win_open({3, 3, 10, 30}, {0, 23, 16});
        key_get();
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(text_at(r.shots[0], 12, 24, 31), " Make sure, printer is ready ! ");
    EXPECT_EQ(r.bells, 1);
    EXPECT_EQ(text_at(r.shots[1], 12, 24, 31).find("Make sure"), std::string::npos);
}

TEST(Shell, CriticalErrorOnAnUnmappedDrive) {
    qtest::run("", [] {
        // The message is written on the cursor's row, so the cursor is put on a known one first.
        screen_goto(10, 0);
        EXPECT_EQ(dos_open_read("A:\\X.DBF"), -1);
        EXPECT_EQ(row_text(screen, 10).substr(0, 30), " Disk error on drive A:       ");
        // Under DOS, a set bit 15 in the error word means that the fault is not a disk's, so no
        // drive is named. The blanks behind the shorter text wipe out the earlier message on the
        // same row.
        critical_error_handler(0, 0x8000);
        EXPECT_EQ(row_text(screen, 10).substr(0, 30), " Device error                 ");
    });
}

}  // namespace

// The sign of the result tells the kind: 3 numbers and 2 texts give -2, the count of texts;
// numbers alone give their count, 3; an empty column gives 0. The warning quotes the name as it
// was before it is put in capitals.
TEST(Shell, ColumnKindShowsTheMixedEntryWarning) {
    // Mixed column: one warning (one key closes it), name upper-cased, -2.
    auto r = qtest::run("<Shot><Enter>", [] {
        std::strcpy(column_names[0], "age");
        for (int i = 0; i < 3; ++i) qtest::put_number(i, 0, 1.0f + i);
        qtest::put_text(3, 0, "A");
        qtest::put_text(4, 0, "B");
        EXPECT_EQ(column_kind(0), -2);
        EXPECT_STREQ(column_names[0], "AGE");
    });
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(qtest::text_at(r.shots[0], 9, 10, 57),
              " Warning: Character and numerical entry mixed in 'age'   ");
    EXPECT_EQ(qtest::attr_at(r.shots[0], 9, 11), 79);
    EXPECT_EQ(r.unused_events, 0u);

    // Numbers only: count, name unchanged, no warning (no key needed).
    r = qtest::run("", [] {
        std::strcpy(column_names[1], "age");
        for (int i = 0; i < 3; ++i) qtest::put_number(i, 1, 2.0f);
        EXPECT_EQ(column_kind(1), 3);
        EXPECT_STREQ(column_names[1], "age");
        EXPECT_EQ(column_kind(2), 0);
    });
    // The script is empty, so a warning waiting for a key would exhaust it.
    EXPECT_FALSE(r.exhausted);
}

// The dump rewrites the file-name line, which also clears rows 1 and 3 to 5. A window there must
// therefore be read for the printer before that happens and painted again afterwards.
TEST(Shell, AltPPrintsAWindowNearTheTopAsItStoodAndLeavesItWhole) {
    // The Exit hint stands on rows 5 and 6, the first of which the file-name
    // line blanks: it prints whole and is painted again.
    auto r = qtest::run_program("x<End><Alt-P><Shot>k");
    EXPECT_EQ(r.printer, std::string(" EXIT to DOS \r\n") + "   <Enter>   \r\n\n\n");
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(text_at(r.shots[0], 5, 64, 13), " EXIT to DOS ");
    EXPECT_EQ(qtest::attr_at(r.shots[0], 5, 65), 79);
    EXPECT_EQ(row_text(r.shots[0], 0).substr(0, 18), "(C) C:\\NONAME.DBF ");
    // An open pull-down (rows 3 to 8) keeps its top rows as well.
    r = qtest::run_program("x<Enter><Alt-P><Shot>");
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(text_at(r.shots[0], 4, 9, 18), " Edit Data        ");
    // The frame's top line lies on row 3, one of the cleared rows: 18 inner columns and two
    // corners make the 20 compared.
    EXPECT_EQ(
        text_at(r.shots[0], 3, 8, 20),
        "\u250c" + std::string() +
            "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510");
}
