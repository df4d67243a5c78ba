// Terminal benchmark: the real program on a pseudo-terminal of 80 x 25.
// Measures the time from start to the first screen, the bytes written for a
// scripted tour of the menus against the screen cells that changed (counted
// by running the same tour on the headless backend), and the time from a
// key to the end of the screen update; then, on a table of 750 numbers, the
// time and the bytes from the Yes of " Show graph " to the median plot on
// the screen, as braille cells and as sixel and kitty images (the bench
// answers the program's question about graphics as such a terminal would).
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
#include <cstring>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stats/stats.h"
#include "ui/ui.h"

using Clock = std::chrono::steady_clock;

namespace {

struct Step {
    const char* name;
    const char* bytes;   // sent to the terminal
    const char* script;  // the same key for the headless run
};

// A tour over the bar and every pull-down, ending back on the bar.
const Step tour[] = {
    {"F (File menu)", "f", "f"},
    {"Right (Data menu)", "\x1b[C", "<Right>"},
    {"Down", "\x1b[B", "<Down>"},
    {"Down", "\x1b[B", "<Down>"},
    {"Esc (close)", "\x1b", "<Esc>"},
    {"P (Proportions menu)", "p", "p"},
    {"Down", "\x1b[B", "<Down>"},
    {"Down", "\x1b[B", "<Down>"},
    {"Down", "\x1b[B", "<Down>"},
    {"Right (Quantitative menu)", "\x1b[C", "<Right>"},
    {"Down", "\x1b[B", "<Down>"},
    {"Left (Proportions again)", "\x1b[D", "<Left>"},
    {"Esc (close)", "\x1b", "<Esc>"},
    {"Home (File)", "\x1b[H", "<Home>"},
    {"Enter (File menu)", "\r", "<Enter>"},
    {"Down", "\x1b[B", "<Down>"},
    {"Esc (close)", "\x1b", "<Esc>"},
    {"Esc (bar rebuilt on Data)", "\x1b", "<Esc>"},
};
constexpr size_t TOUR = sizeof tour / sizeof tour[0];

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

Child start_program(const char* dir, const char* graphics = nullptr) {
    Child c;
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        if (chdir(dir) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        if (graphics) setenv("QUINCUNX_GRAPHICS", graphics, 1);
        execl(QUINCUNX_BINARY, QUINCUNX_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return c;
}

// Read what the program writes until it has been quiet for idle_ms; returns
// the bytes and the time of the last one.
std::string read_until_quiet(int fd, int idle_ms, Clock::time_point& last) {
    std::string out;
    last = Clock::now();
    for (;;) {
        struct pollfd p {
            fd, POLLIN, 0
        };
        int r = poll(&p, 1, idle_ms);
        if (r <= 0) break;
        char buf[8192];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        last = Clock::now();
    }
    return out;
}

void stop(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, nullptr, 0);
    }
    if (c.fd >= 0) close(c.fd);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Time from start to the first screen: until the size line has been written.
void measure_start(const char* dir) {
    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        auto t0 = Clock::now();
        Child c = start_program(dir);
        std::string out;
        double t = -1;
        while (ms(Clock::now() - t0) < 5000) {
            struct pollfd p {
                c.fd, POLLIN, 0
            };
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[8192];
            ssize_t n = read(c.fd, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
            if (out.find("750 rows") != std::string::npos) {
                t = ms(Clock::now() - t0);
                break;
            }
        }
        stop(c);
        if (t >= 0) times.push_back(t);
    }
    std::printf("start to first screen: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs\n",
                median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), times.size());
}

// Cells changed by each step of the tour, from the headless backend.
std::vector<int> changed_cells() {
    static std::vector<ScreenModel> shots;
    shots.clear();
    std::string script = "x<Shot>";
    for (const Step& s : tour) script += std::string(s.script) + "<Shot>";
    std::vector<InputEvent> events;
    parse_key_script(script, events);
    dos_init(false);
    printer_set_capture();
    struct Done {};
    headless_backend_start(
        events, [] { throw Done{}; }, [](const ScreenModel& s) { shots.push_back(s); });
    try {
        quincunx_main();
    } catch (const Done&) {
    }
    std::vector<int> counts;
    for (size_t i = 1; i < shots.size(); ++i) {
        int n = 0;
        for (int r = 0; r < SCREEN_ROWS; ++r)
            for (int c = 0; c < SCREEN_COLS; ++c)
                if (shots[i].cell[r][c].ch != shots[i - 1].cell[r][c].ch ||
                    shots[i].cell[r][c].attr != shots[i - 1].cell[r][c].attr)
                    ++n;
        counts.push_back(n);
    }
    return counts;
}

void measure_tour(const char* dir, const std::vector<int>& cells) {
    Child c = start_program(dir);
    Clock::time_point last;
    std::string init = read_until_quiet(c.fd, 300, last);
    if (write(c.fd, "x", 1) != 1) return;
    std::string bar = read_until_quiet(c.fd, 100, last);
    std::printf("\nstart-up output %zu bytes; first key to the menu bar %zu bytes\n", init.size(),
                bar.size());
    std::printf("\n%-28s %8s %8s %10s\n", "key", "cells", "bytes", "key->screen");
    size_t total_bytes = 0;
    int total_cells = 0;
    std::vector<double> latencies;
    for (size_t i = 0; i < TOUR; ++i) {
        auto sent = Clock::now();
        if (write(c.fd, tour[i].bytes, std::strlen(tour[i].bytes)) < 0) break;
        std::string out = read_until_quiet(c.fd, 60, last);
        double latency = out.empty() ? 0 : ms(last - sent);
        int n = i < cells.size() ? cells[i] : -1;
        std::printf("%-28s %8d %8zu %8.2f ms\n", tour[i].name, n, out.size(), latency);
        total_bytes += out.size();
        total_cells += n;
        if (tour[i].bytes[0] != '\x1b' || tour[i].bytes[1]) latencies.push_back(latency);
    }
    std::printf("%-28s %8d %8zu\n", "total", total_cells, total_bytes);
    std::printf("bytes per changed cell: %.2f\n", total_cells ? double(total_bytes) / total_cells : 0.0);
    std::printf("key to updated screen (keys other than a lone Esc): median %.2f ms, max %.2f ms\n",
                median(latencies), *std::max_element(latencies.begin(), latencies.end()));
    std::printf("(a lone Esc waits the escape delay, 25 ms, before it is taken as Esc)\n");
    stop(c);
}

// A dBASE III file of one numeric field X (N 8.2) with 750 records.
bool write_numbers_file(const std::string& path) {
    constexpr int RECORDS = 750, WIDTH = 8;
    std::string f(32, '\0');
    f[0] = 0x03;
    f[1] = 126, f[2] = 12, f[3] = 24;
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<char>((RECORDS >> (8 * i)) & 0xFF);
    const int header = 32 + 32 + 1, record = 1 + WIDTH;
    f[8] = static_cast<char>(header & 0xFF), f[9] = static_cast<char>(header >> 8);
    f[10] = static_cast<char>(record & 0xFF), f[11] = static_cast<char>(record >> 8);
    std::string field(32, '\0');
    field[0] = 'X';
    field[11] = 'N';
    field[16] = WIDTH;
    field[17] = 2;
    f += field;
    f += '\r';
    for (int r = 0; r < RECORDS; ++r) {
        char rec[16];
        std::snprintf(rec, sizeof rec, " %8.2f", 20.0 + (r * 7919 % 6007) / 100.0);
        f += rec;
    }
    f += '\x1a';
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    return std::fclose(out) == 0 && ok;
}

// Answer the program's graphics question (kitty query, then primary device
// attributes) as a terminal of the given kind would.
void answer_query(int fd, const std::string& out, const char* kind) {
    if (out.find("\033[c") == std::string::npos) return;
    std::string answer;
    if (std::strcmp(kind, "kitty") == 0) answer = "\033_Gi=31;OK\033\\";
    answer += std::strcmp(kind, "sixel") == 0 ? "\033[?62;4;22c" : "\033[?62;22c";
    if (write(fd, answer.data(), answer.size()) < 0) std::perror("answer");
}

// Load the file, make sample 1 every row with a number in X, run the median
// of X and answer Yes to " Show graph ".
void measure_graph(const char* dir, const char* kind) {
    Child c = start_program(dir, std::strcmp(kind, "cells") == 0 ? "cells" : "pixels");
    Clock::time_point last;
    read_until_quiet(c.fd, 300, last);
    const char* keys[] = {"x", "f",      "\r", "\x1b[B", "\r",     "\r",                // load DATA.DBF
                          "s", "\x1b[B", "\r", "\r",     "\x1b[C", "\r", "\r", "\x1b",  // sample 1: X 'all'
                          "q", "m",      "\r", "\r",     "\r"};                         // median of X
    for (const char* k : keys) {
        if (write(c.fd, k, std::strlen(k)) < 0) break;
        read_until_quiet(c.fd, 100, last);
    }
    std::vector<double> times;
    std::vector<size_t> sizes;
    for (int run = 0; run < 5; ++run) {
        auto sent = Clock::now();
        if (write(c.fd, "y", 1) != 1) break;
        std::string out = read_until_quiet(c.fd, 30, last);
        if (run == 0) {
            answer_query(c.fd, out, kind);
            // The first run includes the question; time the drawing from the answer.
            sent = Clock::now();
            out += read_until_quiet(c.fd, 30, last);
        }
        times.push_back(ms(last - sent));
        sizes.push_back(out.size());
        // Leave the graph (the next key, then the Esc it queues) and the
        // report, and run the median again up to " Show graph ".
        const char* again[] = {"\r", "q", "m", "\r", "\r", "\r"};
        for (const char* k : again) {
            if (write(c.fd, k, std::strlen(k)) < 0) break;
            read_until_quiet(c.fd, 100, last);
        }
    }
    std::printf(
        "median plot of 750 numbers as %-5s: Yes to graph shown median %.2f ms (max %.2f ms), %zu bytes "
        "to the terminal\n",
        kind, median(times), *std::max_element(times.begin(), times.end()), sizes.back());
    stop(c);
}

}  // namespace

int main() {
    char dir[] = "/tmp/quincunx-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    measure_start(dir);
    std::vector<int> cells = changed_cells();
    measure_tour(dir, cells);
    const std::string data = std::string(dir) + "/DATA.DBF";
    if (write_numbers_file(data)) {
        std::printf("\n");
        for (const char* kind : {"cells", "sixel", "kitty"}) measure_graph(dir, kind);
        for (const char* f : {"/DATA.DBF", "/DATA.BAK"}) unlink((std::string(dir) + f).c_str());
    }
    rmdir(dir);
    return 0;
}
