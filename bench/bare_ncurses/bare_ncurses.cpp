// The least a full-screen ncurses program does: start curses, write one
// line, show it, end. bench_startup measures the program's start-up against
// this one. Uses nothing of the C++ library, and is linked without it.
#include <curses.h>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    mvaddstr(0, 0, "bare ncurses ready");
    refresh();
    endwin();
    return 0;
}
