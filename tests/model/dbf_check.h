// What any load must leave in the table, whatever the file held: texts of
// at most six characters made only of upper-case printable bytes and the
// Nordic capitals, no leading blank, and finite numbers. Returns an empty
// text when the table is sound, else what is wrong.
#pragma once

#include <cmath>
#include <cstring>
#include <string>

#include "model/model.h"

inline std::string dbf_table_problem() {
    table_extent();
    for (int r = 0; r <= last_row; ++r)
        for (int c = 0; c <= last_column; ++c) {
            const Cell* cell = (*data_table)[r][c];
            if (!cell) continue;
            std::string where = " at row " + std::to_string(r) + " column " + std::to_string(c);
            if (cell->tag == 'N') {
                if (!std::isfinite(cell_number(cell))) return "a number that is not finite" + where;
                continue;
            }
            if (cell->tag != 'T') return "a cell of unknown tag" + where;
            const char* t = cell_text(cell);
            size_t len = std::strlen(t);
            if (len == 0 || len > 6) return "a text of length " + std::to_string(len) + where;
            if (t[0] == ' ') return "a text with a leading blank" + where;
            for (size_t k = 0; k < len; ++k) {
                unsigned char ch = static_cast<unsigned char>(t[k]);
                bool nordic = ch == 0x8F || ch == 0x92 || ch == 0x9D;
                if (!nordic && (ch < 0x20 || ch > 0x7E || (ch >= 'a' && ch <= 'z')))
                    return "a text byte " + std::to_string(ch) + where;
                if (k > 0 && ch == ' ' && t[k - 1] == ' ') return "two blanks in a row" + where;
            }
        }
    for (int c = 0; c < MAX_COLUMNS; ++c)
        if (std::strlen(column_names[c]) > 11) return "a column name longer than 11 characters";
    return "";
}
