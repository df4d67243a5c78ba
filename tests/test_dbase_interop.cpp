// Table files against independent dBASE readers and writers: Python's
// dbfread and GDAL's ogrinfo read what we write; GDAL's ogr2ogr writes
// files that we read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dbf_fixture.h"
#include "dialogs/dialogs.h"
#include "harness.h"
#include "model/model.h"
#include "shell/shell.h"
#include "tmux_session.h"

namespace {

// A separator at the very end yields no last empty part, so "a|b|" gives two parts and an empty
// text gives none; an empty part at the start or in the middle is kept.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// The table every reader is given: texts with the Nordic letters, numbers
// of every size, empty cells, a name with a Nordic letter.
void fill_sample_table() {
    // Names and texts go in as single bytes of the Nordic DOS code page. The readers must turn
    // them into the UTF-8 texts of column0.
    std::strcpy(column_names[0], "NAVN");
    std::strcpy(column_names[1], "h\x9Bjde");  // højde
    std::strcpy(column_names[2], "count");
    cell_set_text(cell_new(0, 0),
                  "\x8F"
                  "SE");                        // ÅSE
    cell_set_text(cell_new(1, 0), "B\x9DRGE");  // BØRGE
    // The literal is split because a hex escape takes in each hex digit after it, and B is one. In
    // the column name above, j ends the escape by itself.
    cell_set_text(cell_new(2, 0),
                  "\x92"
                  "BLE");  // ÆBLE
    // Cells (3, 0), (2, 1) and (1, 2) are never created, so each column has one empty cell.
    cell_set_number(cell_new(0, 1), 1.5f);
    cell_set_number(cell_new(1, 1), -12.25f);
    cell_set_number(cell_new(3, 1), 1234567.0f);  // wider than "%10.3f"
    cell_set_number(cell_new(0, 2), 3.0f);
    // The nearest single to this value is -100000, so the expected array must use the same float
    // literal to round alike.
    cell_set_number(cell_new(2, 2), -99999.999f);
    cell_set_number(cell_new(3, 2), 3.0e38f);
    table_extent();
}

// Indexed by table row. A 0 whose flag is false only fills the place of an empty cell and is never
// compared.
const float column1[] = {1.5f, -12.25f, 0, 1234567.0f};
const bool column1_set[] = {true, true, false, true};
const float column2[] = {3.0f, 0, -99999.999f, 3.0e38f};
const bool column2_set[] = {true, false, true, true};
const char* const column0[] = {"ÅSE", "BØRGE", "ÆBLE", ""};

// An empty cell may come as None from the Python script, as (null) from ogrinfo, or as nothing.
// Text that is no number makes strtod return 0, which fails here because no filled cell holds 0.
void expect_value(const std::string& text, bool set, float value, const std::string& where) {
    if (!set) {
        EXPECT_TRUE(text == "None" || text == "(null)" || text.empty()) << where << ": " << text;
        return;
    }
    // Read back in double precision, the value must be the cell's single.
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), value) << where << ": " << text;
}

}  // namespace

TEST(DbfInterop, DbfreadReadsOurFile) {
    // A failed ASSERT leaves only the lambda, so the check after the run is still made.
    qtest::RunResult run = qtest::run("", [] {
        fill_sample_table();
        // The table is saved under a DOS name on drive C:, and the file is then picked up from the
        // scratch directory.
        std::strcpy(current_file_name, "C:\\SAMPLE.DBF");
        ASSERT_STREQ(dbf_message(save_table_file()), "FILE IS SAVED");
        std::string path = qtest::scratch_dir() + "/SAMPLE.DBF";
        // The script prints one line of field names and one per record. A float is printed with
        // repr, whose digits give back the same double, and a missing value becomes None, distinct
        // from an empty text.
        std::string script =
            "import sys, dbfread\n"
            "t = dbfread.DBF(sys.argv[1])\n"
            "print('|'.join(t.field_names))\n"
            "for r in t:\n"
            "    print('|'.join('None' if v is None else repr(v) if isinstance(v, float) else str(v)"
            " for v in r.values()))\n";
        std::string script_path = qtest::scratch_dir() + "/read.py";
        dbf_fixture::write_file(script_path, script);
        int status = 0;
        // Fixing the output encoding keeps the comparison with UTF-8 literals independent of the
        // locale. Error output joins the captured text so that a failure message can show it.
        std::string out = qtest::run_capture(
            "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script_path + "' '" + path + "' 2>&1", &status);
        ASSERT_EQ(status, 0) << "dbfread (Debian package python3-dbfread) failed:\n" << out;
        std::vector<std::string> lines = split(out, '\n');
        // One header and four records; this must be fatal because the loop indexes the lines
        // without a further check.
        ASSERT_EQ(lines.size(), 5u) << out;
        EXPECT_EQ(lines[0], "NAVN|højde|count");
        for (int r = 0; r < 4; ++r) {
            std::vector<std::string> v = split(lines[1 + r], '|');
            while (v.size() < 3) v.push_back("");
            std::string where = "row " + std::to_string(r) + ": " + lines[1 + r];
            EXPECT_EQ(v[0], column0[r]) << where;
            expect_value(v[1], column1_set[r], column1[r], where);
            expect_value(v[2], column2_set[r], column2[r], where);
        }
    });
    EXPECT_FALSE(run.exhausted);
}

TEST(DbfInterop, OgrinfoReadsOurFile) {
    qtest::RunResult run = qtest::run("", [] {
        fill_sample_table();
        std::strcpy(current_file_name, "C:\\SAMPLE.DBF");
        ASSERT_STREQ(dbf_message(save_table_file()), "FILE IS SAVED");
        std::string path = qtest::scratch_dir() + "/SAMPLE.DBF";
        int status = 0;
        std::string out = qtest::run_capture("ogrinfo -ro -al -q '" + path + "' 2>&1", &status);
        ASSERT_EQ(status, 0) << "ogrinfo (Debian package gdal-bin) failed:\n" << out;

        // Lines "  NAME (Type) = value" of each feature, in order.
        std::vector<std::map<std::string, std::string>> features;
        // Lines before the first feature are skipped, since there is no map yet to put them in. In
        // "  count (Real) = 3" the first mark is at 7 and the second at 13, so the name is the 5
        // characters from 2 and the value starts at 17.
        for (const std::string& line : split(out, '\n')) {
            if (line.rfind("OGRFeature", 0) == 0) {
                features.emplace_back();
                continue;
            }
            size_t paren = line.find(" (");
            size_t eq = line.find(") = ");
            if (features.empty() || line.rfind("  ", 0) != 0 || paren == std::string::npos ||
                eq == std::string::npos)
                continue;
            features.back()[line.substr(2, paren - 2)] = line.substr(eq + 4);
        }
        ASSERT_EQ(features.size(), 4u) << out;
        for (int r = 0; r < 4; ++r) {
            std::string where = "feature " + std::to_string(r);
            auto& f = features[static_cast<size_t>(r)];
            // The keys must be checked first: operator[] would add a missing field as an empty
            // string, which expect_value accepts for an empty cell.
            ASSERT_TRUE(f.count("NAVN") && f.count("højde") && f.count("count")) << out;
            // ogrinfo shows the empty text of row 3 as (null), where dbfread gives an empty
            // string.
            EXPECT_EQ(f["NAVN"], r < 3 ? column0[r] : "(null)") << where;
            expect_value(f["højde"], column1_set[r], column1[r], where);
            // GDAL prints reals with 15 significant digits: compare to that.
            if (column2_set[r]) {
                double shown = std::strtod(f["count"].c_str(), nullptr);
                // Rounding to 15 digits shifts a value by at most 5 parts in 10^15, within this
                // relative tolerance. It is far tighter than a comparison in single precision.
                EXPECT_NEAR(shown, static_cast<double>(column2[r]),
                            std::fabs(static_cast<double>(column2[r])) * 1e-14)
                    << where << ": " << f["count"];
            } else {
                EXPECT_EQ(f["count"], "(null)") << where;
            }
        }
    });
    EXPECT_FALSE(run.exhausted);
}

TEST(DbfInterop, FileWrittenByOgr2ogrLoads) {
    qtest::RunResult r = qtest::run("", [] {
        std::string dir = qtest::scratch_dir();
        // The second record has only a name and the third lacks one, so text, number and date each
        // meet an empty field.
        dbf_fixture::write_file(dir + "/in.csv",
                                "name,value,when,flag\n"
                                "Alpha,1.5,1996-01-31,x\n"
                                "beta,,,\n"
                                ",-12.25,2000-01-01,y\n");
        int status = 0;
        // Type detection is what makes value a number and when a date; without it the CSV columns
        // would all be text.
        std::string out = qtest::run_capture("cd '" + dir +
                                                 "' && ogr2ogr -f 'ESRI Shapefile' -oo AUTODETECT_TYPE=YES "
                                                 "out.dbf in.csv 2>&1",
                                             &status);
        ASSERT_EQ(status, 0) << "ogr2ogr (Debian package gdal-bin) failed:\n" << out;
        std::string bytes = dbf_fixture::read_file(dir + "/out.dbf");
        ASSERT_GT(bytes.size(), 32u);
        // GDAL marks the empty number with "*" and the empty date with zeros.
        EXPECT_NE(bytes.find("*****"), std::string::npos);
        // Together with the search above, this shows that the file really holds both markers, so
        // the later checks for empty cells test how they are read.
        EXPECT_NE(bytes.find("00000000"), std::string::npos);

        std::strcpy(current_file_name, "C:\\OUT.DBF");  // found whatever the case
        table_reset();
        ASSERT_STREQ(dbf_message(load_table_file()), "File is loaded");
        EXPECT_STREQ(column_names[0], "name");
        EXPECT_STREQ(column_names[1], "value");
        EXPECT_STREQ(column_names[2], "when");
        EXPECT_STREQ(column_names[3], "flag");
        // A null pointer from table_cell means an empty cell, which is kept apart from a cell that
        // holds a number.
        auto text = [](int row, int col) -> std::string {
            Cell* c = table_cell(row, col);
            return c && cell_is_text(c) ? cell_text(c) : c ? "<number>" : "<empty>";
        };
        // Texts are raised to upper case on loading, while the column names above keep their lower
        // case.
        EXPECT_EQ(text(0, 0), "ALPHA ");  // blank-padded text keeps one blank
        EXPECT_EQ(text(1, 0), "BETA ");
        EXPECT_EQ(text(2, 0), "<empty>");
        // Fatal, so that cell_number is not called on a missing or text cell.
        ASSERT_TRUE(cell_is_number(table_cell(0, 1)));
        EXPECT_EQ(cell_number(table_cell(0, 1)), 1.5f);
        EXPECT_EQ(text(1, 1), "<empty>");
        ASSERT_TRUE(cell_is_number(table_cell(2, 1)));
        EXPECT_EQ(cell_number(table_cell(2, 1)), -12.25f);
        ASSERT_TRUE(cell_is_number(table_cell(0, 2)));
        // Dates load as day numbers counted from 30 December 1899. The other date lies 336 + 3 *
        // 365 = 1431 days later, giving 36526; a single holds such whole numbers exactly.
        EXPECT_EQ(cell_number(table_cell(0, 2)), 35095.0f);  // 31 January 1996
        EXPECT_EQ(text(1, 2), "<empty>");
        ASSERT_TRUE(cell_is_number(table_cell(2, 2)));
        EXPECT_EQ(cell_number(table_cell(2, 2)), 36526.0f);  // 1 January 2000
        EXPECT_EQ(text(0, 3), "X ");
        EXPECT_EQ(text(1, 3), "<empty>");
        table_extent();
        // Both limits count from zero: three records and four columns.
        EXPECT_EQ(last_row, 2);
        EXPECT_EQ(last_column, 3);
    });
    EXPECT_FALSE(r.exhausted);
}
