// ui/: the window kit. A stack of windows over the screen model, bar and
// pull-down menus, pick lists, the file picker, key reading with hotkeys and
// the mouse.
//
// Uses platform/ only; knows nothing of tables or statistics. The program's
// code draws through this kit, never through the screen backends.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// Kit error codes, read by the program after menu_run.
enum {
    KIT_OK = 0,
    KIT_ESC = 1,       // Esc on the menu bar
    KIT_NO_MEMORY = 2,
    KIT_BAD_ARGS = 3,
    KIT_NO_MENU = 4,   // menu_run without a complete tree
};
extern int kit_error;

// ---------------------------------------------------------------- video

void video_init();
void mouse_init();
bool mouse_present();
void cursor_hide();
void cursor_show();
void beep();
void screen_goto(int row, int col);
void screen_clear_eol();
// Recolour count screen cells from the hardware cursor to the right.
void paint_attr(uint8_t attr, int count);

// ---------------------------------------------------------------- windows

// Open a window; returns a non-zero handle or 0 (style outside 0-5, the
// rectangle too small for its border or off the screen, memory short).
int win_open(int top, int left, int bottom, int right, int style, uint8_t border_attr,
             uint8_t window_attr);
void win_close();
// Number of open windows (the menus' included).
int win_count();
// True when an open window (border included) covers the screen cell.
bool win_covers(int row, int col);
void win_title(const char* text, int position, uint8_t attr);
void win_puts(const char* text);
void win_putc(char ch);
void win_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void win_vprintf(const char* format, va_list ap);
void win_putn(const char* text, int count);
void win_goto(int row, int col);
void win_where(int* row, int* col);
void win_center(int row, uint8_t attr, const char* text);
void win_fill(int top, int left, int bottom, int right, char ch, uint8_t attr);
void win_clear(uint8_t attr);
void win_clear_to_end();
void win_attr(uint8_t attr);
uint8_t win_get_attr();
void win_putc_at(int row, int col, uint8_t attr, char ch);
void win_hline(int row, int col, int length, int style, uint8_t attr);
void win_vline(int row, int col, int length, int style, uint8_t attr);
// "Y", "N" or 0 on Esc (a static text).
const char* win_yes_no(int default_yes);
void win_print();
// Inner size and screen origin of the active window (0 when none).
int win_inner_rows();
int win_inner_cols();
int win_inner_top();
int win_inner_left();

// ---------------------------------------------------------------- keys

// A key from the queue, else from the keyboard (hotkeys run and swallowed,
// mouse buttons as Enter and Esc, motion as arrows).
uint16_t key_get();
// Empty the keyboard buffer, wait for a key or a mouse button (motion does
// not count); returns the character byte.
int key_wait();
void key_push(uint16_t key);
using HotkeyHandler = void (*)();
void hotkey_set(uint16_t key, HotkeyHandler handler, uint16_t pass_on);
void hotkeys_clear();

// ---------------------------------------------------------------- pickers

using KitHook = void (*)();
int pick_list(int top, int left, int bottom, int right, int style, uint8_t border_attr,
              uint8_t window_attr, uint8_t bar_attr, char** list, int initial, KitHook open_hook);
const char* pick_file(int top, int left, int bottom, int right, int style, uint8_t border_attr,
                      uint8_t window_attr, uint8_t bar_attr, int show_path, const char* pattern,
                      KitHook open_hook);

// ---------------------------------------------------------------- menus

enum {
    MENU_HORIZONTAL = 1,
    MENU_VERTICAL = 8,   // pull-down, opens on its first item
    MENU_REMEMBER = 40,  // pull-down, reopens on the item last highlighted
};
enum {
    ITEM_HAS_MENU = 1,
    ITEM_KEEP_OPEN = 4,   // the handler runs with the pull-down on screen
    ITEM_CLOSE_FIRST = 16 // the pull-down is closed before the handler runs
};
using MenuHandler = void (*)();
int menu_begin(int top, int left, int bottom, int right, int style, uint8_t border_attr,
               uint8_t window_attr, KitHook open_hook);
void menu_item(int row, int col, const char* text, char select_char, int tag, int flags,
               MenuHandler handler, uint16_t hotkey, int help);
int menu_item_hook(KitHook on_highlight, KitHook on_leave);
int menu_end(int initial_tag, int type, int bar_width, int text_pos, uint8_t text_attr,
             uint8_t select_attr, uint8_t nonselect_attr, uint8_t bar_attr);
int menu_run();
