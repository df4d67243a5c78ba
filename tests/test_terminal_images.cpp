// Graphs as images on the terminal: where an image is placed for a size of
// cell, and the bytes that show it, read back the way a terminal would (the
// kitty chunks joined and base64-decoded into a PNG that libpng decodes; the
// sixels decoded into pixels); then the terminal backend on a pseudo-terminal
// that tells its cell size in pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphs/graphs.h"
#include "platform/platform.h"
#include "png_decode.h"

namespace {

// A 640 x 480 surface with one-pixel lines, text and every colour.
GraphSurface test_surface() {
    GraphSurface s = graph_pixel_surface();
    GraphContext ctx = gr_context(&s);
    gr_set_colour(ctx, 7);
    gr_rectangle(ctx, 38, 14, 601, 465);
    gr_set_colour(ctx, 15);
    gr_text(ctx, 40, 0, "N=750");
    for (int c = 1; c < 16; ++c) {
        gr_set_colour(ctx, c);
        gr_line(ctx, 50 + 30 * c, 100, 60 + 30 * c, 400);
        gr_circle(ctx, 320, 240, 10 * c);
    }
    gr_set_colour(ctx, 9);
    gr_line(ctx, 639, 479, 639, 479);
    return s;
}

bool contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

// ---------------------------------------------------------------- kitty

struct KittyImage {
    std::string first_keys;  // the keys of the first chunk
    std::vector<std::string> chunk_keys;
    std::vector<size_t> chunk_sizes;  // base64 bytes
    std::string png;                  // the decoded payload
    bool well_formed = false;
};

std::string base64_decode(const std::string& in, bool& ok) {
    std::string out;
    uint32_t bits = 0;
    int have = 0;
    ok = in.size() % 4 == 0;
    for (size_t i = 0; i < in.size() && ok; ++i) {
        const char c = in[i];
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=' && i + 2 >= in.size())
            continue;
        else {
            ok = false;
            break;
        }
        bits = bits << 6 | static_cast<uint32_t>(v);
        have += 6;
        if (have >= 8) {
            have -= 8;
            out += static_cast<char>((bits >> have) & 0xFF);
        }
    }
    return out;
}

// The kitty graphics commands that transmit data (the first has f=), joined.
KittyImage read_kitty(const std::string& stream) {
    KittyImage k;
    std::string payload;
    size_t at = 0;
    bool more = true;
    while (more) {
        const size_t apc = stream.find("\033_G", at);
        if (apc == std::string::npos) return k;
        const size_t end = stream.find("\033\\", apc);
        if (end == std::string::npos) return k;
        at = end + 2;
        const std::string body = stream.substr(apc + 3, end - apc - 3);
        const size_t semi = body.find(';');
        const std::string keys = body.substr(0, semi);
        if (k.chunk_keys.empty() && !contains(keys, "f=")) continue;  // a delete
        k.chunk_keys.push_back(keys);
        const std::string data = semi == std::string::npos ? "" : body.substr(semi + 1);
        k.chunk_sizes.push_back(data.size());
        payload += data;
        more = contains("," + keys + ",", ",m=1,");
    }
    k.first_keys = k.chunk_keys.front();
    bool ok = false;
    k.png = base64_decode(payload, ok);
    k.well_formed = ok;
    return k;
}

using Decoded = qtest::DecodedPng;
using qtest::decode_png;

// ---------------------------------------------------------------- sixel

// Colours as the registers hold them: red, green and blue in percent, packed
// as 0xRRGGBB of those numbers.
struct Sixels {
    bool ok = false;
    int width = 0, height = 0;       // the raster attributes
    std::vector<int32_t> rgb;        // per pixel, -1 where nothing was drawn
    std::vector<int32_t> registers;  // every colour defined, in order
};

// A PC colour as a register should hold it: each channel the whole percent
// nearest to its 8-bit level (0x55 is 33.3 %, 0xAA 66.7 %).
int32_t pc_percent(uint32_t rgb) {
    const auto pct = [](uint32_t level) {
        switch (level) {
        case 0x00: return 0;
        case 0x55: return 33;
        case 0xAA: return 67;
        case 0xFF: return 100;
        }
        ADD_FAILURE() << "not a PC level: " << level;
        return -1;
    };
    return pct(rgb >> 16 & 0xFF) << 16 | pct(rgb >> 8 & 0xFF) << 8 | pct(rgb & 0xFF);
}

bool is_pc_percent(int32_t colour) {
    for (uint32_t c : pc_palette)
        if (pc_percent(c) == colour) return true;
    return false;
}

int number(const std::string& s, size_t& i) {
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    return v;
}

// The first sixel image of the stream, decoded as a terminal draws it.
Sixels read_sixels(const std::string& stream) {
    Sixels out;
    const size_t dcs = stream.find("\033P");
    if (dcs == std::string::npos) return out;
    size_t i = stream.find('q', dcs);
    const size_t end = stream.find("\033\\", dcs);
    if (i == std::string::npos || end == std::string::npos || i > end) return out;
    const std::string s = stream.substr(i + 1, end - i - 1);
    i = 0;
    if (s.empty() || s[0] != '"') return out;
    // Raster attributes: "Pan;Pad;Ph;Pv, the pixel aspect then the size.
    ++i;
    number(s, i);
    ++i;
    number(s, i);
    ++i;
    out.width = number(s, i);
    ++i;
    out.height = number(s, i);
    out.rgb.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), -1);
    std::vector<int32_t> reg(256, 0);
    int32_t colour = 0;
    int x = 0, band = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '#') {
            ++i;
            const int n = number(s, i) & 255;
            if (i < s.size() && s[i] == ';') {
                int v[4];
                for (int& p : v) ++i, p = number(s, i);
                if (v[0] != 2) return out;  // only RGB percentages are expected
                reg[n] = v[1] << 16 | v[2] << 8 | v[3];
                out.registers.push_back(reg[n]);
            }
            colour = reg[n];
            continue;
        }
        int repeat = 1;
        if (c == '!') {
            ++i;
            repeat = number(s, i);
        }
        const char d = s[i++];
        if (d == '$') {
            x = 0;
        } else if (d == '-') {
            x = 0;
            band++;
        } else if (d >= '?' && d <= '~') {
            for (int r = 0; r < repeat; ++r, ++x)
                for (int bit = 0; bit < 6; ++bit) {
                    const int y = band * 6 + bit;
                    if (((d - '?') >> bit & 1) && x < out.width && y < out.height)
                        out.rgb[static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                                static_cast<size_t>(x)] = colour;
                }
        } else {
            return out;
        }
    }
    out.ok = true;
    return out;
}

}  // namespace

// The image keeps its 4:3 shape for every cell size: sixels at an integer
// multiple of 640 x 480 where one fits, else one factor below 1 in whole
// sixel bands; kitty over whole cells whose pixels are 4:3 to within half a
// cell. Centred in the 80 x 24 cells above the last row.
TEST(ImagePlacement, KeepsTheAspectForEveryCellSize) {
    struct Case {
        int cell_w, cell_h;
        GraphicsSupport protocol;
        ImagePlacement want;  // col, row, cols, rows, width, height
    } cases[] = {
        {8, 16, GRAPHICS_SIXEL, {8, 0, 64, 24, 512, 384}},
        {6, 13, GRAPHICS_SIXEL, {5, 0, 70, 24, 416, 312}},
        {10, 20, GRAPHICS_SIXEL, {8, 0, 64, 24, 640, 480}},
        {9, 18, GRAPHICS_SIXEL, {8, 0, 64, 24, 576, 432}},
        {0, 0, GRAPHICS_SIXEL, {8, 0, 64, 24, 512, 384}},
        {20, 40, GRAPHICS_SIXEL, {8, 0, 64, 24, 1280, 960}},
        {16, 30, GRAPHICS_SIXEL, {20, 4, 40, 16, 640, 480}},
        {4, 30, GRAPHICS_SIXEL, {0, 8, 80, 8, 320, 240}},  // the width limits
        {8, 16, GRAPHICS_KITTY, {8, 0, 64, 24, 512, 384}},
        {6, 13, GRAPHICS_KITTY, {5, 0, 69, 24, 414, 312}},
        {10, 20, GRAPHICS_KITTY, {8, 0, 64, 24, 640, 480}},
        {9, 18, GRAPHICS_KITTY, {8, 0, 64, 24, 576, 432}},
        {0, 0, GRAPHICS_KITTY, {8, 0, 64, 24, 512, 384}},
        {4, 30, GRAPHICS_KITTY, {0, 8, 80, 8, 320, 240}},
    };
    for (const Case& c : cases) {
        const ImagePlacement p = image_placement(640, 480, c.cell_w, c.cell_h, c.protocol);
        const std::string what = std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h) +
            (c.protocol == GRAPHICS_KITTY ? " kitty" : " sixel");
        EXPECT_EQ(p.col, c.want.col) << what;
        EXPECT_EQ(p.row, c.want.row) << what;
        EXPECT_EQ(p.cols, c.want.cols) << what;
        EXPECT_EQ(p.rows, c.want.rows) << what;
        EXPECT_EQ(p.width, c.want.width) << what;
        EXPECT_EQ(p.height, c.want.height) << what;
    }
}

TEST(ImageSequence, KittyIsThePngOfTheSurfaceInChunks) {
    const GraphSurface s = test_surface();
    const std::string out = image_sequence(s.dots.data(), s.width, s.height, GRAPHICS_KITTY, 10, 20);
    // The image shown before is deleted, the screen cleared in black, the
    // cursor put on the image's first cell, the attributes normal at the end.
    const size_t image = out.find("\033_Ga=T");
    ASSERT_NE(image, std::string::npos);
    EXPECT_TRUE(contains(out.substr(0, image), "\033_Ga=d\033\\"));
    EXPECT_TRUE(contains(out.substr(0, image), "\033[0;40m\033[H\033[2J\033[1;9H"));
    EXPECT_EQ(out.substr(out.size() - 4), "\033[0m");

    const KittyImage k = read_kitty(out);
    ASSERT_TRUE(k.well_formed);
    ASSERT_GT(k.chunk_keys.size(), 1u);
    const std::string first = "," + k.first_keys + ",";
    for (const char* key : {",a=T,", ",f=100,", ",q=2,", ",c=64,", ",r=24,", ",m=1,"})
        EXPECT_TRUE(contains(first, key)) << k.first_keys;
    for (size_t i = 0; i < k.chunk_keys.size(); ++i) {
        const bool last = i + 1 == k.chunk_keys.size();
        EXPECT_TRUE(contains("," + k.chunk_keys[i] + ",", last ? ",m=0," : ",m=1,")) << i;
        EXPECT_LE(k.chunk_sizes[i], 4096u) << i;
        if (!last) {
            EXPECT_EQ(k.chunk_sizes[i], 4096u) << i;
        }
    }
    const Decoded d = decode_png(k.png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 640u);
    EXPECT_EQ(d.height, 480u);
    EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.bit_depth, 4);
    ASSERT_EQ(d.palette.size(), 16u);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(uint32_t(d.palette[c].red) << 16 | uint32_t(d.palette[c].green) << 8 | d.palette[c].blue,
                  pc_palette[c]);
    ASSERT_EQ(d.index.size(), s.dots.size());
    size_t differ = 0;
    for (size_t i = 0; i < s.dots.size(); ++i) differ += d.index[i] != s.dots[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_LT(out.size(), 30000u);
}

// Odd widths put the last pixel of a row in a high nibble.
TEST(ImageSequence, PngEncodeKeepsEveryPixelOfOddSizes) {
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {641, 3}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + 3) % 16);
        std::string png;
        ASSERT_EQ(png_encode(pixels.data(), w, h, png), 0);
        const Decoded d = decode_png(png);
        ASSERT_TRUE(d.ok) << w << "x" << h;
        EXPECT_EQ(d.width, static_cast<png_uint_32>(w));
        EXPECT_EQ(d.height, static_cast<png_uint_32>(h));
        EXPECT_EQ(d.index, pixels) << w << "x" << h;
    }
    std::string png = "left over";
    EXPECT_EQ(png_encode(nullptr, 640, 480, png), -1);
    EXPECT_TRUE(png.empty());
}

// Sixels come at 1:1 and at twice the size where those fit, every screen
// pixel exactly the PC colour of its surface pixel (each pixel a square of
// `times` x `times`), and no register holds any other colour; a smaller area
// gets the one-factor size, in place.
TEST(ImageSequence, SixelsAreTheSurfaceInItsColoursAtAnIntegerScale) {
    const GraphSurface s = test_surface();
    for (int times : {1, 2}) {
        const std::string out =
            image_sequence(s.dots.data(), s.width, s.height, GRAPHICS_SIXEL, 10 * times, 20 * times);
        EXPECT_TRUE(contains(out, "\033[0;40m\033[H\033[2J\033[1;9H\033P")) << times;
        const Sixels x = read_sixels(out);
        ASSERT_TRUE(x.ok) << times;
        ASSERT_EQ(x.width, 640 * times);
        ASSERT_EQ(x.height, 480 * times);
        size_t foreign = 0;
        for (int32_t r : x.registers) foreign += !is_pc_percent(r);
        EXPECT_EQ(foreign, 0u) << times << ": registers of colours outside the PC palette";
        EXPECT_LE(x.registers.size(), 16u) << times;
        size_t differ = 0;
        for (int y = 0; y < x.height; ++y)
            for (int col = 0; col < x.width; ++col) {
                const uint8_t dot =
                    s.dots[static_cast<size_t>(y / times) * 640 + static_cast<size_t>(col / times)];
                const size_t i =
                    static_cast<size_t>(y) * static_cast<size_t>(x.width) + static_cast<size_t>(col);
                differ += x.rgb[i] != pc_percent(pc_palette[dot]);
            }
        EXPECT_EQ(differ, 0u) << times;
    }
    const std::string small = image_sequence(s.dots.data(), s.width, s.height, GRAPHICS_SIXEL, 6, 13);
    EXPECT_TRUE(contains(small, "\033[1;6H\033P")) << small.substr(0, 40);
    const Sixels x = read_sixels(small);
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.width, 416);
    EXPECT_EQ(x.height, 312);
    EXPECT_EQ(image_sequence(s.dots.data(), s.width, s.height, GRAPHICS_CELLS, 8, 16), "");
}

// The PC colours a colour may take on a scaled-down screen: itself and the
// dimmer ones of its hue (white: light and dark grey; light grey: dark grey;
// a bright colour: its normal one).
std::vector<int32_t> hue_of(int colour) {
    std::vector<int> c = {colour};
    if (colour == 15)
        c = {15, 7, 8};
    else if (colour == 7)
        c = {7, 8};
    else if (colour >= 9)
        c = {colour, colour - 8};
    std::vector<int32_t> out;
    for (int k : c) out.push_back(pc_percent(pc_palette[k]));
    return out;
}

// Scaled down (8 x 16 cells: 512 x 384, 4 of every 5 pixels each way; 6 x
// 13 cells: 416 x 312), a one-pixel line is never dropped: every row of a
// vertical line (column of a horizontal one) shows it in its hue, at most
// two pixels wide, where it belongs, and in its own colour over most of it.
// The lines lie on source columns and rows of every remainder modulo 5: a
// nearest-neighbour downscale drops one of those five.
TEST(ImageSequence, SixelsScaledDownKeepOnePixelLinesInTheirHue) {
    struct Line {
        int colour;
        bool vertical;
        int at;  // the column of a vertical line, the row of a horizontal one
    } lines[] = {
        {7, true, 100}, {1, true, 201},  {14, true, 302},  {12, true, 403}, {10, true, 519},
        {2, false, 50}, {9, false, 151}, {15, false, 252}, {4, false, 353}, {13, false, 454},
    };
    // Vertical lines over rows 20..470, horizontal ones over columns
    // 540..630: they do not cross.
    GraphSurface s = graph_pixel_surface();
    GraphContext ctx = gr_context(&s);
    for (const Line& l : lines) {
        gr_set_colour(ctx, l.colour);
        if (l.vertical)
            gr_line(ctx, l.at, 20, l.at, 470);
        else
            gr_line(ctx, 540, l.at, 630, l.at);
    }
    for (const auto& [cw, ch, w, h] :
         {std::array<int, 4>{8, 16, 512, 384}, std::array<int, 4>{6, 13, 416, 312}}) {
        const Sixels x =
            read_sixels(image_sequence(s.dots.data(), s.width, s.height, GRAPHICS_SIXEL, cw, ch));
        ASSERT_TRUE(x.ok);
        ASSERT_EQ(x.width, w);
        ASSERT_EQ(x.height, h);
        const auto at = [&](int col, int y) {
            return x.rgb[static_cast<size_t>(y) * static_cast<size_t>(x.width) + static_cast<size_t>(col)];
        };
        size_t foreign = 0;
        for (int32_t r : x.registers) foreign += !is_pc_percent(r);
        EXPECT_EQ(foreign, 0u);
        for (const Line& l : lines) {
            const std::vector<int32_t> hue = hue_of(l.colour);
            const int32_t own = hue.front();
            const int scaled_at = l.at * w / 640;
            // Across the line's inner span (its ends scaled, one pixel in).
            const int from = (l.vertical ? 20 : 540) * w / 640 + 1,
                      to = (l.vertical ? 470 : 630) * w / 640 - 1;
            int own_rows = 0;
            for (int along = from; along <= to; ++along) {
                int shown = 0, first = -1, last = -1;
                bool in_own = false;
                // Near where it belongs; the other lines are farther off.
                for (int across = scaled_at - 4; across <= scaled_at + 4; ++across) {
                    const int32_t c = l.vertical ? at(across, along) : at(along, across);
                    if (c == pc_percent(0)) continue;
                    EXPECT_NE(std::find(hue.begin(), hue.end(), c), hue.end())
                        << "colour " << l.colour << " at " << along << ", " << across << " in " << w;
                    if (first < 0) first = across;
                    last = across;
                    ++shown;
                    in_own = in_own || c == own;
                }
                EXPECT_GE(shown, 1) << "colour " << l.colour << " dropped at " << along << " in " << w;
                EXPECT_LE(last - first, 1) << "colour " << l.colour << " at " << along << " in " << w;
                EXPECT_NEAR(first, scaled_at, 1) << "colour " << l.colour << " in " << w;
                own_rows += in_own;
            }
            // The line's own colour shows wherever it does not fall across
            // two screen pixels at once, which happens on a fixed share of
            // rows for a given scale.
            if (l.colour != 15 && l.colour != 7 && l.colour < 9) {
                EXPECT_EQ(own_rows, to - from + 1) << "colour " << l.colour << " in " << w;
            }
        }
    }
}

// Small text scaled down keeps its shapes: no more pixels turn full white
// than the text's own area scaled, where taking white wherever a pixel
// touches a stroke ran strokes together ("0" read as "4"); and the light it
// gives (white 1, light grey 2/3, dark grey 1/3 a pixel) stays at least
// four fifths of the text's.
TEST(ImageSequence, SixelsScaledDownKeepTheShapesOfText) {
    GraphSurface s = graph_pixel_surface();
    GraphContext ctx = gr_context(&s);
    gr_set_colour(ctx, 15);
    for (int row = 0; row < 8; ++row) gr_text(ctx, 8, 40 + 40 * row, "0123456789 100% 50.025 (median) N=750");
    double ink = 0;
    for (uint8_t d : s.dots) ink += d == 15;
    for (const auto& [cw, ch, w] : {std::array<int, 3>{8, 16, 512}, std::array<int, 3>{6, 13, 416}}) {
        const Sixels x =
            read_sixels(image_sequence(s.dots.data(), s.width, s.height, GRAPHICS_SIXEL, cw, ch));
        ASSERT_TRUE(x.ok);
        ASSERT_EQ(x.width, w);
        double light = 0;
        for (int32_t c : x.rgb) {
            if (c == pc_percent(pc_palette[15]))
                light += 1;
            else if (c == pc_percent(pc_palette[7]))
                light += 2.0 / 3;
            else if (c == pc_percent(pc_palette[8]))
                light += 1.0 / 3;
            else
                EXPECT_EQ(c, pc_percent(0));
        }
        const double scale = w / 640.0;
        double full = 0;
        for (int32_t c : x.rgb) full += c == pc_percent(pc_palette[15]);
        // No bolder in full white than the text's own area, and not faint.
        EXPECT_LE(full, ink * scale * scale) << w;
        EXPECT_GE(light, 0.8 * ink * scale * scale) << w;
    }
}

namespace {

// The terminal backend in a child on a pseudo-terminal of 80 x 25 cells of
// the given pixel size (0: not told): it shows the surface in the protocol,
// then waits for q.
struct ImageRun {
    pid_t pid = -1;
    int master = -1;
    std::string output;

    bool start(int pixels_w, int pixels_h, GraphicsSupport protocol) {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ws.ws_xpixel = static_cast<unsigned short>(pixels_w);
        ws.ws_ypixel = static_cast<unsigned short>(pixels_h);
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid < 0) return false;
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            const GraphSurface s = test_surface();
            for (auto& row : screen.cell)
                for (auto& cell : row) cell = {' ', 0x17};
            if (terminal_backend_start() != 0) _exit(2);
            screen_backend->present();
            screen_show_image(s.dots.data(), s.width, s.height, protocol);
            const char marker[] = "<shown>";
            if (write(STDOUT_FILENO, marker, sizeof marker - 1) < 0) _exit(3);
            for (;;) {
                InputEvent ev{};
                if (!screen_backend->read_event(ev, 10000)) _exit(3);
                if (ev.kind == INPUT_KEY && (ev.key & 0xFF) == 'q') break;
            }
            screen_end_graph();
            screen_backend->shutdown();
            _exit(0);
        }
        return true;
    }

    // Read until the text has come at or after `from` (or 10 s).
    bool read_until(const std::string& text, size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            struct pollfd p {
                master, POLLIN, 0
            };
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[65536];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return false;
            output.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    int finish() {
        int status = -1;
        if (pid > 0 && waitpid(pid, &status, 0) == pid) pid = -1;
        return status;
    }

    ~ImageRun() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
};

}  // namespace

// The backend places the image by the cell size the terminal tells (8 x 16
// when it does not), and deletes a kitty image when the graph is left.
TEST(ImageSequence, TheBackendWritesTheImageForTheTerminalsCells) {
    const GraphSurface s = test_surface();
    struct Case {
        int pixels_w, pixels_h;
        GraphicsSupport protocol;
        const char* placed;  // in the stream before the image
    } cases[] = {
        {800, 500, GRAPHICS_KITTY, "\033[1;9H\033_Ga=T,f=100,q=2,C=1,c=64,r=24,"},
        {0, 0, GRAPHICS_KITTY, "\033[1;9H\033_Ga=T,f=100,q=2,C=1,c=64,r=24,"},
        {480, 325, GRAPHICS_KITTY, "\033[1;6H\033_Ga=T,f=100,q=2,C=1,c=69,r=24,"},
    };
    for (const Case& c : cases) {
        ImageRun run;
        ASSERT_TRUE(run.start(c.pixels_w, c.pixels_h, c.protocol));
        ASSERT_TRUE(run.read_until("<shown>")) << c.placed;
        const size_t image = run.output.find(c.placed);
        ASSERT_NE(image, std::string::npos) << c.placed;
        EXPECT_TRUE(contains(run.output.substr(0, image), "\033[0;40m\033[H\033[2J")) << c.placed;
        if (c.protocol == GRAPHICS_KITTY) {
            const KittyImage k = read_kitty(run.output.substr(image));
            ASSERT_TRUE(k.well_formed);
            const Decoded d = decode_png(k.png);
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.index, s.dots);
        } else {
            const Sixels x = read_sixels(run.output.substr(image));
            ASSERT_TRUE(x.ok);
            EXPECT_EQ(x.width, 416);
            EXPECT_EQ(x.height, 312);
        }
        const size_t shown = run.output.size();
        ASSERT_EQ(write(run.master, "q", 1), 1);
        const int status = run.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        run.read_until("\033[?1049l");
        EXPECT_EQ(contains(run.output.substr(shown), "\033_Ga=d\033\\"), c.protocol == GRAPHICS_KITTY)
            << c.placed;
    }
}

// A stop while the image is shown gives the terminal back (a kitty image
// deleted, out of the alternate screen, the shell's modes); on continuing
// the backend takes it again and sends the image once more. The child on
// the pty leads a session of its own, so the kernel discards the stop
// itself (an orphaned process group): it goes on at once, as after fg.
TEST(ImageSequence, AStopWhileTheImageIsShownTakesTheTerminalBackAndSendsItAgain) {
    struct Case {
        GraphicsSupport protocol;
        const char* image;  // how the image begins
    } cases[] = {
        {GRAPHICS_KITTY, "\033_Ga=T,"},
        {GRAPHICS_SIXEL, "\033Pq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + 1);
        ImageRun run;
        ASSERT_TRUE(run.start(800, 500, c.protocol));
        ASSERT_TRUE(run.read_until("<shown>"));
        const size_t shown = run.output.size();
        ASSERT_EQ(kill(run.pid, SIGTSTP), 0);
        ASSERT_TRUE(run.read_until("\033[?1049l", shown));
        const size_t back = run.output.find("\033[?1049l", shown);
        // The restore ends an image string cut short first, and deletes a
        // kitty image, though the protocol was chosen without asking.
        const std::string restore = run.output.substr(shown, back - shown);
        EXPECT_TRUE(contains(restore, "\033\\\033[?1006l")) << restore;
        EXPECT_EQ(contains(restore, "\033_Ga=d\033\\"), c.protocol == GRAPHICS_KITTY) << restore;
        // Taken again: the alternate screen, then the image.
        ASSERT_TRUE(run.read_until("\033[?1049h", back));
        const size_t again = run.output.find("\033[?1049h", back);
        EXPECT_TRUE(run.read_until(c.image, again));
        struct termios mode {};
        ASSERT_EQ(tcgetattr(run.master, &mode), 0);
        EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
        // The rest of the image read, and the shutdown's restore.
        ASSERT_EQ(write(run.master, "q", 1), 1);
        EXPECT_TRUE(run.read_until("\033[?1049l", again));
        const int status = run.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
