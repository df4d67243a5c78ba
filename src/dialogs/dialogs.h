// dialogs/: the small dialogs that every handler shares (the yes/no
// question, the entry field, the "more" prompt, the sample and column
// pickers, the wait window, the message boxes) and the services they share:
// the file name and the drives, the top-line display, the printer output,
// the Alt-P window dump and the Alt-S window text file.
//
// Sits below the handlers (table/, dbase/, samples/, analyses/, graphs/) and
// may use ui/ (the window kit), model/ and platform/. Knows nothing of the
// table file's format, samples' criteria or statistics.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

constexpr int FILE_NAME_SIZE = DOS_PATH_MAX;

// Full path of the table file used by Load and Save, drive and directory
// included.
extern char current_file_name[FILE_NAME_SIZE];
// The drive chosen with Drive (0 = A), shown on the top line.
extern int current_drive;
// The default drive and its directory at start-up ("C:\WORK", or "C:\").
extern int start_drive;
extern char start_directory[FILE_NAME_SIZE];

// Back to the state of a fresh start (no wait window open).
void dialogs_reset();

// ---------------------------------------------------------------- common dialogs

// " question " with "[Yes,No]?": true only for Y or y.
bool confirm(const char* question);
// "Make sure, file is saved !": 1 (go on) for Enter or a left click, else 0.
int make_sure_saved();
// One-line entry at a window position, at most width characters, upper
// case, blanks and quotes as "_", decimal commas as points; Esc gives "".
void line_input(char* buffer, int row, int col, int width);
// The same for an entry of up to max_chars characters (max_chars >= width)
// in a field of width: the field scrolls to show the end of a longer entry.
// The buffer holds at least max_chars + 1 bytes.
void line_input_long(char* buffer, int row, int col, int width, int max_chars);
// The file-name entry of Save as and Export: line_input_long at row 1 of
// the active window (cleared first) until the entry names drive,
// directory and file (no wildcards); the extension given (".DBF") is put in
// place of the entry's. Empty when the entry was left empty (or Esc).
std::string ask_file_name(const char* extension);
// A path shown in room characters: whole when it fits, else "..." and its end.
std::string path_tail(const std::string& path, size_t room);
// The directory of a file's path becomes the current directory of its
// drive; for a file in a root directory only the drive would remain, which
// leaves the directory as it is.
void enter_directory_of(const std::string& path);
// ">" at the bottom right of the active window, then wait for a key.
void more_prompt();
// The sample list and the column list at a screen position; -1 on Esc.
// pick_column stores its choice in current_column.
int pick_sample(int row, int col);
int pick_column(int row, int col);
// 1 opens the "Wait!" window, 0 closes the one the matching call opened.
void wait_window(int flag);
void sample_not_defined();
void mixed_entry_warning(int column);
// A message box (no border, attributes 68 and 79) at the rectangle, showing
// the text; waits for one key and closes.
void message_box(int top, int left, int bottom, int right, const char* text);

// ---------------------------------------------------------------- shared services

// Clears screen rows 0, 1, 3, 4 and 5 and writes "(drive) file name" on row 0.
void file_name_display();
// current_file_name = the current directory of the default drive with
// "\NONAME.DBF"; left as it is when the directory cannot be had or the name
// would not fit.
void default_file_name();
// True when the printer can be written now, or the user says so at
// "Make sure, printer is ready !".
bool printer_ready();
// Format at most 79 characters and send them to the printer.
void printer_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Alt-P: print the active window.
void dump_window();
// Alt-S: write the active window's text (a report's every line since it
// opened) as REPORTnnn.TXT in the current directory, UTF-8, and say so in a
// note that waits for a key.
void save_window_text();
// Deliver what was sent to the printer as one job; when it cannot be
// delivered (the printer command failed), "Make sure, printer is ready !"
// says so and waits for a key. True when delivered.
bool printer_deliver();
