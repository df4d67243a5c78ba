// The 80 x 25 screen model, console output at the hardware cursor, and the
// wrappers over the active backend.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// Holds the text screen as cells of character and attribute, and forwards drawing, input and
// graphs to the active backend. The fill and console functions change only the model; the picture
// follows when screen_present is called. Without a backend the wrappers do nothing or return a
// default, so callers need not check for one.
ScreenModel screen;
const ScreenBackend* screen_backend = nullptr;

void screen_fill(uint8_t attr) {
    for (auto& row : screen.cell)
        for (auto& c : row) c = ScreenCell{' ', attr};
    screen.cursor_row = 0;
    screen.cursor_col = 0;
}

static void console_scroll() {
    std::memmove(&screen.cell[0], &screen.cell[1], sizeof(screen.cell[0]) * (SCREEN_ROWS - 1));
    // The bottom row still holds its old cells after the move, so the new blank line takes the
    // attribute of its first column.
    uint8_t attr = screen.cell[SCREEN_ROWS - 1][0].attr;
    for (auto& c : screen.cell[SCREEN_ROWS - 1]) c = ScreenCell{' ', attr};
}

// A newline moves down and keeps the column, so a new line needs "\r\n". Printed characters keep
// the attribute already in the cell.
void console_write_n(const char* text, size_t n) {
    int& r = screen.cursor_row;
    int& c = screen.cursor_col;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        switch (ch) {
        case '\r': c = 0; break;
        case '\n':
            if (++r >= SCREEN_ROWS) {
                r = SCREEN_ROWS - 1;
                console_scroll();
            }
            break;
        case '\a': screen_bell(); break;
        case '\b':
            // Moves left without erasing, and stops at the left edge.
            if (c > 0) --c;
            break;
        default:
            screen.cell[r][c].ch = ch;
            // Wraps at once: a character in the last column of the bottom row scrolls the screen
            // immediately and leaves the cursor at the start of the bottom row.
            if (++c >= SCREEN_COLS) {
                c = 0;
                if (++r >= SCREEN_ROWS) {
                    r = SCREEN_ROWS - 1;
                    console_scroll();
                }
            }
        }
    }
}

void console_write(const char* text) { console_write_n(text, std::strlen(text)); }

void screen_present() {
    if (screen_backend) screen_backend->present();
}

bool screen_read_event(InputEvent& ev, int timeout_ms) {
    if (!screen_backend) return false;
    return screen_backend->read_event(ev, timeout_ms);
}

void screen_bell() {
    if (screen_backend) screen_backend->bell();
}

void screen_shutdown() {
    if (screen_backend) {
        const ScreenBackend* b = screen_backend;
        // Cleared before the call, so a wrapper used during shutdown finds no backend and a second
        // shutdown does nothing.
        screen_backend = nullptr;
        b->shutdown();
    }
}

// Red is in the high byte, then green, then blue: entry 6, 0xAA5500, is red 0xAA, green 0x55, blue
// 0.
const uint32_t pc_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void screen_window_size(int& rows, int& cols) {
    rows = SCREEN_ROWS;
    cols = SCREEN_COLS;
    // This and the graph functions below are optional in a backend, hence the extra null test; the
    // sizes set above stand when it is absent.
    if (screen_backend && screen_backend->window_size) screen_backend->window_size(rows, cols);
}

GraphicsSupport screen_graphics_support() {
    return screen_backend && screen_backend->graphics_support ? screen_backend->graphics_support()
                                                              : GRAPHICS_CELLS;
}

bool screen_braille() {
    return screen_backend && screen_backend->braille ? screen_backend->braille() : false;
}

void screen_show_image(const uint8_t* pixels, int width, int height, GraphicsSupport protocol) {
    if (screen_backend && screen_backend->show_image)
        screen_backend->show_image(pixels, width, height, protocol);
}

void screen_show_cells(const GraphCell* cells, int rows, int cols) {
    if (screen_backend && screen_backend->show_cells) screen_backend->show_cells(cells, rows, cols);
}

void screen_end_graph() {
    if (screen_backend && screen_backend->end_graph) screen_backend->end_graph();
}

// Called by the terminal backend to make the cells again when the window size no longer matches
// the graph; may be empty.
static GraphCellsRedraw graph_redraw;

void screen_set_graph_redraw(GraphCellsRedraw redraw) { graph_redraw = std::move(redraw); }

const GraphCellsRedraw& screen_graph_redraw() { return graph_redraw; }

static void (*exit_hook)(int) = nullptr;

void platform_set_exit_hook(void (*hook)(int code)) { exit_hook = hook; }

// The hook runs first, so bytes it prints still reach the flush. The screen is shut down before
// std::exit runs the atexit handlers.
void platform_exit(int code) {
    if (exit_hook) exit_hook(code);
    printer_flush();
    screen_shutdown();
    std::exit(code);
}
