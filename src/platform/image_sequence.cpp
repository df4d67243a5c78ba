// Images of palette indexes as the bytes that show them on a terminal: as
// sixels in the 16 PC colours, or in the kitty graphics protocol, as a PNG
// (libpng is loaded the first time a graph needs it). The image keeps its
// aspect: it is scaled by one factor to fit the 80 x 24 cells above the last
// row, centred, on a screen cleared to black.
#include <algorithm>
#include <array>
#include <cstdio>

#include "terminal_internal.h"

namespace {

// The cells an image may cover: the program's area but its last row. A
// terminal puts the cursor on the row below an image, and an image that
// reached the last row would scroll the screen by a row (terminals differ
// in what they do about that; none scrolls this way).
constexpr int AREA_COLS = SCREEN_COLS;
constexpr int AREA_ROWS = SCREEN_ROWS - 1;

// A sixel band is 6 pixels high; a scaled-down image is cut to whole bands.
constexpr int SIXEL_BAND = 6;

// The kitty protocol's largest chunk of base64 payload.
constexpr size_t KITTY_CHUNK = 4096;

// How much of each source pixel along one side an output pixel covers, when
// `in` source pixels are scaled to `out`: in units where the output pixel
// is `in` long and a source pixel `out` long, so that every overlap is a
// whole number and an output pixel's overlaps add up to `in`.
struct Overlap {
    int source, length;
};
std::vector<std::vector<Overlap>> overlaps(int in, int out) {
    std::vector<std::vector<Overlap>> cover(static_cast<size_t>(out));
    for (int o = 0; o < out; o++) {
        const long from = static_cast<long>(o) * in, to = from + in;
        for (long i = from / out; i < in && i * out < to; i++) {
            const long length = std::min(to, (i + 1) * out) - std::max(from, i * out);
            if (length > 0)
                cover[static_cast<size_t>(o)].push_back({static_cast<int>(i), static_cast<int>(length)});
        }
    }
    return cover;
}

// The order in which colours win a tie: by luma, brightest last.
std::array<uint8_t, 16> brightness_rank() {
    std::array<int, 16> luma{};
    for (int c = 0; c < 16; c++) {
        const uint32_t rgb = pc_palette[c];
        luma[static_cast<size_t>(c)] = 299 * static_cast<int>(rgb >> 16 & 0xFF) +
            587 * static_cast<int>(rgb >> 8 & 0xFF) + 114 * static_cast<int>(rgb & 0xFF);
    }
    std::array<uint8_t, 16> rank{};
    for (int c = 0; c < 16; c++)
        for (int d = 0; d < 16; d++)
            if (luma[static_cast<size_t>(d)] < luma[static_cast<size_t>(c)] ||
                (luma[static_cast<size_t>(d)] == luma[static_cast<size_t>(c)] && d < c))
                rank[static_cast<size_t>(c)]++;
    return rank;
}

// The colour a pixel takes when a share f = covered / whole of it (f > 0)
// is covered by colour c and the rest is black: c itself from three fifths
// up; below that a dimmer colour of c's own hue (white: light grey from
// 0.3, then dark grey; light grey: dark grey; a bright colour: its normal
// one), as a blend on the screen would look but in the PC colours; black
// below an eighth. A thin line thus stays, in its hue, and small text keeps
// its shapes instead of running together.
uint8_t ramp_step(uint8_t c, long covered, long whole) {
    if (8 * covered < whole) return 0;
    if (5 * covered >= 3 * whole) return c;
    if (c == 15) return 10 * covered >= 3 * whole ? 7 : 8;
    if (c == 7) return 8;
    if (c >= 9) return static_cast<uint8_t>(c - 8);
    return c;
}

// The image at out_w x out_h, one palette index per pixel, each output
// pixel made from the shares of the source pixels it covers: the colour but
// black that covers most of it (a tie going to the brighter), at the step
// its share gives. A pixel covered by one colour keeps it exactly, so 1:1
// and integer factors up are exact copies.
std::vector<uint8_t> scaled(const uint8_t* pixels, int width, int height, int out_w, int out_h) {
    static const std::array<uint8_t, 16> rank = brightness_rank();
    const auto xs = overlaps(width, out_w), ys = overlaps(height, out_h);
    const long whole = static_cast<long>(width) * height;
    std::vector<uint8_t> out(static_cast<size_t>(out_w) * static_cast<size_t>(out_h));
    uint8_t* o = out.data();
    for (int y = 0; y < out_h; y++) {
        const std::vector<Overlap>& oy = ys[static_cast<size_t>(y)];
        for (int x = 0; x < out_w; x++, o++) {
            const std::vector<Overlap>& ox = xs[static_cast<size_t>(x)];
            // Most pixels cover one colour only (the black around the
            // plot): that colour, without counting shares.
            const uint8_t first = pixels[static_cast<size_t>(oy.front().source) * static_cast<size_t>(width) +
                                         static_cast<size_t>(ox.front().source)] &
                0x0F;
            bool one = true;
            for (const Overlap& sy : oy) {
                const uint8_t* row = pixels + static_cast<size_t>(sy.source) * static_cast<size_t>(width);
                for (const Overlap& sx : ox) one = one && (row[sx.source] & 0x0F) == first;
            }
            if (one) {
                *o = first;
                continue;
            }
            std::array<long, 16> share{};
            for (const Overlap& sy : oy) {
                const uint8_t* row = pixels + static_cast<size_t>(sy.source) * static_cast<size_t>(width);
                for (const Overlap& sx : ox)
                    share[row[sx.source] & 0x0F] += static_cast<long>(sy.length) * sx.length;
            }
            uint8_t best = 0;
            for (uint8_t c = 1; c < 16; c++)
                if (share[c] > 0 &&
                    (best == 0 || share[c] > share[best] ||
                     (share[c] == share[best] && rank[c] > rank[best])))
                    best = c;
            *o = best == 0 ? 0 : share[best] == whole ? best : ramp_step(best, share[best], whole);
        }
    }
    return out;
}

// One run of a sixel character: "!n" before it when that is shorter.
void sixel_run(std::string& out, char c, int n) {
    if (n > 3) {
        char count[16];
        std::snprintf(count, sizeof count, "!%d", n);
        out += count;
        out += c;
    } else {
        out.append(static_cast<size_t>(n), c);
    }
}

// The image as sixels at the size placed: the 16 PC colours in registers 0
// to 15, each channel the whole percent nearest its 8-bit level (0xAA is
// 66.7 %, sent as 67); then band by band of 6 rows, for each colour present
// in the band its sixels, run-length encoded, from the left edge ("$"
// returns there, "-" goes to the next band). Black is drawn like any other
// colour, so the image does not depend on the terminal's background.
std::string sixels(const uint8_t* pixels, int width, int height, const ImagePlacement& at) {
    const int w = at.width, h = at.height;
    const std::vector<uint8_t> image = scaled(pixels, width, height, w, h);
    std::string out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) / 8 + 1024);
    char head[48];
    std::snprintf(head, sizeof head, "\033Pq\"1;1;%d;%d", w, h);
    out += head;
    for (int c = 0; c < 16; c++) {
        const auto pct = [](uint32_t level) { return static_cast<int>((level * 100 + 127) / 255); };
        const uint32_t rgb = pc_palette[c];
        char reg[32];
        std::snprintf(reg, sizeof reg, "#%d;2;%d;%d;%d", c, pct(rgb >> 16 & 0xFF), pct(rgb >> 8 & 0xFF),
                      pct(rgb & 0xFF));
        out += reg;
    }
    // Per colour, the 6-bit column of each x in the band.
    std::vector<uint8_t> bits(16 * static_cast<size_t>(w));
    for (int band = 0; band * SIXEL_BAND < h; band++) {
        std::fill(bits.begin(), bits.end(), uint8_t{0});
        std::array<bool, 16> present{};
        const int rows = std::min(SIXEL_BAND, h - band * SIXEL_BAND);
        for (int r = 0; r < rows; r++) {
            const uint8_t* row =
                image.data() + static_cast<size_t>(band * SIXEL_BAND + r) * static_cast<size_t>(w);
            for (int x = 0; x < w; x++) {
                bits[static_cast<size_t>(row[x]) * static_cast<size_t>(w) + static_cast<size_t>(x)] |=
                    static_cast<uint8_t>(1u << r);
                present[row[x]] = true;
            }
        }
        if (band > 0) out += '-';
        bool first = true;
        for (int c = 0; c < 16; c++) {
            if (!present[static_cast<size_t>(c)]) continue;
            if (!first) out += '$';
            first = false;
            char reg[8];
            std::snprintf(reg, sizeof reg, "#%d", c);
            out += reg;
            const uint8_t* b = bits.data() + static_cast<size_t>(c) * static_cast<size_t>(w);
            int end = w;  // no empty sixels after the last drawn one
            while (end > 0 && b[end - 1] == 0) end--;
            for (int x = 0; x < end;) {
                int n = 1;
                while (x + n < end && b[x + n] == b[x]) n++;
                sixel_run(out, static_cast<char>('?' + b[x]), n);
                x += n;
            }
        }
    }
    out += "\033\\";
    return out;
}

void base64_append(std::string& out, const unsigned char* in, size_t n) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        const char quad[4] = {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
        out.append(quad, 4);
    }
    if (i < n) {
        const uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < n ? uint32_t(in[i + 1]) << 8 : 0);
        const char quad[4] = {digits[v >> 18], digits[(v >> 12) & 63],
                              i + 1 < n ? digits[(v >> 6) & 63] : '=', '='};
        out.append(quad, 4);
    }
}

// The image as a PNG in the kitty protocol: transmitted and placed at once
// (a=T) over cols x rows cells, with no answer from the terminal (q=2) and
// the cursor left where it is (C=1); the base64 payload in chunks, each but
// the last marked m=1.
std::string kitty_image(const uint8_t* pixels, int width, int height, const ImagePlacement& at) {
    std::string png;
    if (png_encode(pixels, width, height, png) != 0) return "";
    std::string payload;
    payload.reserve((png.size() + 2) / 3 * 4);
    base64_append(payload, reinterpret_cast<const unsigned char*>(png.data()), png.size());
    std::string out;
    out.reserve(payload.size() + payload.size() / KITTY_CHUNK * 16 + 64);
    for (size_t at_byte = 0; at_byte < payload.size(); at_byte += KITTY_CHUNK) {
        const bool last = at_byte + KITTY_CHUNK >= payload.size();
        char head[96];
        if (at_byte == 0)
            std::snprintf(head, sizeof head, "\033_Ga=T,f=100,q=2,C=1,c=%d,r=%d,m=%d;", at.cols, at.rows,
                          last ? 0 : 1);
        else
            std::snprintf(head, sizeof head, "\033_Gq=2,m=%d;", last ? 0 : 1);
        out += head;
        out.append(payload, at_byte, KITTY_CHUNK);
        out += "\033\\";
    }
    return out;
}

}  // namespace

ImagePlacement image_placement(int width, int height, int cell_width, int cell_height,
                               GraphicsSupport protocol) {
    if (cell_width <= 0 || cell_height <= 0) {
        cell_width = 8;
        cell_height = 16;
    }
    ImagePlacement p;
    if (width <= 0 || height <= 0) return p;
    const int area_w = AREA_COLS * cell_width, area_h = AREA_ROWS * cell_height;
    // Whether the height limits the size (else the width does).
    const bool by_height = static_cast<long>(area_h) * width <= static_cast<long>(area_w) * height;
    if (protocol == GRAPHICS_KITTY) {
        // Whole cells, as many as fit along the limiting side; the other side
        // rounded to the nearest cell.
        if (by_height) {
            p.rows = AREA_ROWS;
            p.cols = static_cast<int>(
                (2L * p.rows * cell_height * width + static_cast<long>(height) * cell_width) /
                (2L * height * cell_width));
        } else {
            p.cols = AREA_COLS;
            p.rows = static_cast<int>(
                (2L * p.cols * cell_width * height + static_cast<long>(width) * cell_height) /
                (2L * width * cell_height));
        }
        p.cols = std::clamp(p.cols, 1, AREA_COLS);
        p.rows = std::clamp(p.rows, 1, AREA_ROWS);
        p.width = p.cols * cell_width;
        p.height = p.rows * cell_height;
    } else {
        const int times = std::min(area_w / width, area_h / height);
        if (times >= 1) {
            p.width = times * width;
            p.height = times * height;
        } else {
            // The tallest whole number of sixel bands whose width fits.
            const auto width_for = [&](int h) {
                return static_cast<int>((2L * h * width + height) / (2L * height));
            };
            p.height = area_h / SIXEL_BAND * SIXEL_BAND;
            while (p.height > SIXEL_BAND && width_for(p.height) > area_w) p.height -= SIXEL_BAND;
            p.width = std::clamp(width_for(p.height), 1, area_w);
        }
        p.cols = (p.width + cell_width - 1) / cell_width;
        p.rows = (p.height + cell_height - 1) / cell_height;
    }
    // Centred in whole cells.
    p.col = (area_w - p.width) / 2 / cell_width;
    p.row = (area_h - p.height) / 2 / cell_height;
    return p;
}

bool image_encoder_available(GraphicsSupport protocol) {
    if (protocol == GRAPHICS_SIXEL) return true;
    return protocol == GRAPHICS_KITTY && png_encoder_available();
}

std::string image_sequence(const uint8_t* pixels, int width, int height, GraphicsSupport protocol,
                           int cell_width, int cell_height) {
    if (!pixels || width <= 0 || height <= 0 || protocol == GRAPHICS_CELLS) return "";
    const ImagePlacement at = image_placement(width, height, cell_width, cell_height, protocol);
    const std::string image = protocol == GRAPHICS_KITTY ? kitty_image(pixels, width, height, at)
                                                         : sixels(pixels, width, height, at);
    if (image.empty()) return "";
    std::string out;
    out.reserve(image.size() + 64);
    // A kitty image shown before (this one, before a resize) goes first.
    if (protocol == GRAPHICS_KITTY) out += tty::KITTY_DELETE_ALL;
    // Black around the image: the screen erased in a black background.
    out += "\033[0;40m\033[H\033[2J";
    char move[32];
    std::snprintf(move, sizeof move, "\033[%d;%dH", at.row + 1, at.col + 1);
    out += move;
    out += image;
    out += "\033[0m";
    return out;
}
