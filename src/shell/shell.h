// shell/: the top of the program. Start-up (program_init), the hotkeys
// (hotkeys_install), the menu tree and its loop, and the shell's own items:
// Drive, New, the F1 help and Exit.
//
// The composition root: it may use every folder below it (the handlers in
// table/, dbase/, samples/, analyses/ and graphs/, and dialogs/, ui/,
// model/, stats/, platform/); nothing includes this header but main.cpp and the tests.
// A menu item's entry (its text, select character, tag, flags, handler)
// lives beside its handler in the folder that owns it; main_menu.cpp lists
// where each entry goes, so a new item adds one line there.
#pragma once

#include <span>
#include <string>

#include "ui/ui.h"

// The whole program: start-up, start screen, menu loop. Returns the exit
// code when the menu kit fails or the grid cannot be had; Exit ends the
// program through platform_exit(0).
int quincunx_main();
// The start-up steps that set the program's state: the critical-error
// handler, video and mouse, the table's grid (false when it cannot be had),
// the hotkeys, the log-factorial table, the name lists, the start drive and
// directory, the default file name and an empty table. Used by
// quincunx_main and by the tests, which call it on the state they set up
// (drives, printer, memory budget).
bool program_init();
// Register the hotkeys: Alt-P prints the active window, Alt-S writes it as a
// text file, F1 shows the help. Used at start-up and again by the graph
// frame after a graph.
void hotkeys_install();
// Build the menu tree (before menu_run) from menu_bar. Returns 0 or a kit
// error code.
int main_menu();

// The menu tree's layout. An entry at its row of a pull-down (column 0).
struct MenuPlace {
    int row;
    const MenuEntry* entry;
};
// A pull-down: the top-left corner of its window, its entries in order, the
// tag it opens on and its type (MENU_VERTICAL or MENU_REMEMBER).
struct PullDown {
    int top, left;
    std::span<const MenuPlace> items;
    int initial_tag;
    int type;
};
// An item of the bar at its column, with its pull-down or null.
struct BarPlace {
    int col;
    const MenuEntry* entry;
    const PullDown* pull_down;
};
extern const std::span<const BarPlace> menu_bar;
// The window of a pull-down: a single border around its last row and its
// widest entry, so that an added entry needs no other change.
Box pull_down_box(const PullDown& p);
// The fixed texts of the start screen.
extern const char* const banner_line;
extern const char* const status_line;

// ---------------------------------------------------------------- the shell's items

void choose_drive();
extern const MenuEntry choose_drive_entry;
void new_table();
extern const MenuEntry new_table_entry;
void show_help();
void exit_hint();
void exit_program();
extern const MenuEntry exit_program_entry;
void critical_error_handler(int error, int device);
// The termination hook: with unsaved changes the table is written as
// NAME.SAV (NAME.SV1 .. NAME.SV9 when taken) beside current_file_name,
// never over a file; where that directory cannot take it, in the start
// directory, $HOME or the temporary directory. Returns the line to show on
// standard error (where the copy went, or why it could not be kept), empty
// when nothing was unsaved.
std::string rescue_table(int sig);
// Whether rescue_table would write a copy now: the table has unsaved
// changes. Safe to call from a signal handler (it only reads a flag).
bool rescue_needed();
