// csv_export: writes the table as a CSV file that the CSV reader, R's
// read.csv and spreadsheets read back as the same table: UTF-8 without a
// byte-order mark, comma, LF, a header of the names, then the rows.
#include <charconv>
#include <string>
#include <string_view>

#include "csv_rules.h"
#include "file_write.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

// A text field, quoted where it must be: where it holds the delimiter, a
// quote or a line break, where blanks at its ends would be lost, where it is
// empty, and where it would read back as anything but a text.
void append_text(std::string& out, std::string_view cp865) {
    // One look at the bytes: an ASCII text is its own UTF-8.
    bool ascii = true, special = false;
    for (char c : cp865) {
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        if (c == ',' || c == '"' || c == '\r' || c == '\n' || c == '\t') special = true;
    }
    std::string converted;
    if (!ascii) converted = cp865_to_utf8(std::string(cp865));
    const std::string_view text = ascii ? cp865 : std::string_view(converted);
    const bool quote = text.empty() || special || text.front() == ' ' || text.back() == ' ' ||
        csv_reads_as_other_than_text(text);
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string csv_export_text() {
    bool any_cell = false;
    for (int r = 0; r <= last_row && !any_cell; ++r)
        for (int c = 0; c <= last_column && !any_cell; ++c) any_cell = table_cell(r, c) != nullptr;
    std::string out;
    out.reserve(static_cast<size_t>(last_row + 2) * static_cast<size_t>(last_column + 1) * 10);
    for (int c = 0; c <= last_column; ++c) {
        if (c > 0) out += ',';
        append_text(out, column_names[c]);
    }
    out += '\n';
    if (!any_cell) return out;
    for (int r = 0; r <= last_row; ++r) {
        const size_t start = out.size();
        for (int c = 0; c <= last_column; ++c) {
            if (c > 0) out += ',';
            const Cell* cell = table_cell(r, c);
            if (!cell) continue;
            if (cell_is_number(cell)) {
                char number[32];
                const auto end = std::to_chars(number, number + sizeof number, cell_number(cell)).ptr;
                out.append(number, end);
            } else {
                append_text(out, cell_text(cell));
            }
        }
        // A record of one empty field would be an empty line, which readers skip.
        if (out.size() == start) out += "\"\"";
        out += '\n';
    }
    return out;
}

DbfStatus csv_export(const char* dos_path, const DbfProgress* progress, bool replace) {
    return write_file_through_temporary(dos_path, csv_export_text(), progress, replace);
}
