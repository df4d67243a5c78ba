// The program shell: start-up, the menu tree and its loop, the hotkeys,
// drives and file names, printer output, and the small dialogs that every
// other part of the program shares.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int FILE_NAME_SIZE = 80;

extern char current_file_name[FILE_NAME_SIZE];
extern int current_drive;
extern int start_drive;
extern char start_directory[FILE_NAME_SIZE];

// ---------------------------------------------------------------- start-up and menu

// The whole program: start-up, start screen, menu loop. Returns the exit
// code when the menu kit fails or the grid cannot be had; Exit ends the
// program through platform_exit(0).
int quincunx_main();
// Build the menu tree (before menu_run). Returns 0 or a kit error code.
int main_menu();
// The fixed texts of the start screen.
extern const char* const banner_line;
extern const char* const status_line;

// ---------------------------------------------------------------- shell services

void file_name_display();
void default_file_name();
void choose_drive();
void new_table();
void show_help();
void exit_hint();
void exit_program();
void critical_error_handler(int error, int device);
bool printer_ready();
// Format at most 79 characters and send them to the printer.
void printer_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dump_window();
// The placeholder handler of menu items whose analysis is not built yet.
void not_available();

// ---------------------------------------------------------------- common dialogs

bool confirm(const char* question);
int make_sure_saved();
void line_input(char* buffer, int row, int col, int width);
void more_prompt();
int pick_sample(int row, int col);
int pick_column(int row, int col);
void wait_window(int flag);
void sample_not_defined();
void mixed_entry_warning(int column);
// A message box (no border, attributes 68 and 79) at the rectangle, showing
// the text; waits for one key and closes.
void message_box(int top, int left, int bottom, int right, const char* text);
