/*
 * Gives each test a known starting state: a directory named after the running test backs drive C:,
 * and the model's globals are reset on top of it. run_model wraps that reset around a function and
 * then checks the memory balance.
 */
#include "model_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "model/model.h"
#include "stats/stats.h"

namespace fs = std::filesystem;

namespace qtest {

namespace {

std::string scratch_root() {
    static std::string root = [] {
        std::string r = (fs::temp_directory_path() / ("quincunx-tests-" + std::to_string(getpid()))).string();
        // Registered before root finishes initialising, so it runs after root is destroyed and
        // must rebuild the path itself.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("quincunx-tests-" + std::to_string(getpid())), ec);
        });
        return r;
    }();
    return root;
}

}  // namespace

const std::string& scratch_dir() {
    static std::string dir;
    static std::string for_test;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    // Parameterised tests have '/' in their names, which would nest directories: "A/B.c/0" becomes
    // "A_B.c_0".
    for (char& c : name)
        if (c == '/') c = '_';
    // Only a change of name empties the directory, so later calls within a test keep its files.
    if (name != for_test) {
        for_test = name;
        dir = scratch_root() + "/" + name;
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
    return dir;
}

void reset_model_state(size_t memory_budget, bool fresh_table) {
    table_free();
    mem_set_budget(memory_budget);
    dos_reset();
    dos_map_drive(2, scratch_dir());
    dos_set_drive(2);
    dos_chdir("C:\\");
    table_set_mixed_column_hook(nullptr);
    dbf_forget_file();
    log_fact_init();
    table_names_init();
    if (fresh_table && table_alloc()) table_reset();
    // Cleared last, so the setup above doesn't count as a modification.
    table_modified = 0;
}

void run_model(const std::function<void()>& fn, size_t memory_budget) {
    reset_model_state(memory_budget, true);
    fn();
    // Freed before the comparison, so the table itself isn't counted as missing memory.
    table_free();
    EXPECT_EQ(mem_free_bytes(), mem_budget()) << "memory budget not returned after the run";
}

}  // namespace qtest
