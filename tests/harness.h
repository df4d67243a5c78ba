// Headless test harness: runs program code against a key script on the
// in-memory screen, with the printer captured and the drives mapped to a
// scratch directory. A script that runs out fails the run instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "model_state.h"
#include "platform/platform.h"

namespace qtest {

struct RunResult {
    bool exhausted = false;  // the code asked for a key after the script ended
    bool exited = false;     // platform_exit was called
    int exit_code = -1;
    std::vector<ScreenModel> shots;          // screens captured at each <Shot> token
    std::vector<HeadlessGraph> graph_shots;  // what a graph showed at each <Shot> (shown: false without one)
    ScreenModel final_screen{};              // the screen when the run ended
    std::string printer;                     // bytes sent to the printer
    int bells = 0;
    size_t unused_events = 0;  // script events left over
};

struct RunOptions {
    size_t memory_budget = MEMORY_BUDGET_DEFAULT;
    bool printer_ready = true;  // printer destination captured; false: none
    bool fresh_table = true;    // run the program's start-up steps first
};

// Reset all program state, start the headless backend with the script and
// call fn. The script may hold <Shot> tokens: the screen is captured there,
// at the moment the program asks for the next event.
RunResult run(const std::string& script, const std::function<void()>& fn, const RunOptions& options = {});
// Run the whole program (start-up, start screen, menu loop).
RunResult run_program(const std::string& script, const RunOptions& options = {});

// A screen row as UTF-8 text (80 characters), and a rectangle's rows.
std::string row_text(const ScreenModel& s, int row);
std::string screen_text(const ScreenModel& s);
// Text of columns [col, col + len) of a row.
std::string text_at(const ScreenModel& s, int row, int col, int len);
inline uint8_t attr_at(const ScreenModel& s, int row, int col) { return s.cell[row][col].attr; }

}  // namespace qtest
