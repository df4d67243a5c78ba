// File, Import CSV and File, Export CSV through the headless harness: key
// scripts in, the screen, the files and the table out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "harness.h"
#include "model/model.h"
#include "ui/ui.h"

namespace {

// The dialogs' window starts at screen row 10, columns 20 to 59; inside
// it, window row n is screen row 11 + n.
constexpr int WINDOW_ROW0 = 11;

std::string host(const std::string& name) { return qtest::scratch_dir() + "/" + name; }

void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(host(name), std::ios::binary);
    out << bytes;
}

std::string read_file(const std::string& name) {
    std::ifstream in(host(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const std::string& name) {
    struct stat st;
    return stat(host(name).c_str(), &st) == 0;
}

std::string current_dir() {
    char dir[DOS_PATH_MAX];
    if (dos_getcwd(2, dir, sizeof dir) != 0) return "<error>";
    return dir;
}

// The screen column where an ASCII text starts on a row, or -1.
int column_of(const ScreenModel& s, int row, const std::string& text) {
    std::string bytes;
    for (int c = 0; c < SCREEN_COLS; ++c) bytes += static_cast<char>(s.cell[row][c].ch);
    const size_t at = bytes.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A text centred on a window row in its attribute.
void expect_centred(const ScreenModel& s, int window_row, const std::string& text, uint8_t attr) {
    const int at = column_of(s, WINDOW_ROW0 + window_row, text);
    ASSERT_GE(at, 0) << "row " << window_row << " reads: " << qtest::row_text(s, WINDOW_ROW0 + window_row);
    for (size_t k = 0; k < text.size(); ++k)
        EXPECT_EQ(qtest::attr_at(s, WINDOW_ROW0 + window_row, at + static_cast<int>(k)), attr) << text;
    // The window's inner columns are 21 to 58: as much room left as right,
    // give or take the odd column.
    const int left = at - 21;
    const int right = 58 - (at + static_cast<int>(text.size()) - 1);
    EXPECT_LE(std::abs(left - right), 1) << qtest::row_text(s, WINDOW_ROW0 + window_row);
}

// The bottom border of the window: the screen row of its lower corners
// (single line, code page bytes 0xC0 and 0xD9).
int bottom_border_row(const ScreenModel& s) {
    for (int r = WINDOW_ROW0; r < SCREEN_ROWS; ++r)
        if (s.cell[r][20].ch == 0xC0 && s.cell[r][59].ch == 0xD9) return r;
    return -1;
}

// A small table: a number column and a text column, three rows, the last
// with an empty text cell.
void small_table() {
    std::strcpy(column_names[0], "age");
    std::strcpy(column_names[1], "NAME");
    cell_set_number(cell_new(0, 0), 34.0f);
    cell_set_text(cell_new(0, 1), "ANN");
    cell_set_number(cell_new(1, 0), 51.5f);
    cell_set_text(cell_new(1, 1), "BOB");
    cell_set_number(cell_new(2, 0), -2.0f);
}
constexpr const char* SMALL_TABLE_CSV = "age,NAME\n34,ANN\n51.5,BOB\n-2,\n";

}  // namespace

TEST(ImportCsvDialog, FromTheMenuGivesTheTableAndTheNameWithDbf) {
    // File, Import CSV: the list shows the .CSV files whatever their case;
    // into DATA, pick the file, the message; then the editor shows the cells.
    mkdir(host("DATA").c_str(), 0777);
    write_file("DATA/small.csv", "Name,Age\nann,34\nbob,51.5\n");
    write_file("DATA/OTHER.DBF", "");
    qtest::RunResult r = qtest::run_program("xfi<Shot><End><Enter><Shot><End><Enter><Shot><Enter>dd<Shot>");
    EXPECT_TRUE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 4u);
    EXPECT_NE(qtest::row_text(r.shots[0], 10).find("C:\\*.CSV"), std::string::npos)
        << qtest::row_text(r.shots[0], 10);
    const std::string list = qtest::screen_text(r.shots[1]);
    EXPECT_NE(list.find("SMALL.CSV"), std::string::npos) << list;
    EXPECT_EQ(list.find("OTHER.DBF"), std::string::npos) << list;

    const ScreenModel& done = r.shots[2];
    EXPECT_NE(qtest::row_text(done, 10).find(" Importing: "), std::string::npos) << qtest::row_text(done, 10);
    expect_centred(done, 1, "C:\\DATA\\SMALL.CSV", 112);
    expect_centred(done, 3, "File is imported", 26);
    expect_centred(done, 4, "2 rows x 2 columns", 27);
    EXPECT_EQ(bottom_border_row(done), 16);  // one row below Load's window, no notes

    // The top line names the table file it will be saved as; the editor
    // shows the imported cells under the header's names.
    const ScreenModel& editor = r.shots[3];
    EXPECT_NE(qtest::row_text(editor, 0).find("C:\\DATA\\SMALL.DBF"), std::string::npos)
        << qtest::row_text(editor, 0);
    const std::string cells = qtest::screen_text(editor);
    for (const char* seen : {"NAME", "age", "ANN", "BOB", "34", "51.5"})
        EXPECT_NE(cells.find(seen), std::string::npos) << seen << " not in\n" << cells;
}

TEST(ImportCsvDialog, SuccessMakesTheFilesDirectoryCurrentAndTheTableModified) {
    qtest::RunResult r = qtest::run("<End><Enter><End><Enter><Enter>", [] {
        mkdir(host("DATA").c_str(), 0777);
        write_file("DATA/T.CSV", "x\n1\n2\n");
        cell_set_text(cell_new(5, 5), "OLD");
        std::strcpy(current_file_name, "C:\\OLD.DBF");
        import_csv_dialog();
        EXPECT_STREQ(current_file_name, "C:\\DATA\\T.DBF");
        EXPECT_EQ(current_dir(), "C:\\DATA");
        EXPECT_EQ(table_modified, 1);  // not yet saved as a table file
        EXPECT_EQ(table_cell(5, 5), nullptr);
        ASSERT_TRUE(cell_is_number(table_cell(1, 0)));
        EXPECT_EQ(cell_number(table_cell(1, 0)), 2.0f);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
}

TEST(ImportCsvDialog, AFailureNamesTheLineAndLeavesTableSampleAndName) {
    qtest::RunResult r = qtest::run("<End><Enter><Shot><Enter>", [] {
        write_file("BAD.CSV", "a,b\n1,2\n3,4,5\n");
        cell_set_text(cell_new(0, 0), "MINE");
        cell_set_number(cell_new(1, 0), 7.0f);
        std::strcpy(column_names[0], "KEPT");
        SampleCriterion& k = sample_criteria[2][0];
        k.column = 0;
        k.kind = 'T';
        std::strcpy(k.include, "MINE");
        sample_members[2][0] = MEMBER_MARK;
        sample_size[2] = 1;
        std::strcpy(current_file_name, "C:\\KEEP.DBF");
        table_modified = 0;
        import_csv_dialog();
        ASSERT_TRUE(cell_is_text(table_cell(0, 0)));
        EXPECT_STREQ(cell_text(table_cell(0, 0)), "MINE");
        ASSERT_TRUE(cell_is_number(table_cell(1, 0)));
        EXPECT_EQ(cell_number(table_cell(1, 0)), 7.0f);
        EXPECT_EQ(table_cell(0, 1), nullptr);
        EXPECT_STREQ(column_names[0], "KEPT");
        EXPECT_EQ(sample_size[2], 1);
        EXPECT_EQ(sample_members[2][0], MEMBER_MARK);
        EXPECT_EQ(sample_criteria[2][0].column, 0);
        EXPECT_STREQ(sample_criteria[2][0].include, "MINE");
        EXPECT_STREQ(current_file_name, "C:\\KEEP.DBF");
        EXPECT_EQ(table_modified, 0);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 1u);
    const ScreenModel& s = r.shots[0];
    EXPECT_NE(qtest::row_text(s, 10).find(" Importing: "), std::string::npos);
    expect_centred(s, 1, "C:\\BAD.CSV", 112);
    expect_centred(s, 3, "Line 3: 3 fields, not 2", 26);
    EXPECT_EQ(qtest::row_text(s, WINDOW_ROW0 + 4).find("imported"), std::string::npos);
    EXPECT_EQ(bottom_border_row(s), 15);  // Load's window

    // A message longer than the window's row: its line on the row above.
    r = qtest::run("<End><Enter><Shot><Enter>", [] {
        write_file("BAD.CSV", "a\n\"" + std::string(100000, '\n') + "\"x\n");
        import_csv_dialog();
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_centred(r.shots[0], 2, "Line 100002:", 26);
    expect_centred(r.shots[0], 3, "Text after a closing quote", 26);
}

TEST(ImportCsvDialog, UnsavedChangesAskFirst) {
    // Any key but Enter at the warning keeps the table; Enter goes on to the
    // list, where Esc keeps it too.
    qtest::RunResult r = qtest::run("<Shot>x<Enter><Shot><Esc>", [] {
        write_file("NEW.CSV", "a\n1\n");
        cell_set_text(cell_new(0, 0), "MINE");
        table_modified = 1;
        import_csv_dialog();
        EXPECT_STREQ(cell_text(table_cell(0, 0)), "MINE");
        import_csv_dialog();
        EXPECT_STREQ(cell_text(table_cell(0, 0)), "MINE");
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
        EXPECT_EQ(table_modified, 1);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_NE(qtest::screen_text(r.shots[0]).find("Make sure, file is saved !"), std::string::npos);
    EXPECT_NE(qtest::screen_text(r.shots[1]).find("NEW.CSV"), std::string::npos);
}

TEST(ImportCsvDialog, TellsWhatTheCellsCouldNotKeepAndGrowsTheWindow) {
    // Lines only for the counts that are not 0, singular and plural; the
    // window reaches one row below the last.
    struct Case {
        const char* csv;
        std::vector<std::string> notes;
    } cases[] = {
        {"T,N\nABCDEFGH,1\nxyz,10000000000000000000000000000000000000000\n",
         {"1 text cut to 6 characters", "1 number out of range left empty"}},
        {"T,N\nABCDEFGH,1\nIJKLMNOP,10000000000000000000000000000000000000000\nQRSTUVWXYZ,-10000000000000000000000000000000000000000\n",
         {"3 texts cut to 6 characters", "2 numbers out of range left empty"}},
        {"T\n\"A\x01"
         "B\"\n\"C\x02"
         "D\"\nE\n",
         {"2 texts lost characters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        static const char* csv;
        csv = c.csv;
        qtest::RunResult r = qtest::run("<End><Enter><Shot><Enter>", [] {
            write_file("N.CSV", csv);
            import_csv_dialog();
            EXPECT_EQ(win_count(), 0);
        });
        EXPECT_FALSE(r.exhausted);
        ASSERT_EQ(r.shots.size(), 1u);
        const ScreenModel& s = r.shots[0];
        expect_centred(s, 3, "File is imported", 26);
        for (size_t k = 0; k < c.notes.size(); ++k)
            expect_centred(s, 5 + static_cast<int>(k), c.notes[k], 27);
        EXPECT_EQ(bottom_border_row(s), WINDOW_ROW0 + 5 + static_cast<int>(c.notes.size()));
    }
}

TEST(ExportCsvDialog, YesWritesTheTableUnderItsNameWithCsvAndKeepsItsState) {
    qtest::RunResult r = qtest::run("<Shot>Y<Shot><Enter>", [] {
        small_table();
        std::strcpy(current_file_name, "C:\\MINE.DBF");
        table_modified = 1;
        export_csv_dialog();
        EXPECT_STREQ(current_file_name, "C:\\MINE.DBF");
        EXPECT_EQ(table_modified, 1);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    EXPECT_EQ(read_file("MINE.CSV"), SMALL_TABLE_CSV);
    EXPECT_FALSE(file_exists("MINE.DBF"));
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_NE(qtest::row_text(r.shots[0], 10).find(" Export as: (CSV-file)"), std::string::npos);
    expect_centred(r.shots[0], 1, "C:\\MINE.CSV", 112);
    expect_centred(r.shots[0], 3, "[Yes,No]?", 26);
    expect_centred(r.shots[1], 3, "FILE IS SAVED", 26);
}

TEST(ExportCsvDialog, AnExistingFileIsReplacedOnlyAfterAYes) {
    qtest::RunResult r = qtest::run("Y<Shot>N<Shot><Enter>Y<Shot>Y<Shot><Enter>", [] {
        write_file("MINE.CSV", "old bytes\n");
        small_table();
        std::strcpy(current_file_name, "C:\\MINE.DBF");
        export_csv_dialog();  // No: the file as it was
        EXPECT_EQ(read_file("MINE.CSV"), "old bytes\n");
        export_csv_dialog();  // Yes: replaced
        EXPECT_EQ(read_file("MINE.CSV"), SMALL_TABLE_CSV);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 4u);
    for (int k : {0, 2}) {
        expect_centred(r.shots[k], 2, " File exists. Replace ? ", 27);
        expect_centred(r.shots[k], 3, "[Yes,No]?", 26);
        expect_centred(r.shots[k], 1, "C:\\MINE.CSV", 112);
    }
    expect_centred(r.shots[1], 3, "FILE IS NOT SAVED", 26);
    EXPECT_EQ(qtest::row_text(r.shots[1], WINDOW_ROW0 + 2).find("Replace"), std::string::npos);
    expect_centred(r.shots[3], 3, "FILE IS SAVED", 26);
}

TEST(ExportCsvDialog, ATypedNameEscAndAnEmptyEntry) {
    // No (Enter) asks for a name: a name without a directory is asked again,
    // its extension becomes .CSV; Esc at the question and an empty entry end
    // without a file and without a message.
    qtest::RunResult r = qtest::run("<Esc><Enter><Enter>"
                                    "<Enter>OUT<Enter><Shot>C:\\DIR\\T.TXT<Enter><Shot><Enter>"
                                    "<Enter>C:\\NODIR\\T<Enter><Shot><Enter>",
                                    [] {
                                        mkdir(host("DIR").c_str(), 0777);
                                        small_table();
                                        std::strcpy(current_file_name, "C:\\MINE.DBF");
                                        export_csv_dialog();  // Esc
                                        export_csv_dialog();  // No, then an empty entry
                                        EXPECT_FALSE(file_exists("MINE.CSV"));
                                        export_csv_dialog();  // OUT asked again, then C:\DIR\T.TXT
                                        EXPECT_EQ(read_file("DIR/T.CSV"), SMALL_TABLE_CSV);
                                        EXPECT_FALSE(file_exists("OUT.CSV"));
                                        EXPECT_FALSE(file_exists("DIR/T.TXT"));
                                        export_csv_dialog();  // a directory that does not exist
                                        EXPECT_STREQ(current_file_name, "C:\\MINE.DBF");
                                        EXPECT_EQ(current_dir(), "C:\\");
                                        EXPECT_EQ(win_count(), 0);
                                    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 3u);
    // OUT was refused: the window is clear and the entry field empty again.
    EXPECT_EQ(qtest::text_at(r.shots[0], WINDOW_ROW0 + 1, 22, 37), std::string(37, ' '));
    EXPECT_EQ(qtest::attr_at(r.shots[0], WINDOW_ROW0 + 1, 22), 112);
    EXPECT_NE(qtest::row_text(r.shots[1], WINDOW_ROW0 + 1).find(" C:\\DIR\\T.CSV"), std::string::npos);
    expect_centred(r.shots[1], 3, "FILE IS SAVED", 26);
    expect_centred(r.shots[2], 3, "Directory does not exist !", 26);
    EXPECT_FALSE(file_exists("NODIR"));
}

TEST(ExportCsvDialog, AnEmptyTableHasNothingToExport) {
    qtest::RunResult r = qtest::run("<Shot><Enter>", [] {
        std::strcpy(current_file_name, "C:\\EMPTY.DBF");
        export_csv_dialog();
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_centred(r.shots[0], 3, "Nothing to export", 26);
    EXPECT_FALSE(file_exists("EMPTY.CSV"));

    // The first cell alone is a table to export.
    r = qtest::run("Y<Enter>", [] {
        cell_set_number(cell_new(0, 0), 5.0f);
        std::strcpy(column_names[0], "v");
        std::strcpy(current_file_name, "C:\\ONE.DBF");
        export_csv_dialog();
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(read_file("ONE.CSV"), "v\n5\n");
}
