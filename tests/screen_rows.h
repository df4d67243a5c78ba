// Rows of a report window as the screen tests compare them: the window spans
// screen rows 4-24 and columns 1-78, so inside its border row r is screen
// row 5 + r and column c screen column 2 + c.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace qtest {

constexpr int REPORT_TOP = 5, REPORT_LEFT = 2, REPORT_WIDTH = 76;

inline std::string inner(const ScreenModel& s, int r) {
    return text_at(s, REPORT_TOP + r, REPORT_LEFT, REPORT_WIDTH);
}

// A window row (UTF-8) made of texts at their columns, blank elsewhere; a
// later text overwrites an earlier one, as on the screen.
inline std::string line(const std::vector<std::pair<int, std::string>>& parts, int width = REPORT_WIDTH) {
    std::vector<std::string> cells(static_cast<size_t>(width), " ");
    for (const auto& [col, text] : parts) {
        size_t c = static_cast<size_t>(col);
        for (size_t i = 0; i < text.size() && c < cells.size(); c++) {
            size_t len = 1;
            while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) len++;
            cells[c] = text.substr(i, len);
            i += len;
        }
    }
    std::string out;
    for (const std::string& cell : cells) out += cell;
    return out;
}
inline std::string line(const std::string& text) { return line({{0, text}}); }
inline const std::string BLANK(REPORT_WIDTH, ' ');

// A text n times over (rules of a table, runs of keys).
inline std::string repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += text;
    return out;
}

// The report has ended with the pause: the marker at row 18, column 73.
inline bool shows_more_prompt(const ScreenModel& s) {
    return text_at(s, REPORT_TOP + 18, REPORT_LEFT + 73, 1) == ">" &&
        attr_at(s, REPORT_TOP + 18, REPORT_LEFT + 73) == 154;
}
// The same, as two expectations that show the cell and the attribute found.
inline void expect_more_prompt(const ScreenModel& s) {
    EXPECT_EQ(text_at(s, REPORT_TOP + 18, REPORT_LEFT + 73, 1), ">");
    EXPECT_EQ(attr_at(s, REPORT_TOP + 18, REPORT_LEFT + 73), 154);
}

// Mark rows as members of a sample (and set its size).
inline void define_sample(int sample, const std::vector<int>& rows) {
    for (int r : rows) sample_members[sample][r] = MEMBER_MARK;
    sample_size[sample] = static_cast<int16_t>(rows.size());
}

}  // namespace qtest
