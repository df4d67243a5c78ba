// The terminal backend's graphs. The terminal is asked once what it can show
// (the kitty graphics query and the primary device attributes, whose answer
// lists sixel support as attribute 4); an image of palette indexes is encoded
// as sixels or kitty graphics (image_sequence.cpp) and placed in the 80 x 24
// area above the last row; a graph in cells is drawn over the whole window by
// our own output (through ncurses without it). While a graph is shown the
// text screen is not drawn; a resize draws the graph again at the new size,
// or gives the too-small notice; leaving it removes the image and draws the
// text screen again (only what differs after a graph in cells).
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "terminal_internal.h"

namespace tty {

namespace {

constexpr int QUERY_TIMEOUT_MS = 400;
// The kitty query asks about a one-pixel image without storing it; a
// terminal without the protocol ignores it. The device-attributes request
// after it is answered by every terminal, so its answer ends the wait.
constexpr char GRAPHICS_QUERY[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[c";

// Find and cut the answers out of what the terminal sent; true once the
// device attributes have come. The bytes left over were typed and go to
// the key decoder.
bool take_answers(std::string& in, bool& kitty, bool& sixel) {
    const size_t apc = in.find("\033_G");
    if (apc != std::string::npos) {
        const size_t end = in.find("\033\\", apc);
        if (end == std::string::npos) return false;
        kitty = kitty || in.substr(apc, end - apc).find(";OK") != std::string::npos;
        in.erase(apc, end + 2 - apc);
    }
    const size_t da = in.find("\033[?");
    if (da == std::string::npos) return false;
    size_t end = da + 3;
    while (end < in.size() && (std::isdigit(static_cast<unsigned char>(in[end])) || in[end] == ';')) end++;
    if (end >= in.size()) return false;
    if (in[end] == 'c') {
        // Attributes separated by ';' after the first (the terminal class).
        const std::string list = ";" + in.substr(da + 3, end - da - 3) + ";";
        size_t first = list.find(';', 1);
        sixel = first != std::string::npos && list.find(";4;", first) != std::string::npos;
    }
    in.erase(da, end + 1 - da);
    return true;
}

// Size in pixels of one character cell, from the terminal when it tells.
void cell_pixels(int& width, int& height) {
    width = 8;
    height = 16;
    struct winsize ws;
    if (ioctl(T.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0 && ws.ws_col > 0 &&
        ws.ws_row > 0) {
        width = ws.ws_xpixel / ws.ws_col;
        height = ws.ws_ypixel / ws.ws_row;
    }
}

void send_image() {
    reset_attributes();
    int cw, ch;
    cell_pixels(cw, ch);
    // The sequence clears the screen to black and places the image itself.
    const std::string image =
        image_sequence(T.graph_pixels.data(), T.graph_width, T.graph_height, T.graph_protocol, cw, ch);
    write_all(T.out_fd, image.data(), image.size());
}

// The graph's cells through our own output: only what differs from what the
// window shows is sent, blanks in black.
void draw_cells_own() {
    std::string out;
    if (own_full_needed()) own_clear(out);
    const int rows = T.shown_rows, cols = T.shown_cols;
    std::vector<Terminal::Cell>& want = T.want;
    want.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), Terminal::Cell{U' ', pen_for(0)});
    for (int r = 0; r < T.graph_rows && r < rows; r++)
        for (int c = 0; c < T.graph_cols && c < cols; c++) {
            const GraphCell& g = T.graph_cells[static_cast<size_t>(r) * static_cast<size_t>(T.graph_cols) +
                                               static_cast<size_t>(c)];
            if (g.ch != U' ' && g.ch != 0)
                want[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                    Terminal::Cell{g.ch, pen_for(static_cast<uint8_t>(g.colour & 0x0F))};
        }
    own_paint(out, want.data(), rows, cols);
    write_all(T.out_fd, out.data(), out.size());
    if (T.cursor_shown != 0) {
        curs_set(0);
        T.cursor_shown = 0;
    }
}

void draw_cells() {
    if (T.own_output) {
        draw_cells_own();
        return;
    }
    reset_attributes();
    int height, width;
    getmaxyx(stdscr, height, width);
    werase(stdscr);
    for (int r = 0; r < T.graph_rows && r < height; r++)
        for (int c = 0; c < T.graph_cols && c < width; c++) {
            const GraphCell& g = T.graph_cells[static_cast<size_t>(r) * static_cast<size_t>(T.graph_cols) +
                                               static_cast<size_t>(c)];
            if (g.ch == U' ' || g.ch == 0) continue;
            attr_t attrs;
            short pair;
            attr_for(static_cast<uint8_t>(g.colour & 0x0F), attrs, pair);
            const wchar_t wc[2] = {static_cast<wchar_t>(g.ch), L'\0'};
            cchar_t cc;
            setcchar(&cc, wc, attrs, pair, nullptr);
            mvwadd_wch(stdscr, r, c, &cc);
        }
    curs_set(0);
    T.cursor_shown = 0;
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace

void term_window_size(int& rows, int& cols) {
    rows = SCREEN_ROWS;
    cols = SCREEN_COLS;
    if (!T.active) return;
    getmaxyx(stdscr, rows, cols);
}

GraphicsSupport term_graphics_support() {
    if (T.support >= 0) return static_cast<GraphicsSupport>(T.support);
    T.support = GRAPHICS_CELLS;
    if (!T.active || T.suspended) return GRAPHICS_CELLS;
    write_all(T.out_fd, GRAPHICS_QUERY, sizeof GRAPHICS_QUERY - 1);
    std::string in;
    bool kitty = false, sixel = false, answered = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(QUERY_TIMEOUT_MS);
    while (!answered) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        struct pollfd fd = {T.in_fd, POLLIN, 0};
        const int rc = poll(&fd, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) break;
        char buf[256];
        const ssize_t n = read(T.in_fd, buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
        answered = take_answers(in, kitty, sixel);
    }
    if (!in.empty()) {
        key_decoder_feed(T.decoder, in.data(), in.size());
        T.last_byte = Clock::now();
    }
    T.support = kitty ? GRAPHICS_KITTY : sixel ? GRAPHICS_SIXEL : GRAPHICS_CELLS;
    if (kitty || sixel) build_restore_sequence(static_cast<GraphicsSupport>(T.support));
    return static_cast<GraphicsSupport>(T.support);
}

bool term_braille() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && wcwidth(static_cast<wchar_t>(0x2801)) == 1;
}

void term_show_image(const uint8_t* pixels, int width, int height, GraphicsSupport protocol) {
    if (!T.active || T.suspended || width <= 0 || height <= 0) return;
    // The restore sequence ends an image string first (kitty images
    // deleted): also where the protocol was chosen by the user on a
    // terminal that did not answer for it.
    if (protocol != T.restore_images) build_restore_sequence(protocol);
    T.graph = Terminal::GRAPH_IMAGE;
    T.graph_pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    T.graph_width = width;
    T.graph_height = height;
    T.graph_protocol = protocol;
    redraw_graph();
}

void term_show_cells(const GraphCell* cells, int rows, int cols) {
    if (!T.active || T.suspended || rows <= 0 || cols <= 0) return;
    T.graph = Terminal::GRAPH_CELLS;
    T.graph_cells.assign(cells, cells + static_cast<size_t>(rows) * static_cast<size_t>(cols));
    T.graph_rows = rows;
    T.graph_cols = cols;
    redraw_graph();
}

void redraw_graph() {
    if (T.graph == Terminal::GRAPH_CELLS) {
        // Drawn again by the graph for a window of another size.
        int rows, cols;
        getmaxyx(stdscr, rows, cols);
        const GraphCellsRedraw& again = screen_graph_redraw();
        if ((rows != T.graph_rows || cols != T.graph_cols) && again) {
            again(rows, cols, T.graph_cells);
            T.graph_rows = rows;
            T.graph_cols = cols;
        }
    }
    if (T.graph == Terminal::GRAPH_IMAGE) {
        // After a stop ncurses has left the terminal: a refresh of a blank
        // window takes it back (its modes, the alternate screen), as the
        // cells' own drawing does through ncurses.
        if (isendwin()) {
            reset_attributes();
            werase(stdscr);
            clearok(curscr, TRUE);
            wnoutrefresh(stdscr);
            doupdate();
        }
        // ncurses does not know what the image covers: it redraws every cell
        // when the text screen comes back.
        curs_set(0);
        T.cursor_shown = 0;
        send_image();
    } else if (T.graph == Terminal::GRAPH_CELLS) {
        draw_cells();
    }
    // Mouse reporting, switched off for a stop, is on again for the graph's
    // wait too (a click leaves it).
    mouse_on_if_pending();
}

void term_end_graph() {
    if (T.graph == Terminal::GRAPH_NONE) return;
    if (T.graph == Terminal::GRAPH_IMAGE && T.graph_protocol == GRAPHICS_KITTY)
        write_all(T.out_fd, KITTY_DELETE_ALL, sizeof KITTY_DELETE_ALL - 1);
    // Our own output knows what the cells of a graph left on the screen and
    // sends only what differs; an image, or what ncurses drew, is redrawn
    // over in full.
    if (T.graph != Terminal::GRAPH_CELLS || !T.own_output) T.full = true;
    T.graph = Terminal::GRAPH_NONE;
    T.graph_cells.clear();
    T.graph_pixels.clear();
    term_present();
}

}  // namespace tty
