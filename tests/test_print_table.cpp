// File, Print: the listing of a sample's rows on the printer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "harness.h"
#include "model/model.h"
#include "shell/shell.h"
#include "table/table.h"

using qtest::attr_at;
using qtest::text_at;

namespace {

using qtest::put_number;
using qtest::put_text;

size_t count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t i = s.find(part); i != std::string::npos; i = s.find(part, i + 1)) ++n;
    return n;
}

// age (numbers) in column 0 and SEX (texts) in column 1 over rows 0-29;
// row 3 has no age. 1·sample is rows 0 to 24.
void ages_and_sexes() {
    std::strcpy(column_names[0], "age");
    std::strcpy(column_names[1], "SEX");
    for (int r = 0; r < 30; ++r) {
        if (r != 3) put_number(r, 0, 20.25f + static_cast<float>(r));
        put_text(r, 1, r % 2 ? "F" : "M");
        if (r < 25) sample_members[0][r] = MEMBER_MARK;
    }
    sample_size[0] = 25;
}

// Note, key; key; sample; age, SEX, Esc; Yes; the closing key.
constexpr const char* AGE_SEX_KEYS = "kk<Enter><Enter><Down><Enter><Esc>y<Shot>k";

TEST(PrintTable, ListingOfTwoColumns) {
    auto r = qtest::run(AGE_SEX_KEYS, [] {
        ages_and_sexes();
        print_table();
    });
    const std::string header = "\r\n row          age        SEX ";
    const std::string& p = r.printer;
    EXPECT_EQ(p.substr(0, 12),
              "\r\n1\xFA"
              "sample\r\n");
    EXPECT_EQ(p.substr(12, header.size()), header);
    // Row number "\r\n%4d   ", a number " %9.3f ", a text or *0* "%10s ".
    EXPECT_EQ(p.substr(12 + header.size(), 4 * 31),
              "\r\n   1   "
              "    20.250 "
              "         M "
              "\r\n   2   "
              "    21.250 "
              "         F "
              "\r\n   3   "
              "    22.250 "
              "         M "
              "\r\n   4   "
              "       *0* "
              "         F ");
    // A header before rows 1, 11 and 21 of the listing, 25 rows, the end.
    EXPECT_EQ(count(p, header), 3u);
    EXPECT_NE(p.find("         F " + header +
                     "\r\n  11   "
                     "    30.250 "
                     "         M "),
              std::string::npos);
    EXPECT_NE(p.find("         F " + header +
                     "\r\n  21   "
                     "    40.250 "
                     "         M "),
              std::string::npos);
    EXPECT_EQ(count(p, "\r\n  25   "), 1u);
    EXPECT_EQ(count(p, "\r\n  26   "), 0u);
    EXPECT_EQ(p.substr(p.size() - 37),
              "\r\n  25   "
              "    44.250 "
              "         M "
              "\r\n>>>\f");
    EXPECT_EQ(count(p, "\f"), 1u);
    EXPECT_EQ(current_sample, 0);
}

TEST(PrintTable, FormFeedEveryFiftyRowsAndNoColumns) {
    // 120 member rows; Esc at the first "colum -->": row numbers only.
    auto r = qtest::run("kk<Down><Enter><Esc>y<Shot>k", [] {
        for (int row = 0; row < 129; ++row) {
            put_number(row, 0, 1.0f);
            if (row % 13 != 12 || row >= 117) sample_members[1][row] = MEMBER_MARK;
        }
        sample_size[1] = 120;
        print_table();
        EXPECT_EQ(current_sample, 1);
    });
    std::string expected = "\r\n2\xFA"
                           "sample\r\n";
    int listed = 0;
    for (int row = 0; row < 129; ++row) {
        if (row % 13 == 12 && row < 117) continue;
        if (listed % 10 == 0) expected += "\r\n row   ";
        char line[16];
        std::snprintf(line, sizeof line, "\r\n%4d   ", row + 1);
        expected += line;
        if (++listed % 50 == 0) expected += "\f";
    }
    expected += "\r\n>>>\f";
    ASSERT_EQ(listed, 120);
    EXPECT_EQ(r.printer, expected);
    EXPECT_EQ(count(r.printer, "\f"), 3u);
}

TEST(PrintTable, ScreenOfTheDialog) {
    auto r = qtest::run("<Shot>kk<Shot><Enter><Shot><Enter><Shot><Down><Enter><Esc><Shot>y<Shot>k", [] {
        ages_and_sexes();
        print_table();
    });
    ASSERT_EQ(r.shots.size(), 6u);
    // Window rows 4-24, columns 1-78: window row w is screen row 5 + w.
    const ScreenModel& note = r.shots[0];
    EXPECT_EQ(text_at(note, 4, 36, 7), " PRINT ");
    EXPECT_EQ(attr_at(note, 4, 36), 113);
    EXPECT_EQ(attr_at(note, 4, 1), 0);
    EXPECT_EQ(text_at(note, 7, 2, 54), "  note:  < Alt P > dumps any text-window to printer   ");
    EXPECT_EQ(attr_at(note, 7, 4), 112);
    // The second key clears the window; the sample list at row 6, column 4.
    const ScreenModel& samples = r.shots[1];
    EXPECT_EQ(text_at(samples, 7, 20, 30), std::string(30, ' '));
    EXPECT_EQ(text_at(samples, 6, 4, 1), "┌");
    EXPECT_EQ(text_at(samples, 7, 5, 8), "1·sample");
    // The sample's name, six stars, the first "colum -->" and the column list.
    const ScreenModel& columns = r.shots[2];
    EXPECT_EQ(text_at(columns, 6, 2, 9), " 1·sample");
    for (int row = 8; row <= 13; ++row) EXPECT_EQ(text_at(columns, row, 2, 1), "*") << row;
    EXPECT_EQ(text_at(columns, 8, 4, 9), "colum -->");
    EXPECT_EQ(text_at(columns, 6, 15, 1), "┌");
    const ScreenModel& second = r.shots[3];
    EXPECT_EQ(text_at(second, 8, 2, 13), "* age        ");  // the list covers the rest
    EXPECT_EQ(text_at(second, 9, 4, 9), "colum -->");
    const ScreenModel& ask = r.shots[4];
    EXPECT_EQ(text_at(ask, 9, 2, 17), "* SEX            ");
    EXPECT_EQ(text_at(ask, 10, 4, 9), "colum -->");
    EXPECT_EQ(text_at(ask, 12, 2, 18), "  Print [Yes,No]? ");
    EXPECT_EQ(text_at(r.shots[5], 12, 2, 21), "  Print [Yes,No]? Yes");
    EXPECT_EQ(text_at(r.shots[5], 23, 75, 1), ">");
    EXPECT_EQ(r.final_screen.cell[4][36].ch, ' ');  // closed
}

TEST(PrintTable, ColumnChoiceSkipsRepeatsAndEmptyColumns) {
    // age, age again (ignored), the empty 3·col (ignored), then SEX.
    auto r = qtest::run("kk<Enter><Enter><Enter><Down><Down><Enter><Up><Enter><Esc>y<Shot>k", [] {
        ages_and_sexes();
        print_table();
    });
    EXPECT_EQ(count(r.printer, "\r\n row          age        SEX \r\n"), 3u);
    EXPECT_EQ(count(r.printer, "age"), 3u);
    EXPECT_EQ(text_at(r.shots.at(0), 10, 4, 9), "colum -->");  // the third line
}

TEST(PrintTable, SampleListRepeatsWhileTheSampleIsNotDefined) {
    auto r = qtest::run("kk<Enter><Home><Enter><Esc>y<Shot>k", [] {
        ages_and_sexes();
        current_sample = 4;
        print_table();
        EXPECT_EQ(current_sample, 0);
    });
    EXPECT_EQ(r.printer.substr(0, 12),
              "\r\n1\xFA"
              "sample\r\n");
}

TEST(PrintTable, NothingIsPrintedOnNoEscOrAPrinterNotReady) {
    for (const char* keys :
         {"kk<Enter><Enter><Esc>n<Shot>k", "kk<Enter><Enter><Esc><Esc><Shot>k", "kk<Esc><Shot>k"}) {
        auto r = qtest::run(keys, [] {
            ages_and_sexes();
            print_table();
        });
        EXPECT_EQ(r.printer, "") << keys;
        EXPECT_EQ(r.unused_events, 0u) << keys;
        EXPECT_FALSE(r.exhausted) << keys;
    }
    qtest::RunOptions o;
    o.printer_ready = false;
    auto r = qtest::run(
        "k<Shot>x<Shot>k",
        [] {
            ages_and_sexes();
            print_table();
        },
        o);
    EXPECT_EQ(text_at(r.shots.at(0), 12, 24, 31), " Make sure, printer is ready ! ");
    EXPECT_EQ(text_at(r.shots.at(1), 23, 75, 1), ">");
    EXPECT_EQ(r.printer, "");
    EXPECT_FALSE(r.exhausted);
}

TEST(PrintTable, FileMenuPrintsToTheDestination) {
    auto r = qtest::run_program("xfp<Shot>kk<Enter><Esc><Shot>k<Shot>");
    EXPECT_EQ(text_at(r.shots.at(0), 4, 36, 7), " PRINT ");
    // 1·sample is empty in a new table: Esc on the sample list, nothing printed.
    EXPECT_EQ(r.printer, "");
    EXPECT_EQ(attr_at(r.shots.at(2), 2, 2), 94);
}

}  // namespace
