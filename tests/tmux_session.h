// The real program in tmux at 80 x 25 for the end-to-end tests, read back
// with capture-pane.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace qtest {

// What a shell command writes to standard output; with status, its status
// as pclose gives it (-1 when the command cannot be started).
inline std::string run_capture(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int s = pclose(p);
    if (status) *status = s;
    return out;
}

inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// The pane the program runs in: its size, and the terminal type tmux gives
// it (TERM; tmux's default when empty).
struct Pane {
    std::string terminal;
    int cols = 80, rows = 25;
};

// One tmux server of its own per test, running the program under a small
// shell that writes its exit status to a file when it ends (tmux's own note
// of a pane's death is not reliable enough to wait on).
struct Tmux {
    std::string socket;
    std::string dir;

    // before and after: shell commands run in the pane before the program
    // starts (ulimit, exports) and after it has ended.
    explicit Tmux(const std::vector<std::string>& env = {}, const std::string& before = "",
                  const std::string& after = "", const Pane& pane = {}) {
        dir = qtest::scratch_dir();
        std::filesystem::remove(dir + "/rc");  // left by an earlier run in this test
        static std::atomic<int> instance = 0;
        socket = "quincunx-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++instance);
        const std::string conf = dir + "/tmux.conf";
        std::ofstream(conf) << "set -g remain-on-exit on\nset -g status off\n"
                            << (pane.terminal.empty() ? ""
                                                      : "set -g default-terminal " + pane.terminal + "\n");
        std::string cmd = "tmux -L " + socket + " -f " + quote(conf) + " new-session -d -x " +
            std::to_string(pane.cols) + " -y " + std::to_string(pane.rows) + " -c " + quote(dir);
        for (const std::string& e : env) cmd += " -e " + quote(e);
        std::string inner =
            before + "\"$0\"; s=$?; " + after + (after.empty() ? "" : "; ") + "echo $s > \"$1\"";
        cmd += " /bin/sh -c " + quote(inner) + " " + quote(QUINCUNX_BINARY) + " " + quote(dir + "/rc");
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    ~Tmux() { std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str()); }

    std::string tmux(const std::string& args) const { return run_capture("tmux -L " + socket + " " + args); }
    // A lone Esc is told from a key sequence by a pause after it, so leave
    // one before the next key.
    // Keys typed ahead of a key_wait are dropped, as on the PC: a test that
    // types through such waits paces its keys.
    int pace_ms = 0;
    void keys(const std::string& k) const {
        tmux("send-keys " + k);
        if (k == "Escape") std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (pace_ms) std::this_thread::sleep_for(std::chrono::milliseconds(pace_ms));
    }
    std::string screen() const { return tmux("capture-pane -p"); }
    // The screen as one line, for texts that a narrow pane wraps; with the
    // lines scrolled off after the program ended (the program's own screen
    // is the alternate one, which keeps none).
    std::string flat_screen() const {
        std::string s = tmux("capture-pane -p -S -100");
        s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
        return s;
    }
    std::string row(int r) const {
        std::istringstream in(screen());
        std::string line;
        for (int i = 0; i <= r && std::getline(in, line); ++i) {
        }
        return line;
    }
    std::string format(const std::string& f) const { return tmux("display-message -p " + quote(f)); }

    // Wait until the screen shows the text (the program draws on its own
    // time), or give up after a few seconds. A text may run over a line's
    // end.
    bool wait_for(const std::string& text, int seconds = 10) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (flat_screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The program's exit status once it has ended (128 + n for signal n),
    // or -1 when it does not end within the time.
    int wait_exit(int seconds = 10) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream f(dir + "/rc");
            int rc;
            if (f >> rc) return rc;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool running() const { return !std::filesystem::exists(dir + "/rc"); }
    // The program's process: the one child of the pane's shell.
    pid_t program_pid() const {
        std::string shell = format("#{pane_pid}");
        std::ifstream f("/proc/" + std::to_string(std::stol(shell)) + "/task/" +
                        std::to_string(std::stol(shell)) + "/children");
        long pid = -1;
        f >> pid;
        return static_cast<pid_t>(pid);
    }
};

// From the start screen, File, Load: the file `name` on the current drive,
// chosen in the listing, loaded, and its message closed. The bar's
// highlight is left on " File ". Call it in ASSERT_NO_FATAL_FAILURE.
inline void load_at_start(const Tmux& t, const std::string& name) {
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("f");
    t.keys("l");
    ASSERT_TRUE(t.wait_for(name));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("File is loaded"));
    t.keys("Enter");
}

// From the bar's highlight on " File ", two steps right to " Sample ": the
// sample form opens. Call it in ASSERT_NO_FATAL_FAILURE.
inline void open_sample_form(const Tmux& t) {
    t.keys("Right");
    t.keys("Right");
    ASSERT_TRUE(t.wait_for("Include"));
}

// In the sample form (the highlight on " Sample "): criterion GROUP = the
// value `down` places below 'all' in the list of the column's texts, until
// the form shows the sample's size. Call it in ASSERT_NO_FATAL_FAILURE.
inline void criterion_group(const Tmux& t, int down, const char* size) {
    for (const char* k : {"Down", "Enter", "Enter", "Right", "Enter"}) t.keys(k);
    for (int i = 0; i < down; i++) t.keys("Down");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for(size)) << t.screen();
}

// From the sample form: sample 1 GROUP = the first text, sample 2 GROUP =
// the second, each of `size`, then the form closed; then the n-sample test
// of the second column with samples 1 and 2, up to the question of the
// median of differences. Call it in ASSERT_NO_FATAL_FAILURE.
inline void n_sample_test_of_two_groups(const Tmux& t, const char* size) {
    ASSERT_NO_FATAL_FAILURE(criterion_group(t, 1, size));
    for (const char* k : {"Up", "Enter", "Down", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("2·sample"));
    ASSERT_NO_FATAL_FAILURE(criterion_group(t, 2, size));
    t.keys("Escape");

    // The column, sample 1 (the picker opens on sample 2, the one last
    // chosen), sample 2, Esc.
    t.keys("q");
    t.keys("k");
    ASSERT_TRUE(t.wait_for("Numeric colum:"));
    t.keys("Down");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Sample->"));
    for (const char* k : {"Up", "Enter", "Down", "Enter", "Escape"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("calculate median of difference"));
}

// Braille patterns U+2800..U+28FF in UTF-8 (E2 A0..A3 xx) on a screen.
inline int braille_cells(const std::string& screen) {
    int n = 0;
    for (size_t i = 0; i + 2 < screen.size(); i++)
        if (static_cast<unsigned char>(screen[i]) == 0xE2 &&
            (static_cast<unsigned char>(screen[i + 1]) & 0xFC) == 0xA0)
            n++;
    return n;
}

}  // namespace qtest
