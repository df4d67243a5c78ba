// The terminal backend's output: the 80 x 25 screen model, only the cells
// that changed since the last present (code page 865 glyphs, PC attributes
// as colours, the monochrome mapping); the notice while the terminal is too
// small; the bell.
//
// In a UTF-8 locale the cells are written by our own code from the
// terminal's capabilities: a colour or attribute is sent only when it
// changes, the cursor is moved only where the next changed cell is not the
// next one, and the attributes stay as they are between presents (they are
// put back before ncurses draws, a child program runs or the program
// ends). ncurses sets the terminal's modes up and draws the notice and
// graphs in cells; without a UTF-8 locale it draws everything, with its
// line-drawing set.
#include <langinfo.h>
#include <sys/ioctl.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "terminal_internal.h"

namespace tty {

void mouse_on() { write_all(T.out_fd, MOUSE_ON, sizeof MOUSE_ON - 1); }
void mouse_off() { write_all(T.out_fd, MOUSE_OFF, sizeof MOUSE_OFF - 1); }
void mouse_on_if_pending() {
    if (!T.mouse_pending) return;
    mouse_on();
    T.mouse_pending = false;
}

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
    case 0xC4:
    case 0xCD: return ACS_HLINE;
    case 0xB3:
    case 0xBA: return ACS_VLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6: return ACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7: return ACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3: return ACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD: return ACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7: return ACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6: return ACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2: return ACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0: return ACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD8:
    case 0xD7: return ACS_PLUS;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE: return ACS_BLOCK;
    case 0xB0:
    case 0xB1:
    case 0xB2: return ACS_CKBOARD;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0x9C: return ACS_STERLING;
    case 0x07:
    case 0xF9:
    case 0xFA: return ACS_BULLET;
    case 0x18:
    case 0x1E: return ACS_UARROW;
    case 0x19:
    case 0x1F: return ACS_DARROW;
    case 0x1A:
    case 0x10: return ACS_RARROW;
    case 0x1B:
    case 0x11: return ACS_LARROW;
    case 0x00:
    case 0xFF: return ' ';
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

// The terminal's pen for a PC attribute: colours (-1 without colour) and
// attributes.
Terminal::Pen pen_for(uint8_t a) {
    Terminal::Pen p;
    const int fg = a & 0x0F;
    const int bg = (a >> 4) & 0x07;
    p.blink = (a & 0x80) != 0;
    if (!T.colour) {
        p.reverse = brightness(bg, false) > brightness(fg & 7, fg & 8);
        p.bold = (fg & 8) != 0;
        p.underline = fg == 1 && bg == 0;
        return p;
    }
    p.fg = curses_colour(fg & 7);
    p.bg = curses_colour(bg);
    if (fg & 8) {
        if (T.colours16)
            p.fg = static_cast<short>(p.fg + 8);
        else
            p.bold = true;
    }
    return p;
}

// The same for ncurses: its attributes and colour pair.
void attr_for(uint8_t a, attr_t& attrs, short& pair) {
    const Terminal::Pen p = pen_for(a);
    attrs = (p.blink ? A_BLINK : A_NORMAL) | (p.bold ? A_BOLD : A_NORMAL) |
        (p.reverse ? A_REVERSE : A_NORMAL) | (p.underline ? A_UNDERLINE : A_NORMAL);
    pair = p.fg >= 0 ? pair_for(p.fg, p.bg) : 0;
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

// ---------------------------------------------------------------- our own output

std::string cap(const char* name) {
    const char* c = tigetstr(name);
    return c != nullptr && c != reinterpret_cast<char*>(-1) ? c : "";
}

namespace {

bool same(const Terminal::Pen& a, const Terminal::Pen& b) {
    return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink && a.bold == b.bold && a.reverse == b.reverse &&
        a.underline == b.underline;
}

std::string param(const std::string& c, int n) {
    return c.empty() ? "" : tparm(c.c_str(), static_cast<long>(n), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
}

// The parameters of the select-graphic-rendition sequence "\E[<digits and
// ;>m" that s holds from `from` to its end; false for any other sequence.
bool sgr_params(const std::string& s, size_t from, std::string& params) {
    if (s.size() < from + 3 || s[from] != '\033' || s[from + 1] != '[' || s.back() != 'm') return false;
    params.assign(s, from + 2, s.size() - from - 3);
    return params.find_first_not_of("0123456789;") == std::string::npos;
}

// Appends a sequence of the pen to `out`, joined with an SGR sequence that
// ends `out` into one where both are SGR ("\E[37m" and "\E[44m" as
// "\E[37;44m"): terminals take the parameters in order either way.
void append_pen(std::string& out, size_t pen_start, const std::string& seq) {
    std::string add, before;
    const size_t last = out.rfind('\033');
    if (last != std::string::npos && last >= pen_start && sgr_params(seq, 0, add) &&
        sgr_params(out, last, before)) {
        out.resize(out.size() - 1);
        if (before.empty()) out += '0';
        out += ';';
        out += add.empty() ? "0" : add;
        out += 'm';
        return;
    }
    out += seq;
}

// What changes the terminal's pen to `want`: an attribute that must go off,
// or a colour that must go back to the terminal's default, takes a reset
// (there are no single "off" capabilities for them all), which also resets
// the colours; otherwise only what differs is sent.
void set_pen(std::string& out, const Terminal::Pen& want) {
    Terminal::Pen& have = T.pen;
    const size_t start = out.size();
    if (!T.pen_known || (have.blink && !want.blink) || (have.bold && !want.bold) ||
        (have.reverse && !want.reverse) || (have.underline && !want.underline) ||
        (want.fg < 0 && have.fg >= 0) || (want.bg < 0 && have.bg >= 0)) {
        out += T.caps.sgr0;
        have = Terminal::Pen{};
        T.pen_known = true;
    }
    if (want.blink && !have.blink) append_pen(out, start, T.caps.blink);
    if (want.bold && !have.bold) append_pen(out, start, T.caps.bold);
    if (want.reverse && !have.reverse) append_pen(out, start, T.caps.rev);
    if (want.underline && !have.underline) append_pen(out, start, T.caps.smul);
    if (want.fg >= 0 && want.fg != have.fg) append_pen(out, start, param(T.caps.setaf, want.fg));
    if (want.bg >= 0 && want.bg != have.bg) append_pen(out, start, param(T.caps.setab, want.bg));
    have = want;
}

// Two cells look alike when they hold the same character in the same pen,
// or both are plain blanks on the same background (the foreground of a
// blank shows nowhere).
bool looks_alike(const Terminal::Cell& a, const Terminal::Cell& b) {
    if (a.ch != b.ch) return false;
    if (same(a.pen, b.pen)) return true;
    // A reversed or underlined blank shows its foreground.
    return a.ch == U' ' && a.pen.bg == b.pen.bg && !a.pen.reverse && !b.pen.reverse && !a.pen.underline &&
        !b.pen.underline;
}

// A run of one character written shorter than run copies of it: blanks
// erased with the terminal's ECH in the current background (when it erases
// in that colour), other ASCII characters written once and repeated with
// REP. Empty when neither is shorter, or the run reaches the terminal's
// margin.
std::string repeat_of(const std::string& one, int run, bool blank, bool to_edge) {
    if (run < 3 || to_edge) return "";
    const size_t plain = one.size() * static_cast<size_t>(run);
    // REP only after a printable ASCII character: tmux, and other
    // terminals, repeat nothing after a UTF-8 one, and the cursor would then
    // stand short of where the screen model has it. It leaves the cursor
    // past the run, so it is taken before an erase where it is shorter.
    const bool ascii = one.size() == 1 && one[0] >= 0x20 && one[0] < 0x7F;
    if (T.rep_ecma48 && ascii) {
        const std::string repeated = one + "\033[" + std::to_string(run - 1) + "b";
        if (repeated.size() < plain) return repeated;
    }
    if (blank && !T.caps.ech.empty()) {
        const std::string erase = param(T.caps.ech, run);
        // The cursor is then moved past the run, which costs a few bytes.
        if (erase.size() + 4 < plain) return erase;
    }
    return "";
}

void keep_shorter(std::string& best, bool& found, const std::string& s) {
    if (!found || s.size() < best.size()) {
        best = s;
        found = true;
    }
}

// The shortest move along a row from column `from` to `to`; false where the
// terminal has none.
bool across(int from, int to, std::string& move) {
    bool found = false;
    if (from == to) {
        move.clear();
        return true;
    }
    if (to > from) {
        if (to - from == 1 && !T.caps.cuf1.empty()) keep_shorter(move, found, T.caps.cuf1);
        if (!T.caps.cuf.empty()) keep_shorter(move, found, param(T.caps.cuf, to - from));
    } else {
        if (from - to <= 3 && T.caps.cub1 == "\b")
            keep_shorter(move, found, std::string(static_cast<size_t>(from - to), '\b'));
        if (!T.caps.cub.empty()) keep_shorter(move, found, param(T.caps.cub, from - to));
    }
    if (!T.caps.hpa.empty()) keep_shorter(move, found, param(T.caps.hpa, to));
    if (T.caps.cr == "\r") {
        if (to == 0)
            keep_shorter(move, found, "\r");
        else if (to == 1 && !T.caps.cuf1.empty())
            keep_shorter(move, found, "\r" + T.caps.cuf1);
        else if (!T.caps.cuf.empty())
            keep_shorter(move, found, "\r" + param(T.caps.cuf, to));
    }
    return found;
}

// The same down or up a column.
bool along(int from, int to, std::string& move) {
    bool found = false;
    if (from == to) {
        move.clear();
        return true;
    }
    if (to > from) {
        if (to - from == 1 && !T.caps.cud1.empty() && (T.caps.cud1 != "\n" || T.line_feed_down))
            keep_shorter(move, found, T.caps.cud1);
        if (!T.caps.cud.empty()) keep_shorter(move, found, param(T.caps.cud, to - from));
    } else {
        if (from - to == 1 && !T.caps.cuu1.empty()) keep_shorter(move, found, T.caps.cuu1);
        if (!T.caps.cuu.empty()) keep_shorter(move, found, param(T.caps.cuu, from - to));
    }
    if (!T.caps.vpa.empty()) keep_shorter(move, found, param(T.caps.vpa, to));
    return found;
}

// The cursor moved to (row, col) by the shortest of an absolute move and
// moves relative to where it stands (when that is known).
void move_to(std::string& out, int row, int col) {
    if (T.at_row == row && T.at_col == col) return;
    std::string best =
        tparm(T.caps.cup.c_str(), static_cast<long>(row), static_cast<long>(col), 0L, 0L, 0L, 0L, 0L, 0L, 0L);
    std::string down, side;
    if (T.at_row >= 0 && T.at_col >= 0 && along(T.at_row, row, down) && across(T.at_col, col, side) &&
        down.size() + side.size() < best.size())
        best = down + side;
    out += best;
    T.at_row = row;
    T.at_col = col;
}

Terminal::Cell& shown_at(int r, int c) {
    return T.shown[static_cast<size_t>(r) * static_cast<size_t>(T.shown_cols) + static_cast<size_t>(c)];
}

}  // namespace

bool own_full_needed() {
    int height, width;
    getmaxyx(stdscr, height, width);
    return T.full || T.notice || T.shown_rows != height || T.shown_cols != width;
}

static void ncurses_takes_over() {
    reset_attributes();
    // ncurses' idea of where the cursor is went stale with our own output:
    // it moves from nowhere known, by an absolute move.
    mvcur(-1, -1, 0, 0);
}

void own_clear(std::string& out) {
    // ncurses clears the screen (and, after a stop or a child program, sets
    // the terminal's modes up again); then every cell is ours.
    ncurses_takes_over();
    werase(stdscr);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    T.notice = false;
    T.at_row = T.at_col = -1;
    T.pen_known = false;
    int height, width;
    getmaxyx(stdscr, height, width);
    T.shown_rows = height;
    T.shown_cols = width;
    // A line feed moves one row down only while the terminal's driver does
    // not turn it into a new line (ncurses' nonl turns that off).
    struct termios mode;
    T.line_feed_down = T.caps.cud1 == "\n" && tcgetattr(T.out_fd, &mode) == 0 &&
        ((mode.c_oflag & OPOST) == 0 || (mode.c_oflag & (ONLCR | ONLRET)) == 0);
    // The screen cleared once more by our own output, so that what it shows
    // is known whatever ncurses' clear left (it may paint its own colours).
    // A terminal that erases in the current background is cleared in black,
    // the background of nearly every cell: those are then sent no more;
    // another in its default colours.
    // Without home and ed the blanks are ncurses' own, as it believes them.
    T.blank = Terminal::Pen{};
    if (!T.caps.home.empty() && !T.caps.ed.empty()) {
        if (T.colour && T.caps.bce) T.blank.bg = curses_colour(0);
        set_pen(out, T.blank);
        out += T.caps.home;
        out += T.caps.ed;
        T.at_row = T.at_col = 0;
    }
    T.shown.assign(static_cast<size_t>(height) * static_cast<size_t>(width), Terminal::Cell{U' ', T.blank});
}

void own_paint(std::string& out, const Terminal::Cell* want, int rows, int cols) {
    for (int r = 0; r < rows && r < T.shown_rows; r++) {
        const Terminal::Cell* line = want + static_cast<size_t>(r) * static_cast<size_t>(cols);
        for (int c = 0; c < cols && c < T.shown_cols;) {
            const Terminal::Cell& cell = line[c];
            if (looks_alike(cell, shown_at(r, c))) {
                c++;
                continue;
            }
            // A short run of unchanged ASCII cells that look the same in the
            // current pen is written again rather than jumped over, when
            // that is shorter.
            if (T.at_row == r && T.at_col >= 0 && c > T.at_col && c - T.at_col <= 2 && T.pen_known) {
                bool same_pen = true;
                for (int k = T.at_col; k < c && same_pen; k++)
                    same_pen = line[k].ch < 0x80 && looks_alike(Terminal::Cell{line[k].ch, T.pen}, line[k]);
                if (same_pen) {
                    for (int k = T.at_col; k < c; k++) {
                        append_utf8(out, line[k].ch);
                        shown_at(r, k) = Terminal::Cell{line[k].ch, T.pen};
                    }
                    T.at_col = c;
                }
            }
            // The run of changed cells from here that hold the same
            // character in the same pen (blanks: that look alike).
            int run = 1;
            while (c + run < cols && c + run < T.shown_cols && line[c + run].ch == cell.ch &&
                   (same(line[c + run].pen, cell.pen) ||
                    (cell.ch == U' ' && looks_alike(line[c + run], cell))) &&
                   !looks_alike(line[c + run], shown_at(r, c + run)))
                run++;
            const bool to_edge = c + run >= T.shown_cols;  // the cursor would wait at the margin
            move_to(out, r, c);
            // Blanks are written in the pen in force where it shows them
            // alike.
            const Terminal::Pen pen =
                T.pen_known && looks_alike(Terminal::Cell{cell.ch, T.pen}, cell) ? T.pen : cell.pen;
            set_pen(out, pen);
            std::string one;
            append_utf8(one, cell.ch);
            const bool erasable = cell.ch == U' ' && pen.bg >= 0 && !pen.reverse && !pen.underline;
            const std::string each = repeat_of(one, run, erasable, to_edge);
            if (each.empty()) {
                for (int k = 0; k < run; k++) out += one;
                T.at_col = to_edge ? -1 : c + run;
            } else {
                out += each;
                // Erasing leaves the cursor at the run's start, repeating
                // at its end.
                T.at_col = cell.ch == U' ' && each[0] == '\033' ? c : (to_edge ? -1 : c + run);
            }
            for (int k = 0; k < run; k++) shown_at(r, c + k) = Terminal::Cell{cell.ch, pen};
            c += run;
        }
    }
}

namespace {

void draw_screen_own() {
    std::string out;
    if (own_full_needed()) own_clear(out);
    // The 80 x 25 screen at the top-left, blanks beyond it.
    const int rows = T.shown_rows, cols = T.shown_cols;
    std::vector<Terminal::Cell>& want = T.want;
    want.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), Terminal::Cell{U' ', T.blank});
    for (int r = 0; r < SCREEN_ROWS && r < rows; r++)
        for (int c = 0; c < SCREEN_COLS && c < cols; c++) {
            const ScreenCell& cell = screen.cell[r][c];
            want[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                Terminal::Cell{static_cast<char32_t>(T.glyph[cell.ch]), pen_for(cell.attr)};
        }
    own_paint(out, want.data(), rows, cols);
    T.full = false;
    const bool shown = screen.cursor_visible && screen.cursor_row >= 0 && screen.cursor_row < SCREEN_ROWS &&
        screen.cursor_col >= 0 && screen.cursor_col < SCREEN_COLS;
    if (shown) move_to(out, screen.cursor_row, screen.cursor_col);
    write_all(T.out_fd, out.data(), out.size());
    // Through ncurses, which skips a change to the state it believes in
    // force: it must never believe a stale one.
    set_cursor(shown);
}

}  // namespace

void own_output_init() {
    T.caps.cup = cap("cup");
    T.caps.sgr0 = cap("sgr0");
    T.caps.setaf = cap("setaf");
    T.caps.setab = cap("setab");
    T.caps.blink = cap("blink");
    T.caps.bold = cap("bold");
    T.caps.rev = cap("rev");
    T.caps.smul = cap("smul");
    T.caps.cuf = cap("cuf");
    T.caps.cuf1 = cap("cuf1");
    T.caps.cub = cap("cub");
    T.caps.cub1 = cap("cub1");
    T.caps.cud = cap("cud");
    T.caps.cuu = cap("cuu");
    T.caps.cuu1 = cap("cuu1");
    T.caps.hpa = cap("hpa");
    T.caps.vpa = cap("vpa");
    T.caps.cr = cap("cr");
    T.caps.home = cap("home");
    T.caps.ed = cap("ed");
    T.caps.cud1 = cap("cud1");
    T.caps.bce = tigetflag("bce") > 0;
    // Erasing characters leaves the current background only where the
    // terminal erases in it (bce).
    T.caps.ech = T.caps.bce ? cap("ech") : "";
    // REP as ECMA-48 has it, "\E[<n>b" after the character; used after
    // ASCII characters only.
    T.rep_ecma48 = cap("rep") == "%p1%c\033[%p2%{1}%-%db";
    bool every_glyph = true;
    for (int b = 0; b < 256; b++) every_glyph = every_glyph && T.wide_glyph[b];
    // The last cell of the last line may be written only where the cursor
    // then waits at the margin (xenl) or the terminal is larger than 80 x 25.
    T.own_output = every_glyph && !T.caps.cup.empty() && !T.caps.sgr0.empty() &&
        (!T.colour || (!T.caps.setaf.empty() && !T.caps.setab.empty())) && tigetflag("xenl") > 0;
    T.pen_known = false;
    T.at_row = T.at_col = -1;
    T.shown_rows = T.shown_cols = 0;
}

void reset_attributes() {
    if (!T.own_output) return;
    if (T.pen_known && !same(T.pen, Terminal::Pen{}))
        write_all(T.out_fd, T.caps.sgr0.data(), T.caps.sgr0.size());
    T.pen_known = false;
    T.at_row = T.at_col = -1;
}

void give_back_terminal() {
    reset_attributes();
    T.cursor_shown = -1;
}

void show_notice(int width, int height) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Quincunx needs a terminal of at least %d x %d characters; this one is %d x %d.",
                  SCREEN_COLS, SCREEN_ROWS, width, height);
    if (T.own_output) ncurses_takes_over();
    werase(stdscr);
    // ncurses does not know what our own output or a graph left on the
    // screen: all of it is cleared.
    clearok(curscr, TRUE);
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
        terminal_taken_back();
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
    const bool small = height < SCREEN_ROWS || width < SCREEN_COLS;
    if (T.graph != Terminal::GRAPH_NONE) {
        // The graph stays until the program leaves it; a resize draws it
        // again at the new size, or gives the notice while the window is
        // too small for it.
        if (T.full) {
            if (!small) {
                redraw_graph();
                T.notice = false;
            } else {
                if (T.graph == Terminal::GRAPH_IMAGE && T.graph_protocol == GRAPHICS_KITTY)
                    write_all(T.out_fd, KITTY_DELETE_ALL, sizeof KITTY_DELETE_ALL - 1);
                show_notice(width, height);
            }
        }
        T.full = false;
        return;
    }
    if (small) {
        if (!T.notice || T.full) show_notice(width, height);
        T.full = false;
    } else if (T.own_output) {
        draw_screen_own();
    } else {
        draw_screen();
    }
    mouse_on_if_pending();
}

void term_bell() {
    if (!T.active || T.suspended) return;
    beep();
}

}  // namespace tty
