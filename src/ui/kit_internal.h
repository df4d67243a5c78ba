// Shared inside the window kit only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/ui.h"

struct KitWindow {
    int handle;
    int top, left, bottom, right;
    int style;
    uint8_t border_attr, window_attr, text_attr;
    int row, col;  // window cursor; col may equal the inner width (wrap pending)
    std::vector<ScreenCell> saved;
    int saved_cursor_row, saved_cursor_col;
    bool saved_cursor_visible;
    // The transcript of a window that keeps one (win_keep_transcript): the
    // rows that have left it, oldest first; and its top rows that are in the
    // transcript already (a page turned below them), as they stood then.
    bool keeps_transcript = false;
    std::vector<std::string> transcript;
    std::vector<std::string> kept;
    // Cells that hold a prompt's mark (win_put_mark), window positions; a
    // mark counts while its cell still holds its character and attribute.
    struct Mark {
        int row, col;
        uint8_t ch, attr;
    };
    std::vector<Mark> marks;
};

// The active window, or null.
KitWindow* kit_active();
inline bool kit_bordered(const KitWindow& w) { return w.style != 5; }
inline int kit_inner_top(const KitWindow& w) { return w.top + (kit_bordered(w) ? 1 : 0); }
inline int kit_inner_left(const KitWindow& w) { return w.left + (kit_bordered(w) ? 1 : 0); }
inline int kit_inner_rows(const KitWindow& w) { return w.bottom - w.top + 1 - (kit_bordered(w) ? 2 : 0); }
inline int kit_inner_cols(const KitWindow& w) { return w.right - w.left + 1 - (kit_bordered(w) ? 2 : 0); }

// Put a character and attribute on the screen, clipped to the screen.
void kit_put(int row, int col, uint8_t ch, uint8_t attr);
// Write a text at a window position in an attribute, clipped to the inside,
// without control handling; the window cursor does not move.
void kit_write_at(int row, int col, const char* text, size_t len, uint8_t attr);

// One input for menus and pickers: a key, or a click with its position.
struct KitInput {
    enum Kind { KEY, CLICK } kind;
    uint16_t key;  // KEY
    int button;    // CLICK: 0 left, 2 right
    int row, col;  // CLICK: screen position
};
// Next input: queued keys first, hotkeys run and swallowed, motion as
// arrows (unless ignore_motion). Clicks are mouse button releases.
KitInput kit_next_input(bool ignore_motion);

// Drop every open window and menu without restoring (tests reset the kit).
void kit_reset();
void kit_menu_reset();
void kit_keys_reset();  // empties the key queue, forgets the pointer

// A list window shared by pick_list and pick_file: shows entries, scrolls,
// moves the bar, returns the index chosen or -1. The window is given
// complete (right already resolved).
int kit_run_list(Box box, WinLook look, const std::vector<std::string>& entries, int initial,
                 const char* title);
