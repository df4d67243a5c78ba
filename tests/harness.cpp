// Headless harness: program state reset, key scripts, screen capture.
#include "harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "shell/shell.h"
#include "stats/stats.h"
#include "table/table.h"
#include "ui/kit_internal.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace qtest {

namespace {

struct ScriptExhausted {};
struct ProgramExit {
    int code;
};

RunResult* current = nullptr;

void on_exhausted() { throw ScriptExhausted{}; }
void on_shot(const ScreenModel& s) {
    if (current) current->shots.push_back(s);
}
void on_exit(int code) { throw ProgramExit{code}; }

std::string scratch_root() {
    static std::string root = [] {
        std::string r = (fs::temp_directory_path() / ("quincunx-tests-" + std::to_string(getpid()))).string();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("quincunx-tests-" + std::to_string(getpid())), ec);
        });
        return r;
    }();
    return root;
}

void reset_program_state(const RunOptions& options) {
    kit_reset();
    hotkeys_clear();
    table_free();
    mem_set_budget(options.memory_budget);
    screen_fill(7);
    screen.cursor_visible = false;

    dos_reset();
    dos_map_drive(2, scratch_dir());
    dos_set_drive(2);
    dos_chdir("C:\\");
    dos_set_critical_error_handler(critical_error_handler);
    if (options.printer_ready)
        printer_set_capture();
    else
        printer_set_none();

    current_drive = start_drive = 2;
    std::strcpy(start_directory, "C:\\");
    std::strcpy(current_file_name, "C:\\NONAME.DBF");
    log_fact_init();
    table_names_init();
    if (options.fresh_table && table_alloc()) table_reset();
    table_modified = 0;
    mouse_init();
    cursor_hide();
}

}  // namespace

const std::string& scratch_dir() {
    static std::string dir;
    static std::string for_test;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    for (char& c : name)
        if (c == '/') c = '_';
    if (name != for_test) {
        for_test = name;
        dir = scratch_root() + "/" + name;
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
    return dir;
}

RunResult run(const std::string& script, const std::function<void()>& fn, const RunOptions& options) {
    RunResult result;
    std::vector<InputEvent> events;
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
    result.final_screen = screen;
    result.printer = printer_captured();
    result.bells = headless_bell_count();
    result.unused_events = headless_remaining();
    screen_backend = nullptr;
    // Every window and cell goes back to the budget.
    kit_reset();
    table_free();
    EXPECT_EQ(mem_free_bytes(), mem_budget()) << "memory budget not returned after the run";
    return result;
}

RunResult run_program(const std::string& script, const RunOptions& options) {
    RunOptions o = options;
    o.fresh_table = false;
    return run(script, [] {
        int code = quincunx_main();
        throw ProgramExit{code};
    }, o);
}

std::string row_text(const ScreenModel& s, int row) {
    std::string bytes;
    for (int c = 0; c < SCREEN_COLS; ++c) bytes += static_cast<char>(s.cell[row][c].ch);
    return cp865_to_utf8(bytes, false);
}

std::string text_at(const ScreenModel& s, int row, int col, int len) {
    std::string bytes;
    for (int c = col; c < col + len && c < SCREEN_COLS; ++c) bytes += static_cast<char>(s.cell[row][c].ch);
    return cp865_to_utf8(bytes, false);
}

std::string screen_text(const ScreenModel& s) {
    std::string all;
    for (int r = 0; r < SCREEN_ROWS; ++r) all += row_text(s, r) + "\n";
    return all;
}

}  // namespace qtest
