// End-to-end: the real program in tmux at 80 x 25, read back with
// capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness.h"

namespace {

std::string run_capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// One tmux server of its own per test, running the program in a pane that
// stays after the program ends so that its exit status can be read.
struct Tmux {
    std::string socket;
    std::string dir;

    explicit Tmux(const std::vector<std::string>& env = {}) {
        dir = qtest::scratch_dir();
        socket = "quincunx-e2e-" + std::to_string(getpid());
        std::ofstream(dir + "/tmux.conf") << "set -g remain-on-exit on\nset -g status off\n";
        std::string cmd = "tmux -L " + socket + " -f " + quote(dir + "/tmux.conf") +
                          " new-session -d -x 80 -y 25 -c " + quote(dir);
        for (const std::string& e : env) cmd += " -e " + quote(e);
        cmd += " " + quote(QUINCUNX_BINARY);
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    ~Tmux() { std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str()); }

    std::string tmux(const std::string& args) const { return run_capture("tmux -L " + socket + " " + args); }
    void keys(const std::string& k) const { tmux("send-keys " + k); }
    std::string screen() const { return tmux("capture-pane -p"); }
    std::string row(int r) const {
        std::istringstream in(screen());
        std::string line;
        for (int i = 0; i <= r && std::getline(in, line); ++i) {
        }
        return line;
    }
    std::string format(const std::string& f) const { return tmux("display-message -p " + quote(f)); }

    // Wait until the screen shows the text (the program draws on its own
    // time), or give up after a few seconds.
    bool wait_for(const std::string& text, int seconds = 10) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool wait_dead(int seconds = 10) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (format("#{pane_dead}") == "1\n" && format("#{pane_dead_status}#{pane_dead_signal}") != "\n")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST(EndToEnd, StartScreenPullDownEscAndExit) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    EXPECT_EQ(t.row(0), "Keys: <Enter> <Esc> Arrow-keys <Del> or mouse. <F1> for help.    Quincunx  v 1.0");
    EXPECT_EQ(t.row(24), " (20 colums * 750 rows)");
    EXPECT_EQ(t.format("#{alternate_on}"), "1\n");

    t.keys("x");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    EXPECT_EQ(t.row(2), "  File   Data   Sample    Proportions/rates    Quantitative variables     Exit");
    t.keys("p");
    ASSERT_TRUE(t.wait_for("Binomial distribution"));
    EXPECT_EQ(t.row(9), "                         │ unpaired 2x2 table (Fisher, X²-test) [Direct input]│");
    EXPECT_EQ(t.row(16), "                         └────────────────────────────────────────────────────┘");

    // Esc closes the pull-down, Esc on the bar rebuilds it on Data, whose
    // pull-down Enter then opens.
    t.keys("Escape");
    t.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Edit Data"));
    EXPECT_EQ(t.screen().find("Binomial"), std::string::npos);

    // Onto Exit: the hint, a key to close it, Enter to leave.
    t.keys("Escape");
    t.keys("End");
    ASSERT_TRUE(t.wait_for("EXIT to DOS"));
    EXPECT_NE(t.row(6).find("<Enter>"), std::string::npos);
    t.keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.format("#{pane_dead}"), "0\n");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_dead());
    EXPECT_EQ(t.format("#{pane_dead_status}"), "0\n");
    EXPECT_EQ(t.format("#{alternate_on}"), "0\n");  // the terminal is restored
}

TEST(EndToEnd, CtrlCDoesNotKillAndSigtermRestoresTheTerminal) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("C-c");
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Quantitative variables"));
    EXPECT_EQ(t.format("#{pane_dead}"), "0\n");
    pid_t pid = static_cast<pid_t>(std::stol(t.format("#{pane_pid}")));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(t.wait_dead());
    EXPECT_EQ(t.format("#{alternate_on}"), "0\n");
}

TEST(EndToEnd, SmallTerminalShowsANoticeUntilResized) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(t.wait_for("80 x 25"));
    t.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    EXPECT_EQ(t.row(0).substr(0, 20), "Keys: <Enter> <Esc> ");
}

TEST(EndToEnd, AltPPrintsToThePrinterFile) {
    const std::string out = qtest::scratch_dir() + "/lpt1.txt";
    Tmux t({"QUINCUNX_PRINTER=file:" + out});
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("p");
    t.keys("b");
    ASSERT_TRUE(t.wait_for("Not available yet"));
    t.keys("M-p");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream f(out, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(ss.str().find(" Not available yet    \r\n"), std::string::npos);
}

}  // namespace
