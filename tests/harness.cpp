// Headless harness: program state reset, key scripts, screen capture.
#include "harness.h"

#include <gtest/gtest.h>

#include "dialogs/dialogs.h"
#include "model/model.h"
#include "shell/shell.h"
#include "ui/kit_internal.h"
#include "ui/ui.h"

namespace qtest {

namespace {

// Thrown from the backend's callback so that it unwinds through the program code under test back
// to run(), which records it in the result.
struct ScriptExhausted {};
struct ProgramExit {
    int code;
};

// Result that on_shot appends to. It points at run()'s local variable, so it is set only around
// the call of fn; while it is null, shots are ignored.
RunResult* current = nullptr;

void on_exhausted() { throw ScriptExhausted{}; }
void on_shot(const ScreenModel& s) {
    if (!current) return;
    // Both lists grow together, so shots[i] and graph_shots[i] show the same moment.
    current->shots.push_back(s);
    current->graph_shots.push_back(headless_graph());
}
void on_exit(int code) { throw ProgramExit{code}; }

// The state of a fresh start: the kit and the dialogs emptied, the model's
// state as the tests set it up (drives on the scratch directory, the budget),
// the printer, then the program's own start-up steps.
void reset_program_state(const RunOptions& options) {
    kit_reset();
    dialogs_reset();
    hotkeys_clear();
    reset_model_state(options.memory_budget, false);
    screen_fill(7);
    screen.cursor_visible = false;
    if (options.printer_ready)
        printer_set_capture();
    else
        printer_set_none();
    if (options.fresh_table) program_init();
}

}  // namespace

RunResult run(const std::string& script, const std::function<void()>& fn, const RunOptions& options) {
    RunResult result;
    std::vector<InputEvent> events;
    // A malformed script fails the test before any state is reset, and the caller gets a result
    // with its default values.
    if (!parse_key_script(script, events)) {
        ADD_FAILURE() << "malformed key script: " << script;
        return result;
    }
    reset_program_state(options);
    current = &result;
    headless_backend_start(events, on_exhausted, on_shot);
    platform_set_exit_hook(on_exit);
    try {
        fn();
    } catch (const ScriptExhausted&) {
        result.exhausted = true;
    } catch (const ProgramExit& e) {
        result.exited = true;
        result.exit_code = e.code;
    }
    current = nullptr;
    platform_set_exit_hook(nullptr);
    // Screen, printer bytes and counters are copied out before the clean-up below.
    result.final_screen = screen;
    result.printer = printer_captured();
    result.bells = headless_bell_count();
    result.unused_events = headless_remaining();
    screen_backend = nullptr;
    // Every window and cell goes back to the budget.
    kit_reset();
    // The table must be freed before the check: any bytes still taken from the budget then count
    // as a leak.
    table_free();
    EXPECT_EQ(mem_free_bytes(), mem_budget()) << "memory budget not returned after the run";
    return result;
}

RunResult run_program(const std::string& script, const RunOptions& options) {
    RunOptions o = options;
    // quincunx_main does the start-up itself, so the reset must not run program_init first.
    o.fresh_table = false;
    return run(
        script,
        [] {
            int code = quincunx_main();
            // A plain return is reported like platform_exit: returning 0 gives exited = true and
            // exit_code = 0.
            throw ProgramExit{code};
        },
        o);
}

std::string row_text(const ScreenModel& s, int row) {
    std::string bytes;
    for (int c = 0; c < SCREEN_COLS; ++c) bytes += static_cast<char>(s.cell[row][c].ch);
    return cp865_to_utf8(bytes, false);
}

std::string text_at(const ScreenModel& s, int row, int col, int len) {
    std::string bytes;
    // Clipped at the right edge: with 80 columns, col 76 and len 10 give the four characters of
    // columns 76 to 79.
    for (int c = col; c < col + len && c < SCREEN_COLS; ++c) bytes += static_cast<char>(s.cell[row][c].ch);
    return cp865_to_utf8(bytes, false);
}

std::string screen_text(const ScreenModel& s) {
    std::string all;
    for (int r = 0; r < SCREEN_ROWS; ++r) all += row_text(s, r) + "\n";
    return all;
}

}  // namespace qtest
