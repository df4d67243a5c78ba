// The dBASE III reader and writer, called directly: files made byte by byte,
// files written and read back, damaged files, a failing destination.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dbf_fixture.h"
#include "model/model.h"
#include "model_state.h"

using dbf_fixture::Field;

namespace {

std::string host(const char* name) { return qtest::scratch_dir() + "/" + name; }

// The file the reader and the writer are pointed at.
char file_name[DOS_PATH_MAX];
void use_file(const char* dos_name) { std::strcpy(file_name, dos_name); }
const char* load() { return dbf_message(dbf_load(file_name)); }
const char* save() { return dbf_message(dbf_save(file_name)); }

std::string text_of(int r, int c) {
    Cell* cell = table_cell(r, c);
    if (!cell) return "<empty>";
    if (cell_is_number(cell)) return "<number>";
    return cell_text(cell);
}

void expect_number(int r, int c, float v) {
    Cell* cell = table_cell(r, c);
    ASSERT_TRUE(cell_is_number(cell)) << "row " << r << " column " << c << ": " << text_of(r, c);
    EXPECT_EQ(cell_number(cell), v) << "row " << r << " column " << c;
}

// Load a file made of these bytes as C:\T.DBF into an emptied table.
const char* load_bytes(const std::string& bytes) {
    dbf_fixture::write_file(host("T.DBF"), bytes);
    use_file("C:\\T.DBF");
    table_reset();
    table_modified = 0;
    return load();
}

std::vector<std::string> files_in_scratch() {
    std::vector<std::string> names;
    DIR* d = opendir(qtest::scratch_dir().c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

void run_direct(const std::function<void()>& fn) { qtest::run_model(fn); }

}  // namespace

TEST(DbfDate, DayNumbers) {
    // Day numbers worked by hand from floor(365.25 y) + floor(30.6001 (m + 1)) + d - 694037.
    struct Case {
        const char* text;
        double day;
    } cases[] = {
        {"18991231", 0},     {"19000101", 1},     {"19000301", 61},    {"19700101", 25569},
        {"20000101", 36526}, {"19960131", 35095}, {"19960229", 35124}, {"19960301", 35125},
    };
    for (const Case& c : cases) EXPECT_EQ(dbf_date_to_day(c.text), c.day) << c.text;
}

TEST(DbfLoad, FieldsOfEveryKindBlanksAndDeletedRecords) {
    run_direct([] {
        std::vector<Field> f = {
            {"Name", 'C', 10}, {"AGE", 'N', 10, 2}, {"SMOKER", 'L', 1}, {"BORN", 'D', 8}, {"MEMO", 'M', 10}};
        std::string nordic = "\x86l\x91\x9B\x8F\x92\x9D";  // åløæøÅÆØ in code page 865
        std::vector<std::string> rec = {
            dbf_fixture::record(f, {"  ab   c  ", "    -12.50", "T", "19960131", "0000000001"}),
            dbf_fixture::record(f, {"", "", "", "        ", ""}, '*'),  // deleted, all blank
            dbf_fixture::record(f, {nordic, "1e3", "?", "00000000", ""}, '*'),
            dbf_fixture::record(f, {"x\x01y\x7Fz\xE1", "**********", "f", "20000101", ""}),
            dbf_fixture::record(f, {std::string("AB\0CD", 5), "abc", "", "", ""}),
        };
        ASSERT_STREQ(load_bytes(dbf_fixture::build(f, rec)), "File is loaded");
        EXPECT_STREQ(column_names[0], "Name");
        EXPECT_STREQ(column_names[1], "age");  // numeric and date names in lower case
        EXPECT_STREQ(column_names[2], "SMOKER");
        EXPECT_STREQ(column_names[3], "born");
        EXPECT_STREQ(column_names[4], "MEMO");
        EXPECT_STREQ(column_names[5],
                     "6\xFA"
                     "col");

        EXPECT_EQ(text_of(0, 0), "AB C ");  // blanks reduced, one trailing blank kept
        expect_number(0, 1, -12.5f);
        EXPECT_EQ(text_of(0, 2), "T");
        expect_number(0, 3, 35095.0f);
        EXPECT_EQ(text_of(0, 4), "<empty>");  // memo fields are not read

        for (int c = 0; c < 5; ++c) EXPECT_EQ(text_of(1, c), "<empty>") << c;

        EXPECT_EQ(text_of(2, 0), "\x8FL\x92\x9D\x8F\x92");  // upper case, cut to 6
        expect_number(2, 1, 1000.0f);
        EXPECT_EQ(text_of(2, 2), "?");
        EXPECT_EQ(text_of(2, 3), "<empty>");  // "00000000": an empty date

        EXPECT_EQ(text_of(3, 0), "X Y Z ");   // control bytes and other high bytes blank
        EXPECT_EQ(text_of(3, 1), "<empty>");  // "**********": an empty number
        EXPECT_EQ(text_of(3, 2), "F");
        expect_number(3, 3, 36526.0f);

        EXPECT_EQ(text_of(4, 0), "AB");       // the text ends at a zero byte
        EXPECT_EQ(text_of(4, 1), "<empty>");  // "abc" is no number: the cell stays empty
        EXPECT_EQ(text_of(5, 0), "<empty>");
    });
}

TEST(DbfLoad, NumberTexts) {
    run_direct([] {
        std::vector<Field> f = {{"X", 'N', 12, 3}};
        // A number is read from the start of the field; a field without
        // digits, or with a value beyond single precision, is no number a
        // cell can hold and leaves the cell empty (NAN: empty).
        const float NONE = std::numeric_limits<float>::quiet_NaN();
        struct Case {
            const char* text;
            float value;
        } cases[] = {
            {"  +5", 5.0f},      {"-0.25", -0.25f}, {"1.2.3", 1.2f}, {"2.5E2", 250.0f},
            {"7e", 7.0f},        {".5", 0.5f},      {"-", NONE},     {"12abc", 12.0f},
            {"1e39", NONE},      {"inf", NONE},     {"nan", NONE},   {"0x10", 0.0f},
            {"3.4e38", 3.4e38f}, {"1e308", NONE},   {"-1e39", NONE}, {"abc", NONE},
        };
        std::vector<std::string> rec;
        for (const Case& c : cases) rec.push_back(dbf_fixture::record(f, {c.text}));
        // A field of 255 digits, beyond single precision.
        std::vector<Field> wide = {{"X", 'N', 255, 0}};
        dbf_fixture::write_file(host("T.DBF"), dbf_fixture::build(f, rec));
        table_reset();
        int unreadable = -1;
        ASSERT_STREQ(dbf_message(dbf_load("C:\\T.DBF", nullptr, &unreadable)), "File is loaded");
        int empty = 0;
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(cases[k].text);
            if (std::isnan(cases[k].value)) {
                EXPECT_EQ(text_of(static_cast<int>(k), 0), "<empty>");
                ++empty;
            } else {
                expect_number(static_cast<int>(k), 0, cases[k].value);
            }
        }
        EXPECT_EQ(unreadable, empty);

        dbf_fixture::write_file(
            host("T.DBF"), dbf_fixture::build(wide, {dbf_fixture::record(wide, {std::string(255, '9')})}));
        table_reset();
        ASSERT_STREQ(dbf_message(dbf_load("C:\\T.DBF", nullptr, &unreadable)), "File is loaded");
        EXPECT_EQ(text_of(0, 0), "<empty>");
        EXPECT_EQ(unreadable, 1);
    });
}

TEST(DbfLoad, DatesThatAreNoCalendarDaysLeaveTheCellEmpty) {
    run_direct([] {
        std::vector<Field> f = {{"D", 'D', 8}};
        struct Case {
            const char* text;
            double day;  // -1: empty
        } cases[] = {
            {"19960131", 35095}, {"20000229", 36585}, {"ABCDEFGH", -1}, {"99999999", -1}, {"20001301", -1},
            {"19000229", -1},    {"20230231", -1},    {"2000011", -1},  {"20000100", -1},
        };
        std::vector<std::string> rec;
        for (const Case& c : cases) rec.push_back(dbf_fixture::record(f, {c.text}));
        dbf_fixture::write_file(host("T.DBF"), dbf_fixture::build(f, rec));
        table_reset();
        int unreadable = -1;
        ASSERT_STREQ(dbf_message(dbf_load("C:\\T.DBF", nullptr, &unreadable)), "File is loaded");
        int empty = 0;
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(cases[k].text);
            if (cases[k].day < 0) {
                EXPECT_EQ(text_of(static_cast<int>(k), 0), "<empty>");
                ++empty;
            } else {
                expect_number(static_cast<int>(k), 0, static_cast<float>(cases[k].day));
            }
        }
        EXPECT_EQ(unreadable, empty);
    });
}

TEST(DbfLoad, RowAndColumnLimits) {
    run_direct([] {
        std::vector<Field> one = {{"A", 'C', 1}};
        // 751 records: refused, the table stays empty.
        std::string bytes = dbf_fixture::build(one, std::vector<std::string>(751, " x"));
        EXPECT_STREQ(load_bytes(bytes), "Too many rows");
        table_extent();
        EXPECT_EQ(table_cell(0, 0), nullptr);

        // Exactly 750 are read.
        bytes = dbf_fixture::build(one, std::vector<std::string>(750, " x"));
        EXPECT_STREQ(load_bytes(bytes), "File is loaded");
        EXPECT_EQ(text_of(749, 0), "X");

        std::vector<Field> wide;
        for (int i = 0; i < 21; ++i) wide.push_back({std::string("F").append(std::to_string(i)), 'C', 2});
        std::vector<std::string> values(21, "v");
        EXPECT_STREQ(load_bytes(dbf_fixture::build(wide, {dbf_fixture::record(wide, values)})),
                     "Too many colums");
        EXPECT_EQ(table_cell(0, 0), nullptr);

        wide.pop_back();
        values.pop_back();
        EXPECT_STREQ(load_bytes(dbf_fixture::build(wide, {dbf_fixture::record(wide, values)})),
                     "File is loaded");
        EXPECT_STREQ(column_names[19], "F19");
        EXPECT_EQ(text_of(0, 19), "V ");  // blank-padded: one blank stays
    });
}

TEST(DbfLoad, MissingFile) {
    run_direct([] {
        use_file("C:\\NONE.DBF");
        EXPECT_STREQ(load(), "Cannot open file !");
    });
}

TEST(DbfLoad, DamagedFilesAreCut) {
    run_direct([] {
        std::vector<Field> f = {{"A", 'C', 4}, {"B", 'N', 6}};
        std::vector<std::string> rec = {dbf_fixture::record(f, {"one", "1"}),
                                        dbf_fixture::record(f, {"two", "2"}),
                                        dbf_fixture::record(f, {"six", "6"})};
        std::string good = dbf_fixture::build(f, rec);

        // Truncated inside the third record: two rows, nothing of the third.
        std::string cut = good.substr(0, good.size() - 1 - 5);
        EXPECT_STREQ(load_bytes(cut), "File is loaded");
        EXPECT_EQ(text_of(1, 0), "TWO ");
        EXPECT_EQ(text_of(2, 0), "<empty>");
        EXPECT_EQ(text_of(2, 1), "<empty>");

        // A header length past the end of the file: the fields, no rows.
        std::string past = good;
        dbf_fixture::put16(past, 8, 600);  // 17 fields by the length, past the end
        EXPECT_STREQ(load_bytes(past), "File is loaded");
        EXPECT_STREQ(column_names[1], "b");
        EXPECT_EQ(text_of(0, 0), "<empty>");

        // A record count larger than the records there are.
        std::string more = good;
        dbf_fixture::put32(more, 4, 700);
        EXPECT_STREQ(load_bytes(more), "File is loaded");
        EXPECT_EQ(text_of(2, 0), "SIX ");
        EXPECT_EQ(text_of(3, 0), "<empty>");

        // A field wider than the record: cut at the record's end.
        std::string wide = good;
        wide[32 + 32 + 16] = static_cast<char>(200);  // B claims 200 bytes
        EXPECT_STREQ(load_bytes(wide), "File is loaded");
        EXPECT_EQ(text_of(0, 0), "ONE ");
        expect_number(0, 1, 1.0f);
        expect_number(2, 1, 6.0f);

        // A record length of 0 and fields that lie wholly outside it.
        std::string none = good;
        dbf_fixture::put16(none, 10, 0);
        EXPECT_STREQ(load_bytes(none), "File is loaded");
        EXPECT_EQ(text_of(0, 0), "<empty>");

        // The file ends inside the descriptors.
        EXPECT_STREQ(load_bytes(good.substr(0, 32 + 40)), "File is loaded");
        EXPECT_STREQ(column_names[0], "A");
        EXPECT_STREQ(column_names[1],
                     "2\xFA"
                     "col");

        // Shorter than a header: the header reads as zeros, whose length
        // wraps below 32 and claims thousands of fields.
        EXPECT_STREQ(load_bytes(good.substr(0, 8)), "Too many colums");
        EXPECT_STREQ(load_bytes(""), "Too many colums");
    });
}

TEST(DbfLoad, OutOfMemoryKeepsTheRowsRead) {
    qtest::run_model([] {
        std::vector<Field> f = {{"A", 'N', 4}};
        std::vector<std::string> rec(600, dbf_fixture::record(f, {"7"}));
        dbf_fixture::write_file(host("T.DBF"), dbf_fixture::build(f, rec));
        use_file("C:\\T.DBF");
        table_reset();
        // Room for 100 cells above the reserve the reader keeps free.
        mem_set_budget(mem_budget() - mem_free_bytes() + 0x3000 + 100 * 8);
        table_modified = 1;
        EXPECT_STREQ(load(), "Out of memory !");
        EXPECT_EQ(table_modified, 0);
        table_extent();
        EXPECT_GT(last_row, 50);
        EXPECT_LT(last_row, 100);
        for (int j = 0; j <= last_row; ++j) expect_number(j, 0, 7.0f);
        EXPECT_GT(mem_free_bytes(), 0x3000u);
    });
}

TEST(DbfSave, BytesOfASmallTable) {
    run_direct([] {
        cell_set_number(cell_new(0, 0), 12.5f);
        cell_set_text(cell_new(0, 1), "AB");
        cell_set_text(cell_new(1, 1), "XYZ");
        std::strcpy(column_names[0], "age");
        std::strcpy(column_names[1], "sex");
        use_file("C:\\SMALL.DBF");
        table_extent();
        table_modified = 1;
        std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        ASSERT_STREQ(save(), "FILE IS SAVED");
        EXPECT_EQ(table_modified, 0);
        EXPECT_STREQ(column_names[1], "SEX");  // a text column's name in upper case

        // Worked from the file layout: header 32 x 2 + 33 = 97 bytes,
        // records 1 + 10 + 3 = 14 bytes, two records, the end mark.
        std::string h(32, '\0');
        h[0] = 3;
        h[1] = static_cast<char>(today.tm_year);
        h[2] = static_cast<char>(today.tm_mon + 1);
        h[3] = static_cast<char>(today.tm_mday);
        h[4] = 2;
        h[8] = 97;
        h[10] = 14;
        h[29] = 0x66;  // language driver: code page 865
        std::string d0(32, '\0'), d1(32, '\0');
        d0.replace(0, 3, "age");
        d0[11] = 'N';
        d0[16] = 10;
        d0[17] = 3;
        d1.replace(0, 3, "SEX");
        d1[11] = 'C';
        d1[16] = 3;
        std::string expected = h + d0 + d1 + "\x0D" + " " + "    12.500" + std::string("AB\0", 3) + " " +
            "          " + "XYZ" + "\x1A";
        std::string got = dbf_fixture::read_file(host("SMALL.DBF"));
        EXPECT_EQ(got.size(), 126u);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(files_in_scratch(), std::vector<std::string>{"SMALL.DBF"});
    });
}

TEST(DbfSave, MixedColumnBecomesText) {
    // A column holding 1.5 and X: a mixed-entry warning, a character field
    // of width 3, and two text cells in the table. A number of a text column
    // is written with "%g" cut to six characters.
    static int warnings;
    warnings = 0;
    run_direct([] {
        table_set_mixed_column_hook([](int) { ++warnings; });
        cell_set_number(cell_new(0, 0), 1.5f);
        cell_set_text(cell_new(1, 0), "X");
        cell_set_text(cell_new(0, 1), "Y");
        cell_set_number(cell_new(1, 1), 1234567.0f);  // 1.23457e+06
        use_file("C:\\MIX.DBF");
        table_extent();
        ASSERT_STREQ(save(), "FILE IS SAVED");
        EXPECT_TRUE(cell_is_text(table_cell(0, 0)));
        EXPECT_EQ(text_of(0, 0), "1.5");
        EXPECT_EQ(text_of(1, 1), "1.2345");
        std::string bytes = dbf_fixture::read_file(host("MIX.DBF"));
        EXPECT_EQ(bytes[32 + 11], 'C');
        EXPECT_EQ(bytes[32 + 16], 3);
        EXPECT_EQ(bytes[64 + 16], 6);
        table_reset();
        ASSERT_STREQ(load(), "File is loaded");
        EXPECT_EQ(text_of(0, 0), "1.5");
        EXPECT_EQ(text_of(1, 0), "X");
        EXPECT_EQ(text_of(0, 1), "Y");
        EXPECT_EQ(text_of(1, 1), "1.2345");
        EXPECT_EQ(warnings, 2);  // both columns are mixed
        table_set_mixed_column_hook(nullptr);
    });
}

TEST(DbfSave, RoundTripKeepsValuesAndLargeNumbersWiden) {
    run_direct([] {
        // -99999.992 still fits "%10.3f"; the others need a wider field
        // (-99999.999 is -100000 in single precision).
        const float small[] = {0.0f, -1.25f, 99999.992f, -99999.992f, 3.0f};
        const float large[] = {1234567.0f, -123456.5f, 3.0e38f, 16777216.0f, -99999.999f};
        for (int r = 0; r < 5; ++r) {
            cell_set_number(cell_new(r, 0), small[r]);
            cell_set_number(cell_new(r, 1), large[r]);
            cell_set_text(cell_new(r, 2),
                          r == 2 ? "\x8F"
                                   "SE"
                                 : "B\x9DRGE");
        }
        cell_set_text(cell_new(6, 3), "Z");  // empty cells and an empty column between
        use_file("C:\\ROUND.DBF");
        table_extent();
        ASSERT_STREQ(save(), "FILE IS SAVED");
        std::string bytes = dbf_fixture::read_file(host("ROUND.DBF"));
        EXPECT_EQ(bytes[32 + 16], 10);
        EXPECT_EQ(bytes[64 + 16], 43);  // "%.3f" of 3e38 in single precision
        EXPECT_EQ(bytes[64 + 17], 3);
        table_reset();
        ASSERT_STREQ(load(), "File is loaded");
        for (int r = 0; r < 5; ++r) {
            expect_number(r, 0, small[r]);
            expect_number(r, 1, large[r]);
        }
        EXPECT_EQ(text_of(2, 2), "\x8FSE");
        EXPECT_EQ(text_of(0, 2), "B\x9DRGE");
        EXPECT_EQ(text_of(5, 0), "<empty>");
        EXPECT_EQ(text_of(6, 3), "Z");
        EXPECT_EQ(text_of(0, 3), "<empty>");
        EXPECT_STREQ(column_names[1],
                     "2\xFA"
                     "col");
    });
}

TEST(DbfSave, OverwriteKeepsTheBackup) {
    run_direct([] {
        dbf_fixture::write_file(host("MYDATA.DBF"), "previous version");
        dbf_fixture::write_file(host("MYDATA.BAK"), "older backup");
        cell_set_number(cell_new(3, 2), 4.0f);
        use_file("C:\\MYDATA.DBF");
        table_extent();
        ASSERT_STREQ(save(), "FILE IS SAVED");
        EXPECT_EQ(dbf_fixture::read_file(host("MYDATA.BAK")), "previous version");
        EXPECT_EQ(dbf_fixture::read_file(host("MYDATA.DBF")).size(), 32u * 3 + 33 + 4 * 13 + 1);
        EXPECT_EQ(files_in_scratch(), (std::vector<std::string>{"MYDATA.BAK", "MYDATA.DBF"}));
    });
}

TEST(DbfSave, MissingDirectoryFailsAndKeepsModified) {
    run_direct([] {
        cell_set_number(cell_new(1, 1), 4.0f);
        use_file("C:\\NODIR\\T.DBF");
        table_extent();
        table_modified = 1;
        EXPECT_STREQ(save(), "Cannot open file !");
        EXPECT_EQ(table_modified, 1);
        EXPECT_TRUE(files_in_scratch().empty());
    });
}

TEST(DbfSave, FailedWriteKeepsTheOldFile) {
    // The file size limit stops the writes of a child process part way:
    // the save must say so, keep the old file and leave the table modified.
    run_direct([] {
        for (int r = 0; r < MAX_ROWS; ++r)
            for (int c = 0; c < MAX_COLUMNS; ++c) cell_set_number(cell_new(r, c), static_cast<float>(r * c));
        use_file("C:\\BIG.DBF");
        table_extent();
        ASSERT_STREQ(save(), "FILE IS SAVED");
        std::string before = dbf_fixture::read_file(host("BIG.DBF"));
        ASSERT_GT(before.size(), 100000u);

        cell_set_number(table_cell(5, 5), -1.0f);
        table_modified = 1;
        int pipe_fd[2];
        ASSERT_EQ(pipe(pipe_fd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fd[0]);
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{65536, 65536};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string report = save();
            report += table_modified ? "|modified" : "|clear";
            ssize_t w = write(pipe_fd[1], report.data(), report.size());
            _exit(w == static_cast<ssize_t>(report.size()) ? 0 : 1);
        }
        close(pipe_fd[1]);
        char buf[128] = {};
        ssize_t n = read(pipe_fd[0], buf, sizeof buf - 1);
        close(pipe_fd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "Cannot close file !|modified");
        EXPECT_EQ(dbf_fixture::read_file(host("BIG.DBF")), before);
        EXPECT_EQ(files_in_scratch(), std::vector<std::string>{"BIG.DBF"});
    });
}

TEST(DbfLoad, PlainNumbersReadAsFromCharsReadsThem) {
    // Fields of a sign, digits and a point, padded with blanks as writers
    // pad them, read by the short way, and the same texts read by
    // std::from_chars: the same float, bit for bit.
    run_direct([] {
        std::vector<Field> f = {{"X", 'N', 24, 6}};
        std::mt19937_64 rng(20261224);
        std::vector<std::string> texts, rec;
        for (int k = 0; k < 700; ++k) {
            const int digits = 1 + static_cast<int>(rng() % 18), decimals = static_cast<int>(rng() % 8);
            std::string t = (rng() % 3 == 0) ? "-" : "";
            for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + rng() % 10);
            if (decimals > 0 && decimals < digits) t.insert(t.size() - static_cast<size_t>(decimals), ".");
            texts.push_back(t);
            rec.push_back(dbf_fixture::record(f, {std::string(24 - t.size(), ' ') + t}));
        }
        dbf_fixture::write_file(host("T.DBF"), dbf_fixture::build(f, rec));
        table_reset();
        ASSERT_STREQ(dbf_message(dbf_load("C:\\T.DBF")), "File is loaded");
        for (size_t k = 0; k < texts.size(); ++k) {
            const std::string& t = texts[k];
            const bool negative = t[0] == '-';
            double v = 0;
            std::from_chars(t.data() + (negative ? 1 : 0), t.data() + t.size(), v);
            const float want = static_cast<float>(negative ? -v : v);
            ASSERT_TRUE(cell_is_number(table_cell(static_cast<int>(k), 0))) << t;
            const float got = cell_number(table_cell(static_cast<int>(k), 0));
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " against " << want;
        }
    });
}
