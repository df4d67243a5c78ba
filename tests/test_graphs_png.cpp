// PNG files of the pixel surface, read back with libpng (the palette image
// as decoded, not the bytes compared), failures that leave nothing behind,
// and the GRAPHnnn.PNG numbering.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphs/graphs.h"
#include "harness.h"
#include "png_decode.h"

namespace fs = std::filesystem;

namespace {

using Decoded = qtest::DecodedPng;

Decoded read_png(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return Decoded{};
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return qtest::decode_png(bytes);
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
}

}  // namespace

TEST(GraphPng, DecodesToThePixelsAndThePcPalette) {
    GraphSurface s = graph_pixel_surface();
    GraphContext ctx = gr_context(&s);
    gr_set_colour(ctx, 7);
    gr_rectangle(ctx, 38, 14, 601, 465);
    gr_set_colour(ctx, 15);
    gr_text(ctx, 40, 0, "N=12");
    gr_set_colour(ctx, 1);
    gr_circle(ctx, 0, 0, 2);
    gr_set_colour(ctx, 14);
    gr_set_line_style(ctx, GR_DOTTED, 3);
    gr_line(ctx, 639, 0, 0, 479);
    gr_set_colour(ctx, 9);
    gr_line(ctx, 639, 479, 639, 479);  // the last dot, in the low nibble of its byte

    const std::string path = qtest::scratch_dir() + "/GRAPH001.PNG";
    ASSERT_EQ(graph_write_png(s, path), 0);
    EXPECT_EQ(entries(qtest::scratch_dir()), std::vector<std::string>{"GRAPH001.PNG"});
    const Decoded d = read_png(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 640u);
    EXPECT_EQ(d.height, 480u);
    EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.bit_depth, 4);
    // The PC palette: the low intensity at 0xAA, brown's green at 0x55, the
    // bright colours adding 0x55 to each channel.
    const uint8_t pc[16][3] = {
        {0, 0, 0},          {0, 0, 0xAA},       {0, 0xAA, 0},       {0, 0xAA, 0xAA},
        {0xAA, 0, 0},       {0xAA, 0, 0xAA},    {0xAA, 0x55, 0},    {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    ASSERT_EQ(d.palette.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(d.palette[k].red, pc[k][0]) << k;
        EXPECT_EQ(d.palette[k].green, pc[k][1]) << k;
        EXPECT_EQ(d.palette[k].blue, pc[k][2]) << k;
    }
    ASSERT_EQ(d.index.size(), s.dots.size());
    size_t differ = 0;
    for (size_t k = 0; k < s.dots.size(); ++k) differ += d.index[k] != s.dots[k];
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(d.index[0], 0);
    EXPECT_EQ(d.index[2], 1);              // (2, 0) on the circle
    EXPECT_EQ(d.index[14 * 640 + 38], 7);  // the frame's corner
    EXPECT_EQ(d.index.back(), 9);
}

TEST(GraphPng, FailuresGiveMinusOneAndLeaveNothing) {
    GraphSurface s = graph_pixel_surface();
    const std::string dir = qtest::scratch_dir();
    // The directory does not exist; the directory is a file; the name is
    // taken by a directory (the temporary file is written, the rename fails).
    std::ofstream(dir + "/plain") << "x";
    fs::create_directory(dir + "/GRAPH001.PNG");
    EXPECT_EQ(graph_write_png(s, dir + "/missing/GRAPH001.PNG"), -1);
    EXPECT_EQ(graph_write_png(s, dir + "/plain/GRAPH001.PNG"), -1);
    EXPECT_EQ(graph_write_png(s, dir + "/GRAPH001.PNG"), -1);
    EXPECT_EQ(graph_write_png(s, ""), -1);
    // A cell surface is not written.
    GraphSurface cells = graph_cell_surface(25, 80);
    EXPECT_EQ(graph_write_png(cells, dir + "/CELLS.PNG"), -1);
    std::vector<std::string> left = entries(dir);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"GRAPH001.PNG", "plain"}));
    EXPECT_TRUE(fs::is_directory(dir + "/GRAPH001.PNG"));
    EXPECT_TRUE(fs::is_empty(dir + "/GRAPH001.PNG"));
}

TEST(GraphPng, NumberingTakesTheFirstFreeNumber) {
    const std::string dir = qtest::scratch_dir();
    std::string path;
    ASSERT_EQ(graph_png_next_name(dir, path), 0);
    EXPECT_EQ(path, dir + "/GRAPH001.PNG");
    ASSERT_EQ(graph_png_next_name(dir + "/", path), 0);
    EXPECT_EQ(path, dir + "/GRAPH001.PNG");

    // Taken in any case; names that only look alike do not count.
    for (const char* name : {"GRAPH001.PNG", "graph002.png", "Graph004.Png", "GRAPH1000.PNG", "GRAPH03.PNG",
                             "GRAPH003.PNG.tmp", "GRAPHx03.PNG"})
        std::ofstream(dir + "/" + name) << "x";
    ASSERT_EQ(graph_png_next_name(dir, path), 0);
    EXPECT_EQ(path, dir + "/GRAPH003.PNG");
    std::ofstream(dir + "/GRAPH003.PNG") << "x";
    ASSERT_EQ(graph_png_next_name(dir, path), 0);
    EXPECT_EQ(path, dir + "/GRAPH005.PNG");

    // A gap is filled before the end.
    fs::remove(dir + "/graph002.png");
    ASSERT_EQ(graph_png_next_name(dir, path), 0);
    EXPECT_EQ(path, dir + "/GRAPH002.PNG");

    // All 999 taken: no name.
    for (int k = 1; k <= 999; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "GRAPH%03d.PNG", k);
        std::ofstream(dir + "/" + name) << "x";
    }
    path = "unchanged";
    EXPECT_EQ(graph_png_next_name(dir, path), -1);
    EXPECT_EQ(path, "unchanged");
    fs::remove(dir + "/GRAPH999.PNG");
    ASSERT_EQ(graph_png_next_name(dir, path), 0);
    EXPECT_EQ(path, dir + "/GRAPH999.PNG");

    EXPECT_EQ(graph_png_next_name(dir + "/missing", path), -1);
}

// The writer and the numbering together: three graphs in a row get three
// files, none overwritten.
TEST(GraphPng, SuccessiveGraphsGetSuccessiveFiles) {
    const std::string dir = qtest::scratch_dir();
    GraphSurface s = graph_pixel_surface();
    for (int k = 1; k <= 3; ++k) {
        GraphContext ctx = gr_context(&s);
        gr_set_colour(ctx, k);
        gr_line(ctx, 0, k, 639, k);
        std::string path;
        ASSERT_EQ(graph_png_next_name(dir, path), 0);
        ASSERT_EQ(graph_write_png(s, path), 0);
    }
    std::vector<std::string> files = entries(dir);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"GRAPH001.PNG", "GRAPH002.PNG", "GRAPH003.PNG"}));
    const Decoded first = read_png(dir + "/GRAPH001.PNG");
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.index[1 * 640], 1);
    EXPECT_EQ(first.index[2 * 640], 0) << "the first file holds the first drawing only";
    const Decoded third = read_png(dir + "/GRAPH003.PNG");
    ASSERT_TRUE(third.ok);
    EXPECT_EQ(third.index[3 * 640 + 639], 3);
    // The permissions of any new file (the temporary file's private ones
    // are not kept).
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/GRAPH003.PNG").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}
