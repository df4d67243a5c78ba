// Start-up benchmark: the program and a bare ncurses program (initscr, one
// refresh, endwin) started by turns on a pseudo-terminal of 80 x 25, each
// timed from the spawn to its first full screen: for the program until its
// start screen has been written (the "750 rows" of its last line), for the
// bare program until its line has been written. Prints the median of each
// over the rounds and their ratio. An argument names another build of the
// program to measure instead (for a comparison with an older one).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int ROUNDS = 50;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds from the spawn of the program to the marker in its output,
// or -1. The program is ended afterwards.
double time_to_screen(const char* program, const char* dir, const char* marker) {
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int fd = -1;
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string out;
    double t = -1;
    while (std::chrono::duration<double, std::milli>(Clock::now() - t0).count() < 5000) {
        struct pollfd p {
            fd, POLLIN, 0
        };
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[8192];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.find(marker) != std::string::npos) {
            t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(fd);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : QUINCUNX_BINARY;
    char dir[] = "/tmp/quincunx-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::vector<double> ours, bare, ratios;
    for (int round = 0; round < ROUNDS; ++round) {
        // By turns which goes first, so that neither always finds the
        // caches warmed by the other.
        double q, b;
        if (round % 2 == 0) {
            q = time_to_screen(program, dir, "750 rows");
            b = time_to_screen(QUINCUNX_BARE_NCURSES, dir, "bare ncurses ready");
        } else {
            b = time_to_screen(QUINCUNX_BARE_NCURSES, dir, "bare ncurses ready");
            q = time_to_screen(program, dir, "750 rows");
        }
        if (q < 0 || b < 0) continue;
        ours.push_back(q);
        bare.push_back(b);
        ratios.push_back(q / b);
    }
    rmdir(dir);
    if (ours.empty()) {
        std::fprintf(stderr, "no round reached both screens\n");
        return 1;
    }
    std::printf("%s\n", program);
    std::printf(
        "spawn to first full screen over %zu rounds: quincunx median %.2f ms, bare ncurses median %.2f ms\n",
        ours.size(), median(ours), median(bare));
    std::printf("ratio of the medians %.2f (median of the rounds' ratios %.2f)\n",
                median(ours) / median(bare), median(ratios));
    return 0;
}
