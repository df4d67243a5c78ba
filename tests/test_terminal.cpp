// The terminal backend on a pseudo-terminal: a child process runs it with
// the pty as its controlling terminal and reports the events it reads on a
// pipe; the parent plays the terminal, writing input bytes and reading what
// the backend draws.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

void report(int fd, const char* text) {
    std::string line = std::string(text) + "\n";
    if (write(fd, line.data(), line.size()) < 0) _exit(4);
}

void put_text(int row, int col, const char* utf8, uint8_t attr) {
    const std::string cp = utf8_to_cp865(utf8);
    for (size_t i = 0; i < cp.size(); i++)
        screen.cell[row][col + static_cast<int>(i)] = {static_cast<uint8_t>(cp[i]), attr};
}

// The child: start the backend, present a screen, then report each event.
// 'c' changes one cell, 'n' presents an unchanged screen, 't' reads with
// no wait after a busy spell, 'q' shuts down.
[[noreturn]] void child_main(int report_fd) {
    setenv("TERM", "xterm-256color", 1);
    setenv("ESCDELAY", "25", 1);
    for (auto& row : screen.cell)
        for (auto& cell : row) cell = {' ', 0x17};
    put_text(2, 3, "Hello åØ ╔═╗", 0x1F);
    screen.cursor_row = 4;
    screen.cursor_col = 7;
    screen.cursor_visible = true;
    if (terminal_backend_start() != 0) {
        report(report_fd, "start failed");
        _exit(2);
    }
    screen_backend->present();
    report(report_fd, "presented");
    for (;;) {
        InputEvent ev{};
        if (!screen_backend->read_event(ev, 10000)) _exit(3);
        char line[64];
        switch (ev.kind) {
        case INPUT_KEY: std::snprintf(line, sizeof line, "K%04X", ev.key); break;
        case INPUT_MOUSE_PRESS:
            std::snprintf(line, sizeof line, "P%d@%d,%d", ev.button, ev.row, ev.col);
            break;
        case INPUT_MOUSE_RELEASE:
            std::snprintf(line, sizeof line, "R%d@%d,%d", ev.button, ev.row, ev.col);
            break;
        case INPUT_MOUSE_MOVE: std::snprintf(line, sizeof line, "M@%d,%d", ev.row, ev.col); break;
        case INPUT_RESIZE: std::snprintf(line, sizeof line, "Z"); break;
        default: std::snprintf(line, sizeof line, "?"); break;
        }
        if (ev.kind == INPUT_KEY && (ev.key & 0xFF) == 'c') {
            screen.cell[10][20] = {'Z', 0x1E};
            screen_backend->present();
            std::snprintf(line, sizeof line, "changed");
        } else if (ev.kind == INPUT_KEY && (ev.key & 0xFF) == 'g') {
            // A graph in cells hides the cursor; after it the text screen
            // comes back with its cursor.
            static const GraphCell cells[2] = {{U'\u28FF', 15}, {U' ', 0}};
            screen_show_cells(cells, 1, 2);
            screen_end_graph();
            screen_backend->present();
            std::snprintf(line, sizeof line, "graphed");
        } else if (ev.kind == INPUT_KEY && (ev.key & 0xFF) == 'n') {
            screen_backend->present();
            std::snprintf(line, sizeof line, "same");
        } else if (ev.kind == INPUT_KEY && (ev.key & 0xFF) == 't') {
            // Input that came while the program was busy is seen by a
            // read that does not wait.
            report(report_fd, "busy");
            usleep(300 * 1000);
            InputEvent later{};
            const bool got = screen_backend->read_event(later, 0);
            std::snprintf(line, sizeof line, "%s %04X", got ? "got" : "none", later.key);
        } else if (ev.kind == INPUT_KEY && (ev.key & 0xFF) == 'q') {
            screen_backend->shutdown();
            report(report_fd, "bye");
            _exit(0);
        }
        report(report_fd, line);
    }
}

// The child for two requests to end back to back while the program is busy
// (no key wait): a termination hook that reports the signal it is given,
// and unsaved changes or none, as set before the fork.
bool child_unsaved = false;
int hook_report_fd = -1;

[[noreturn]] void two_ends_child(int report_fd) {
    setenv("TERM", "xterm-256color", 1);
    hook_report_fd = report_fd;
    if (terminal_backend_start() != 0) _exit(2);
    screen_backend->present();
    platform_set_termination_hook([](int sig) {
        report(hook_report_fd, ("kept " + std::to_string(sig)).c_str());
        return std::string("the note");
    });
    platform_set_termination_pending([] { return child_unsaved; });
    raise(SIGTERM);
    raise(SIGHUP);
    report(report_fd, "still running");
    InputEvent ev{};
    screen_backend->read_event(ev, 5000);
    _exit(3);
}

struct PtyRun {
    pid_t pid = -1;
    int master = -1;
    int report_fd = -1;
    std::string output;   // everything the backend wrote to the terminal
    std::string reports;  // report lines not yet taken

    bool start(int rows, int cols, void (*child)(int report_fd) = child_main) {
        int p[2];
        if (pipe(p) != 0) return false;
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid < 0) return false;
        if (pid == 0) {
            close(p[0]);
            child(p[1]);
            _exit(1);
        }
        close(p[1]);
        report_fd = p[0];
        return true;
    }

    // Read terminal output and reports for up to ms milliseconds, or until
    // `until` returns true.
    template <typename Pred> bool pump(int ms, Pred until) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (until()) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            struct pollfd fds[2] = {{master, POLLIN, 0}, {report_fd, POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            if (fds[0].revents & POLLIN) {
                const ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) output.append(buf, static_cast<size_t>(n));
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = read(report_fd, buf, sizeof buf);
                if (n > 0) reports.append(buf, static_cast<size_t>(n));
            }
            if ((fds[0].revents & (POLLHUP | POLLERR)) && (fds[1].revents & POLLHUP)) return until();
        }
    }

    // Wait for the next report line; returns it, or "" on time-out.
    std::string next_report(int ms = 5000) {
        pump(ms, [&] { return reports.find('\n') != std::string::npos; });
        const size_t nl = reports.find('\n');
        if (nl == std::string::npos) return "";
        std::string line = reports.substr(0, nl);
        reports.erase(0, nl + 1);
        return line;
    }

    // Read output until none has come for `quiet_ms`.
    void settle(int quiet_ms = 150) {
        for (;;) {
            const size_t before = output.size();
            pump(quiet_ms, [] { return false; });
            if (output.size() == before) return;
        }
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Wait for the child to end; its wait status, or -1 (killed on time-out).
    int finish(int ms = 5000) {
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            pump(20, [] { return false; });
        }
        pid = -1;
        return status;
    }

    ~PtyRun() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
        if (report_fd >= 0) close(report_fd);
    }
};

bool contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

}  // namespace

TEST(TerminalBackend, DrawsTheScreenAndReadsRawInput) {
    PtyRun run;
    ASSERT_TRUE(run.start(30, 100));
    ASSERT_EQ(run.next_report(), "presented");
    run.settle();
    // Text through the code page, and mouse reporting switched on.
    EXPECT_TRUE(contains(run.output, "Hello"));
    EXPECT_TRUE(contains(run.output, "åØ"));
    EXPECT_TRUE(contains(run.output, "╔═╗"));
    EXPECT_TRUE(contains(run.output, "\x1B[?1000h\x1B[?1003h\x1B[?1006h"));
    // Raw mode: no echo, no line editing, Ctrl-C is a key.
    struct termios now {};
    ASSERT_EQ(tcgetattr(run.master, &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);

    struct Case {
        std::string bytes;
        const char* report;
    } cases[] = {
        {"\x03", "K2E03"},
        {"a", "K1E61"},
        {"\r", "K1C0D"},
        {"\x1B[A", "K4800"},
        {"\x1B[1;5D", "K4B00"},
        {"\x1BOP", "K3B00"},
        {"\x1Bp", "K1900"},
        {"\x1B", "K011B"},
        {"\xC3\xA5", "K0086"},
        {"\x1B[<0;5;3M", "P0@2,4"},
        {"\x1B[<2;5;3m", "R2@2,4"},
        {"\x1B[<35;9;9M", "M@8,8"},
    };
    for (const auto& c : cases) {
        run.send(c.bytes);
        EXPECT_EQ(run.next_report(), c.report) << "after " << c.report;
    }

    run.send("t");
    ASSERT_EQ(run.next_report(), "busy");
    run.send("x");
    EXPECT_EQ(run.next_report(), "got 2D78");

    // Only what changed is sent again.
    run.settle();
    size_t before = run.output.size();
    run.send("c");
    ASSERT_EQ(run.next_report(), "changed");
    run.settle();
    const size_t one_cell = run.output.size() - before;
    EXPECT_TRUE(contains(run.output.substr(before), "Z"));
    before = run.output.size();
    run.send("n");
    ASSERT_EQ(run.next_report(), "same");
    run.settle();
    const size_t unchanged = run.output.size() - before;
    std::printf("terminal output: first screen %zu bytes, one changed cell %zu, unchanged %zu\n", before,
                one_cell, unchanged);
    EXPECT_LT(one_cell, 64u);
    EXPECT_LT(unchanged, 16u);

    before = run.output.size();
    run.send("q");
    EXPECT_EQ(run.next_report(), "bye");
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(contains(run.output.substr(before), "\x1B[?1006l"));
}

TEST(TerminalBackend, SmallTerminalShowsANoticeUntilResized) {
    PtyRun run;
    ASSERT_TRUE(run.start(20, 60));
    ASSERT_EQ(run.next_report(), "presented");
    run.settle();
    EXPECT_TRUE(contains(run.output, "needs a terminal of at least 80 x 25"));
    EXPECT_TRUE(contains(run.output, "60 x 20"));
    EXPECT_FALSE(contains(run.output, "Hello"));

    const size_t before = run.output.size();
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(ioctl(run.master, TIOCSWINSZ, &ws), 0);
    EXPECT_EQ(run.next_report(), "Z");
    run.settle();
    EXPECT_TRUE(contains(run.output.substr(before), "Hello"));
    run.send("q");
    EXPECT_EQ(run.next_report(), "bye");
    EXPECT_EQ(run.finish(), 0);
}

// The cursor is hidden under the notice of a terminal too small, also when
// it was last hidden for a graph and then shown again with the text screen.
TEST(TerminalBackend, CursorHiddenUnderTheNoticeAfterAGraph) {
    PtyRun run;
    ASSERT_TRUE(run.start(25, 80));
    ASSERT_EQ(run.next_report(), "presented");
    run.send("g");
    ASSERT_EQ(run.next_report(), "graphed");
    run.settle();
    const std::string shown = "\x1B[?25h", hidden = "\x1B[?25l";
    ASSERT_NE(run.output.rfind(shown), std::string::npos);
    ASSERT_GT(run.output.rfind(shown), run.output.rfind(hidden));

    const size_t before = run.output.size();
    struct winsize ws {};
    ws.ws_row = 20;
    ws.ws_col = 60;
    ASSERT_EQ(ioctl(run.master, TIOCSWINSZ, &ws), 0);
    EXPECT_EQ(run.next_report(), "Z");
    run.settle();
    const std::string notice = run.output.substr(before);
    EXPECT_TRUE(contains(notice, "needs a terminal of at least 80 x 25"));
    EXPECT_TRUE(contains(notice, hidden));
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(ioctl(run.master, TIOCSWINSZ, &ws), 0);
    EXPECT_EQ(run.next_report(), "Z");
    run.send("q");
    EXPECT_EQ(run.next_report(), "bye");
    EXPECT_EQ(run.finish(), 0);
}

TEST(TerminalBackend, TerminationSignalRestoresTheTerminal) {
    PtyRun run;
    ASSERT_TRUE(run.start(25, 80));
    ASSERT_EQ(run.next_report(), "presented");
    run.settle();
    const size_t before = run.output.size();
    kill(run.pid, SIGTERM);
    const int status = run.finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    run.settle();
    const std::string tail = run.output.substr(before);
    EXPECT_TRUE(contains(tail, "\x1B[?1006l"));
    EXPECT_TRUE(contains(tail, "\x1B[?1049l"));  // out of the alternate screen
    // The pty started in the kernel's cooked mode, and is back in it.
    struct termios now {};
    ASSERT_EQ(tcgetattr(run.master, &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(ICANON | ECHO | ISIG));
}

// A second request to end while the first waits for the key wait: with
// unsaved changes it waits too, and the first keeps the table (the hook runs
// with the first signal, its note follows on standard error); with nothing
// unsaved it ends the program at once, as the first would have.
TEST(TerminalBackend, ASecondEndRequestWaitsForTheFirstToKeepTheTable) {
    for (const bool unsaved : {true, false}) {
        SCOPED_TRACE(unsaved ? "unsaved changes" : "nothing unsaved");
        child_unsaved = unsaved;
        PtyRun run;
        ASSERT_TRUE(run.start(25, 80, two_ends_child));
        const int status = run.finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        run.pump(200, [] { return false; });
        if (unsaved) {
            EXPECT_EQ(run.next_report(), "still running");
            EXPECT_EQ(run.next_report(), "kept " + std::to_string(SIGTERM));
            EXPECT_TRUE(contains(run.output, "the note"));
        } else {
            EXPECT_EQ(run.next_report(100), "");
            EXPECT_FALSE(contains(run.output, "the note"));
        }
        // Either way the terminal is put back.
        EXPECT_TRUE(contains(run.output, "\x1B[?1049l"));
    }
}
