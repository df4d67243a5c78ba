// Shared inside the terminal backend only: its state and the pieces that its
// output (terminal_output.cpp), input (terminal_input.cpp), signal handling
// and terminal restore (terminal_signals.cpp) and its start and shutdown
// (terminal.cpp) use of each other.
#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/platform.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace tty {

using Clock = std::chrono::steady_clock;

constexpr int ESC_DELAY_DEFAULT_MS = 25;
constexpr char MOUSE_ON[] = "\033[?1000h\033[?1003h\033[?1006h";
constexpr char MOUSE_OFF[] = "\033[?1006l\033[?1003l\033[?1000l";

struct Terminal {
    bool active = false;
    bool suspended = false;
    SCREEN* scr = nullptr;
    FILE* tty_file = nullptr;  // opened on /dev/tty when stdin/stdout are not the terminal
    int in_fd = -1;
    int out_fd = -1;
    KeyDecoder decoder;
    int esc_delay_ms = ESC_DELAY_DEFAULT_MS;
    Clock::time_point last_byte{};
    ScreenModel last{};          // the screen as ncurses last presented it (our own output: shown)
    bool full = true;            // next present redraws every cell
    bool notice = false;         // the too-small notice is showing
    int cursor_shown = -1;       // curs_set state we last asked for
    bool mouse_pending = false;  // mouse reporting to be switched on again
    bool resized = false;        // a new size to report from read_event
    bool colour = false;
    bool colours16 = false;
    short pair_of[16][8] = {};  // curses pair for (curses fg, curses bg); 0 = none yet
    int next_pair = 1;
    bool wide_glyph[256] = {};  // the glyph can be drawn as a wide character
    wchar_t glyph[256] = {};
    chtype fallback[256] = {};  // stand-ins when the locale cannot show the glyph
    // A graph shown instead of the text screen (drawn again after a resize).
    enum { GRAPH_NONE, GRAPH_CELLS, GRAPH_IMAGE } graph = GRAPH_NONE;
    std::vector<GraphCell> graph_cells;
    int graph_rows = 0, graph_cols = 0;
    std::vector<uint8_t> graph_pixels;
    int graph_width = 0, graph_height = 0;
    GraphicsSupport graph_protocol = GRAPHICS_CELLS;
    int support = -1;                                 // what the terminal answered for; -1: not asked yet
    GraphicsSupport restore_images = GRAPHICS_CELLS;  // what the restore sequence was built for

    // Our own output of the screen's cells (see terminal_output.cpp): the
    // terminal's capabilities, and what it has in force now.
    bool own_output = false;
    struct Caps {
        std::string cup, sgr0, setaf, setab, blink, bold, rev, smul, ech;
        // Relative and single-axis cursor moves, and the clear to the end.
        std::string cuf, cuf1, cub, cub1, cud, cud1, cuu, cuu1, hpa, vpa, cr, home, ed;
        bool bce = false;  // erasing takes the current background
    } caps;
    bool line_feed_down = false;  // cud1 is a line feed, and the driver leaves it so
    bool rep_ecma48 = false;
    struct Pen {
        short fg = -1, bg = -1;  // -1: the terminal's default
        bool blink = false, bold = false, reverse = false, underline = false;
    };
    bool pen_known = false;  // false: after a reset or output of ncurses
    Pen pen;
    int at_row = -1, at_col = -1;  // where the terminal's cursor is; -1: unknown
    // What each cell of the window shows, as our own output left it (row by
    // row, shown_rows x shown_cols), and the pen of a cleared cell.
    struct Cell {
        char32_t ch = U' ';
        Pen pen;
    };
    std::vector<Cell> shown;
    int shown_rows = 0, shown_cols = 0;
    Pen blank;
    std::vector<Cell> want;  // the next picture, kept to spare an allocation a present
};

extern Terminal T;

// State the signal handlers use; written before they can run.
extern volatile sig_atomic_t sig_active;
extern volatile sig_atomic_t sig_suspended;
extern volatile sig_atomic_t sig_resize;
extern volatile sig_atomic_t sig_setup;
extern int sig_tty_fd;
extern int wake_pipe[2];  // written by the handlers to wake the key wait
extern struct termios sig_shell_mode;
extern volatile sig_atomic_t sig_terminate;

// ---------------------------------------------------------------- signals and restore

void write_all(int fd, const char* s, size_t n);
void set_default(int sig);
void install(int sig, void (*handler)(int), int flags);
void on_terminate(int sig);
void on_end_request(int sig);
void on_ignore(int sig);
void install_handlers();
void remove_handlers();
// The bytes the signal handlers write to put the terminal back. Where the
// terminal shows images, they begin by ending a string (an image cut short
// by the signal would swallow the rest); kitty images are deleted too.
void build_restore_sequence(GraphicsSupport images = GRAPHICS_CELLS);
void drain_wake_pipe();
// The terminal went away (hang-up): end as on SIGHUP.
[[noreturn]] void terminal_lost();
// Act on a request to end: the termination hook (the unsaved table kept),
// the terminal put back, its message on standard error, then the signal's
// own action.
[[noreturn]] void end_program(int sig);
void term_shutdown();
// The terminal is ours again after others had it (a suspend, a stop): the
// cursor's state unknown, every cell and the mouse mode to send again, the
// size to look at.
void terminal_taken_back();

// ---------------------------------------------------------------- output

void mouse_on();
void mouse_off();
// Mouse reporting on again where a stop or a start left it to be switched on.
void mouse_on_if_pending();
void choose_locale();
void build_glyphs();
bool apply_size();
void term_present();
void term_bell();
// PC attribute byte to curses attributes and colour pair.
void attr_for(uint8_t a, attr_t& attrs, short& pair);
// A terminfo string capability of the terminal set up, "" where it has none.
std::string cap(const char* name);
// Deletes every kitty image on the screen.
inline constexpr char KITTY_DELETE_ALL[] = "\033_Ga=d\033\\";
// The terminal's pen for a PC attribute.
Terminal::Pen pen_for(uint8_t a);
// Our own output of cells: true when the window must be cleared first (the
// first picture, a resize, ncurses drew over it); the clear, which makes
// every cell a blank in T.blank; and the window's top-left rows x cols
// brought to `want` (row by row), sending only what differs from what the
// terminal shows. Both append to `out`.
bool own_full_needed();
void own_clear(std::string& out);
void own_paint(std::string& out, const Terminal::Cell* want, int rows, int cols);
// Read the capabilities our own output needs; it is used when the locale
// shows every glyph and the terminal has them.
void own_output_init();
// Put the terminal's attributes back to normal (before ncurses draws, a
// child program runs, or the program ends).
void reset_attributes();
// The same, and the cursor shown: before the terminal is handed to a child
// program or back to the shell.
void give_back_terminal();

// ---------------------------------------------------------------- graphs

void term_window_size(int& rows, int& cols);
GraphicsSupport term_graphics_support();
bool term_braille();
void term_show_image(const uint8_t* pixels, int width, int height, GraphicsSupport protocol);
void term_show_cells(const GraphCell* cells, int rows, int cols);
void term_end_graph();
// Draw the graph being shown again (after a resize or a stop).
void redraw_graph();

// ---------------------------------------------------------------- input

bool term_read_event(InputEvent& ev, int timeout_ms);

}  // namespace tty
