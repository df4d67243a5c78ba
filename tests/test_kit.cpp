// The window kit: windows, writing, lines, questions, pick lists, the file
// picker and key reading.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "harness.h"
#include "ui/ui.h"

using qtest::attr_at;
using qtest::row_text;
using qtest::text_at;

namespace {

// The glyph and attribute pattern changes from cell to cell, so a block put back one row or column
// off shows up in the comparison. Only the cells are compared, not the rest of the model.
TEST(Kit, CloseRestoresTheScreenExactly) {
    qtest::run("", [] {
        for (int r = 0; r < SCREEN_ROWS; ++r)
            for (int c = 0; c < SCREEN_COLS; ++c)
                screen.cell[r][c] =
                    ScreenCell{static_cast<uint8_t>('a' + (r + c) % 26), static_cast<uint8_t>(r * 3 + c)};
        ScreenModel before = screen;
        ASSERT_NE(win_open({3, 5, 12, 40}, {0, 23, 16}), 0);
        // This window overlaps the first in rows 8 to 12 and columns 30 to 40. What it covers
        // there is the first window's corner, which the first close must bring back before the
        // second close can restore the pattern.
        ASSERT_NE(win_open({8, 30, 20, 79}, {1, 31, 30}), 0);
        win_puts("hello\nworld");
        win_close();
        win_close();
        EXPECT_EQ(std::memcmp(&before.cell, &screen.cell, sizeof screen.cell), 0);
    });
}

// Rectangles are top, left, bottom, right, with both ends included. Rows 0 to 1 with a border
// leave no inside row and are refused, while style 5 has no border, so a single cell is enough.
TEST(Kit, OpenRefusesBadRectanglesAndStyles) {
    qtest::run("", [] {
        EXPECT_EQ(win_open({0, 0, 1, 10}, {0, 7, 7}), 0);    // no room inside the border
        EXPECT_EQ(win_open({0, 0, 5, 10}, {6, 7, 7}), 0);    // no such style
        EXPECT_EQ(win_open({20, 0, 25, 10}, {0, 7, 7}), 0);  // off the screen
        EXPECT_NE(win_open({0, 0, 0, 0}, {5, 7, 7}), 0);     // one cell without border
        win_close();
        // One close brings the count to zero, so the three refused opens left no window behind.
        EXPECT_EQ(win_count(), 0);
    });
}

// Style 5 is accepted in the test before this one and the rectangle stays on the screen, so the
// refusal here comes from the memory budget alone.
TEST(Kit, OpenFailsWhenMemoryIsShort) {
    qtest::RunOptions o;
    o.memory_budget = 100;
    qtest::run(
        "",
        [] {
            EXPECT_EQ(win_open({0, 0, 24, 79}, {5, 7, 7}), 0);
        },
        o);
}

TEST(Kit, BordersAndTitle) {
    // The script reaches its shot during the key_get at the end of the body, while all three
    // windows are still open.
    auto r = qtest::run("<Shot>", [] {
        win_open({2, 10, 6, 30}, {0, 23, 16});
        win_title(" T ", 2, 31);
        win_open({8, 10, 12, 30}, {1, 23, 16});
        win_open({14, 10, 18, 30}, {4, 23, 16});
        key_get();
    });
    const ScreenModel& s = r.shots.at(0);
    // The top edge runs over columns 10 to 30, 21 cells. The three of the title leave 18, nine on
    // each side, so the T stands in column 20.
    EXPECT_EQ(text_at(s, 2, 10, 21),
              "┌────────"
              " T "
              "────────┐");
    EXPECT_EQ(attr_at(s, 2, 20), 31);
    EXPECT_EQ(text_at(s, 6, 10, 1), "└");
    EXPECT_EQ(text_at(s, 8, 10, 2), "╔═");
    EXPECT_EQ(text_at(s, 12, 30, 1), "╝");
    // Style 4 has a different half block on each side, so top, left, right and bottom are each
    // checked.
    EXPECT_EQ(text_at(s, 14, 10, 2), "▄▄");
    EXPECT_EQ(text_at(s, 15, 10, 1), "▌");
    EXPECT_EQ(text_at(s, 15, 30, 1), "▐");
    EXPECT_EQ(text_at(s, 18, 11, 1), "▀");
    // The second number of the style colours the border and the third the inside, here 16.
    EXPECT_EQ(attr_at(s, 3, 11), 16);
}

TEST(Kit, PutsControlsWrapAndScroll) {
    qtest::run("", [] {
        win_open({0, 0, 4, 11}, {0, 7, 7});  // 3 rows of 10 inside
        // A carriage return goes to column 0 without erasing, so X replaces only the a. The tab
        // then moves from column 1 to column 8 and leaves b and c standing.
        win_puts("abc\rX\tY\n");
        EXPECT_EQ(text_at(screen, 1, 1, 10), "Xbc     Y ");
        // Backspace only moves the cursor back one column; the 3 that follows overwrites the 2.
        win_puts("12\b3");
        EXPECT_EQ(text_at(screen, 2, 1, 3), "13 ");
        // Writing the last column leaves the cursor there; the next
        // character wraps, and writing below the last row scrolls.
        win_goto(2, 0);
        win_puts("0123456789");
        EXPECT_EQ(text_at(screen, 3, 1, 10), "0123456789");
        // The top row has not moved: filling the last column of the last row must not scroll by
        // itself.
        EXPECT_EQ(text_at(screen, 1, 1, 3), "Xbc");
        win_puts("Z");
        EXPECT_EQ(text_at(screen, 1, 1, 3), "13 ");
        EXPECT_EQ(text_at(screen, 2, 1, 10), "0123456789");
        EXPECT_EQ(text_at(screen, 3, 1, 10), "Z         ");
        // After Z the cursor is on the last row, so each newline scrolls once. Z goes from the
        // third inside row to the first, and the cursor ends at row 2, column 0.
        win_puts("\n\n");
        EXPECT_EQ(text_at(screen, 1, 1, 1), "Z");
        EXPECT_EQ(text_at(screen, 4, 1, 1), "─");  // the border stays
        int row, col;
        win_where(&row, &col);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 0);
    });
}

TEST(Kit, BellFromPuts) {
    auto r = qtest::run("", [] {
        win_open({0, 0, 4, 11}, {0, 7, 7});
        // The bell character rings but takes no cell, so b lands right after a.
        win_puts("a\ab");
        EXPECT_EQ(text_at(screen, 1, 1, 3), "ab ");
    });
    EXPECT_EQ(r.bells, 1);
}

TEST(Kit, CenterGotoPutnFill) {
    qtest::run("", [] {
        win_open({0, 0, 4, 11}, {0, 7, 7});
        win_center(0, 112, "abcd");  // 10 / 2 - 4 / 2 = 3
        EXPECT_EQ(text_at(screen, 1, 1, 10), "   abcd   ");
        EXPECT_EQ(attr_at(screen, 1, 4), 112);
        win_center(1, 112, "abcdefghijk");  // wider than the window: nothing
        EXPECT_EQ(text_at(screen, 2, 1, 10), "          ");
        int row, col;
        win_where(&row, &col);
        // Row and column are packed into one number, 203 being row 2, column 3. Zero here shows
        // that win_center left the cursor where it was.
        EXPECT_EQ(row * 100 + col, 0);
        win_goto(2, 3);
        win_goto(5, 0);  // refused
        win_where(&row, &col);
        EXPECT_EQ(row * 100 + col, 203);
        // win_putn writes exactly the given count: longer text is cut to it, and shorter text is
        // padded with blanks, which is why the exclamation mark below lands in column 4.
        win_putn("xyz1234", 4);
        EXPECT_EQ(text_at(screen, 3, 4, 5), "xyz1 ");
        win_goto(2, 0);
        win_putn("ab", 4);
        win_putc('!');
        EXPECT_EQ(text_at(screen, 3, 1, 5), "ab  !");
        // The rectangle is in inside coordinates and reaches past the window. It is clipped to
        // inside columns 8 and 9, screen columns 9 and 10, and the border in column 11 survives.
        win_fill({0, 8, 2, 20}, '#', 30);
        EXPECT_EQ(text_at(screen, 2, 9, 2), "##");
        EXPECT_EQ(text_at(screen, 2, 11, 1), "│");
    });
}

TEST(Kit, LinesMeetWithJunctions) {
    qtest::run("", [] {
        win_open({0, 0, 8, 20}, {0, 23, 26});
        win_hline(1, 0, 19, 0, 23);
        win_hline(3, 0, 19, 0, 23);
        // Drawn last, this line must turn what it meets into junctions: a T where it starts on the
        // first line, a cross on the second and an upward T in the bottom border. Inside column 5
        // is screen column 6.
        win_vline(1, 5, 7, 0, 23);  // from the first line down to the last row
        EXPECT_EQ(text_at(screen, 2, 0, 7), "├─────┬");
        EXPECT_EQ(text_at(screen, 4, 0, 7), "├─────┼");
        EXPECT_EQ(text_at(screen, 3, 6, 1), "│");
        EXPECT_EQ(text_at(screen, 2, 20, 1), "┤");
        EXPECT_EQ(text_at(screen, 8, 6, 1), "┴");
        EXPECT_EQ(text_at(screen, 0, 6, 1), "─");  // a line not reaching the top leaves it
    });
}

TEST(Kit, YesNoAnswers) {
    struct Case {
        const char* keys;
        int default_yes;
        const char* answer;  // null: Esc
        const char* shown;
    };
    // Enter takes the default, and a key that is no answer, such as x, is passed over. Esc gives
    // null and writes nothing. The word shown is three cells wide, hence the blank after No.
    const Case cases[] = {
        {"y", 0, "Y", "Yes"},       {"N", 1, "N", "No "},          {"<Enter>", 0, "N", "No "},
        {"<Enter>", 1, "Y", "Yes"}, {"x<Esc>", 1, nullptr, "   "},
    };
    for (const Case& c : cases) {
        qtest::run(c.keys, [&] {
            win_open({0, 0, 4, 11}, {0, 7, 7});
            win_goto(1, 1);
            const char* a = win_yes_no(c.default_yes);
            if (c.answer)
                EXPECT_STREQ(a, c.answer) << c.keys;
            else
                EXPECT_EQ(a, nullptr) << c.keys;
            // The question is asked at inside column 1, screen column 2. After Esc the check
            // starts one column earlier and expects blanks.
            EXPECT_EQ(text_at(screen, 2, c.answer ? 2 : 1, 3), c.shown) << c.keys;
        });
    }
}

TEST(Kit, PrintSendsEveryInsideRow) {
    auto r = qtest::run("", [] {
        win_open({0, 0, 3, 5}, {0, 7, 7});
        // The four letters fill the first row exactly, and the newline after them still moves down
        // only one row. The printer gets each row at full inside width, without the border.
        win_puts("abcd\nxy");
        win_print();
    });
    EXPECT_EQ(r.printer, "abcd\r\nxy  \r\n");
}

// The null pointer ends the list; pick_list is given no count.
char* names[] = {const_cast<char*>("alpha"), const_cast<char*>("be"),    const_cast<char*>("gamma1"),
                 const_cast<char*>("delta"), const_cast<char*>("eps"),   const_cast<char*>("zeta"),
                 const_cast<char*>("eta"),   const_cast<char*>("theta"), nullptr};

TEST(Kit, PickListMovesScrollsAndChooses) {
    struct Case {
        const char* keys;
        int initial;
        int expected;
    };
    // Page keys move by the three visible rows and stop at the ends: from 0, PgDn gives 3, and
    // three of them give 7, not 9. A click both selects and chooses, screen row 3 being the second
    // entry, and a right click acts as Esc. A letter jumps to an entry starting with it.
    const Case cases[] = {
        {"<Enter>", 0, 0},       {"<Down><Down><Enter>", 0, 2}, {"<Up><Enter>", 0, 0},
        {"<End><Enter>", 0, 7},  {"<PgDn><Enter>", 0, 3},       {"<PgDn><PgDn><PgDn><Enter>", 0, 7},
        {"<PgUp><Enter>", 7, 4}, {"<Home><Enter>", 5, 0},       {"<Esc>", 3, -1},
        {"<RClick 5,5>", 3, -1}, {"<Click 3,11>", 0, 1},        {"t<Enter>", 0, 7},
    };
    for (const Case& c : cases) {
        qtest::run(c.keys, [&] {
            // Three rows inside: the list scrolls.
            int r = pick_list({1, 10, 5, -1}, {0, 27, 26, 112}, names, c.initial);
            EXPECT_EQ(r, c.expected) << c.keys;
            EXPECT_EQ(win_count(), 0);
        });
    }
}

TEST(Kit, PickListScreenAutomaticWidthAndScrolling) {
    auto r = qtest::run("<Shot><End><Shot><Esc>", [] {
        pick_list({1, 10, 5, -1}, {0, 27, 26, 112}, names, 1);
    });
    const ScreenModel& a = r.shots.at(0);
    // A right edge of -1 sizes the window from the entries: six columns for gamma1 plus two for
    // the border, columns 10 to 17.
    EXPECT_EQ(text_at(a, 1, 10, 9), "┌──────┐ ");  // widest entry: 6
    EXPECT_EQ(text_at(a, 2, 11, 6), "alpha ");
    EXPECT_EQ(text_at(a, 3, 11, 6), "be    ");
    EXPECT_EQ(attr_at(a, 3, 11), 112);
    EXPECT_EQ(attr_at(a, 2, 11), 26);
    EXPECT_EQ(attr_at(a, 1, 10), 27);
    const ScreenModel& b = r.shots.at(1);
    // End scrolls just far enough to put the last entry on the bottom row, so entries 5 to 7 are
    // showing.
    EXPECT_EQ(text_at(b, 2, 11, 6), "zeta  ");
    EXPECT_EQ(text_at(b, 4, 11, 6), "theta ");
    EXPECT_EQ(attr_at(b, 4, 11), 112);
}

TEST(Kit, PickListShrinksToItsEntries) {
    auto r = qtest::run("<Shot><Esc>", [] {
        char* two[] = {const_cast<char*>("A:"), const_cast<char*>("B:"), nullptr};
        pick_list({9, 3, 15, 8}, {0, 23, 30, 94}, two, 0);
    });
    // Two entries need rows 9 to 12, so the bottom border moves up from row 15. The width stays as
    // given.
    EXPECT_EQ(text_at(r.shots.at(0), 12, 3, 6), "└────┘");
}

void touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(Kit, PickFileListsDirectoriesAndMatchingFilesAndReturnsTheDosPath) {
    const std::string& dir = qtest::scratch_dir();
    std::filesystem::create_directory(dir + "/Sub");
    std::filesystem::create_directory(dir + "/.hidden");
    touch(dir + "/b.dbf");
    touch(dir + "/A.DBF");
    touch(dir + "/notes.txt");
    touch(dir + "/Sub/Inner.Dbf");
    // The scratch directory serves as the root of C:. Directories come before files, names are
    // shown in upper case, and the pattern matches in any case. The hidden directory and the text
    // file are left out.
    auto r = qtest::run("<Shot><Enter><Shot><Down><Enter>", [] {
        const char* p = pick_file({10, 10, 20, 65}, {0, 112, 113, 94}, 1, "*.DBF");
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p, "C:\\SUB\\INNER.DBF");
    });
    ASSERT_EQ(r.shots.size(), 2u);
    const ScreenModel& root = r.shots[0];
    EXPECT_NE(row_text(root, 10).find("C:\\*.DBF"), std::string::npos);
    EXPECT_EQ(text_at(root, 11, 11, 6), "SUB\\  ");
    EXPECT_EQ(text_at(root, 12, 11, 6), "A.DBF ");
    EXPECT_EQ(text_at(root, 13, 11, 6), "B.DBF ");
    EXPECT_EQ(text_at(root, 14, 11, 6), "      ");
    const ScreenModel& sub = r.shots[1];
    EXPECT_NE(row_text(sub, 10).find("C:\\SUB\\*.DBF"), std::string::npos);
    // Below the root the first entry leads to the parent, so one Down is needed to reach the file.
    EXPECT_EQ(text_at(sub, 11, 11, 10), "..\\       ");
    EXPECT_EQ(text_at(sub, 12, 11, 10), "INNER.DBF ");
}

TEST(Kit, PickFileEscAndParentDirectory) {
    std::filesystem::create_directory(qtest::scratch_dir() + "/d");
    touch(qtest::scratch_dir() + "/top.dbf");
    qtest::run("<Enter><Enter><Down><Enter>", [] {
        // Into D, back up through "..", then the file.
        const char* p = pick_file({10, 10, 20, 65}, {0, 112, 113, 94}, 1, "*.DBF");
        EXPECT_STREQ(p, "C:\\TOP.DBF");
    });
    qtest::run("<Esc>", [] {
        EXPECT_EQ(pick_file({10, 10, 20, 65}, {0, 112, 113, 94}, 1, "*.DBF"), nullptr);
    });
}

// The handler is a plain function without arguments, so its count is kept in a global, which the
// test sets back to zero.
int hotkey_runs = 0;
void counting_hotkey() {
    ++hotkey_runs;
    win_open({0, 0, 2, 10}, {0, 7, 7});
    win_puts("hot");
    win_close();
}

TEST(Kit, KeyGetQueueFirstHotkeysSwallowedMouseMapped) {
    hotkey_runs = 0;
    auto r =
        qtest::run("<F1>a<Click 3,3><RClick 3,3><Move 10,40><Move 8,40><Move 8,36><Move 12,40><Move 13,41>"
                   "<Move 12,44>",
                   [] {
                       hotkey_set(KEY_CODE_F1, counting_hotkey, 0);
                       key_push(KEY_CODE_DOWN);
                       EXPECT_EQ(key_get(), KEY_CODE_DOWN);  // queued keys first
                       // F1 never comes back as a key: its handler runs inside this read, which
                       // then goes on to the a.
                       EXPECT_EQ(key_get(), pc_key_for_char('a'));
                       EXPECT_EQ(hotkey_runs, 1);
                       EXPECT_EQ(win_count(), 0);
                       EXPECT_EQ(key_get(), KEY_CODE_ENTER);
                       EXPECT_EQ(key_get(), KEY_CODE_ESC);
                       // Motion counts from where the pointer was when the read began:
                       // two rows up or down, four columns left or right.
                       EXPECT_EQ(key_get(), KEY_CODE_DOWN);   // 3,3 -> 10,40
                       EXPECT_EQ(key_get(), KEY_CODE_UP);     // 10,40 -> 8,40
                       EXPECT_EQ(key_get(), KEY_CODE_LEFT);   // 8,40 -> 8,36
                       // Four rows and four columns both reach their limits here, and the vertical
                       // direction wins.
                       EXPECT_EQ(key_get(), KEY_CODE_DOWN);   // 8,36 -> 12,40
                       EXPECT_EQ(key_get(), KEY_CODE_RIGHT);  // 12,40 -> 13,41 (too little) -> 12,44
                   });
    EXPECT_FALSE(r.exhausted);
}

TEST(Kit, KeyWaitIgnoresMotionButNotButtons) {
    // The same motion would give key_get an arrow key; key_wait drops it and returns only for the
    // click, as Enter.
    auto r = qtest::run("<Move 1,1><Move 20,70><Click 20,70>", [] { EXPECT_EQ(key_wait(), '\r'); });
    EXPECT_EQ(r.unused_events, 0u);
    EXPECT_FALSE(r.exhausted);
}

}  // namespace

TEST(Kit, PickFileSaysSoWhenAnEntrysPathIsTooLong) {
    // C:\ plus a 70-character directory and a 12-character file name passes
    // the 79 characters of the program's fields.
    const std::string dir = qtest::scratch_dir() + "/" + std::string(70, 'D');
    std::filesystem::create_directory(dir);
    // This path has 3 + 70 + 1 + 12 = 86 characters. A.DBF would come to exactly 79; it puts the
    // long name third in the list, so a return to the top entry would be noticed.
    touch(dir + "/TWELVE12.DBF");
    touch(qtest::scratch_dir() + "/" + std::string(70, 'D') + "/A.DBF");
    // The x only dismisses the message; the Esc after it leaves the list, which gives the null.
    auto r = qtest::run("<Enter><Down><Down><Enter><Shot>x<Shot><Esc>", [] {
        EXPECT_EQ(pick_file({10, 10, 20, 65}, {0, 112, 113, 94}, 1, "*.DBF"), nullptr);
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(text_at(r.shots[0], 12, 18, 38), " Path too long: at most 79 characters ");
    EXPECT_EQ(r.bells, 1);
    // The list comes back on the same entry, not on "..\".
    EXPECT_EQ(qtest::attr_at(r.shots[1], 13, 11), 94);
    EXPECT_EQ(text_at(r.shots[1], 13, 11, 12), "TWELVE12.DBF");
}
