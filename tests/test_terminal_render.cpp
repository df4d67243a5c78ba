// Our own output of cells against what the terminal then shows: a probe
// paints random pictures through the renderer inside tmux, and after each
// one every cell tmux holds (read with capture-pane, its attributes
// included) must look as the picture asked, and the cursor stand where the
// renderer believes it does. Run under the terminal types users have in
// tmux, at 80 x 25 and larger, with the program's pens and with reverse,
// underline and default colours besides.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "harness.h"
#include "tmux_session.h"

namespace {

using qtest::quote;
using qtest::run_capture;

struct Look {
    char32_t ch = U' ';
    int fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false, underline = false;
};

// What a cell shows: a blank only its background (the foreground where it
// is reversed) and its underline; any other character all of it.
std::string visible(const Look& l) {
    char s[96];
    if (l.ch == U' ')
        std::snprintf(s, sizeof s, "blank on %d%s", l.reverse ? l.fg : l.bg,
                      l.underline ? (" underlined in " + std::to_string(l.fg)).c_str() : "");
    else
        std::snprintf(s, sizeof s, "U+%04X fg %d bg %d%s%s%s%s", static_cast<unsigned>(l.ch), l.fg, l.bg,
                      l.bold ? " bold" : "", l.blink ? " blink" : "", l.reverse ? " reverse" : "",
                      l.underline ? " underline" : "");
    return s;
}

// One UTF-8 character from s at i.
char32_t utf8_at(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> more);
    for (int k = 0; k < more && i < s.size(); k++) cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// capture-pane -p -e -N: each line's characters with the SGR sequences
// that tmux puts before them. Cells past a line's end are left blank.
std::vector<std::vector<Look>> parse_capture(const std::string& text, int rows, int cols) {
    std::vector<std::vector<Look>> screen(static_cast<size_t>(rows), std::vector<Look>(static_cast<size_t>(cols)));
    std::istringstream in(text);
    std::string line;
    Look pen;
    for (int r = 0; r < rows && std::getline(in, line); r++) {
        int c = 0;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
                size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                std::vector<int> ps;
                std::string p;
                for (size_t k = i + 2; k <= end; k++) {
                    if (k == end || line[k] == ';' || line[k] == ':') {
                        ps.push_back(p.empty() ? 0 : std::stoi(p));
                        p.clear();
                    } else {
                        p += line[k];
                    }
                }
                for (size_t k = 0; k < ps.size(); k++) {
                    const int v = ps[k];
                    if (v == 0) pen = Look{};
                    else if (v == 1) pen.bold = true;
                    else if (v == 22) pen.bold = false;
                    else if (v == 4) pen.underline = true;
                    else if (v == 24) pen.underline = false;
                    else if (v == 5) pen.blink = true;
                    else if (v == 25) pen.blink = false;
                    else if (v == 7) pen.reverse = true;
                    else if (v == 27) pen.reverse = false;
                    else if (v >= 30 && v <= 37) pen.fg = v - 30;
                    else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
                    else if (v == 39) pen.fg = -1;
                    else if (v >= 40 && v <= 47) pen.bg = v - 40;
                    else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
                    else if (v == 49) pen.bg = -1;
                    else if ((v == 38 || v == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        (v == 38 ? pen.fg : pen.bg) = ps[k + 2];
                        k += 2;
                    }
                }
                i = end + 1;
                continue;
            }
            const char32_t ch = utf8_at(line, i);
            if (c < cols) {
                Look l = pen;
                l.ch = ch;
                screen[static_cast<size_t>(r)][static_cast<size_t>(c)] = l;
            }
            c++;
        }
    }
    return screen;
}

using Case = std::tuple<const char*, int, int, int>;  // terminal, columns, rows, mode

class Renderer : public ::testing::TestWithParam<Case> {};

TEST_P(Renderer, TheTerminalShowsEveryPictureAsPainted) {
    const auto [terminal, cols, rows, mode] = GetParam();
    const std::string dir = qtest::scratch_dir();
    for (const char* f : {"ready", "go", "stop", "model", "rc"}) std::filesystem::remove(dir + "/" + f);
    const std::string socket = "quincunx-render-" + std::to_string(getpid());
    std::ofstream(dir + "/tmux.conf") << "set -g status off\nset -g remain-on-exit on\nset -g default-terminal "
                                      << terminal << "\n";
    const std::string tmux = "tmux -L " + socket + " ";
    const std::string probe = std::string(QUINCUNX_RENDER_PROBE) + " 11 80 " + std::to_string(mode) + " " + quote(dir);
    ASSERT_EQ(std::system((tmux + "-f " + quote(dir + "/tmux.conf") + " new-session -d -x " + std::to_string(cols) +
                           " -y " + std::to_string(rows) + " " + quote(probe + "; echo $? > " + quote(dir + "/rc")))
                              .c_str()),
              0);
    int pictures = 0, wrong = 0;
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(dir + "/ready") && !std::filesystem::exists(dir + "/rc") &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!std::filesystem::exists(dir + "/ready")) break;
        // tmux has read what the probe wrote once the probe waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream model(dir + "/ready");
        int r_n, c_n, at_row, at_col;
        model >> r_n >> c_n >> at_row >> at_col;
        const auto shown = parse_capture(run_capture(tmux + "capture-pane -p -e -N"), r_n, c_n);
        int cx = -1, cy = -1;
        std::istringstream(run_capture(tmux + "display -p '#{cursor_x} #{cursor_y}'")) >> cx >> cy;
        std::vector<std::string> faults;
        for (int r = 0; r < r_n; r++)
            for (int c = 0; c < c_n; c++) {
                unsigned ch;
                Look want;
                int bold, blink, reverse, underline;
                model >> ch >> want.fg >> want.bg >> bold >> blink >> reverse >> underline;
                want.ch = ch;
                want.bold = bold, want.blink = blink, want.reverse = reverse, want.underline = underline;
                const std::string is = visible(shown[static_cast<size_t>(r)][static_cast<size_t>(c)]);
                // tmux leaves cleared cells at a line's end out of the
                // capture: those are checked for a blank only.
                const bool trailing = shown[static_cast<size_t>(r)][static_cast<size_t>(c)].ch == U' ' &&
                                      shown[static_cast<size_t>(r)][static_cast<size_t>(c)].fg == -1 &&
                                      shown[static_cast<size_t>(r)][static_cast<size_t>(c)].bg == -1;
                if (is != visible(want) && !(trailing && want.ch == U' ' && !want.reverse && !want.underline))
                    faults.push_back("row " + std::to_string(r) + " col " + std::to_string(c) + ": " + is +
                                     ", asked " + visible(want));
            }
        if (at_row >= 0 && at_col >= 0 && (at_row != cy || at_col != cx))
            faults.push_back("cursor at " + std::to_string(cy) + "," + std::to_string(cx) + ", believed at " +
                             std::to_string(at_row) + "," + std::to_string(at_col));
        pictures++;
        if (!faults.empty() && wrong++ < 3) {
            std::string first;
            for (size_t k = 0; k < faults.size() && k < 6; k++) first += "\n  " + faults[k];
            ADD_FAILURE() << "picture " << pictures << ": " << faults.size() << " faults" << first;
        }
        std::filesystem::remove(dir + "/ready");
        std::ofstream(dir + (wrong >= 3 ? "/stop" : "/go"));
    }
    run_capture(tmux + "kill-server 2>/dev/null");
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pictures, wrong >= 3 ? pictures : 80);
}

INSTANTIATE_TEST_SUITE_P(
    Tmux, Renderer,
    ::testing::Combine(::testing::Values("tmux-256color", "xterm-256color", "screen-256color", "xterm"),
                       ::testing::Values(80), ::testing::Values(25), ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = std::string(std::get<0>(info.param)) + "_mode" + std::to_string(std::get<3>(info.param));
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

INSTANTIATE_TEST_SUITE_P(Larger, Renderer,
                         ::testing::Values(Case{"tmux-256color", 120, 40, 1}, Case{"xterm-256color", 120, 40, 1}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = std::string(std::get<0>(info.param)) + "_120x40";
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
