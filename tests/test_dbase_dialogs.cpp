// File, Load and File, Save through the headless harness: key scripts in,
// the screen, the files and the table out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbf_fixture.h"
#include "dialogs/dialogs.h"
#include "harness.h"
#include "model/model.h"
#include "shell/shell.h"
#include "ui/ui.h"

using dbf_fixture::Field;

namespace {

// The dialogs' window: rows 10 to 15, columns 20 to 59; inside it, window
// row n is screen row 11 + n.
constexpr int WINDOW_ROW0 = 11;

std::string host(const std::string& name) { return qtest::scratch_dir() + "/" + name; }

void make_dir(const std::string& name) { mkdir(host(name).c_str(), 0777); }

void write_table_file(const std::string& name, const std::vector<std::string>& texts) {
    std::vector<Field> f = {{"CODE", 'C', 6}, {"N", 'N', 8, 2}};
    std::vector<std::string> rec;
    for (size_t k = 0; k < texts.size(); ++k)
        rec.push_back(dbf_fixture::record(f, {texts[k], std::to_string(k + 1)}));
    dbf_fixture::write_file(host(name), dbf_fixture::build(f, rec));
}

std::string current_dir() {
    char dir[DOS_PATH_MAX];
    if (dos_getcwd(2, dir, sizeof dir) != 0) return "<error>";
    return dir;
}

// The message centred on window row 3, in attribute 26.
void expect_message(const ScreenModel& s, const std::string& message) {
    std::string row = qtest::row_text(s, WINDOW_ROW0 + 3);
    size_t at = row.find(message);
    ASSERT_NE(at, std::string::npos) << "row 3 reads: " << row;
    EXPECT_EQ(qtest::attr_at(s, WINDOW_ROW0 + 3, static_cast<int>(at)), 26);
}

bool file_exists(const std::string& name) {
    struct stat st;
    return stat(host(name).c_str(), &st) == 0;
}

// What a spreadsheet does when it saves over a file: writes a new file and
// renames it over the old one.
void replace_from_outside(const std::string& name, const std::vector<std::string>& texts) {
    write_table_file(name + ".NEW", texts);
    ASSERT_EQ(std::rename(host(name + ".NEW").c_str(), host(name).c_str()), 0);
}

// The writer's question on window row 2 (attribute 27) with "[Yes,No]?"
// below it, the file's name still on row 1.
void expect_question(const ScreenModel& s, const std::string& question, const std::string& name) {
    std::string row = qtest::row_text(s, WINDOW_ROW0 + 2);
    size_t at = row.find(question);
    ASSERT_NE(at, std::string::npos) << "row 2 reads: " << row;
    EXPECT_EQ(qtest::attr_at(s, WINDOW_ROW0 + 2, static_cast<int>(at)), 27);
    expect_message(s, "[Yes,No]?");
    EXPECT_NE(qtest::row_text(s, WINDOW_ROW0 + 1).find(name), std::string::npos);
}

}  // namespace

TEST(LoadDialog, PicksAFileInASubdirectoryAndLoadsIt) {
    qtest::RunResult r = qtest::run("<End><Enter><End><Enter><Shot><Enter>", [] {
        make_dir("DATA");
        write_table_file("DATA/A.DBF", {"wrong"});
        write_table_file("DATA/B.DBF", {"first", "second"});
        cell_set_text(cell_new(5, 5), "OLD");
        load_dialog();
        EXPECT_STREQ(current_file_name, "C:\\DATA\\B.DBF");
        EXPECT_EQ(current_dir(), "C:\\DATA");  // the file's directory is now current
        EXPECT_EQ(table_modified, 0);
        EXPECT_EQ(table_cell(5, 5), nullptr);  // the table was emptied first
        ASSERT_TRUE(cell_is_text(table_cell(1, 0)));
        EXPECT_STREQ(cell_text(table_cell(1, 0)), "SECOND");
        ASSERT_TRUE(cell_is_number(table_cell(1, 1)));
        EXPECT_EQ(cell_number(table_cell(1, 1)), 2.0f);
        EXPECT_STREQ(column_names[1], "n");
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 1u);
    const ScreenModel& s = r.shots[0];
    EXPECT_NE(qtest::row_text(s, 10).find(" Loading: "), std::string::npos);
    EXPECT_NE(qtest::row_text(s, WINDOW_ROW0 + 1).find("C:\\DATA\\B.DBF"), std::string::npos);
    expect_message(s, "File is loaded");
    // The top line shows the new name once the window is closed.
    EXPECT_NE(qtest::row_text(r.final_screen, 0).find("C:\\DATA\\B.DBF"), std::string::npos);
}

TEST(LoadDialog, FileInTheRootLeavesTheDirectory) {
    // Start in C:\DATA, go up to the root and load a file there: the current
    // directory stays C:\DATA.
    qtest::RunResult r = qtest::run("<Home><Enter><End><Enter><Enter>", [] {
        make_dir("DATA");
        write_table_file("ROOT.DBF", {"top"});
        ASSERT_EQ(dos_chdir("C:\\DATA"), 0);
        load_dialog();
        EXPECT_STREQ(current_file_name, "C:\\ROOT.DBF");
        EXPECT_EQ(current_dir(), "C:\\DATA");
        ASSERT_TRUE(cell_is_text(table_cell(0, 0)));
        EXPECT_STREQ(cell_text(table_cell(0, 0)), "TOP ");  // blank-padded field
    });
    EXPECT_FALSE(r.exhausted);
}

TEST(LoadDialog, UnsavedChangesAndCancel) {
    // Any key but Enter at the warning keeps the table; Esc in the picker too.
    qtest::RunResult r = qtest::run("x<Esc>", [] {
        write_table_file("A.DBF", {"new"});
        cell_set_text(cell_new(0, 0), "MINE");
        table_modified = 1;
        load_dialog();
        EXPECT_STREQ(cell_text(table_cell(0, 0)), "MINE");
        table_modified = 0;
        load_dialog();
        EXPECT_STREQ(cell_text(table_cell(0, 0)), "MINE");
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
}

TEST(LoadDialog, RefusedFileLeavesAnEmptyTableAndTheDefaultName) {
    qtest::RunResult r = qtest::run("<Enter><End><Enter><Shot><Enter>", [] {
        std::vector<Field> f = {{"A", 'C', 1}};
        dbf_fixture::write_file(host("BIG.DBF"), dbf_fixture::build(f, std::vector<std::string>(751, " x")));
        cell_set_text(cell_new(0, 0), "MINE");
        table_modified = 1;
        load_dialog();  // Enter at the warning goes on
        EXPECT_EQ(table_cell(0, 0), nullptr);
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
        EXPECT_EQ(table_modified, 0);
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_message(r.shots[0], "Too many rows");
}

TEST(SaveDialog, NothingToSaveDoesNothing) {
    qtest::RunResult r = qtest::run("", [] {
        cell_set_number(cell_new(0, 0), 1.0f);
        std::strcpy(current_file_name, "C:\\ONE.DBF");
        save_dialog();
        EXPECT_FALSE(file_exists("ONE.DBF"));
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
}

TEST(SaveDialog, YesSavesUnderTheCurrentName) {
    qtest::RunResult r = qtest::run("<Shot>Y<Shot><Enter>", [] {
        cell_set_number(cell_new(2, 1), 1.0f);
        std::strcpy(current_file_name, "C:\\MYDATA.DBF");
        table_modified = 1;
        save_dialog();
        EXPECT_TRUE(file_exists("MYDATA.DBF"));
        EXPECT_EQ(table_modified, 0);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_NE(qtest::row_text(r.shots[0], 10).find(" Save as: (dBASE3-file)"), std::string::npos);
    EXPECT_NE(qtest::row_text(r.shots[0], WINDOW_ROW0 + 1).find("C:\\MYDATA.DBF"), std::string::npos);
    expect_message(r.shots[0], "[Yes,No]?");
    expect_message(r.shots[1], "FILE IS SAVED");
}

TEST(SaveDialog, MixedColumnWarnsBeforeTheQuestion) {
    // One warning from the dialog's look at the columns, one from the writer's.
    qtest::RunResult r = qtest::run("<Enter>Y<Enter><Enter>", [] {
        cell_set_number(cell_new(0, 0), 1.5f);
        cell_set_text(cell_new(1, 0), "X");
        std::strcpy(current_file_name, "C:\\MIX.DBF");
        save_dialog();
        EXPECT_TRUE(file_exists("MIX.DBF"));
        EXPECT_TRUE(cell_is_text(table_cell(0, 0)));
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
}

TEST(SaveDialog, SaveAsAsksUntilDriveAndDirectoryAreGiven) {
    qtest::RunResult r = qtest::run("NDATA<Enter><Shot>C:\\DATA\\NEW<Enter><Shot><Enter>", [] {
        make_dir("DATA");
        cell_set_number(cell_new(1, 1), 2.0f);
        table_modified = 1;
        save_dialog();
        EXPECT_STREQ(current_file_name, "C:\\DATA\\NEW.DBF");
        EXPECT_TRUE(file_exists("DATA/NEW.DBF"));
        EXPECT_FALSE(file_exists("DATA.DBF"));
        EXPECT_EQ(current_dir(), "C:\\");  // back in the start directory
        EXPECT_EQ(table_modified, 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 2u);
    // DATA was refused: the window is clear and the entry field empty again.
    EXPECT_EQ(qtest::text_at(r.shots[0], WINDOW_ROW0 + 1, 22, 37), std::string(37, ' '));
    EXPECT_EQ(qtest::attr_at(r.shots[0], WINDOW_ROW0 + 1, 22), 112);
    EXPECT_NE(qtest::row_text(r.shots[1], WINDOW_ROW0 + 1).find(" C:\\DATA\\NEW.DBF"), std::string::npos);
    expect_message(r.shots[1], "FILE IS SAVED");
}

TEST(SaveDialog, EmptyEntryEscAndMissingDirectory) {
    qtest::RunResult r = qtest::run("<Enter><Enter><Esc>n*<Backspace>C:\\NODIR\\X<Enter><Shot><Enter>", [] {
        cell_set_number(cell_new(1, 1), 2.0f);
        std::strcpy(current_file_name, "C:\\KEEP.DBF");
        table_modified = 1;
        save_dialog();  // No, then an empty entry: ends without a message
        save_dialog();  // Esc at the question
        EXPECT_EQ(win_count(), 0);
        save_dialog();  // a directory that does not exist
        EXPECT_STREQ(current_file_name, "C:\\KEEP.DBF");
        EXPECT_EQ(table_modified, 1);
        EXPECT_FALSE(file_exists("KEEP.DBF"));
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_message(r.shots[0], "Directory does not exist !");
}

TEST(SaveDialog, WildcardIsAskedAgain) {
    qtest::RunResult r = qtest::run("NC:\\*<Enter><Shot><Enter>", [] {
        cell_set_number(cell_new(1, 1), 2.0f);
        save_dialog();
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(qtest::text_at(r.shots[0], WINDOW_ROW0 + 1, 22, 37), std::string(37, ' '));
}

TEST(FileMenu, LoadAndSaveRunTheirDialogs) {
    // From the start screen: File, Load, pick the file and confirm the
    // message; then File, Save shows its question.
    write_table_file("A.DBF", {"one"});
    qtest::RunResult r = qtest::run_program("xfl<Shot><End><Enter><Enter>fs<Shot><Esc>");
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_NE(qtest::row_text(r.shots[0], 10).find("C:\\*.DBF"), std::string::npos);
    EXPECT_NE(qtest::row_text(r.shots[1], 10).find(" Save as: (dBASE3-file)"), std::string::npos);
    EXPECT_NE(qtest::row_text(r.shots[1], WINDOW_ROW0 + 1).find("C:\\A.DBF"), std::string::npos);
}

TEST(TableFileStep, RefusalsAndFailuresSetTheFileName) {
    qtest::RunResult r = qtest::run("", [] {
        std::vector<Field> one = {{"A", 'C', 1}};
        // 751 records or 21 fields: refused, the table stays empty, the name is the default one.
        dbf_fixture::write_file(host("T.DBF"), dbf_fixture::build(one, std::vector<std::string>(751, " x")));
        std::strcpy(current_file_name, "C:\\T.DBF");
        EXPECT_STREQ(dbf_message(load_table_file()), "Too many rows");
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");

        std::vector<Field> wide;
        for (int i = 0; i < 21; ++i) wide.push_back({std::string("F").append(std::to_string(i)), 'C', 2});
        dbf_fixture::write_file(
            host("T.DBF"),
            dbf_fixture::build(wide, {dbf_fixture::record(wide, std::vector<std::string>(21, "v"))}));
        std::strcpy(current_file_name, "C:\\T.DBF");
        EXPECT_STREQ(dbf_message(load_table_file()), "Too many colums");
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");

        // A file that cannot be opened keeps the chosen name.
        std::strcpy(current_file_name, "C:\\NONE.DBF");
        EXPECT_STREQ(dbf_message(load_table_file()), "Cannot open file !");
        EXPECT_STREQ(current_file_name, "C:\\NONE.DBF");

        // A file that cannot be created: the default name, the table still modified.
        cell_set_number(cell_new(1, 1), 4.0f);
        std::strcpy(current_file_name, "C:\\NODIR\\T.DBF");
        table_extent();
        table_modified = 1;
        EXPECT_STREQ(dbf_message(save_table_file()), "Cannot open file !");
        EXPECT_EQ(table_modified, 1);
        EXPECT_STREQ(current_file_name, "C:\\NONAME.DBF");
    });
    EXPECT_FALSE(r.exhausted);
}

TEST(LoadDialog, SaysHowManyCellsWereLeftEmpty) {
    // Two numeric fields that hold no number, one date that is no day.
    qtest::RunResult r = qtest::run("<End><Enter><Shot><Enter>", [] {
        std::vector<Field> f = {{"N", 'N', 8, 2}, {"D", 'D', 8}};
        dbf_fixture::write_file(host("ODD.DBF"),
                                dbf_fixture::build(f,
                                                   {dbf_fixture::record(f, {"1e308", "20001301"}),
                                                    dbf_fixture::record(f, {"nan", "19960131"}),
                                                    dbf_fixture::record(f, {"4.5", "19960131"})}));
        load_dialog();
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_message(r.shots[0], "File is loaded");
    EXPECT_NE(qtest::row_text(r.shots[0], WINDOW_ROW0 + 2).find("3 cells left empty: not readable"),
              std::string::npos)
        << qtest::row_text(r.shots[0], WINDOW_ROW0 + 2);

    // A file where every field reads: no such line.
    r = qtest::run("<End><Enter><Shot><Enter>", [] {
        std::remove(host("ODD.DBF").c_str());
        write_table_file("GOOD.DBF", {"a", "b"});
        load_dialog();
    });
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(qtest::row_text(r.shots[0], WINDOW_ROW0 + 2).find("left empty"), std::string::npos);
}

TEST(SaveDialog, SaveAsTakesALongNameWholeAndRefusesOneTooLong) {
    // 53 characters: more than the 36 of the field, which scrolls.
    const std::string name = "C:\\TMP\\UXSA2\\A_RATHER_LONG_DIRECTORY_NAME\\ANOTHER_LEVEL\\NEW";
    static std::string keys;
    keys = "n" + name + "<Shot><Enter><Shot><Enter>";
    qtest::RunResult r = qtest::run(keys, [] {
        std::filesystem::create_directories(host("TMP/UXSA2/A_RATHER_LONG_DIRECTORY_NAME/ANOTHER_LEVEL"));
        cell_set_number(cell_new(1, 1), 2.0f);
        table_modified = 1;
        save_dialog();
        EXPECT_STREQ(current_file_name,
                     "C:\\TMP\\UXSA2\\A_RATHER_LONG_DIRECTORY_NAME\\ANOTHER_LEVEL\\NEW.DBF");
        EXPECT_TRUE(file_exists("TMP/UXSA2/A_RATHER_LONG_DIRECTORY_NAME/ANOTHER_LEVEL/NEW.DBF"));
        EXPECT_FALSE(file_exists("TMP/UXSA2/A_RATHER_LONG_DIRECTORY.DBF"));
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 2u);
    // The field shows the end of the entry, in its 37 cells.
    EXPECT_EQ(qtest::text_at(r.shots[0], WINDOW_ROW0 + 1, 22, 37), name.substr(name.size() - 36) + " ");
    // The name on its row shows its end, within the window.
    EXPECT_NE(
        qtest::row_text(r.shots[1], WINDOW_ROW0 + 1).find(" ...RECTORY_NAME\\ANOTHER_LEVEL\\NEW.DBF\u2502"),
        std::string::npos)
        << qtest::row_text(r.shots[1], WINDOW_ROW0 + 1);
    EXPECT_EQ(qtest::row_text(r.shots[1], WINDOW_ROW0 + 2).find("NEW"), std::string::npos);
    expect_message(r.shots[1], "FILE IS SAVED");

    // 80 characters with ".DBF": refused, nothing saved, the name kept.
    keys = "nC:\\" + std::string(73, 'X') + "<Enter><Shot><Enter>";
    r = qtest::run(keys, [] {
        cell_set_number(cell_new(1, 1), 2.0f);
        std::strcpy(current_file_name, "C:\\KEEP.DBF");
        table_modified = 1;
        save_dialog();
        EXPECT_STREQ(current_file_name, "C:\\KEEP.DBF");
        EXPECT_EQ(table_modified, 1);
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_message(r.shots[0], "Name longer than 79 characters !");
    EXPECT_FALSE(file_exists(std::string(73, 'X') + ".DBF"));
}

TEST(SaveDialog, ANameThatIsADirectoryIsRefusedAndLeftAsItIs) {
    qtest::RunResult r = qtest::run("nC:\\DIR<Enter><Shot><Enter>", [] {
        make_dir("DIR.DBF");
        cell_set_number(cell_new(1, 1), 2.0f);
        table_modified = 1;
        save_dialog();
        EXPECT_EQ(table_modified, 1);
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_message(r.shots[0], "Cannot open file !");
    struct stat st;
    ASSERT_EQ(stat(host("DIR.DBF").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(file_exists("DIR.BAK"));
    EXPECT_NE(stat(host("DIR.BAK").c_str(), &st), 0);
}

TEST(SaveDialog, SaveAsTakesTheExtensionFromTheNameOnly) {
    // A dot in a directory is no extension: the file goes into that
    // directory, and an entry that names no file there is asked again.
    struct Case {
        const char* keys;
        const char* saved_as;   // current_file_name afterwards
        const char* host_file;  // the file written, or null
    } cases[] = {
        {"nC:\\MY.DIR\\T<Enter><Shot><Enter>", "C:\\MY.DIR\\T.DBF", "MY.DIR/T.DBF"},
        {"nC:/MY.DIR/T<Enter><Shot><Enter>", "C:/MY.DIR/T.DBF", "MY.DIR/T.DBF"},
        {"nC:\\MY.DIR\\T.TXT<Enter><Shot><Enter>", "C:\\MY.DIR\\T.DBF", "MY.DIR/T.DBF"},
        {"nC:\\MY.DIR\\<Enter><Shot><Enter>", "C:\\KEEP.DBF", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        qtest::RunResult r = qtest::run(c.keys, [&c] {
            std::filesystem::remove_all(host("MY.DIR"));
            std::remove(host("MY.DBF").c_str());
            make_dir("MY.DIR");
            cell_set_number(cell_new(1, 1), 2.0f);
            std::strcpy(current_file_name, "C:\\KEEP.DBF");
            table_modified = 1;
            save_dialog();
            EXPECT_STREQ(current_file_name, c.saved_as);
            EXPECT_EQ(table_modified, c.host_file ? 0 : 1);
            if (c.host_file) {
                EXPECT_TRUE(file_exists(c.host_file));
            }
            EXPECT_FALSE(file_exists("MY.DBF"));
            EXPECT_EQ(win_count(), 0);
        });
        EXPECT_FALSE(r.exhausted);
        EXPECT_EQ(r.unused_events, 0u);
        ASSERT_EQ(r.shots.size(), 1u);
        if (c.host_file)
            expect_message(r.shots[0], "FILE IS SAVED");
        else  // asked again: the window is clear and the entry field empty
            EXPECT_EQ(qtest::text_at(r.shots[0], WINDOW_ROW0 + 1, 22, 37), std::string(37, ' '));
    }
}

TEST(SaveDialog, AFileChangedOutsideIsReplacedOnlyAfterAYes) {
    static std::string outside;
    qtest::RunResult r = qtest::run("Y<Shot>N<Shot><Enter>Y<Shot>Y<Shot><Enter>", [] {
        write_table_file("T.DBF", {"one", "two"});
        std::strcpy(current_file_name, "C:\\T.DBF");
        ASSERT_STREQ(dbf_message(load_table_file()), "File is loaded");
        cell_set_text(cell_new(2, 0), "MINE");
        table_modified = 1;
        replace_from_outside("T.DBF", {"one", "two", "three"});
        outside = dbf_fixture::read_file(host("T.DBF"));

        save_dialog();  // No: nothing changes
        EXPECT_EQ(dbf_fixture::read_file(host("T.DBF")), outside);
        EXPECT_FALSE(file_exists("T.BAK"));
        EXPECT_EQ(table_modified, 1);
        EXPECT_STREQ(current_file_name, "C:\\T.DBF");

        save_dialog();  // Yes: saved, the outside version kept as the .BAK
        EXPECT_EQ(dbf_fixture::read_file(host("T.BAK")), outside);
        EXPECT_EQ(table_modified, 0);
        EXPECT_EQ(win_count(), 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 4u);
    expect_question(r.shots[0], "Changed by another program. Replace ?", "C:\\T.DBF");
    expect_message(r.shots[1], "FILE IS NOT SAVED");
    EXPECT_EQ(qtest::row_text(r.shots[1], WINDOW_ROW0 + 2).find("Replace"), std::string::npos);
    expect_question(r.shots[2], "Changed by another program. Replace ?", "C:\\T.DBF");
    expect_message(r.shots[3], "FILE IS SAVED");
    // The file holds the table now.
    qtest::run("", [] {
        std::strcpy(current_file_name, "C:\\T.DBF");
        ASSERT_STREQ(dbf_message(load_table_file()), "File is loaded");
        ASSERT_TRUE(cell_is_text(table_cell(2, 0)));
        EXPECT_STREQ(cell_text(table_cell(2, 0)), "MINE");
    });
}

TEST(SaveDialog, AFileThatCannotBecomeTheBackupIsReplacedOnlyAfterAYes) {
    // A directory named DATA.BAK beside DATA.DBF; Save as DATA, No, then Yes.
    static std::string before;
    qtest::RunResult r = qtest::run("nC:\\DATA<Enter><Shot>N<Shot><Enter>nC:\\DATA<Enter>Y<Shot><Enter>", [] {
        make_dir("DATA.BAK");
        write_table_file("DATA.DBF", {"old"});
        before = dbf_fixture::read_file(host("DATA.DBF"));
        cell_set_text(cell_new(1, 1), "NEW");
        std::strcpy(current_file_name, "C:\\OTHER.DBF");
        table_modified = 1;

        save_dialog();  // No: the file as it was, the table keeps its name
        EXPECT_EQ(dbf_fixture::read_file(host("DATA.DBF")), before);
        EXPECT_STREQ(current_file_name, "C:\\OTHER.DBF");
        EXPECT_EQ(table_modified, 1);

        save_dialog();  // Yes: replaced without a backup
        EXPECT_NE(dbf_fixture::read_file(host("DATA.DBF")), before);
        EXPECT_STREQ(current_file_name, "C:\\DATA.DBF");
        EXPECT_EQ(table_modified, 0);
        EXPECT_FALSE(file_exists("OTHER.DBF"));
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 3u);
    expect_question(r.shots[0], "No .BAK can be made. Replace anyway ?", "C:\\DATA.DBF");
    expect_message(r.shots[1], "FILE IS NOT SAVED");
    expect_message(r.shots[2], "FILE IS SAVED");
    struct stat st;
    ASSERT_EQ(stat(host("DATA.BAK").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(SaveDialog, NewForgetsTheLoadedFile) {
    // After New the table no longer comes from NONAME.DBF: a save under that
    // name asks nothing even though the file changed since it was loaded.
    qtest::RunResult r = qtest::run("YY<Shot><Enter>", [] {
        write_table_file("NONAME.DBF", {"one"});
        std::strcpy(current_file_name, "C:\\NONAME.DBF");
        ASSERT_STREQ(dbf_message(load_table_file()), "File is loaded");
        new_table();  // Yes at " Erase all "
        ASSERT_STREQ(current_file_name, "C:\\NONAME.DBF");
        replace_from_outside("NONAME.DBF", {"other"});
        cell_set_text(cell_new(1, 1), "NEW");
        table_modified = 1;
        save_dialog();
        EXPECT_EQ(table_modified, 0);
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.unused_events, 0u);
    ASSERT_EQ(r.shots.size(), 1u);
    expect_message(r.shots[0], "FILE IS SAVED");
}
