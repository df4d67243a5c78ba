// The terminal backend: presents the 80 x 25 screen model on the controlling
// terminal through wide-character ncurses and reads the keyboard and the
// mouse as raw bytes, decoded by the KeyDecoder. This file starts it, hands
// the terminal to child programs and back, and shuts it down; the output,
// the input and the signal handling are in terminal_output.cpp,
// terminal_input.cpp and terminal_signals.cpp.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal_internal.h"

#include <term.h>

namespace tty {

Terminal T;

void term_suspend() {
    if (!T.active || T.suspended) return;
    give_back_terminal();
    mouse_off();
    def_prog_mode();
    endwin();
    T.suspended = true;
    sig_suspended = 1;
    install(SIGINT, on_ignore, SA_RESTART);
    install(SIGQUIT, on_ignore, SA_RESTART);
}

void terminal_taken_back() {
    T.cursor_shown = -1;
    T.full = true;
    T.mouse_pending = true;
    if (apply_size()) T.resized = true;
}

void term_resume() {
    if (!T.active || !T.suspended) return;
    install(SIGINT, on_end_request, 0);
    install(SIGQUIT, on_end_request, 0);
    T.suspended = false;
    sig_suspended = 0;
    terminal_taken_back();
    term_present();  // the refresh after endwin takes the terminal back
}

const ScreenBackend TERMINAL_BACKEND = {
    "terminal",     term_present,     term_read_event,       term_bell,    term_suspend,    term_resume,
    term_shutdown,  term_window_size, term_graphics_support, term_braille, term_show_image, term_show_cells,
    term_end_graph,
};

// The handlers, the wake pipe and the terminal file go, on shutdown and
// when start-up fails half-way.
void release_terminal() {
    remove_handlers();
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    if (T.tty_file != nullptr) std::fclose(T.tty_file);
    T.tty_file = nullptr;
}

void term_shutdown() {
    if (!T.active) return;
    sig_active = 0;
    if (!T.suspended) {
        give_back_terminal();
        mouse_off();
        endwin();
    }
    delscreen(T.scr);
    T.scr = nullptr;
    release_terminal();
    T.active = false;
    T.suspended = false;
    sig_suspended = 0;
    T.decoder.pending.clear();
    if (screen_backend == &TERMINAL_BACKEND) screen_backend = nullptr;
}

void shutdown_at_exit() { term_shutdown(); }

int parse_esc_delay() {
    const char* env = std::getenv("ESCDELAY");
    if (env == nullptr || *env == '\0') return ESC_DELAY_DEFAULT_MS;
    char* end = nullptr;
    const long v = std::strtol(env, &end, 10);
    if (*end != '\0' || v < 0 || v > 10000) return ESC_DELAY_DEFAULT_MS;
    return static_cast<int>(v);
}

}  // namespace tty

using namespace tty;

namespace {
std::string start_error;
}

const char* terminal_backend_error() { return start_error.c_str(); }

int terminal_backend_start() {
    if (T.active) {
        screen_backend = &TERMINAL_BACKEND;
        return 0;
    }
    FILE* out = nullptr;
    FILE* in = nullptr;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        T.in_fd = STDIN_FILENO;
        T.out_fd = STDOUT_FILENO;
        out = stdout;
        in = stdin;
    } else {
        const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            start_error = "quincunx: needs a terminal: standard input and output are not one, and /dev/tty "
                          "cannot be opened";
            return -1;
        }
        T.tty_file = fdopen(fd, "r+");
        if (T.tty_file == nullptr) {
            close(fd);
            return -1;
        }
        T.in_fd = T.out_fd = fd;
        out = in = T.tty_file;
    }
    auto fail = [] {
        release_terminal();
        return -1;
    };
    start_error = "quincunx: needs a terminal: its modes cannot be read or set";
    if (tcgetattr(T.out_fd, &sig_shell_mode) != 0) return fail();
    sig_tty_fd = T.out_fd;
    if (pipe(wake_pipe) != 0) return fail();
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    choose_locale();
    // The terminal's type must be one terminfo knows and one that can
    // address the cursor; say which it is and what to use otherwise.
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        start_error =
            "quincunx: TERM is not set: set it to the terminal's type, for example TERM=xterm-256color";
        return fail();
    }
    int known = 0;
    if (setupterm(type, T.out_fd, &known) != OK || known != 1) {
        start_error = std::string("quincunx: the terminal type TERM=") + type +
            " is not known to terminfo; use a known one, for example TERM=xterm-256color";
        return fail();
    }
    const bool addressing = !cap("cup").empty();
    del_curterm(cur_term);
    if (!addressing) {
        start_error = std::string("quincunx: the terminal type TERM=") + type +
            " cannot move the cursor, which the program needs; use a terminal that can, for "
            "example TERM=xterm-256color";
        return fail();
    }
    // Our handlers go in first, so that ncurses installs none of its own.
    install_handlers();
    T.scr = newterm(nullptr, out, in);
    if (T.scr == nullptr) {
        start_error = std::string("quincunx: the terminal TERM=") + type + " cannot be set up";
        return fail();
    }
    set_term(T.scr);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    typeahead(-1);  // we read the input ourselves; never cut an update short
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (has_colors() && start_color() == OK) {
        T.colour = true;
        T.colours16 = COLORS >= 16;
    }
    std::memset(T.pair_of, 0, sizeof T.pair_of);
    T.next_pair = 1;
    build_glyphs();
    own_output_init();
    build_restore_sequence();
    def_prog_mode();
    T.esc_delay_ms = parse_esc_delay();
    T.decoder.pending.clear();
    T.full = true;
    T.notice = false;
    T.cursor_shown = -1;
    T.suspended = false;
    T.graph = Terminal::GRAPH_NONE;
    T.support = -1;
    T.active = true;
    sig_suspended = 0;
    sig_resize = 0;
    sig_setup = 0;
    sig_active = 1;
    fflush(stdout);
    mouse_on();
    static bool registered = false;
    if (!registered) {
        std::atexit(shutdown_at_exit);
        registered = true;
    }
    screen_backend = &TERMINAL_BACKEND;
    return 0;
}
