// The 80 x 25 screen model, console output at the hardware cursor, and the
// wrappers over the active backend.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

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
    uint8_t attr = screen.cell[SCREEN_ROWS - 1][0].attr;
    for (auto& c : screen.cell[SCREEN_ROWS - 1]) c = ScreenCell{' ', attr};
}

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
            if (c > 0) --c;
            break;
        default:
            screen.cell[r][c].ch = ch;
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
        screen_backend = nullptr;
        b->shutdown();
    }
}

static void (*exit_hook)(int) = nullptr;

void platform_set_exit_hook(void (*hook)(int code)) { exit_hook = hook; }

void platform_exit(int code) {
    if (exit_hook) exit_hook(code);
    printer_flush();
    screen_shutdown();
    std::exit(code);
}
