// ui/: the window kit. A stack of windows over the screen model, bar and
// pull-down menus, pick lists, the file picker, key reading with hotkeys and
// the mouse.
//
// May use platform/ only; knows nothing of tables or statistics. The program's
// code draws through this kit, never through the screen backends.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Kit error codes, read by the program after menu_run.
enum {
    KIT_OK = 0,
    KIT_ESC = 1,  // Esc on the menu bar
    KIT_NO_MEMORY = 2,
    KIT_BAD_ARGS = 3,
    KIT_NO_MENU = 4,  // menu_run without a complete tree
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

// A rectangle, rows and columns inclusive: screen positions for a window,
// window positions for a fill.
struct Box {
    int top, left, bottom, right;
};

// How a window looks: its border style (0 single, 1 double, 2 single across
// and double down, 3 double across and single down, 4 half blocks, 5 none),
// the border's and the inside's attributes, and for pick lists the
// attribute of the selection bar (a plain window has no bar).
struct WinLook {
    int style;
    uint8_t border_attr;
    uint8_t window_attr;
    uint8_t bar_attr = 0;
};

// Open a window; returns a non-zero handle or 0 (style outside 0-5, the
// rectangle too small for its border or off the screen, memory short).
int win_open(Box box, WinLook look);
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
void win_fill(Box box, char ch, uint8_t attr);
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
// Keep a transcript of the active window (a report): the rows that leave it,
// scrolled off its top or replaced when a clear or fill across its whole
// width reaches its bottom (a page turned), are kept with the window.
void win_keep_transcript();
// win_putc_at for the mark of a prompt (the "more" prompt's ">"): the cell
// shows it, but win_text gives a blank there while the cell holds it.
void win_put_mark(int row, int col, uint8_t attr, char ch);
// The text of the active window inside its border, a code page 865 string
// a row (prompt marks as blanks): for a window that keeps a transcript, the
// transcript and then the rows shown that are not in it, so every line
// written since it opened once and in order; else the rows shown.
std::vector<std::string> win_text();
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
// A list of texts closed by a null entry in a window of its own; the box's
// right -1 makes it just wide enough for the longest entry. Returns the
// index chosen, or -1 on Esc or when the window cannot be opened.
int pick_list(Box box, WinLook look, char** list, int initial);
// The sub-directories and the files matching the pattern; show_path puts
// the search path in the top border. Returns the full path chosen (kept by
// the kit until the next call), or null on Esc or failure.
const char* pick_file(Box box, WinLook look, int show_path, const char* pattern);

// ---------------------------------------------------------------- menus

enum {
    MENU_HORIZONTAL = 1,
    MENU_VERTICAL = 8,   // pull-down, opens on its first item
    MENU_REMEMBER = 40,  // pull-down, reopens on the item last highlighted
};
enum {
    ITEM_HAS_MENU = 1,
    ITEM_KEEP_OPEN = 4,    // the handler runs with the pull-down on screen
    ITEM_CLOSE_FIRST = 16  // the pull-down is closed before the handler runs
};
using MenuHandler = void (*)();
// How a menu's items are drawn: item text, select character (where the
// item is not highlighted), selection bar.
struct MenuLook {
    uint8_t text_attr;
    uint8_t select_attr;
    uint8_t bar_attr;
};
// Start a menu in a window of its own; after an item, the item's pull-down.
int menu_begin(Box box, WinLook look);
// One menu item as its owner defines it, beside its handler: the text as
// shown (blanks included), the select character (0 for none), the tag that
// menu_run returns when the item is chosen and has no handler, the ITEM_
// flags, the handler (null for an item that opens a pull-down or ends the
// run) and a hook run each time the item becomes highlighted.
struct MenuEntry {
    const char* text;
    char select_char;
    int tag;
    int flags;
    MenuHandler handler;
    KitHook on_highlight = nullptr;
};
// Add an entry at a row and column (inside the border) of the menu being
// built; the kit keeps its own copy.
void menu_item(int row, int col, const MenuEntry& entry);
// Close the menu being built: the tag of the item it opens on, its type.
int menu_end(int initial_tag, int type, MenuLook look);
int menu_run();
