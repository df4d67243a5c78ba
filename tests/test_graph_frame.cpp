// The graph frame through the headless harness: the question, the frame on
// the cell surface and on the pixel surface, the hotkeys and the queued Esc,
// the PNG file on S.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "harness.h"
#include "ui/ui.h"

namespace {

struct Frame {
    int max_x, max_y, left, top, right, bottom;
};
// The frame of the context the last plot was drawn through.
Frame drawn_in;

// A plot of one dot and one label, placed from the frame.
void small_plot(GraphContext& ctx) {
    drawn_in = {ctx.max_x, ctx.max_y, ctx.frame_left, ctx.frame_top, ctx.frame_right, ctx.frame_bottom};
    gr_set_colour(ctx, 14);
    gr_line(ctx, ctx.frame_left, ctx.frame_bottom, ctx.frame_right, ctx.frame_top);
    graph_text(ctx, ctx.frame_left, 0, "%s", "HEADING");
}

std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// A row of a graph shown in cells, as UTF-8.
std::string cell_row(const HeadlessGraph& g, int row) {
    std::string s;
    for (int c = 0; c < g.cols; c++) s += utf8(g.cells[static_cast<size_t>(row * g.cols + c)].ch);
    return s;
}

const GraphCell& cell(const HeadlessGraph& g, int row, int col) {
    return g.cells[static_cast<size_t>(row * g.cols + col)];
}

bool file_exists(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TEST(GraphFrame, CellSurfaceAt80x25AndLarger) {
    struct Case {
        int rows, cols;
        Frame frame;
    } cases[] = {
        {25, 80, {159, 99, 10, 8, 149, 91}},
        {40, 120, {239, 159, 10, 8, 229, 151}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cols);
        static Frame seen;
        static int rows, cols;
        rows = c.rows;
        cols = c.cols;
        qtest::RunResult r = qtest::run("y<Shot><Enter>", [] {
            headless_set_terminal(rows, cols, GRAPHICS_CELLS, true);
            ASSERT_EQ(graph_open(), 1);
            graph_show(small_plot);
            seen = drawn_in;
            graph_close();
            EXPECT_EQ(key_get(), KEY_CODE_ESC);  // the Esc queued by graph_close
        });
        EXPECT_FALSE(r.exhausted);
        EXPECT_EQ(seen.max_x, c.frame.max_x);
        EXPECT_EQ(seen.max_y, c.frame.max_y);
        EXPECT_EQ(seen.left, c.frame.left);
        EXPECT_EQ(seen.top, c.frame.top);
        EXPECT_EQ(seen.right, c.frame.right);
        EXPECT_EQ(seen.bottom, c.frame.bottom);
        ASSERT_EQ(r.graph_shots.size(), 1u);
        const HeadlessGraph& g = r.graph_shots[0];
        ASSERT_TRUE(g.shown);
        ASSERT_FALSE(g.image);
        ASSERT_EQ(g.rows, c.rows);
        ASSERT_EQ(g.cols, c.cols);
        // The outline 2 dots outside the frame: x 8 (cell column 4, its left
        // dots), y 6 (row 1, the third dot row: bits 0x04 and 0x20 across).
        EXPECT_EQ(cell(g, 1, 4).ch, U'\u2864') << "top-left corner: dots 3, 6 and 7";
        EXPECT_EQ(cell(g, 1, 4).colour, 7);
        EXPECT_EQ(cell(g, 1, 10).ch, U'\u2824') << "top side";
        // The label in its cell, the diagonal's dots in colour 14.
        EXPECT_EQ(cell_row(g, 0).substr(5, 7), "HEADING");
        EXPECT_EQ(cell(g, 0, 5).colour, 15);
        int diagonal = 0;
        for (const GraphCell& k : g.cells) diagonal += k.colour == 14;
        EXPECT_GE(diagonal, c.cols - 10);
        // The note on the bottom row, where nothing of the graph stands.
        const std::string last = cell_row(g, c.rows - 1);
        EXPECT_EQ(last.substr(last.size() - 16), "S = save as PNG ");
    }
}

TEST(GraphFrame, PixelSurfaceFrameOf640x480) {
    static Frame seen;
    qtest::RunResult r = qtest::run("y<Shot><Enter>", [] {
        headless_set_terminal(25, 80, GRAPHICS_SIXEL, true);
        ASSERT_EQ(graph_open(), 1);
        graph_show(small_plot);
        seen = drawn_in;
        graph_close();
    });
    EXPECT_EQ(seen.max_x, 639);
    EXPECT_EQ(seen.max_y, 479);
    EXPECT_EQ(seen.left, 40);
    EXPECT_EQ(seen.top, 16);
    EXPECT_EQ(seen.right, 599);
    EXPECT_EQ(seen.bottom, 463);
    ASSERT_EQ(r.graph_shots.size(), 1u);
    const HeadlessGraph& g = r.graph_shots[0];
    ASSERT_TRUE(g.shown && g.image);
    EXPECT_EQ(g.protocol, GRAPHICS_SIXEL);
    ASSERT_EQ(g.width, 640);
    ASSERT_EQ(g.height, 480);
    auto px = [&](int x, int y) { return g.pixels[static_cast<size_t>(y * 640 + x)]; };
    // Outline at x 38 and 601, y 14 and 465 in colour 7.
    EXPECT_EQ(px(38, 14), 7);
    EXPECT_EQ(px(601, 465), 7);
    EXPECT_EQ(px(38, 300), 7);
    EXPECT_EQ(px(300, 465), 7);
    EXPECT_EQ(px(37, 14), 0);
    EXPECT_EQ(px(39, 15), 0);
    EXPECT_EQ(px(40, 463), 14);  // the diagonal from the bottom-left corner
}

TEST(GraphFrame, NoLeavesScreenHotkeysAndKeysAsTheyWere) {
    static int answer = -1;
    static uint16_t next = 0;
    qtest::RunResult r = qtest::run("n<Shot><Alt-P><Enter>", [] {
        answer = graph_open();
        next = key_get();  // Alt-P still prints (and is swallowed): Enter comes
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(next, KEY_CODE_ENTER);  // no Esc was queued
    EXPECT_FALSE(r.graph_shots[0].shown);
    EXPECT_EQ(r.graph_shots[0].ended, 0);
    EXPECT_FALSE(r.printer.empty());  // the dump ran
    // The screen under the question is back as it was.
    EXPECT_EQ(qtest::screen_text(r.shots[0]), qtest::screen_text(qtest::run("", [] {}).final_screen));
}

TEST(GraphFrame, HotkeysDoNothingDuringAGraphAndWorkAfterIt) {
    static size_t printed_during = 99;
    static uint16_t after = 0;
    qtest::RunResult r = qtest::run("y<F1><Alt-P><Enter>", [] {
        ASSERT_EQ(graph_open(), 1);
        graph_show(small_plot);  // ended by F1: no help, no print
        printed_during = printer_captured().size();
        graph_close();
        EXPECT_EQ(key_get(), KEY_CODE_ESC);
        after = key_get();  // Alt-P prints again and is swallowed
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(printed_during, 0u);
    EXPECT_EQ(after, KEY_CODE_ENTER);
    EXPECT_FALSE(r.printer.empty());
}

TEST(GraphFrame, SWritesNumberedPngFilesAndTheGraphStays) {
    static const std::string dir = qtest::scratch_dir();
    qtest::RunResult r = qtest::run("y<Shot>s<Shot>S<Shot><Enter>", [] {
        ASSERT_EQ(graph_open(), 1);
        graph_show(small_plot);
        graph_close();
    });
    EXPECT_FALSE(r.exhausted);
    EXPECT_TRUE(file_exists(dir + "/GRAPH001.PNG"));
    EXPECT_TRUE(file_exists(dir + "/GRAPH002.PNG"));
    ASSERT_EQ(r.graph_shots.size(), 3u);
    for (const HeadlessGraph& g : r.graph_shots) EXPECT_TRUE(g.shown);
    const int last = r.graph_shots[1].rows - 1;
    EXPECT_NE(cell_row(r.graph_shots[1], last).find("Saved GRAPH001.PNG"), std::string::npos);
    EXPECT_NE(cell_row(r.graph_shots[2], last).find("Saved GRAPH002.PNG"), std::string::npos);
    // The PNG is of the pixel surface whatever the display: 640 x 480.
    FILE* f = std::fopen((dir + "/GRAPH001.PNG").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24];
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 640);
    EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 480);
}

TEST(GraphFrame, APngThatCannotBeWrittenSaysSoAndLosesNothing) {
    static const std::string dir = qtest::scratch_dir();
    qtest::RunResult r = qtest::run("y<Shot>s<Shot><Enter>", [] {
        mkdir((dir + "/GONE").c_str(), 0777);
        ASSERT_EQ(dos_chdir("C:\\GONE"), 0);
        rmdir((dir + "/GONE").c_str());
        ASSERT_EQ(graph_open(), 1);
        graph_show(small_plot);
        graph_close();
    });
    EXPECT_FALSE(r.exhausted);
    ASSERT_EQ(r.graph_shots.size(), 2u);
    EXPECT_TRUE(r.graph_shots[1].shown);
    EXPECT_NE(cell_row(r.graph_shots[1], 24).find("No PNG written"), std::string::npos)
        << cell_row(r.graph_shots[1], 24);
}
