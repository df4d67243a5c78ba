// The CSV reader and writer against R (tests/fixtures/csv_reference.R, its
// files stored beside it, so that no R is needed here):
// - files R's write.csv and write.csv2 wrote from one data frame import into
//   the cells csv_r_written.txt lists (numbers as the single-precision value
//   of R's double, taken from the data frame);
// - the export of a fixed table is the committed csv_export_sample.csv, byte
//   for byte, and what R's read.csv reads from that file is the table's cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model_state.h"
#include "platform/platform.h"

namespace {

std::string fixture_path(const char* name) { return std::string(QUINCUNX_FIXTURES) + "/" + name; }

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a fixture's text file, comments left out.
std::vector<std::string> fixture_lines(const char* name) {
    std::vector<std::string> lines;
    std::ifstream in(fixture_path(name));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// A cell as a line "ROW COL KIND [VALUE]" gives it.
struct RefCell {
    int row = 0, col = 0;
    char kind = 'E';    // N, T or E
    double number = 0;  // N: R's double
    std::string text;   // T: code page 865
};

// "KEY ROW COL REST": the two numbers and the rest of the line after the
// blank that follows COL (empty when there is none).
bool split_row_col(const std::string& line, std::string& key, int& row, int& col, std::string& rest) {
    std::istringstream s(line);
    if (!(s >> key >> row >> col)) return false;
    std::getline(s, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    return true;
}

struct ImportReference {
    int rows = 0, columns = 0;
    int cut = 0, changed = 0, range = 0;
    std::map<int, std::string> names;  // code page 865
    std::vector<RefCell> cells;
};

ImportReference read_import_reference() {
    ImportReference ref;
    for (const std::string& line : fixture_lines("csv_r_written.txt")) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "size") {
            s >> ref.rows >> ref.columns;
        } else if (key == "counts") {
            s >> ref.cut >> ref.changed >> ref.range;
        } else if (key == "name") {
            int col;
            std::string name;
            s >> col >> name;
            ref.names[col] = utf8_to_cp865(name);
        } else if (key == "cell") {
            RefCell c;
            std::string rest;
            if (!split_row_col(line, key, c.row, c.col, rest)) continue;
            c.kind = rest.empty() ? '?' : rest[0];
            const std::string value = rest.size() > 2 ? rest.substr(2) : "";
            if (c.kind == 'N') c.number = std::strtod(value.c_str(), nullptr);
            if (c.kind == 'T') c.text = utf8_to_cp865(value);
            ref.cells.push_back(c);
        }
    }
    return ref;
}

// What the import of an R-written file left against the reference.
void expect_import_matches(const char* file, const ImportReference& ref) {
    SCOPED_TRACE(file);
    const std::string bytes = read_bytes(fixture_path(file));
    ASSERT_FALSE(bytes.empty()) << "fixture missing";
    const CsvResult result = csv_import_bytes(bytes.data(), bytes.size());
    ASSERT_EQ(result.status, CsvStatus::Imported) << csv_message(result);
    EXPECT_EQ(result.rows, ref.rows);
    EXPECT_EQ(result.columns, ref.columns);
    EXPECT_EQ(result.texts_cut, ref.cut);
    EXPECT_EQ(result.texts_changed, ref.changed);
    EXPECT_EQ(result.numbers_out_of_range, ref.range);
    EXPECT_EQ(table_modified, 1);
    table_extent();
    EXPECT_EQ(last_row, ref.rows - 1);
    EXPECT_EQ(last_column, ref.columns - 1);
    for (const auto& [col, name] : ref.names) EXPECT_EQ(column_names[col], name) << "column " << col;
    for (const RefCell& want : ref.cells) {
        const Cell* got = table_cell(want.row, want.col);
        const std::string where = "row " + std::to_string(want.row) + " column " + std::to_string(want.col);
        switch (want.kind) {
        case 'E': EXPECT_EQ(got, nullptr) << where; break;
        case 'N':
            ASSERT_TRUE(cell_is_number(got)) << where;
            EXPECT_EQ(cell_number(got), static_cast<float>(want.number)) << where;
            break;
        case 'T':
            ASSERT_TRUE(cell_is_text(got)) << where;
            EXPECT_EQ(cell_text(got), want.text) << where;
            break;
        default: ADD_FAILURE() << "bad reference line at " << where;
        }
    }
}

// write.csv (comma, decimal point) and write.csv2 (semicolon, decimal comma)
// of the same data frame: quoted texts with a comma, a quote, a line break,
// Nordic letters and an accent; integers, decimals, 1e+30, denormals, a
// number beyond single precision; dates; R's NA.
TEST(CsvReference, FilesWrittenByR) {
    const ImportReference ref = read_import_reference();
    ASSERT_EQ(ref.cells.size(), static_cast<size_t>(ref.rows * ref.columns));
    qtest::run_model([&] { expect_import_matches("csv_r_written.csv", ref); });
    qtest::run_model([&] { expect_import_matches("csv_r_written2.csv", ref); });
}

// The fixed table of the export sample: numbers at the edges of single
// precision and -0, texts that need quotes or that read as numbers unquoted,
// empty cells, the Nordic letters in a name and a default column name.
constexpr int SAMPLE_ROWS = 9;
constexpr int SAMPLE_COLUMNS = 3;
// clang-format off
const float sample_numbers[SAMPLE_ROWS] = {0.1f, 1e-40f, 3.4e38f, -0.0f, 1.0f, -2.5f, 16777216.0f, NAN, 123456.7f};
const char* const sample_texts[SAMPLE_ROWS] = {"A,B", "SAY \"H", "A B", "\x92\x9d\x8f", "001234", "X", nullptr,
                                               "1E5", "A;B"};
// clang-format on

void build_sample_table() {
    table_reset();
    std::snprintf(column_names[0], NAME_SIZE, "value");
    std::snprintf(column_names[1], NAME_SIZE, "NAVN_\x92\x9d\x8f");
    default_column_name(2, column_names[2]);
    for (int r = 0; r < SAMPLE_ROWS; ++r) {
        if (!std::isnan(sample_numbers[r])) qtest::put_number(r, 0, sample_numbers[r]);
        if (sample_texts[r]) qtest::put_text(r, 1, sample_texts[r]);
    }
    qtest::put_number(0, 2, 7.0f);
    qtest::put_number(2, 2, 8.0f);
    table_extent();
}

// The export is the committed sample, byte for byte. With
// QUINCUNX_WRITE_CSV_SAMPLE set the sample is written anew from the export
// (then run tests/fixtures/csv_reference.R).
TEST(CsvReference, ExportMatchesSample) {
    qtest::run_model([] {
        build_sample_table();
        const std::string text = csv_export_text();
        const std::string path = fixture_path("csv_export_sample.csv");
        if (std::getenv("QUINCUNX_WRITE_CSV_SAMPLE")) {
            std::ofstream(path, std::ios::binary) << text;
            std::printf("wrote %s\n", path.c_str());
        }
        EXPECT_EQ(text, read_bytes(path)) << "the export differs from tests/fixtures/csv_export_sample.csv";
    });
}

// What R's read.csv read from the sample: every cell as it is in the table,
// numbers as the single-precision value of R's double.
TEST(CsvReference, ExportReadByR) {
    std::map<int, std::string> names;
    std::map<std::pair<int, int>, std::string> chr, str, num;
    for (const std::string& line : fixture_lines("csv_export_read_by_r.txt")) {
        std::string key, rest;
        int row = 0, col = 0;
        if (line.rfind("name ", 0) == 0) {
            std::istringstream s(line);
            s >> key >> col;
            std::getline(s, rest);
            names[col] = utf8_to_cp865(rest.substr(1));
            continue;
        }
        ASSERT_TRUE(split_row_col(line, key, row, col, rest)) << line;
        auto& into = key == "chr" ? chr : key == "str" ? str : num;
        into[{row, col}] = utf8_to_cp865(rest);
    }
    ASSERT_EQ(names.size(), static_cast<size_t>(SAMPLE_COLUMNS)) << "fixture missing";
    ASSERT_EQ(chr.size(), static_cast<size_t>(SAMPLE_ROWS * SAMPLE_COLUMNS));
    qtest::run_model([&] {
        build_sample_table();
        for (int c = 0; c < SAMPLE_COLUMNS; ++c) EXPECT_EQ(names[c], column_names[c]) << "column " << c;
        for (int r = 0; r < SAMPLE_ROWS; ++r)
            for (int c = 0; c < SAMPLE_COLUMNS; ++c) {
                const Cell* cell = table_cell(r, c);
                const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
                const std::pair<int, int> at{r, c};
                if (!cell) {
                    EXPECT_EQ(chr[at], "") << where;
                    EXPECT_TRUE(str.count(at) ? str[at] == "" : num[at] == "NA") << where;
                } else if (cell_is_number(cell)) {
                    ASSERT_EQ(num.count(at), 1u) << "R read no number at " << where;
                    const float r_value = static_cast<float>(std::strtod(num[at].c_str(), nullptr));
                    EXPECT_EQ(r_value, cell_number(cell)) << where;
                    EXPECT_EQ(std::signbit(r_value), std::signbit(cell_number(cell))) << where;
                } else {
                    EXPECT_EQ(chr[at], cell_text(cell)) << where;
                    EXPECT_EQ(str[at], cell_text(cell)) << where;
                }
            }
    });
}

}  // namespace
