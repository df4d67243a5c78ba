// Shared by the screen tests of the one-sample test and the correlation: a
// table made from rows of cell texts, a sample of its rows, the handler run
// through the headless harness; the report window's rows come from
// screen_rows.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "model/model.h"
#include "screen_rows.h"
#include "ui/ui.h"

namespace rank_screen {

using qtest::attr_at;
using qtest::BLANK;
using qtest::define_sample;
using qtest::expect_more_prompt;
using qtest::inner;
using qtest::line;
using qtest::REPORT_LEFT;
using qtest::REPORT_TOP;
using qtest::REPORT_WIDTH;
using qtest::text_at;

// Cells of a table, row by row from row 0: "" an empty cell, a text that
// reads wholly as a number a number cell, anything else a text cell.
using Rows = std::vector<std::vector<std::string>>;

inline void fill(const Rows& rows) {
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++) {
            const std::string& v = rows[r][c];
            if (v.empty()) continue;
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            if (*end == '\0')
                qtest::put_number(static_cast<int>(r), static_cast<int>(c), static_cast<float>(d));
            else
                qtest::put_text(static_cast<int>(r), static_cast<int>(c), v.c_str());
        }
}

// The rows 0 .. n - 1.
inline std::vector<int> first_rows(int n) {
    std::vector<int> v;
    for (int r = 0; r < n; r++) v.push_back(r);
    return v;
}

struct Outcome {
    qtest::RunResult r;
    int windows_left = -1;  // windows the handler left open (0 expected)
    const ScreenModel& shot(size_t i = 0) const { return r.shots.at(i); }
};

// Fill the table, make sample 0 of the members (all rows when empty), and run
// the handler with the keys; setup runs first, inside the run.
inline Outcome run_handler(const std::string& keys, void (*handler)(), const Rows& rows,
                           std::vector<int> members = {}, const std::function<void()>& setup = {},
                           const qtest::RunOptions& options = {}) {
    Outcome out;
    if (members.empty()) members = first_rows(static_cast<int>(rows.size()));
    out.r = qtest::run(
        keys,
        [&] {
            fill(rows);
            define_sample(0, members);
            if (setup) setup();
            const int before = win_count();
            handler();
            out.windows_left = win_count() - before;
        },
        options);
    return out;
}

// As run_handler, with only `free` bytes of the budget left free while the
// handler runs (the rest reserved, and given back when it returns).
inline Outcome run_handler_leaving(size_t free, const std::string& keys, void (*handler)(),
                                   const Rows& rows) {
    struct Reserve {
        size_t bytes;
        explicit Reserve(size_t b) : bytes(b) { EXPECT_TRUE(mem_reserve(bytes)); }
        ~Reserve() { mem_unreserve(bytes); }
    };
    Outcome out;
    out.r = qtest::run(keys, [&] {
        fill(rows);
        define_sample(0, first_rows(static_cast<int>(rows.size())));
        ASSERT_GT(mem_free_bytes(), free);
        const Reserve reserve(mem_free_bytes() - free);
        const int before = win_count();
        handler();
        out.windows_left = win_count() - before;
    });
    return out;
}

// The run used every key and left no window open; shots as many as expected.
inline void expect_complete(const Outcome& o, size_t shots) {
    ASSERT_FALSE(o.r.exhausted);
    EXPECT_EQ(o.r.unused_events, 0u);
    EXPECT_EQ(o.windows_left, 0);
    ASSERT_EQ(o.r.shots.size(), shots);
}

}  // namespace rank_screen
