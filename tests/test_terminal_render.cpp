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

#include "capture_cells.h"
#include "harness.h"
#include "tmux_session.h"

namespace {

using qtest::Look;
using qtest::parse_capture;
using qtest::quote;
using qtest::run_capture;
using qtest::visible;

using Case = std::tuple<const char*, int, int, int>;  // terminal, columns, rows, mode

class Renderer : public ::testing::TestWithParam<Case> {};

TEST_P(Renderer, TheTerminalShowsEveryPictureAsPainted) {
    const auto [terminal, cols, rows, mode] = GetParam();
    const std::string dir = qtest::scratch_dir();
    for (const char* f : {"ready", "go", "stop", "model", "rc"}) std::filesystem::remove(dir + "/" + f);
    const std::string socket = "quincunx-render-" + std::to_string(getpid());
    std::ofstream(dir + "/tmux.conf")
        << "set -g status off\nset -g remain-on-exit on\nset -g default-terminal " << terminal << "\n";
    const std::string tmux = "tmux -L " + socket + " ";
    const std::string probe =
        std::string(QUINCUNX_RENDER_PROBE) + " 11 80 " + std::to_string(mode) + " " + quote(dir);
    ASSERT_EQ(
        std::system((tmux + "-f " + quote(dir + "/tmux.conf") + " new-session -d -x " + std::to_string(cols) +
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
        std::string name =
            std::string(std::get<0>(info.param)) + "_mode" + std::to_string(std::get<3>(info.param));
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

INSTANTIATE_TEST_SUITE_P(Larger, Renderer,
                         ::testing::Values(Case{"tmux-256color", 120, 40, 1},
                                           Case{"xterm-256color", 120, 40, 1}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = std::string(std::get<0>(info.param)) + "_120x40";
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
