// The graph frame that every plot shares: the " Show graph " question, the
// display chosen for the terminal, the plotting frame computed from the
// surface's size and its font, text at a point, the PNG file on S, and the
// return to the text screen with the hotkeys back and an Esc queued.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "ui/ui.h"

namespace {

// The surface on the display, the context the plot draws on it through,
// and what shows it.
GraphSurface display;
GraphContext display_ctx;
GraphicsSupport protocol = GRAPHICS_CELLS;  // GRAPHICS_CELLS: the cell surface
bool braille = true;
void (*install_hotkeys)() = nullptr;

constexpr const char* SAVE_HINT = " S = save as PNG ";

// The display the user asked for with QUINCUNX_GRAPHICS, else the one the
// terminal answers for: images where it shows sixel or kitty graphics.
// Cells need no question to the terminal.
// Cells too where the library that encodes the image cannot be loaded.
GraphicsSupport choose_display() {
    const char* want = std::getenv("QUINCUNX_GRAPHICS");
    if (want && std::strcmp(want, "cells") == 0) return GRAPHICS_CELLS;
    GraphicsSupport chosen = screen_graphics_support();
    if (want && std::strcmp(want, "pixels") == 0)
        chosen = chosen == GRAPHICS_KITTY ? GRAPHICS_KITTY : GRAPHICS_SIXEL;
    return chosen != GRAPHICS_CELLS && !image_encoder_available(chosen) ? GRAPHICS_CELLS : chosen;
}

// A context on a surface with the frame drawn: the frame's coordinates from
// the surface's size and the width and height of "W", the outline 2 dots
// outside the frame in colour 7.
GraphContext frame_begin(GraphSurface& s) {
    GraphContext ctx = gr_context(&s);
    ctx.frame_left = 5 * gr_text_width(ctx, "W");
    ctx.frame_top = 2 * gr_text_height(ctx, "W");
    ctx.frame_right = ctx.max_x - ctx.frame_left;
    ctx.frame_bottom = ctx.max_y - ctx.frame_top;
    gr_set_line_style(ctx, GR_SOLID, 1);
    gr_set_colour(ctx, 7);
    gr_rectangle(ctx, ctx.frame_left - 2, ctx.frame_top - 2, ctx.frame_right + 2, ctx.frame_bottom + 2);
    return ctx;
}

// True when nothing is drawn in the box of dots (x, y, w, h) of s (labels
// of a cell surface included).
bool blank(const GraphSurface& s, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++)
            if (s.dots[static_cast<size_t>(yy) * static_cast<size_t>(s.width) + static_cast<size_t>(xx)])
                return false;
    if (s.kind == GRAPH_CELLS)
        for (int r = y / GRAPH_CELL_DOTS_Y; r <= (y + h - 1) / GRAPH_CELL_DOTS_Y; r++)
            for (int c = x / GRAPH_CELL_DOTS_X; c <= (x + w - 1) / GRAPH_CELL_DOTS_X; c++)
                if (s.label[static_cast<size_t>(r) * static_cast<size_t>(s.cols) + static_cast<size_t>(c)])
                    return false;
    return true;
}

// Write a note on the bottom text line of a copy of the surface where it
// covers nothing of the graph (the rightmost such place), else on the top
// line, else nowhere.
GraphSurface with_note(const GraphSurface& s, const char* note) {
    GraphSurface out = s;
    GraphContext ctx = gr_context(&out);
    const int w = gr_text_width(ctx, note), h = gr_text_height(ctx, note);
    for (int y : {out.height - h, 0})
        for (int x = out.width - w; x >= 0; x -= gr_text_width(ctx, " "))
            if (blank(out, x, y, w, h)) {
                gr_set_colour(ctx, 7);
                gr_text(ctx, x, y, note);
                return out;
            }
    return out;
}

void show(const char* note) {
    const GraphSurface s = with_note(display, note);
    if (s.kind == GRAPH_PIXELS) {
        screen_show_image(s.dots.data(), s.width, s.height, protocol);
        return;
    }
    std::vector<GraphCell> cells;
    graph_cells_to_terminal(s, braille ? GRAPH_GLYPHS_BRAILLE : GRAPH_GLYPHS_ASCII, cells);
    screen_show_cells(cells.data(), s.rows, s.cols);
}

// Draw the plot once more on a pixel surface and write it as the next
// GRAPHnnn.PNG of the current directory. Returns the note to show.
std::string save_png(const GraphDraw& draw) {
    GraphSurface pixels = graph_pixel_surface();
    GraphContext ctx = frame_begin(pixels);
    draw(ctx);

    char dir[DOS_PATH_MAX];
    std::string host_dir, host_path;
    if (dos_getcwd(dos_get_drive(), dir, sizeof dir) != 0 || dos_to_host(dir, host_dir) != 0)
        return " No PNG written: the current directory cannot be had ";
    if (graph_png_next_name(host_dir, host_path) != 0)
        return access(host_dir.c_str(), R_OK | X_OK) == 0
            ? " No PNG written: GRAPH001 to GRAPH999.PNG all exist "
            : " No PNG written: the directory cannot be read ";
    if (graph_write_png(pixels, host_path) != 0)
        return png_encoder_available() ? " No PNG written: the file cannot be written here "
                                       : " No PNG written: libpng cannot be loaded ";
    const size_t slash = host_path.rfind('/');
    return " Saved " + host_path.substr(slash == std::string::npos ? 0 : slash + 1) + " ";
}

}  // namespace

void graph_set_hotkeys_install(void (*install)()) { install_hotkeys = install; }

int graph_open() {
    if (!confirm(" Show graph ")) return 0;
    hotkeys_clear();
    protocol = choose_display();
    if (protocol == GRAPHICS_CELLS) {
        int rows, cols;
        screen_window_size(rows, cols);
        display = graph_cell_surface(rows, cols);
        braille = screen_braille();
    } else {
        display = graph_pixel_surface();
    }
    display_ctx = frame_begin(display);
    return 1;
}

void graph_text(GraphContext& ctx, int x, int y, const char* format, ...) {
    char text[80];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    gr_set_colour(ctx, 15);
    gr_text(ctx, x, y, text);
}

void graph_show(const GraphDraw& draw) {
    draw(display_ctx);
    std::string note = SAVE_HINT;
    // A resize draws a graph in cells again over the new window.
    if (display.kind == GRAPH_CELLS)
        screen_set_graph_redraw([&](int rows, int cols, std::vector<GraphCell>& cells) {
            display = graph_cell_surface(rows, cols);
            display_ctx = frame_begin(display);
            draw(display_ctx);
            graph_cells_to_terminal(with_note(display, note.c_str()),
                                    braille ? GRAPH_GLYPHS_BRAILLE : GRAPH_GLYPHS_ASCII, cells);
        });
    for (;;) {
        show(note.c_str());
        const int ch = key_wait();
        if (ch != 'S' && ch != 's') break;
        note = save_png(draw);
    }
    screen_set_graph_redraw(nullptr);
}

void graph_close() {
    screen_end_graph();
    display_ctx = GraphContext{};
    display = GraphSurface{};
    cursor_hide();
    if (install_hotkeys) install_hotkeys();
    key_push(KEY_CODE_ESC);
}
