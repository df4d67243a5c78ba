// End-to-end: the same tour of the real program in tmux under the terminal
// types users have there gives the same screens. Terminals differ in what
// they repeat, erase and move by (xterm's entries list REP and ECH, tmux's
// and screen's do not); a screen that tears under one of them shows here as
// text in the wrong column.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture_cells.h"
#include "harness.h"
#include "tmux_session.h"

namespace {

using qtest::Pane;
using qtest::Tmux;

// A screen by name: its text, and what each of its cells visibly shows.
struct Screen {
    std::string name, text, look;
};
using Screens = std::vector<Screen>;

// The screen once the program has drawn it: `text` shows and two captures
// a little apart agree.
std::string settled(const Tmux& t, const std::string& text) {
    EXPECT_TRUE(t.wait_for(text)) << text << "\n" << t.screen();
    std::string now = t.screen();
    for (int i = 0; i < 50; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        std::string again = t.screen();
        if (again == now) break;
        now = std::move(again);
    }
    return now;
}

// The start screen, every pull-down, the Load list, the editor's grid over
// a loaded table, and a report window open and closed.
Screens tour(const std::string& terminal) {
    const std::string dir = qtest::scratch_dir();
    std::filesystem::copy_file(std::string(QUINCUNX_FIXTURES) + "/people.dbf", dir + "/PEOPLE.DBF",
                               std::filesystem::copy_options::overwrite_existing);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir}, "", "", Pane{terminal});
    t.pace_ms = 60;
    Screens s;
    auto shot = [&](const std::string& name, const std::string& text) {
        const std::string screen = settled(t, text);
        std::string look;
        for (const auto& row : qtest::parse_capture(t.tmux("capture-pane -p -e -N"), 25, 80))
            for (qtest::Look cell : row) {
                // tmux leaves cleared cells at a line's end out of the
                // capture, whatever their background: a blank there is
                // taken as the black of the screen.
                if (cell.ch == U' ' && cell.bg == -1 && !cell.reverse) cell.bg = 0;
                look += qtest::visible(cell) + "\n";
            }
        s.push_back({name, screen, look});
    };
    shot("start screen", "(20 colums * 750 rows)");
    t.keys("x");
    shot("menu bar", "Quantitative variables");
    const std::pair<const char*, const char*> menus[] = {
        {"f", "Print"}, {"d", "Erase cells"}, {"p", "Life table"}, {"q", "one-sample test"}};
    for (const auto& [key, last] : menus) {
        t.keys(key);
        shot(std::string("pull-down ") + key, last);
        t.keys("Escape");
        t.keys("Escape");
        shot(std::string("pull-down ") + key + " closed", "Quantitative variables");
        t.keys("Home");
    }
    t.keys("End");
    shot("Exit hint", "EXIT to DOS");
    t.keys("Escape");
    t.keys("Home");

    t.keys("f");
    t.keys("l");
    shot("Load list", "PEOPLE.DBF");
    t.keys("Enter");
    shot("loaded", "File is loaded");
    t.keys("Enter");
    t.keys("d");
    t.keys("d");
    shot("editor grid", "'weight");
    t.keys("Escape");

    // The paired 2 x 2 table, a = 40, b = 10, c = 5, d = 45.
    t.keys("p");
    t.keys("P");
    shot("report input", "PAIRED CASE");
    for (const char* k : {"40", "Enter", "10", "Enter", "5", "Enter", "45", "Enter"}) t.keys(k);
    shot("report", "Correct [Yes,No]?");
    t.keys("Enter");
    shot("report, second page", "Odds_ratio=");
    t.keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot("report closed", "Proportions/rates");
    return s;
}

class EveryTerminal : public ::testing::TestWithParam<const char*> {};

// The text of every screen is the same under each type; so are the colours
// and attributes of every cell where the type has as many colours as
// tmux's own (xterm's eight show bright colours as bold).
TEST_P(EveryTerminal, ShowsTheScreensOfTmuxOwnTerminalType) {
    const Screens reference = tour("tmux-256color");
    const Screens screens = tour(GetParam());
    const bool colours256 = std::string(GetParam()).find("256") != std::string::npos;
    ASSERT_EQ(screens.size(), reference.size());
    for (size_t i = 0; i < screens.size(); i++) {
        EXPECT_EQ(screens[i].text, reference[i].text) << reference[i].name << " under " << GetParam();
        if (colours256) {
            EXPECT_EQ(screens[i].look, reference[i].look) << reference[i].name << " under " << GetParam();
        }
    }
    // The reference is the screen the other tests read.
    EXPECT_NE(reference[2].text.find(" ┌────────────┐"), std::string::npos) << reference[2].text;
}

INSTANTIATE_TEST_SUITE_P(Tmux, EveryTerminal, ::testing::Values("xterm-256color", "xterm", "screen-256color"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
