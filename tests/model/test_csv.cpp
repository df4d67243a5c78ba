// The CSV reader and writer, called directly: a table of files and the
// table or the message each must give, the table untouched by every
// failure, the writer's quoting, and a full table written and read back.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "model_state.h"

namespace {

// The table's first rows and columns as text: names on the first line,
// then a line a row; a number as %.9g, a text in quotes, an empty cell as
// nothing; columns apart by "|".
std::string dump(int rows, int cols) {
    // The names and texts go out as the raw code page bytes the table holds, so expected strings
    // write a middle dot as \xFA, not as UTF-8.
    std::string out;
    for (int c = 0; c < cols; ++c) out += (c ? "|" : "") + std::string(column_names[c]);
    for (int r = 0; r < rows; ++r) {
        out += "\n";
        for (int c = 0; c < cols; ++c) {
            if (c) out += "|";
            // An empty cell is a null pointer here. Its "|" is already written, so the cells after
            // it keep their places: a row with only its second cell filled gives "|'X'".
            const Cell* cell = table_cell(r, c);
            if (!cell) continue;
            // Nine significant digits tell any two floats apart, so 3.14 read into single
            // precision shows as 3.1400001. The longest such number stays well under 40
            // characters.
            char v[40];
            if (cell_is_number(cell))
                std::snprintf(v, sizeof v, "%.9g", static_cast<double>(cell_number(cell)));
            else
                std::snprintf(v, sizeof v, "'%s'", cell_text(cell));
            out += v;
        }
    }
    return out;
}

// Everything of the table a failed import must leave as it was.
std::string whole_state() {
    // Covers the whole grid, all column and sample names, the modified flag and the first sample's
    // size. A test takes it before and after an import and compares the two strings.
    std::string s = dump(MAX_ROWS, MAX_COLUMNS);
    for (int k = 0; k < MAX_SAMPLES; ++k) s += std::string("\n") + sample_names[k];
    s += "\nmodified " + std::to_string(table_modified) + " size " + std::to_string(sample_size[0]);
    return s;
}

// Gives each import an old table to replace or to keep, with cells, a column name, a sample name
// and a sample size.
void some_table() {
    qtest::put_number(0, 0, 1.5f);
    qtest::put_text(0, 1, "OLD");
    qtest::put_number(4, 3, -2);
    std::strcpy(column_names[0], "before");
    std::strcpy(sample_names[0], "kept");
    sample_size[0] = 3;
    // Cleared last, after the cells are put, so that a 1 found after an import was set by the
    // import itself.
    table_modified = 0;
}

// The length goes along with the pointer, so zero bytes inside the data reach the reader instead
// of ending it. The UTF-16 and binary cases depend on this.
CsvResult import(const std::string& bytes) { return csv_import_bytes(bytes.data(), bytes.size()); }

// "d" names a number column; a header and 750 rows of its numbers.
std::string rows_of_numbers(int rows, bool header) {
    std::string s = header ? "d\n" : "";
    for (int r = 0; r < rows; ++r) s += std::to_string(r) + "\n";
    return s;
}

// One file and what the import must make of it. With rows = 0 only the column names are compared,
// which keeps the 750-row cases short.
struct ReadCase {
    const char* what;
    std::string file;
    const char* message;
    int rows, cols;     // how much of the table to compare
    const char* table;  // dump(rows, cols)
    // Texts shortened to the six characters a cell takes, texts with a character the table cannot
    // hold, and numbers that are infinite or outside single precision and so left empty.
    int cut, changed, out_of_range;
};

// The expected tables fix several rules together. A column that holds a text gets its name in
// upper case, as in "age|NAME", and one with numbers only in lower case. Names are cut to 11
// characters, and a digit keeps them apart: "averyverylo" and "averyveryl2". A comma is a decimal
// sign only in a semicolon file, so "2,5" after a tab is a text. Quotes mark a text, unless every
// field is quoted, including some that did not need it; then "1" is a number again.
TEST(CsvImport, EachFileGivesItsTable) {
    // clang-format off
    const ReadCase cases[] = {
        {"plain comma file with a header", "age,name\n34,Ann\n5.5,Bo\n", "2 rows x 2 columns", 2, 2,
         "age|NAME\n34|'ANN'\n5.5|'BO'", 0, 0, 0},
        {"quoted delimiter and doubled quotes", "id,note\n1,\"a, b\"\n2,\"say \"\"hi\"\"\"\n", "2 rows x 2 columns", 2, 2,
         "id|NOTE\n1|'A, B'\n2|'SAY \"H'", 1, 0, 0},
        {"a line break inside a field", "x,t\n1,\"two\nlines\"\n2,z\n", "2 rows x 2 columns", 2, 2,
         "x|T\n1|'TWO LI'\n2|'Z'", 1, 0, 0},
        {"byte-order mark and CRLF", "\xEF\xBB\xBF" "a,b\r\n1,2\r\n3,4\r\n", "2 rows x 2 columns", 2, 2,
         "a|b\n1|2\n3|4", 0, 0, 0},
        {"lone CR line ends", "a,b\r1,2\r", "1 row x 2 columns", 1, 2, "a|b\n1|2", 0, 0, 0},
        {"semicolon with decimal commas", "x;y\n3,14;2\n-1,5e2;0.5\n", "2 rows x 2 columns", 2, 2,
         "x|y\n3.1400001|2\n-150|0.5", 0, 0, 0},
        {"semicolon file without a header", "1,5;2,5\n3,1;4,2\n", "2 rows x 2 columns", 2, 2,
         "1\xFA" "col|2\xFA" "col\n1.5|2.5\n3.0999999|4.19999981", 0, 0, 0},
        {"tab", "a\tb\n1\t2,5\n", "1 row x 2 columns", 1, 2, "a|B\n1|'2,5'", 0, 0, 0},
        {"Windows-1252", "navn,by\nS\xF8ren,\xC5rhus\n", "1 row x 2 columns", 1, 2,
         "NAVN|BY\n'S\x9DREN'|'\x8FRHUS'", 0, 0, 0},
        {"Nordic letters in UTF-8, names and texts", "b\xC3\xA6 r,\xC3\xB8l\n1,bl\xC3\xA5\n", "1 row x 2 columns", 1, 2,
         "b\x91_r|\x9DL\n1|'BL\x8F'", 0, 0, 0},
        // Day numbers count 29 February 1900, as the table file's dates do.
        {"dates, and a day no calendar has", "d,e\n2024-02-29,1899-12-31\n2023-02-29,\n", "2 rows x 2 columns", 2, 2,
         "D|e\n45351|0\n'2023-0'|", 1, 0, 0},
        {"blank fields are empty cells", "a,b\n  ,x\n 7 , \n", "2 rows x 2 columns", 2, 2,
         "a|B\n|'X'\n7|", 0, 0, 0},
        {"short records padded, extra empty fields dropped", "a,b,c\n1\n1,2,3,,\n", "2 rows x 3 columns", 2, 3,
         "a|b|c\n1||\n1|2|3", 0, 0, 0},
        {"no header when every field is a number", "1,2\n3,4\n", "2 rows x 2 columns", 2, 2,
         "1\xFA" "col|2\xFA" "col\n1|2\n3|4", 0, 0, 0},
        {"a quoted number is a text", "id,v\n\"001234\",5\n", "1 row x 2 columns", 1, 2,
         "ID|v\n'001234'|5", 0, 0, 0},
        {"every field quoted where it must be: quotes mean text", "\"5\"\n\"001234\"\n", "1 row x 1 column", 1, 1,
         "5\n'001234'", 0, 0, 0},
        {"a default name that another column has", "a,3\xC2\xB7" "col\n1,2\n", "1 row x 2 columns", 1, 3,
         "a|3_col|3\xFA" "col\n1|2|", 0, 0, 0},
        {"every field quoted: quotes carry no meaning", "\"id\",\"v\"\n\"1\",\"5\"\n", "1 row x 2 columns", 1, 2,
         "id|v\n1|5", 0, 0, 0},
        {"a quoted date is a date", "d\n\"2024-01-02\"\n", "1 row x 1 column", 1, 1, "d\n45293", 0, 0, 0},
        {"R's missing values and infinities; quoted, texts", "x,t\nNA,\"NA\"\n NaN ,Inf\n-Inf,x\n", "3 rows x 2 columns", 3, 2,
         "x|T\n|'NA'\n|\n|'X'", 0, 0, 2},
        {"beyond single precision left empty", "x\n1e39\n1e-50\n1e-40\n-3.4028235e38\n", "4 rows x 1 column", 4, 1,
         "x\n\n\n9.9999461e-41\n-3.40282347e+38", 0, 0, 2},
        {"not quite numbers are texts", "t\n1e\n1.2.3\n+\n--1\ninf\n", "5 rows x 1 column", 5, 1,
         "T\n'1E'\n'1.2.3'\n'+'\n'--1'\n'INF'", 0, 0, 0},
        {"names cut, cleaned and made unique", "averyverylongname,averyverylongnamf,a,A,wt (kg),\n1,2,3,4,5,6\n",
         "1 row x 6 columns", 1, 6, "averyverylo|averyveryl2|a|a2|wt__kg_|6\xFA" "col\n1|2|3|4|5|6", 0, 0, 0},
        {"a default name read back as it is", "1\xC2\xB7" "col,2\xC2\xB7" "COL\n1,x\n", "1 row x 2 columns", 1, 2,
         "1\xFA" "col|2\xFA" "COL\n1|'X'", 0, 0, 0},
        {"characters outside the alphabet", "t\ncaf\xC3\xA9\n\xE2\x82\xAC" "5\n\xC3\xA9\n", "3 rows x 1 column", 3, 1,
         "T\n'CAF '\n'5'\n", 0, 3, 0},
        {"empty records beyond the last row are no rows", rows_of_numbers(750, true) + ",\n\n,\n",
         "750 rows x 1 column", 0, 1, "d", 0, 0, 0},
        {"750 rows and a header", rows_of_numbers(750, true), "750 rows x 1 column", 0, 1, "d", 0, 0, 0},
    };
    // clang-format on
    for (const ReadCase& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case fills in the old table first, so leftovers show. "blank fields are empty
        // cells" expects nothing in the first cell, where some_table put 1.5.
        qtest::run_model([&] {
            some_table();
            const CsvResult r = import(k.file);
            // The message carries the size of the table or the reason for a failure, so this one
            // comparison also catches an import that should have worked and did not.
            EXPECT_EQ(csv_message(r), k.message);
            EXPECT_EQ(dump(k.rows, k.cols), k.table);
            EXPECT_EQ(r.texts_cut, k.cut);
            EXPECT_EQ(r.texts_changed, k.changed);
            EXPECT_EQ(r.numbers_out_of_range, k.out_of_range);
            if (r.status == CsvStatus::Imported) {
                EXPECT_EQ(table_modified, 1);
                EXPECT_STREQ(sample_names[0], "1\xFAsample");  // samples go with the old table
            }
        });
    }
}

TEST(CsvImport, AFailureSaysWhereAndLeavesTheTableAsItWas) {
    // Builds c0 to c20, which is 21 names and one more than the table's 20 columns.
    std::string long_record;
    for (int k = 0; k < 21; ++k) long_record += (k ? "," : "") + std::string("c") + std::to_string(k);
    const struct {
        const char* what;
        std::string file;
        const char* message;
    } cases[] = {
        {"751 rows after the header", rows_of_numbers(751, true), "Line 752: Too many rows"},
        {"751 rows without a header", rows_of_numbers(751, false), "Line 751: Too many rows"},
        {"a value after empty records beyond the last row", rows_of_numbers(750, true) + ",\n,\n9\n",
         "Line 754: Too many rows"},
        {"21 columns", long_record + "\n1\n", "Line 1: Too many colums"},
        {"more fields than the header", "a,b\n1,2\n\n1,2,3\n", "Line 4: 3 fields, not 2"},
        {"a value far beyond the header's fields", "a,b\n1,2" + std::string(100000, ',') + "x\n",
         "Line 2: 100002 fields, not 2"},
        {"an empty file", "", "The file holds no data"},
        {"only line ends and a byte-order mark", "\xEF\xBB\xBF\r\n\n", "The file holds no data"},
        {"a quote the file ends inside", "a,b\n1,\"open\n\n", "Line 2: A quote is not closed"},
        {"text after a closing quote", "a,b\n1,2\n\"x\"y,3\n", "Line 3: Text after a closing quote"},
        {"binary garbage", std::string("\x01\"\xff\xfe,\x80\n\r\nPK\x00", 13), "Line 3: Not a text file"},
        {"UTF-16",
         std::string("\xff\xfe"
                     "a\0,\0b\0",
                     8),
         "Line 1: Not a text file"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        qtest::run_model([&] {
            some_table();
            // Taken after some_table and before the import, so it holds the old cells, names and
            // sample that must survive.
            const std::string before = whole_state();
            const CsvResult r = import(k.file);
            EXPECT_NE(r.status, CsvStatus::Imported);
            EXPECT_EQ(csv_message(r), k.message);
            // Compared as a bool so that a failure prints one short line and not two dumps of the
            // whole grid.
            EXPECT_TRUE(whole_state() == before) << "the table changed";
        });
    }
}

TEST(CsvImport, ATableTheMemoryCannotHoldIsNotStarted) {
    // A budget with room for the grid and little more: the old table stays.
    qtest::run_model(
        [] {
            some_table();
            const std::string before = whole_state();
            // Ten columns by 750 rows make 7500 numbers. The grid has 750 x 20 = 15000 places, and
            // what the budget leaves beyond it is 40000, little more than 5 for each number.
            std::string file = "a,b,c,d,e,f,g,h,i,j\n";
            for (int r = 0; r < 750; ++r) file += "1,2,3,4,5,6,7,8,9,10\n";
            const CsvResult r = import(file);
            // The text and the unchanged table are checked together: the shortage must be found
            // before anything of the old table is given up.
            EXPECT_EQ(csv_message(r), "Out of memory !");
            EXPECT_TRUE(whole_state() == before) << "the table changed";
        },
        15000 * 8 + 40000);
}

TEST(CsvImport, AFileByItsPathAndFailuresToOpen) {
    qtest::run_model([] {
        const std::string path = qtest::scratch_dir() + "/IN.CSV";
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the import opens it.
        std::ofstream(path) << "x,y\n1,2\n";
        EXPECT_EQ(csv_message(csv_import("C:\\IN.CSV")), "1 row x 2 columns");
        EXPECT_EQ(dump(1, 2), "x|y\n1|2");
        EXPECT_EQ(csv_import("C:\\NONE.CSV").status, CsvStatus::CannotOpen);
        // A directory exists under the name but holds no bytes to read. It must give the message
        // of a file that cannot be opened, not that of a file without data.
        mkdir((qtest::scratch_dir() + "/DIR.CSV").c_str(), 0755);
        EXPECT_EQ(csv_message(csv_import("C:\\DIR.CSV")), "Cannot open file !");
    });
}

// Quotes go where the plain field would be read back as something else or split: a delimiter or
// quote inside it, a text or name that looks like a number ("001234", "12"), or a blank at the end
// ("AB "). Numbers are written with just enough digits to give the same float again, so 0.1f is
// 0.1, and -0 keeps its sign.
TEST(CsvExport, WritesNamesAndCellsQuotedOnlyWhereTheyMustBe) {
    qtest::run_model([] {
        std::strcpy(column_names[0], "age");
        std::strcpy(column_names[1], "NOTE");
        std::strcpy(column_names[2], "12");
        qtest::put_number(0, 0, 0.1f);
        qtest::put_text(0, 1, "A,B");
        qtest::put_number(0, 2, 1e-40f);
        qtest::put_number(1, 0, -0.0f);
        qtest::put_text(1, 1, "SAY \"H");
        qtest::put_text(2, 1, "001234");
        qtest::put_text(2, 2, "AB ");
        qtest::put_number(3, 0, 3.4028235e38f);
        qtest::put_text(3, 1,
                        "\x9D"
                        "L");
        qtest::put_text(3, 2, "X");
        // Brings last_row and last_column up to date with the cells put above. The tests call it
        // before each export, since those two decide how much of the table is written.
        table_extent();
        EXPECT_EQ(csv_export_text(),
                  "age,NOTE,\"12\"\n"
                  "0.1,\"A,B\",1e-40\n"
                  "-0,\"SAY \"\"H\",\n"
                  ",\"001234\",\"AB \"\n"
                  "3.4028235e+38,\xC3\x98L,X\n");
    });
}

// With one column an empty row would be a bare line end. It is written as "" instead, and reading
// the text back must put the 3 in the third row again, not in the second.
TEST(CsvExport, AnEmptyRowOfOneColumnIsNoEmptyLine) {
    qtest::run_model([] {
        qtest::put_number(0, 0, 1);
        qtest::put_number(2, 0, 3);
        table_extent();
        const std::string text = csv_export_text();
        EXPECT_EQ(text,
                  "1\xC2\xB7"
                  "col\n1\n\"\"\n3\n");
        // Imports over the table it was written from, so the dump below shows what the reader made
        // of the text.
        EXPECT_EQ(import(text).status, CsvStatus::Imported);
        EXPECT_EQ(dump(3, 1),
                  "1\xFA"
                  "col\n1\n\n3");
    });
}

// A full table of every kind of cell: numbers of every magnitude (the
// smallest subnormal, the largest float, -0), texts that look like numbers,
// texts with the delimiter, quotes, blanks and Nordic letters, empty cells,
// names of 11 characters, default names.
void fill_full_table(unsigned seed) {
    // A fixed seed lets a failing table be made again.
    std::mt19937 rng(seed);
    const char* texts[] = {"A",
                           "ZZZZZZ",
                           "001234",
                           "1E5",
                           "A,B",
                           "\"Q\"",
                           "AB ",
                           "\x8F\x92\x9D",
                           "X Y",
                           "-",
                           "NA",
                           "1.5",
                           "2024-0",
                           ";",
                           "\x9D"
                           "L",
                           "#!",
                           "N/A"};
    // Among the ordinary values, 123456789.0f is held as 123456792, the nearest float, and the
    // writer must give digits that lead back to that one.
    const float numbers[] = {0.0f,          -0.0f,          0.1f,  1e-45f,       1e-40f,
                             3.4028235e38f, -3.4028235e38f, 1e30f, 123456789.0f, -2.5f};
    for (int c = 0; c < MAX_COLUMNS; ++c) {
        // Columns 1, 4, 7, 10, 13 and 16 hold texts only. Columns 9 and 14 are mixed; column 4
        // meets both conditions, and the text rule wins.
        const bool text_column = c % 3 == 1, mixed = c % 5 == 4;
        // Column 19 also stays without cells, which is why the round trip expects a last column of
        // MAX_COLUMNS - 2 and a file of 19 columns.
        if (c == 19) continue;  // the default name
        // The case must be the one the reader gives: upper for a column with a text in it, lower
        // for numbers only. Otherwise the names would differ after the round trip although no data
        // was lost.
        std::string name = text_column || mixed ? "COLUMN" : "column";
        name += std::to_string(c);
        if (c == 2) name = "elevenchars";
        if (c == 7) name = std::string("\x9DL_") + "7";  // a text column: upper case
        std::strcpy(column_names[c], name.c_str());
        for (int r = 0; r < MAX_ROWS; ++r) {
            const unsigned pick = rng();
            // About one cell in seven stays empty, but none in the last row, so that last_row is
            // certain to be MAX_ROWS - 1.
            if (pick % 7 == 0 && r != MAX_ROWS - 1) continue;  // empty
            Cell* cell = cell_new(r, c);
            if (text_column || (mixed && pick % 2))
                cell_set_text(cell, texts[pick % (sizeof texts / sizeof *texts)]);
            else if (pick % 3 == 0)
                cell_set_number(cell, numbers[pick % (sizeof numbers / sizeof *numbers)]);
            else {
                // A whole number below 2^24, which a float holds exactly, times a power of two
                // from 2^-150 to 2^49. The results run from zero and the subnormals to just under
                // 2^73, so none overflows.
                const float v =
                    std::ldexp(static_cast<float>(rng() % 16777216), static_cast<int>(rng() % 200) - 150);
                cell_set_number(cell, pick % 2 ? v : -v);
            }
        }
    }
}

// Names and every cell, numbers compared by their bits.
std::string exact_state() {
    // Unlike dump, this tells -0 from 0 and compares the full data field of a cell, including what
    // follows the end of a short text. Sample names and the modified flag stay out, because a
    // successful import changes them.
    std::string s;
    for (int c = 0; c < MAX_COLUMNS; ++c) s += std::string(column_names[c]) + "\n";
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c) {
            const Cell* cell = table_cell(r, c);
            // The letter for the kind keeps an empty cell, a number and a text apart even where
            // their bytes would agree.
            s += !cell ? "-" : cell_is_number(cell) ? "N" : "T";
            if (cell) s.append(cell->data, sizeof cell->data);
        }
    return s;
}

TEST(CsvRoundTrip, AFullTableWrittenAndReadBackIsTheSameTable) {
    qtest::run_model([] {
        fill_full_table(19);
        const std::string before = exact_state();
        table_extent();
        // Guards the fixture: if the fill did not reach the last row and column 18, the round trip
        // would test less than a full table.
        ASSERT_EQ(last_row, MAX_ROWS - 1);
        ASSERT_EQ(last_column, MAX_COLUMNS - 2);
        EXPECT_EQ(csv_export("C:\\FULL.CSV"), DbfStatus::Saved);
        const CsvResult r = csv_import("C:\\FULL.CSV");
        EXPECT_EQ(csv_message(r), "750 rows x 19 columns");
        // No count may be above zero, since a table that came from the model already fits its
        // limits on length, alphabet and range.
        EXPECT_EQ(r.texts_cut + r.texts_changed + r.numbers_out_of_range, 0);
        const std::string after = exact_state();
        // Finds the first differing byte, so that a failure prints 80 bytes around it, starting up
        // to 40 before, and not both whole tables.
        size_t k = 0;
        while (k < after.size() && k < before.size() && after[k] == before[k]) ++k;
        EXPECT_TRUE(after == before) << "the table read back differs at byte " << k << ": "
                                     << before.substr(k > 40 ? k - 40 : 0, 80) << " / "
                                     << after.substr(k > 40 ? k - 40 : 0, 80);
    });
}

// In the third file both fields need their quotes: NA would be a missing value, and "72 ,M," holds
// commas. Written again, all its fields are quoted once more, and the reader must still take them
// as texts.
TEST(CsvRoundTrip, TablesWhoseFileIsQuotedThroughoutOrNamesAnotherColumnsDefault) {
    // Read, written and read again, each gives the same table: a table whose
    // every name and text had to be quoted (the quotes must keep meaning
    // text), and names that are default names of other columns.
    const std::string files[] = {
        "\"5\",b\n\"001234\",\n",
        "5,b,c\n,\n",
        "\"NA\"\n\"72 ,M,\"\n",
        "a,3\xC2\xB7"
        "col\n1,2\n",
        "2\xC2\xB7"
        "col,2\xC2\xB7"
        "col,x\n1,2,3\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        qtest::run_model([&] {
            ASSERT_EQ(import(file).status, CsvStatus::Imported);
            // The columns after the last that holds a cell are not written
            // (as Save writes the table): they come back with their default names.
            table_extent();
            for (int c = last_column + 1; c < MAX_COLUMNS; ++c) default_column_name(c, column_names[c]);
            // Taken after the names beyond the last used column were reset. Taken earlier, it
            // would hold names that the written file cannot carry, and the comparison would fail.
            const std::string first = exact_state();
            const std::string written = csv_export_text();
            // On failure the written text is shown, since it is the only link between the two
            // tables compared.
            ASSERT_EQ(import(written).status, CsvStatus::Imported) << written;
            EXPECT_TRUE(exact_state() == first) << written;
        });
    }
}

TEST(CsvExport, ReplacesOnlyARegularFileAndLeavesNothingOfAFailure) {
    qtest::run_model([] {
        qtest::put_number(0, 0, 1);
        table_extent();
        const std::string dir = qtest::scratch_dir();
        std::ofstream(dir + "/OLD.CSV") << "old";
        // With false as the last argument an existing file is refused. The call below leaves the
        // argument out and replaces the same file.
        EXPECT_EQ(csv_export("C:\\OLD.CSV", nullptr, false), DbfStatus::CannotOpen);
        EXPECT_EQ(csv_export("C:\\OLD.CSV"), DbfStatus::Saved);
        std::ifstream in(dir + "/OLD.CSV");
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(),
                  "1\xC2\xB7"
                  "col\n1\n");
        mkdir((dir + "/SUB.CSV").c_str(), 0755);
        EXPECT_EQ(csv_export("C:\\SUB.CSV"), DbfStatus::CannotOpen);
        // A missing directory must fail as such. The check for C:\X.CSV further down makes sure
        // the file was not put in the root instead.
        EXPECT_EQ(csv_export("C:\\NODIR\\X.CSV"), DbfStatus::CannotOpen);
        EXPECT_TRUE(table_file_exists("C:\\OLD.CSV"));
        EXPECT_FALSE(table_file_exists("C:\\X.CSV"));
    });
}

TEST(CsvExport, AFullDiskLeavesThePreviousFileAndNoPartOfTheNewOne) {
    qtest::run_model([] {
        // A full table gives a file far larger than the 4096 bytes the child may write, so the
        // limit is certain to be hit partway.
        fill_full_table(7);
        table_extent();
        const std::string dir = qtest::scratch_dir();
        std::ofstream(dir + "/FULL.CSV") << "previous";
        // A child whose files may not grow beyond 4 KB: the disk is full.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The limit is set in the child because it holds for the whole process, and a lowered hard
        // limit cannot in general be raised again; the tests after this one would suffer from it.
        if (child == 0) {
            // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it
            // lets the write fail with an error that the export can report.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The result travels as the exit code, 0 for the expected CannotClose. _exit skips the
            // exit handlers and stream buffers the child copied from the test program, which would
            // otherwise run or be flushed twice.
            _exit(csv_export("C:\\FULL.CSV") == DbfStatus::CannotClose ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // WIFEXITED comes first because the exit code means something only if the child was not
        // ended by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer did not say it failed";
        std::ifstream in(dir + "/FULL.CSV");
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), "previous");
        std::vector<std::string> files;
        // Lists what is left in the directory. Names that begin with a dot count if they are
        // longer than two characters, so a hidden temporary file left by the failed export would
        // show up beside FULL.CSV.
        DIR* d = opendir(dir.c_str());
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' || std::strlen(e->d_name) > 2) files.push_back(e->d_name);
        closedir(d);
        std::vector<std::string> expected = {"FULL.CSV"};
        files.erase(std::remove(files.begin(), files.end(), ".."), files.end());
        EXPECT_EQ(files, expected);
    });
}

}  // namespace
