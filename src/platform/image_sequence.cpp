// Images of palette indexes as the bytes that show them on a terminal: as
// sixels, encoded by libchafa, or in the kitty graphics protocol, as a PNG.
// libchafa (and glib with it) and libpng are loaded the first time a graph
// needs them. The image keeps its aspect: it is scaled by one factor to fit
// the 80 x 24 cells above the last row, centred, on a screen cleared to
// black.
#include <chafa.h>

#include <algorithm>
#include <cstdio>

#include "lazy_library.h"
#include "terminal_internal.h"

namespace {

// The cells an image may cover: the program's area but its last row. A
// terminal puts the cursor on the row below an image, and an image that
// reached the last row would scroll the screen by a row (terminals differ
// in what they do about that; none scrolls this way).
constexpr int AREA_COLS = SCREEN_COLS;
constexpr int AREA_ROWS = SCREEN_ROWS - 1;

// A sixel band is 6 pixels high; chafa cuts an image to whole bands.
constexpr int SIXEL_BAND = 6;

// The kitty protocol's largest chunk of base64 payload.
constexpr size_t KITTY_CHUNK = 4096;

struct Libchafa {
    bool tried = false, ok = false;
    decltype(&chafa_canvas_config_new) config_new;
    decltype(&chafa_canvas_config_set_canvas_mode) set_canvas_mode;
    decltype(&chafa_canvas_config_set_pixel_mode) set_pixel_mode;
    decltype(&chafa_canvas_config_set_geometry) set_geometry;
    decltype(&chafa_canvas_config_set_cell_geometry) set_cell_geometry;
    decltype(&chafa_canvas_config_set_dither_mode) set_dither_mode;
    decltype(&chafa_canvas_config_unref) config_unref;
    decltype(&chafa_canvas_new) canvas_new;
    decltype(&chafa_canvas_draw_all_pixels) draw_all_pixels;
    decltype(&chafa_canvas_print) print;
    decltype(&chafa_canvas_unref) canvas_unref;
    decltype(&chafa_term_db_get_default) term_db_default;
    decltype(&chafa_term_db_get_fallback_info) fallback_info;
    decltype(&chafa_term_info_unref) info_unref;
    decltype(&g_string_free) string_free;  // glib's, which libchafa loads
};

Libchafa chafa;

bool load_chafa() {
    if (chafa.tried) return chafa.ok;
    chafa.tried = true;
    void* so = lazy_library_open("libchafa.so.0");
    chafa.ok = so && lazy_symbol(so, "chafa_canvas_config_new", chafa.config_new) &&
               lazy_symbol(so, "chafa_canvas_config_set_canvas_mode", chafa.set_canvas_mode) &&
               lazy_symbol(so, "chafa_canvas_config_set_pixel_mode", chafa.set_pixel_mode) &&
               lazy_symbol(so, "chafa_canvas_config_set_geometry", chafa.set_geometry) &&
               lazy_symbol(so, "chafa_canvas_config_set_cell_geometry", chafa.set_cell_geometry) &&
               lazy_symbol(so, "chafa_canvas_config_set_dither_mode", chafa.set_dither_mode) &&
               lazy_symbol(so, "chafa_canvas_config_unref", chafa.config_unref) &&
               lazy_symbol(so, "chafa_canvas_new", chafa.canvas_new) &&
               lazy_symbol(so, "chafa_canvas_draw_all_pixels", chafa.draw_all_pixels) &&
               lazy_symbol(so, "chafa_canvas_print", chafa.print) &&
               lazy_symbol(so, "chafa_canvas_unref", chafa.canvas_unref) &&
               lazy_symbol(so, "chafa_term_db_get_default", chafa.term_db_default) &&
               lazy_symbol(so, "chafa_term_db_get_fallback_info", chafa.fallback_info) &&
               lazy_symbol(so, "chafa_term_info_unref", chafa.info_unref) &&
               lazy_symbol(so, "g_string_free", chafa.string_free);
    return chafa.ok;
}

// The image as RGBA, each pixel repeated `times` times across and down.
std::vector<uint8_t> rgba_scaled(const uint8_t* pixels, int width, int height, int times) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height), k = static_cast<size_t>(times);
    std::vector<uint8_t> rgba(w * k * h * k * 4);
    uint8_t* out = rgba.data();
    for (size_t y = 0; y < h; y++) {
        uint8_t* row = out;
        for (size_t x = 0; x < w; x++) {
            const uint32_t c = pc_palette[pixels[y * w + x] & 0x0F];
            for (size_t i = 0; i < k; i++, out += 4) {
                out[0] = static_cast<uint8_t>(c >> 16);
                out[1] = static_cast<uint8_t>(c >> 8);
                out[2] = static_cast<uint8_t>(c);
                out[3] = 0xFF;
            }
        }
        for (size_t i = 1; i < k; i++, out += w * k * 4) std::copy(row, row + w * k * 4, out);
    }
    return rgba;
}

// Sixels of width x height pixels (as placed): chafa is given a canvas of one
// cell of that size, so that it draws at exactly that size. An integer
// factor is applied here by repeating pixels, so that chafa copies them
// unchanged; it scales a smaller size down itself.
std::string sixels(const uint8_t* pixels, int width, int height, const ImagePlacement& at) {
    if (!load_chafa()) return "";
    const int times = at.width >= width && at.width % width == 0 ? at.width / width : 1;
    const std::vector<uint8_t> rgba = rgba_scaled(pixels, width, height, times);
    ChafaCanvasConfig* config = chafa.config_new();
    chafa.set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa.set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa.set_geometry(config, 1, 1);
    chafa.set_cell_geometry(config, at.width, at.height);
    chafa.set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = chafa.canvas_new(config);
    chafa.draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width * times, height * times,
                          width * times * 4);
    ChafaTermInfo* info = chafa.fallback_info(chafa.term_db_default());
    GString* out = chafa.print(canvas, info);
    std::string sequence(out->str, out->len);
    chafa.string_free(out, TRUE);
    chafa.info_unref(info);
    chafa.canvas_unref(canvas);
    chafa.config_unref(config);
    return sequence;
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
        const char quad[4] = {digits[v >> 18], digits[(v >> 12) & 63], i + 1 < n ? digits[(v >> 6) & 63] : '=',
                              '='};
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
            std::snprintf(head, sizeof head, "\033_Ga=T,f=100,q=2,C=1,c=%d,r=%d,m=%d;", at.cols, at.rows, last ? 0 : 1);
        else
            std::snprintf(head, sizeof head, "\033_Gq=2,m=%d;", last ? 0 : 1);
        out += head;
        out.append(payload, at_byte, KITTY_CHUNK);
        out += "\033\\";
    }
    return out;
}

}  // namespace

ImagePlacement image_placement(int width, int height, int cell_width, int cell_height, GraphicsSupport protocol) {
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
            p.cols = static_cast<int>((2L * p.rows * cell_height * width + static_cast<long>(height) * cell_width) /
                                      (2L * height * cell_width));
        } else {
            p.cols = AREA_COLS;
            p.rows = static_cast<int>((2L * p.cols * cell_width * height + static_cast<long>(width) * cell_height) /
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
            const auto width_for = [&](int h) { return static_cast<int>((2L * h * width + height) / (2L * height)); };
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
    if (protocol == GRAPHICS_SIXEL) return load_chafa();
    if (protocol == GRAPHICS_KITTY) {
        static const int png = [] {
            const uint8_t pixel = 0;
            std::string out;
            return png_encode(&pixel, 1, 1, out) == 0 ? 1 : 0;
        }();
        return png == 1;
    }
    return false;
}

std::string image_sequence(const uint8_t* pixels, int width, int height, GraphicsSupport protocol, int cell_width,
                           int cell_height) {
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
