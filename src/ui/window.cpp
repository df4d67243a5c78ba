// Windows: a stack of rectangles over the screen model, each saving the
// screen under it, with a border, a cursor and a text attribute.
#include <cstdio>
#include <cstring>
#include <memory>

#include "kit_internal.h"

// Keeps a stack of windows that draw straight into the global screen model, with no buffers of
// their own. Opening a window saves the cells beneath it and closing puts them back, so windows
// close in reverse order and only the top one is written to. Running text goes through put_char,
// which wraps and scrolls, and the writers then bring the hardware cursor along; writes at a given
// position leave the window cursor alone. In a window with a transcript, rows are copied out just
// before a scroll or a page-wide fill destroys them, and win_text joins them to the rows still
// shown.
int kit_error = KIT_OK;

// The last one is active. Held by pointer, so a KitWindow* stays good when the vector grows for
// another window.
static std::vector<std::unique_ptr<KitWindow>> windows;
// Starts at 1 because win_open returns 0 for failure.
static int next_handle = 1;

// Border characters: top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right.
static const uint8_t border_chars[5][8] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},  // single
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},  // double
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},  // single across, double down
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},  // double across, single down
    {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},  // half blocks
};

KitWindow* kit_active() { return windows.empty() ? nullptr : windows.back().get(); }

void kit_reset() {
    // Each window's reservation has to be given back here, as win_close is not run for it.
    for (auto& w : windows) mem_unreserve(w->saved.size() * sizeof(ScreenCell));
    windows.clear();
    kit_menu_reset();
    kit_keys_reset();
}

void kit_put(int row, int col, uint8_t ch, uint8_t attr) {
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return;
    screen.cell[row][col] = ScreenCell{ch, attr};
}

void kit_write_at(int row, int col, const char* text, size_t len, uint8_t attr) {
    KitWindow* w = kit_active();
    if (!w || row < 0 || row >= kit_inner_rows(*w)) return;
    int width = kit_inner_cols(*w);
    for (size_t i = 0; i < len; ++i) {
        int c = col + static_cast<int>(i);
        // Characters left of the inside are skipped one by one, while the first beyond the right
        // edge ends the loop. Column -2 with "abcd" shows 'c' at column 0.
        if (c < 0) continue;
        if (c >= width) break;
        kit_put(kit_inner_top(*w) + row, kit_inner_left(*w) + c, static_cast<uint8_t>(text[i]), attr);
    }
}

static void sync_hardware_cursor(const KitWindow& w) {
    // With a wrap pending w.col equals the width, so the cursor is shown on the last column: 20
    // becomes 19 in a 20-column window.
    int col = w.col < kit_inner_cols(w) ? w.col : kit_inner_cols(w) - 1;
    screen.cursor_row = kit_inner_top(w) + w.row;
    screen.cursor_col = kit_inner_left(w) + col;
}

// ---------------------------------------------------------------- video

static bool mouse_on = false;

void video_init() {}
void mouse_init() { mouse_on = true; }
bool mouse_present() { return mouse_on; }
void cursor_hide() { screen.cursor_visible = false; }
void cursor_show() { screen.cursor_visible = true; }

void beep() { screen_bell(); }

void screen_goto(int row, int col) {
    // screen_clear_eol and paint_attr index the screen by the cursor with no check of their own,
    // so a position off the screen is refused here.
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return;
    screen.cursor_row = row;
    screen.cursor_col = col;
}

// Works on the whole screen row, whatever windows lie there, and leaves the attributes as they
// are.
void screen_clear_eol() {
    int r = screen.cursor_row;
    for (int c = screen.cursor_col; c < SCREEN_COLS; ++c) screen.cell[r][c].ch = ' ';
}

// Stops at the right edge of the screen instead of going on to the next row.
void paint_attr(uint8_t attr, int count) {
    int r = screen.cursor_row;
    for (int c = screen.cursor_col; c < SCREEN_COLS && c < screen.cursor_col + count; ++c)
        screen.cell[r][c].attr = attr;
}

// ---------------------------------------------------------------- open and close

int win_open(Box box, WinLook look) {
    const int top = box.top, left = box.left, bottom = box.bottom, right = box.right;
    const int style = look.style;
    const uint8_t border_attr = look.border_attr, window_attr = look.window_attr;
    kit_error = KIT_OK;
    // A bordered window needs at least 3 by 3 cells, which leaves one inside; a borderless one may
    // be a single cell. The size test also rejects reversed edges.
    int min_size = style == 5 ? 0 : 2;
    if (style < 0 || style > 5 || top < 0 || left < 0 || bottom >= SCREEN_ROWS || right >= SCREEN_COLS ||
        bottom - top < min_size || right - left < min_size) {
        kit_error = KIT_BAD_ARGS;
        return 0;
    }
    size_t cells = static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1);
    // Every success here must be matched by a mem_unreserve of the same size, in win_close or
    // kit_reset.
    if (!mem_reserve(cells * sizeof(ScreenCell))) {
        kit_error = KIT_NO_MEMORY;
        return 0;
    }
    auto w = std::make_unique<KitWindow>();
    w->handle = next_handle++;
    w->top = top;
    w->left = left;
    w->bottom = bottom;
    w->right = right;
    w->style = style;
    w->border_attr = border_attr;
    w->window_attr = window_attr;
    w->text_attr = window_attr;
    w->row = w->col = 0;
    w->saved.reserve(cells);
    // Saved row by row before anything is drawn; win_close reads the cells back in this same
    // order.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) w->saved.push_back(screen.cell[r][c]);
    w->saved_cursor_row = screen.cursor_row;
    w->saved_cursor_col = screen.cursor_col;
    w->saved_cursor_visible = screen.cursor_visible;
    if (style != 5) {
        const uint8_t* b = border_chars[style];
        for (int c = left + 1; c < right; ++c) {
            kit_put(top, c, b[1], border_attr);
            kit_put(bottom, c, b[6], border_attr);
        }
        for (int r = top + 1; r < bottom; ++r) {
            kit_put(r, left, b[3], border_attr);
            kit_put(r, right, b[4], border_attr);
        }
        kit_put(top, left, b[0], border_attr);
        kit_put(top, right, b[2], border_attr);
        kit_put(bottom, left, b[5], border_attr);
        kit_put(bottom, right, b[7], border_attr);
    }
    // Copied first, because w is empty once it has moved into the stack.
    int handle = w->handle;
    windows.push_back(std::move(w));
    // Needs the window on the stack already, since win_clear works on the active one.
    win_clear(window_attr);
    return handle;
}

void win_close() {
    KitWindow* w = kit_active();
    if (!w) {
        kit_error = KIT_BAD_ARGS;
        return;
    }
    size_t i = 0;
    for (int r = w->top; r <= w->bottom; ++r)
        for (int c = w->left; c <= w->right; ++c) screen.cell[r][c] = w->saved[i++];
    screen.cursor_row = w->saved_cursor_row;
    screen.cursor_col = w->saved_cursor_col;
    screen.cursor_visible = w->saved_cursor_visible;
    mem_unreserve(w->saved.size() * sizeof(ScreenCell));
    windows.pop_back();
    // The window below has its own cursor, which takes over from the saved position. With no
    // window left the saved position stands.
    if (KitWindow* below = kit_active()) sync_hardware_cursor(*below);
    kit_error = KIT_OK;
}

int win_count() { return static_cast<int>(windows.size()); }

bool win_covers(int row, int col) {
    for (const auto& w : windows)
        if (row >= w->top && row <= w->bottom && col >= w->left && col <= w->right) return true;
    return false;
}

int win_inner_rows() { return kit_active() ? kit_inner_rows(*kit_active()) : 0; }
int win_inner_cols() { return kit_active() ? kit_inner_cols(*kit_active()) : 0; }
int win_inner_top() { return kit_active() ? kit_inner_top(*kit_active()) : 0; }
int win_inner_left() { return kit_active() ? kit_inner_left(*kit_active()) : 0; }

// Writes over the top border: position 1 is left, 0 is right and any other value centres. A width
// of 20 and a text of 7 start at (20 - 7) / 2 = 6. Text too long loses its end.
void win_title(const char* text, int position, uint8_t attr) {
    KitWindow* w = kit_active();
    if (!w || !kit_bordered(*w)) return;
    int width = w->right - w->left - 1;
    int len = static_cast<int>(std::strlen(text));
    if (len > width) len = width;
    int start;
    if (position == 1)
        start = 0;
    else if (position == 0)
        start = width - len;
    else
        start = (width - len) / 2;
    for (int i = 0; i < len; ++i)
        kit_put(w->top, w->left + 1 + start + i, static_cast<uint8_t>(text[i]), attr);
}

// ---------------------------------------------------------------- transcript

// Inner row r of a window as its text, the cells of prompt marks as blanks.
static std::string inner_row(const KitWindow& w, int r) {
    const int top = kit_inner_top(w), left = kit_inner_left(w), cols = kit_inner_cols(w);
    std::string text(static_cast<size_t>(cols), ' ');
    for (int c = 0; c < cols; ++c)
        text[static_cast<size_t>(c)] = static_cast<char>(screen.cell[top + r][left + c].ch);
    for (const KitWindow::Mark& m : w.marks) {
        if (m.row != r) continue;
        const ScreenCell& cell = screen.cell[top + r][left + m.col];
        // Both character and attribute must still match, so ordinary text written over the mark
        // later is returned as it is.
        if (cell.ch == m.ch && cell.attr == m.attr) text[static_cast<size_t>(m.col)] = ' ';
    }
    return text;
}

static bool is_blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The kept top rows stay kept while they stand as they were; from the first
// one written over since, they count as new rows again.
static void settle_kept(KitWindow& w) {
    // Kept rows are always an unbroken run from row 0, so a change in one also drops those below
    // it. With rows 0 to 2 kept and row 1 changed, only row 0 stays kept.
    for (size_t r = 0; r < w.kept.size(); ++r)
        if (inner_row(w, static_cast<int>(r)) != w.kept[r]) {
            w.kept.resize(r);
            return;
        }
}

// The rows from from_row to the bottom are about to be replaced (a page
// turns): the rows not in the transcript yet go there, the page's trailing
// blank rows left out; the rows above from_row stay on the screen, kept.
static void turn_page(KitWindow& w, int from_row) {
    settle_kept(w);
    // Called before the fill, because the rows are read from the screen. With nothing kept, text
    // down to row 5 and from_row 3, rows 0 to 5 enter the transcript and rows 0 to 2 become kept.
    int end = kit_inner_rows(w);
    const int first = static_cast<int>(w.kept.size());
    while (end > first && is_blank(inner_row(w, end - 1))) --end;
    for (int r = first; r < end; ++r) {
        w.transcript.push_back(inner_row(w, r));
        if (r < from_row) w.kept.push_back(w.transcript.back());
    }
    // Kept rows at or below from_row are about to vanish from the screen, so they can no longer
    // stand for transcript rows.
    if (static_cast<int>(w.kept.size()) > from_row) w.kept.resize(static_cast<size_t>(from_row));
    // Comes last, since inner_row above still needs these marks to blank their cells.
    std::erase_if(w.marks, [from_row](const KitWindow::Mark& m) { return m.row >= from_row; });
}

// Takes effect from this call on; rows that left the window earlier are not recovered.
void win_keep_transcript() {
    if (KitWindow* w = kit_active()) w->keeps_transcript = true;
}

void win_put_mark(int row, int col, uint8_t attr, char ch) {
    KitWindow* w = kit_active();
    if (!w) return;
    kit_write_at(row, col, &ch, 1, attr);
    // A mark outside the inside is not recorded, because inner_row uses its column as an index
    // into the row's text.
    if (row < 0 || col < 0 || row >= kit_inner_rows(*w) || col >= kit_inner_cols(*w)) return;
    // Marks written over since are forgotten.
    const int top = kit_inner_top(*w), left = kit_inner_left(*w);
    std::erase_if(w->marks, [&](const KitWindow::Mark& m) {
        const ScreenCell& cell = screen.cell[top + m.row][left + m.col];
        return cell.ch != m.ch || cell.attr != m.attr;
    });
    w->marks.push_back({row, col, static_cast<uint8_t>(ch), attr});
}

std::vector<std::string> win_text() {
    KitWindow* w = kit_active();
    if (!w) return {};
    std::vector<std::string> lines;
    int from = 0;
    if (w->keeps_transcript) {
        // Kept rows are the tail of what the transcript holds and are still on screen, so the
        // listing resumes below them. With 12 transcript rows, 2 kept and 10 inner rows the result
        // has 12 + 8 = 20.
        settle_kept(*w);
        lines = w->transcript;
        from = static_cast<int>(w->kept.size());
    }
    for (int r = from; r < kit_inner_rows(*w); ++r) lines.push_back(inner_row(*w, r));
    return lines;
}

// ---------------------------------------------------------------- writing

static void scroll_up(KitWindow& w) {
    // The top row leaves the window: into the transcript unless it is there.
    if (w.keeps_transcript) {
        // Must run before the rows move, as it compares the screen with the kept rows. If row 0 is
        // kept it is in the transcript already and only leaves the kept list; the others then
        // match their new positions.
        settle_kept(w);
        if (!w.kept.empty())
            w.kept.erase(w.kept.begin());
        else
            w.transcript.push_back(inner_row(w, 0));
    }
    // Marks travel up with their cells, and one on the top row is dropped.
    for (KitWindow::Mark& m : w.marks) --m.row;
    std::erase_if(w.marks, [](const KitWindow::Mark& m) { return m.row < 0; });
    int top = kit_inner_top(w), left = kit_inner_left(w);
    int rows = kit_inner_rows(w), cols = kit_inner_cols(w);
    // Goes from the top down, so each row is copied before it is overwritten.
    for (int r = 0; r + 1 < rows; ++r)
        std::memmove(&screen.cell[top + r][left], &screen.cell[top + r + 1][left],
                     sizeof(ScreenCell) * static_cast<size_t>(cols));
    // The new row takes the current text attribute, which win_attr may have set apart from the
    // window's own.
    for (int c = 0; c < cols; ++c) screen.cell[top + rows - 1][left + c] = ScreenCell{' ', w.text_attr};
}

// On the last row the contents move up and w.row stays where it is.
static void new_line(KitWindow& w) {
    w.col = 0;
    if (w.row + 1 >= kit_inner_rows(w))
        scroll_up(w);
    else
        ++w.row;
}

// Writes one character at the window cursor or acts on a control character. It does not move the
// hardware cursor, so callers sync once after their last character.
static void put_char(KitWindow& w, uint8_t ch) {
    int cols = kit_inner_cols(w);
    switch (ch) {
    case '\n': new_line(w); return;
    case '\r': w.col = 0; return;
    // Moves without erasing and stops at column 0; win_yes_no uses this to write over its echo.
    case '\b':
        if (w.col > 0) --w.col;
        return;
    case '\t': {
        // Goes to the next multiple of 8 without writing blanks: from 10 to 16, and from 8 also to
        // 16. A stop beyond the last column becomes a new line.
        int next = (w.col / 8 + 1) * 8;
        if (next >= cols)
            new_line(w);
        else
            w.col = next;
        return;
    }
    case '\a': beep(); return;
    default: break;
    }
    // Wrapping only when another character arrives means a text that exactly fills a row and is
    // followed by a newline moves down one row, not two.
    if (w.col >= cols) new_line(w);  // the wrap left pending by the last column
    kit_put(kit_inner_top(w) + w.row, kit_inner_left(w) + w.col, ch, w.text_attr);
    ++w.col;
}

void win_putc(char ch) {
    KitWindow* w = kit_active();
    if (!w) return;
    put_char(*w, static_cast<uint8_t>(ch));
    sync_hardware_cursor(*w);
}

void win_puts(const char* text) {
    KitWindow* w = kit_active();
    if (!w) return;
    for (const char* p = text; *p; ++p) put_char(*w, static_cast<uint8_t>(*p));
    sync_hardware_cursor(*w);
}

void win_vprintf(const char* format, va_list ap) {
    char buf[1024];
    // Output is cut to 1023 characters, since vsnprintf keeps the last byte for the terminator.
    std::vsnprintf(buf, sizeof buf, format, ap);
    win_puts(buf);
}

void win_printf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    win_vprintf(format, ap);
    va_end(ap);
}

// Writes exactly count characters, cutting or padding with blanks: "ab" with 5 gives "ab" and
// three blanks. They go through put_char, so they may wrap and control characters still act.
void win_putn(const char* text, int count) {
    KitWindow* w = kit_active();
    if (!w) return;
    size_t len = std::strlen(text);
    for (int i = 0; i < count; ++i)
        put_char(*w, static_cast<size_t>(i) < len ? static_cast<uint8_t>(text[i]) : ' ');
    sync_hardware_cursor(*w);
}

void win_goto(int row, int col) {
    KitWindow* w = kit_active();
    // On a bad position the cursor stays where it was. A column equal to the width is refused, so
    // a pending wrap reported by win_where cannot be set again through here.
    if (!w || row < 0 || col < 0 || row >= kit_inner_rows(*w) || col >= kit_inner_cols(*w)) {
        kit_error = KIT_BAD_ARGS;
        return;
    }
    w->row = row;
    w->col = col;
    sync_hardware_cursor(*w);
}

void win_where(int* row, int* col) {
    KitWindow* w = kit_active();
    *row = w ? w->row : 0;
    *col = w ? w->col : 0;
}

void win_center(int row, uint8_t attr, const char* text) {
    KitWindow* w = kit_active();
    if (!w) return;
    int width = kit_inner_cols(*w);
    int len = static_cast<int>(std::strlen(text));
    // A text wider than the window is left out altogether, not cut.
    if (len > width) return;
    // Each half is rounded down by itself: width 21 and length 4 start at 10 - 2 = 8.
    kit_write_at(row, width / 2 - len / 2, text, static_cast<size_t>(len), attr);
}

// Fills the part of the box that lies inside the window. With a transcript, a full-width fill
// reaching the bottom row counts as a page turn, and turn_page has to read the old rows before the
// loop overwrites them.
void win_fill(Box box, char ch, uint8_t attr) {
    KitWindow* w = kit_active();
    if (!w) return;
    // Rows replaced across the whole width down to the bottom: a page turns.
    if (w->keeps_transcript && box.left <= 0 && box.right >= kit_inner_cols(*w) - 1 &&
        box.bottom >= kit_inner_rows(*w) - 1 && box.top <= box.bottom && box.top < kit_inner_rows(*w))
        turn_page(*w, box.top < 0 ? 0 : box.top);
    for (int r = box.top; r <= box.bottom; ++r)
        for (int c = box.left; c <= box.right; ++c) {
            if (r < 0 || c < 0 || r >= kit_inner_rows(*w) || c >= kit_inner_cols(*w)) continue;
            kit_put(kit_inner_top(*w) + r, kit_inner_left(*w) + c, static_cast<uint8_t>(ch), attr);
        }
}

// Covers the whole inside, so it turns the page of a window with a transcript. The attribute
// serves for this fill only; later text still uses text_attr.
void win_clear(uint8_t attr) {
    KitWindow* w = kit_active();
    if (!w) return;
    win_fill({0, 0, kit_inner_rows(*w) - 1, kit_inner_cols(*w) - 1}, ' ', attr);
    w->row = w->col = 0;
    sync_hardware_cursor(*w);
}

void win_clear_to_end() {
    KitWindow* w = kit_active();
    if (!w) return;
    // Clears only the cursor's row. With a wrap pending the left edge lies beyond the right one
    // and nothing is filled. From column 0 of the bottom row it meets win_fill's test for a page
    // turn.
    win_fill({w->row, w->col, w->row, kit_inner_cols(*w) - 1}, ' ', w->text_attr);
}

void win_attr(uint8_t attr) {
    if (KitWindow* w = kit_active()) w->text_attr = attr;
}

uint8_t win_get_attr() { return kit_active() ? kit_active()->text_attr : 7; }

void win_putc_at(int row, int col, uint8_t attr, char ch) { kit_write_at(row, col, &ch, 1, attr); }

// ---------------------------------------------------------------- lines

namespace {

// Arms of a box-drawing character: up, down, left, right; 0 none, 1 single,
// 2 double.
struct Arms {
    // The weight of the stroke leaving the cell's centre on each side.
    uint8_t u, d, l, r;
};

struct BoxChar {
    uint8_t ch;
    Arms arms;
};

// Searched in both directions, by character and by arms. Not every combination exists: none joins
// a single up arm to a double down arm, so char_of can fail.
constexpr BoxChar box_chars[] = {
    {0xB3, {1, 1, 0, 0}}, {0xB4, {1, 1, 1, 0}}, {0xB5, {1, 1, 2, 0}}, {0xB6, {2, 2, 1, 0}},
    {0xB7, {0, 2, 1, 0}}, {0xB8, {0, 1, 2, 0}}, {0xB9, {2, 2, 2, 0}}, {0xBA, {2, 2, 0, 0}},
    {0xBB, {0, 2, 2, 0}}, {0xBC, {2, 0, 2, 0}}, {0xBD, {2, 0, 1, 0}}, {0xBE, {1, 0, 2, 0}},
    {0xBF, {0, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xC1, {1, 0, 1, 1}}, {0xC2, {0, 1, 1, 1}},
    {0xC3, {1, 1, 0, 1}}, {0xC4, {0, 0, 1, 1}}, {0xC5, {1, 1, 1, 1}}, {0xC6, {1, 1, 0, 2}},
    {0xC7, {2, 2, 0, 1}}, {0xC8, {2, 0, 0, 2}}, {0xC9, {0, 2, 0, 2}}, {0xCA, {2, 0, 2, 2}},
    {0xCB, {0, 2, 2, 2}}, {0xCC, {2, 2, 0, 2}}, {0xCD, {0, 0, 2, 2}}, {0xCE, {2, 2, 2, 2}},
    {0xCF, {1, 0, 2, 2}}, {0xD0, {2, 0, 1, 1}}, {0xD1, {0, 1, 2, 2}}, {0xD2, {0, 2, 1, 1}},
    {0xD3, {2, 0, 0, 1}}, {0xD4, {1, 0, 0, 2}}, {0xD5, {0, 1, 0, 2}}, {0xD6, {0, 2, 0, 1}},
    {0xD7, {2, 2, 1, 1}}, {0xD8, {1, 1, 2, 2}}, {0xD9, {1, 0, 1, 0}}, {0xDA, {0, 1, 0, 1}},
};

Arms arms_of(uint8_t ch) {
    for (const BoxChar& b : box_chars)
        if (b.ch == ch) return b.arms;
    return Arms{0, 0, 0, 0};
}

int char_of(Arms a) {
    for (const BoxChar& b : box_chars)
        if (b.arms.u == a.u && b.arms.d == a.d && b.arms.l == a.l && b.arms.r == a.r) return b.ch;
    return -1;
}

uint8_t screen_char(int row, int col) {
    // A position off the screen reads as a blank, which has no arms, so a line ending at the
    // screen's edge finds nothing to join.
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return ' ';
    return screen.cell[row][col].ch;
}

// Weights of the style's horizontal and vertical strokes.
uint8_t horizontal_weight(int style) { return style == 1 || style == 3 ? 2 : 1; }
uint8_t vertical_weight(int style) { return style == 1 || style == 2 ? 2 : 1; }

// Draw a line of `length` cells from (row, col) on the screen, across when
// `across` is set, else down; junctions join the lines and borders it meets.
void draw_line(int row, int col, int length, bool across, uint8_t weight, uint8_t attr, int min_row,
               int min_col, int max_row, int max_col) {
    if (length <= 0) return;
    // One step along the line, so the same code serves both directions.
    int dr = across ? 0 : 1, dc = across ? 1 : 0;
    int end_row = row + dr * (length - 1), end_col = col + dc * (length - 1);
    // The cells just beyond both ends: a crossing stroke there becomes a
    // junction that reaches into the line.
    Arms before = arms_of(screen_char(row - dr, col - dc));
    // Both neighbours are read before the line is drawn, and join() changes them afterwards.
    Arms after = arms_of(screen_char(end_row + dr, end_col + dc));
    // The line reaches out to its neighbour if that has a crossing stroke or an arm already
    // pointing at the line.
    bool joins_before = across ? (before.u || before.d || before.r) : (before.l || before.r || before.d);
    bool joins_after = across ? (after.u || after.d || after.l) : (after.l || after.r || after.u);
    for (int i = 0; i < length; ++i) {
        int r = row + dr * i, c = col + dc * i;
        if (r < min_row || r > max_row || c < min_col || c > max_col) continue;
        // Starting from the arms already in the cell turns a crossed stroke into a junction: a
        // single vertical {1,1,0,0} crossed by a double line becomes {1,1,2,2}, 0xD8.
        Arms a = arms_of(screen_char(r, c));
        if (across) {
            // An end cell with nothing to join keeps the arm it had on its outer side, so a corner
            // or a tee can result there.
            a.l = (i > 0 || joins_before) ? weight : a.l;
            a.r = (i < length - 1 || joins_after) ? weight : a.r;
        } else {
            a.u = (i > 0 || joins_before) ? weight : a.u;
            a.d = (i < length - 1 || joins_after) ? weight : a.d;
        }
        int ch = char_of(a);
        // No character has these arms, as when a lone cell is drawn on a blank, so a plain
        // straight stroke is used.
        if (ch < 0) ch = across ? char_of(Arms{0, 0, weight, weight}) : char_of(Arms{weight, weight, 0, 0});
        screen.cell[r][c] = ScreenCell{static_cast<uint8_t>(ch), attr};
    }
    // Gives the cell just beyond an end an arm into the line. It is limited by the screen and not
    // by the window's inside, so a line can tie into the border: a single left edge {1,1,0,0} met
    // by a single line becomes {1,1,0,1}, 0xC3. The cell keeps its attribute, and its character
    // too when no junction fits.
    auto join = [&](int r, int c, Arms a, bool at_start) {
        if (r < 0 || r >= SCREEN_ROWS || c < 0 || c >= SCREEN_COLS) return;
        bool crossing = across ? (a.u || a.d) : (a.l || a.r);
        if (!crossing) return;
        if (across)
            (at_start ? a.r : a.l) = weight;
        else
            (at_start ? a.d : a.u) = weight;
        int ch = char_of(a);
        if (ch >= 0) screen.cell[r][c].ch = static_cast<uint8_t>(ch);
    };
    join(row - dr, col - dc, before, true);
    join(end_row + dr, end_col + dc, after, false);
}

}  // namespace

void win_hline(int row, int col, int length, int style, uint8_t attr) {
    KitWindow* w = kit_active();
    if (!w || row < 0 || row >= kit_inner_rows(*w)) return;
    int top = kit_inner_top(*w), left = kit_inner_left(*w);
    // Cut at the inner edge so the last cell drawn is beside the border and can join it: 40
    // columns, column 35 and length 10 leave 5.
    if (col + length > kit_inner_cols(*w)) length = kit_inner_cols(*w) - col;
    draw_line(top + row, left + col, length, true, horizontal_weight(style), attr, top, left,
              top + kit_inner_rows(*w) - 1, left + kit_inner_cols(*w) - 1);
}

void win_vline(int row, int col, int length, int style, uint8_t attr) {
    KitWindow* w = kit_active();
    if (!w || col < 0 || col >= kit_inner_cols(*w)) return;
    int top = kit_inner_top(*w), left = kit_inner_left(*w);
    // Cut at the last inner row, so the end of the line can join the bottom border.
    if (row + length > kit_inner_rows(*w)) length = kit_inner_rows(*w) - row;
    draw_line(top + row, left + col, length, false, vertical_weight(style), attr, top, left,
              top + kit_inner_rows(*w) - 1, left + kit_inner_cols(*w) - 1);
}

// ---------------------------------------------------------------- questions and printing

const char* win_yes_no(int default_yes) {
    // Other keys are ignored without an echo; only an answer, Enter for the default, or Esc leaves
    // the loop.
    for (;;) {
        uint16_t key = key_get();
        uint8_t ch = static_cast<uint8_t>(key & 0xFF);
        char answer = 0;
        if (ch == 'Y' || ch == 'y')
            answer = 'Y';
        else if (ch == 'N' || ch == 'n')
            answer = 'N';
        else if (ch == '\r')
            answer = default_yes ? 'Y' : 'N';
        else if (ch == 27) {
            // Steps back one cell and blanks three, the width the answers take.
            win_puts("\b   ");
            return nullptr;
        }
        if (!answer) continue;
        win_putc(answer);
        // Goes back over the echoed letter to write the word. "No " has a trailing blank so both
        // answers fill three cells.
        win_puts(answer == 'Y' ? "\bYes" : "\bNo ");
        return answer == 'Y' ? "Y" : "N";
    }
}

void win_print() {
    KitWindow* w = kit_active();
    if (!w) return;
    int top = kit_inner_top(*w), left = kit_inner_left(*w);
    // Prints the cells as the screen shows them, prompt marks included; the transcript is not
    // printed.
    for (int r = 0; r < kit_inner_rows(*w); ++r) {
        for (int c = 0; c < kit_inner_cols(*w); ++c) printer_put(screen.cell[top + r][left + c].ch);
        printer_put('\r');
        printer_put('\n');
    }
}
