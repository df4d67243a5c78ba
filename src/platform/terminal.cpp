// The terminal backend: presents the 80 x 25 screen model on the controlling
// terminal through wide-character ncurses and reads the keyboard and the
// mouse as raw bytes, decoded by the KeyDecoder. The terminal is put back
// the way it was on shutdown, on termination and fatal signals, and around
// job-control stops.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/platform.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace {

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
    ScreenModel last{};        // the screen as last presented
    bool full = true;          // next present redraws every cell
    bool notice = false;       // the too-small notice is showing
    int cursor_shown = -1;     // curs_set state we last asked for
    bool mouse_pending = false;  // mouse reporting to be switched on again
    bool resized = false;      // a new size to report from read_event
    bool colour = false;
    bool colours16 = false;
    short pair_of[16][8] = {};  // curses pair for (curses fg, curses bg); 0 = none yet
    int next_pair = 1;
    bool wide_glyph[256] = {};  // the glyph can be drawn as a wide character
    wchar_t glyph[256] = {};
    chtype fallback[256] = {};  // stand-ins when the locale cannot show the glyph
};

Terminal T;

// State the signal handlers use; written before they can run.
volatile sig_atomic_t sig_active = 0;
volatile sig_atomic_t sig_suspended = 0;
volatile sig_atomic_t sig_resize = 0;
volatile sig_atomic_t sig_setup = 0;
int sig_tty_fd = -1;
int wake_pipe[2] = {-1, -1};
struct termios sig_shell_mode;
char restore_seq[512];
size_t restore_len = 0;

constexpr int TERMINATE_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                     SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int JOB_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction saved_actions[NSIG];
bool handlers_installed = false;

void write_all(int fd, const char* s, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void wake() {
    if (wake_pipe[1] >= 0) {
        const char c = 1;
        const ssize_t r = write(wake_pipe[1], &c, 1);
        (void)r;
    }
}

// Async-signal-safe: mouse reporting off, attributes and cursor back to
// normal, the shell's screen and terminal modes back.
void restore_from_signal() {
    if (!sig_active || sig_suspended) return;
    write_all(sig_tty_fd, restore_seq, restore_len);
    tcsetattr(sig_tty_fd, TCSANOW, &sig_shell_mode);
}

void set_default(int sig) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Termination and fatal signals: restore, then let the signal act as it
// would have (the re-raised signal is delivered when the handler returns;
// a fault happens again at the same instruction with the default action).
void on_terminate(int sig) {
    const int saved = errno;
    restore_from_signal();
    set_default(sig);
    raise(sig);
    errno = saved;
}

void on_stop(int sig);

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

// Stop request: give the terminal back, stop, and on continuing ask the
// main code to set the terminal up again.
void on_stop(int sig) {
    const int saved = errno;
    const bool ours = sig_active && !sig_suspended;
    if (ours) restore_from_signal();
    set_default(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Continued.
    install(sig, on_stop, SA_RESTART);
    if (ours) {
        sig_setup = 1;
        wake();
    }
    errno = saved;
}

void on_continue(int) {
    const int saved = errno;
    if (sig_active && !sig_suspended) {
        sig_setup = 1;
        wake();
    }
    errno = saved;
}

void on_resize(int) {
    const int saved = errno;
    sig_resize = 1;
    wake();
    errno = saved;
}

// While a child program has the terminal, Ctrl-C and Ctrl-\ are its own:
// the program keeps running (a caught signal is reset to the default in the
// child by exec).
void on_ignore(int) {}

void install_handlers() {
    for (int sig : TERMINATE_SIGNALS) sigaction(sig, nullptr, &saved_actions[sig]);
    for (int sig : JOB_SIGNALS) sigaction(sig, nullptr, &saved_actions[sig]);
    for (int sig : TERMINATE_SIGNALS) install(sig, on_terminate, 0);
    install(SIGTSTP, on_stop, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
    install(SIGWINCH, on_resize, SA_RESTART);
    handlers_installed = true;
}

void remove_handlers() {
    if (!handlers_installed) return;
    for (int sig : TERMINATE_SIGNALS) sigaction(sig, &saved_actions[sig], nullptr);
    for (int sig : JOB_SIGNALS) sigaction(sig, &saved_actions[sig], nullptr);
    handlers_installed = false;
}

void append_cap(std::string& s, const char* name) {
    const char* cap = tigetstr(name);
    if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) s += cap;
}

// The bytes the signal handlers write to put the terminal back.
void build_restore_sequence() {
    std::string s = MOUSE_OFF;
    append_cap(s, "sgr0");
    append_cap(s, "cnorm");
    const char* rmcup = tigetstr("rmcup");
    if (rmcup != nullptr && rmcup != reinterpret_cast<char*>(-1) && *rmcup != '\0') {
        s += rmcup;
    } else {
        // No alternate screen: leave the cursor below the program's screen.
        const char* cup = tigetstr("cup");
        if (cup != nullptr && cup != reinterpret_cast<char*>(-1)) {
            const char* go = tparm(cup, static_cast<long>(LINES - 1), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
            if (go != nullptr) s += go;
        }
        s += "\r\n";
    }
    restore_len = std::min(s.size(), sizeof restore_seq);
    std::memcpy(restore_seq, s.data(), restore_len);
}

void mouse_on() { write_all(T.out_fd, MOUSE_ON, sizeof MOUSE_ON - 1); }
void mouse_off() { write_all(T.out_fd, MOUSE_OFF, sizeof MOUSE_OFF - 1); }

// The program's text is drawn in a UTF-8 locale where one can be had; an
// explicitly chosen other locale is kept (box drawing then falls back to
// the terminal's line-drawing set).
void choose_locale() {
    const char* env = setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (utf8) return;
    const bool unset = env == nullptr || std::strcmp(env, "C") == 0 || std::strcmp(env, "POSIX") == 0;
    if (unset && setlocale(LC_CTYPE, "C.UTF-8") == nullptr) setlocale(LC_CTYPE, "C.utf8");
}

// A stand-in from the terminal's line-drawing set, or ASCII.
chtype fallback_glyph(uint8_t b) {
    switch (b) {
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD8: case 0xD7: return ACS_PLUS;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: return ACS_BLOCK;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0x9C: return ACS_STERLING;
    case 0x07: case 0xF9: case 0xFA: return ACS_BULLET;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0x1A: case 0x10: return ACS_RARROW;
    case 0x1B: case 0x11: return ACS_LARROW;
    case 0x00: case 0xFF: return ' ';
    case 0xFD: return '2';
    default: return b >= 0x20 && b < 0x7F ? b : '?';
    }
}

void build_glyphs() {
    for (int b = 0; b < 256; b++) {
        const wchar_t wc = static_cast<wchar_t>(cp865_to_unicode(static_cast<uint8_t>(b)));
        T.glyph[b] = wc;
        T.wide_glyph[b] = wcwidth(wc) == 1;
        T.fallback[b] = fallback_glyph(static_cast<uint8_t>(b));
    }
}

// PC colour numbers have blue in bit 0 and red in bit 2; curses the reverse.
short curses_colour(int pc) { return static_cast<short>((pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2)); }

short pair_for(short fg, short bg) {
    short& p = T.pair_of[fg][bg];
    if (p != 0) return p;
    if (T.next_pair < COLOR_PAIRS && T.next_pair < 0x7FFF &&
        init_pair(static_cast<short>(T.next_pair), fg, bg) == OK) {
        p = static_cast<short>(T.next_pair++);
        return p;
    }
    // Out of pairs: keep at least the background.
    for (short f = 0; f < 16; f++)
        if (T.pair_of[f][bg] != 0) return T.pair_of[f][bg];
    return 0;
}

// Perceived brightness of a PC colour, for the monochrome mapping.
int brightness(int pc, bool bright) {
    return ((pc & 4) ? 3 : 0) + ((pc & 2) ? 6 : 0) + ((pc & 1) ? 1 : 0) + (bright ? 5 : 0);
}

void attr_for(uint8_t a, attr_t& attrs, short& pair) {
    const int fg = a & 0x0F;
    const int bg = (a >> 4) & 0x07;
    attrs = (a & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    if (!T.colour) {
        // Light text on a dark ground stays normal, dark on light is
        // reversed; bright text is bold; blue on black is the PC's
        // monochrome underline.
        if (brightness(bg, false) > brightness(fg & 7, fg & 8)) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        if (fg == 1 && bg == 0) attrs |= A_UNDERLINE;
        return;
    }
    short cfg = curses_colour(fg & 7);
    const short cbg = curses_colour(bg);
    if (fg & 8) {
        if (T.colours16)
            cfg = static_cast<short>(cfg + 8);
        else
            attrs |= A_BOLD;
    }
    pair = pair_for(cfg, cbg);
}

void draw_cell(int row, int col, const ScreenCell& cell) {
    attr_t attrs;
    short pair;
    attr_for(cell.attr, attrs, pair);
    if (T.wide_glyph[cell.ch]) {
        const wchar_t wc[2] = {T.glyph[cell.ch], L'\0'};
        cchar_t cc;
        setcchar(&cc, wc, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, col, &cc);
    } else {
        mvwaddch(stdscr, row, col, T.fallback[cell.ch] | attrs | COLOR_PAIR(pair));
    }
}

bool same_cell(const ScreenCell& a, const ScreenCell& b) { return a.ch == b.ch && a.attr == b.attr; }

void set_cursor(bool shown) {
    const int want = shown ? 1 : 0;
    if (T.cursor_shown != want) {
        curs_set(want);
        T.cursor_shown = want;
    }
}

void show_notice(int width, int height) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Quincunx needs a terminal of at least %d x %d characters; this one is %d x %d.",
                  SCREEN_COLS, SCREEN_ROWS, width, height);
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    // Word-wrapped at the terminal's width.
    const int w = width > 0 ? width : 1;
    const char* p = text;
    int row = 0;
    while (*p != '\0' && row < height) {
        int len = static_cast<int>(std::strlen(p));
        if (len > w) {
            int cut = w;
            while (cut > 0 && p[cut] != ' ') cut--;
            len = cut > 0 ? cut : w;
        }
        mvwaddnstr(stdscr, row++, 0, p, len);
        p += len;
        while (*p == ' ') p++;
    }
    set_cursor(false);
    wnoutrefresh(stdscr);
    doupdate();
    T.notice = true;
}

// Take the terminal's size after a resize. True when it changed.
bool apply_size() {
    struct winsize ws;
    if (ioctl(T.out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    if (ws.ws_row == LINES && ws.ws_col == COLS) return false;
    resizeterm(ws.ws_row, ws.ws_col);
    return true;
}

// Act on the signals noticed since the last look. After a stop the
// terminal is set up again: leaving curses and refreshing brings back its
// modes and the alternate screen, and every cell is sent again.
void take_signals() {
    if (sig_setup) {
        sig_setup = 0;
        endwin();
        T.cursor_shown = -1;
        T.full = true;
        T.mouse_pending = true;
        if (apply_size()) T.resized = true;
    }
    if (sig_resize) {
        sig_resize = 0;
        if (apply_size()) {
            T.full = true;
            T.resized = true;
        }
    }
}

// Send the cells that changed since the last present, and the cursor.
void draw_screen() {
    if (T.notice) {
        T.notice = false;
        T.full = true;
    }
    if (T.full) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    for (int r = 0; r < SCREEN_ROWS; r++) {
        for (int c = 0; c < SCREEN_COLS; c++) {
            const ScreenCell& cell = screen.cell[r][c];
            if (T.full || !same_cell(cell, T.last.cell[r][c])) draw_cell(r, c, cell);
        }
    }
    T.last = screen;
    T.full = false;
    const bool shown = screen.cursor_visible && screen.cursor_row >= 0 && screen.cursor_row < SCREEN_ROWS &&
                       screen.cursor_col >= 0 && screen.cursor_col < SCREEN_COLS;
    if (shown) wmove(stdscr, screen.cursor_row, screen.cursor_col);
    set_cursor(shown);
    wnoutrefresh(stdscr);
    doupdate();
}

void term_present() {
    if (!T.active || T.suspended) return;
    take_signals();
    int height, width;
    getmaxyx(stdscr, height, width);
    if (height < SCREEN_ROWS || width < SCREEN_COLS) {
        if (!T.notice || T.full) show_notice(width, height);
        T.full = false;
    } else {
        draw_screen();
    }
    if (T.mouse_pending) {
        mouse_on();
        T.mouse_pending = false;
    }
}

void drain_wake_pipe() {
    char buf[64];
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

// The terminal went away (hang-up): behave as on SIGHUP.
[[noreturn]] void terminal_lost() {
    sig_active = 0;
    T.active = false;
    set_default(SIGHUP);
    raise(SIGHUP);
    _exit(129);
}

bool term_read_event(InputEvent& ev, int timeout_ms) {
    if (!T.active) return false;
    const Clock::time_point deadline =
        timeout_ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (sig_setup || sig_resize) term_present();
        if (T.resized) {
            T.resized = false;
            ev = InputEvent{INPUT_RESIZE, 0, 0, 0, 0};
            return true;
        }
        if (key_decoder_next(T.decoder, ev, false)) return true;
        const Clock::time_point now = Clock::now();
        int wait_ms;
        if (!T.decoder.pending.empty()) {
            // An unfinished sequence: resolve it once nothing more comes
            // within the escape delay.
            const Clock::time_point flush_at = T.last_byte + std::chrono::milliseconds(T.esc_delay_ms);
            if (now >= flush_at) {
                if (key_decoder_next(T.decoder, ev, true)) return true;
                continue;
            }
            wait_ms = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(flush_at - now).count() + 1);
        } else if (deadline == Clock::time_point::max()) {
            wait_ms = -1;
        } else {
            // A time-out already past still looks once at what has come.
            wait_ms = now >= deadline ? 0
                                      : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                             deadline - now).count() + 1);
        }
        struct pollfd fds[2] = {{T.in_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int rc = poll(fds, 2, wait_ms);
        if (rc < 0) {
            if (errno == EINTR) continue;
            terminal_lost();
        }
        if (rc == 0) {
            if (T.decoder.pending.empty() && Clock::now() >= deadline) return false;
            continue;
        }
        if (fds[1].revents & POLLIN) drain_wake_pipe();
        if (fds[0].revents & POLLIN) {
            char buf[512];
            const ssize_t n = read(T.in_fd, buf, sizeof buf);
            if (n > 0) {
                key_decoder_feed(T.decoder, buf, static_cast<size_t>(n));
                T.last_byte = Clock::now();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                terminal_lost();
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            terminal_lost();
        }
    }
}

void term_bell() {
    if (!T.active || T.suspended) return;
    beep();
}

void term_suspend() {
    if (!T.active || T.suspended) return;
    mouse_off();
    def_prog_mode();
    endwin();
    T.suspended = true;
    sig_suspended = 1;
    install(SIGINT, on_ignore, SA_RESTART);
    install(SIGQUIT, on_ignore, SA_RESTART);
}

void term_resume() {
    if (!T.active || !T.suspended) return;
    install(SIGINT, on_terminate, 0);
    install(SIGQUIT, on_terminate, 0);
    T.suspended = false;
    sig_suspended = 0;
    T.cursor_shown = -1;
    T.full = true;
    T.mouse_pending = true;
    if (apply_size()) T.resized = true;
    term_present();  // the refresh after endwin takes the terminal back
}

void term_shutdown();

const ScreenBackend TERMINAL_BACKEND = {
    "terminal", term_present, term_read_event, term_bell, term_suspend, term_resume, term_shutdown,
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

}  // namespace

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
        if (fd < 0) return -1;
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
    if (tcgetattr(T.out_fd, &sig_shell_mode) != 0) return fail();
    sig_tty_fd = T.out_fd;
    if (pipe(wake_pipe) != 0) return fail();
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    choose_locale();
    // Our handlers go in first, so that ncurses installs none of its own.
    install_handlers();
    T.scr = newterm(nullptr, out, in);
    if (T.scr == nullptr) return fail();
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
    build_restore_sequence();
    def_prog_mode();
    T.esc_delay_ms = parse_esc_delay();
    T.decoder.pending.clear();
    T.full = true;
    T.notice = false;
    T.cursor_shown = -1;
    T.suspended = false;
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
