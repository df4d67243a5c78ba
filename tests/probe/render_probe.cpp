// A probe of our own output of cells, run by the renderer test inside tmux:
// it starts the terminal backend, then paints random pictures (blanks, ASCII,
// box drawing, blocks and braille in random pens; the whole window or runs
// here and there; now and then a clear) through own_clear and own_paint.
// After each picture it writes what it asked for and where it believes the
// cursor stands to DIR/ready, and waits for DIR/go before the next one.
//
//   quincunx_render_probe SEED ROUNDS MODE DIR
//
// MODE 0: the pens the program uses (colours on a background); 1: reverse,
// underline and bold besides, and the terminal's default colours.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal_internal.h"

using namespace tty;

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[1])));
    const int rounds = std::atoi(argv[2]);
    const int mode = std::atoi(argv[3]);
    const std::string dir = argv[4];
    if (terminal_backend_start() != 0) return 1;
    const char32_t chars[] = {U' ',      U' ',      U' ',      U'A',      U'b',      U'-',      U'=',
                              U'\x2500', U'\x2502', U'\x250C', U'\x2588', U'\x2591', U'\x283F', U'.'};
    const auto random_char = [&] { return chars[rng() % (sizeof chars / sizeof chars[0])]; };
    const auto random_pen = [&] {
        Terminal::Pen p;
        if (T.colour) {
            p.fg = static_cast<short>(static_cast<int>(rng() % 17) - 1);
            p.bg = static_cast<short>(static_cast<int>(rng() % 9) - 1);
            if (!T.colours16 && p.fg >= 8) {
                p.fg = static_cast<short>(p.fg - 8);
                p.bold = true;
            }
            if (mode == 0 && p.bg < 0) p.bg = 0;
            if (mode == 0 && p.fg < 0) p.fg = 7;
            p.blink = rng() % 8 == 0;
        }
        if (mode == 1 || !T.colour) {
            p.reverse = rng() % 4 == 0;
            p.underline = rng() % 6 == 0;
            p.bold = p.bold || rng() % 5 == 0;
        }
        return p;
    };
    std::string out;
    own_clear(out);
    const int rows = T.shown_rows, cols = T.shown_cols, cells = rows * cols;
    std::vector<Terminal::Cell> want(T.shown);
    int base = 0;
    for (int i = 0; i < rounds; i++) {
        const bool whole = rng() % 4 == 0;
        const int n = whole ? cells : static_cast<int>(rng() % 40) + 1;
        Terminal::Pen pen = random_pen();
        char32_t ch = random_char();
        for (int k = 0; k < n; k++) {
            if (rng() % 5 == 0) {
                pen = random_pen();
                ch = random_char();
            }
            if (!whole && (k == 0 || rng() % 7 == 0))
                base = static_cast<int>(rng() % static_cast<unsigned>(cells));
            want[static_cast<size_t>(whole ? k : (base + k) % cells)] = Terminal::Cell{ch, pen};
        }
        // A clear now and then, which the picture must then be sent over
        // in full.
        if (rng() % 25 == 0) own_clear(out);
        own_paint(out, want.data(), rows, cols);
        write_all(T.out_fd, out.data(), out.size());
        out.clear();
        const std::string model = dir + "/model";
        FILE* f = std::fopen(model.c_str(), "w");
        if (f == nullptr) break;
        std::fprintf(f, "%d %d %d %d\n", rows, cols, T.at_row, T.at_col);
        for (const Terminal::Cell& c : want)
            std::fprintf(f, "%u %d %d %d %d %d %d\n", static_cast<unsigned>(c.ch), c.pen.fg, c.pen.bg,
                         c.pen.bold, c.pen.blink, c.pen.reverse, c.pen.underline);
        std::fclose(f);
        std::rename(model.c_str(), (dir + "/ready").c_str());
        while (!exists(dir + "/go") && !exists(dir + "/stop")) usleep(1000);
        unlink((dir + "/go").c_str());
        if (exists(dir + "/stop")) break;
    }
    term_shutdown();
    return 0;
}
