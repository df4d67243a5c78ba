// The services the handlers share: the file name and the drives, the
// top-line display, the default file name, the printer output and the Alt-P
// window dump.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "ui/ui.h"

char current_file_name[FILE_NAME_SIZE];
int current_drive;
int start_drive;
char start_directory[FILE_NAME_SIZE];

void file_name_display() {
    static const int rows[] = {0, 1, 3, 4, 5};
    for (int r : rows) {
        screen_goto(r, 0);
        screen_clear_eol();
    }
    screen_goto(0, 0);
    char line[FILE_NAME_SIZE + 8];
    std::snprintf(line, sizeof line, "(%c) %s\r", 'A' + current_drive, current_file_name);
    console_write(line);
}

void default_file_name() {
    char dir[FILE_NAME_SIZE];
    if (dos_getcwd(dos_get_drive(), dir, sizeof dir) != 0) return;
    char name[FILE_NAME_SIZE + 16];
    std::snprintf(name, sizeof name, "%s\\NONAME.DBF", dir);
    // At the root the directory already ends in a backslash.
    if (name[3] == '\\') std::memmove(name + 3, name + 4, std::strlen(name + 4) + 1);
    if (std::strlen(name) >= sizeof current_file_name) return;  // would not fit: keep the old name
    std::strcpy(current_file_name, name);
}

// "Make sure, printer is ready !" with the bell; the key that closes it, or
// 0 when the window cannot be opened (then no key is waited for).
static uint16_t printer_not_ready() {
    if (!win_open({11, 24, 13, 54}, {5, 68, 79})) return 0;
    win_puts("\n Make sure, printer is ready !");
    beep();
    const uint16_t key = key_get();
    win_close();
    return key;
}

bool printer_ready() {
    if (printer_status() == 0x90) return true;
    return (printer_not_ready() & 0xFF) == '\r';
}

bool printer_deliver() {
    if (printer_flush() == 0) return true;
    printer_not_ready();
    return false;
}

void printer_printf(const char* format, ...) {
    char buf[80];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    for (const char* p = buf; *p; ++p) printer_put(static_cast<uint8_t>(*p));
}

void dump_window() {
    if (!printer_ready()) return;
    // The file-name line blanks rows 0, 1, 3, 4 and 5; where a window stands
    // on them it is painted again, so that the active window prints as it
    // stood and every window stays whole on the screen.
    const ScreenModel before = screen;
    file_name_display();
    for (int r : {0, 1, 3, 4, 5})
        for (int c = 0; c < SCREEN_COLS; ++c)
            if (win_covers(r, c)) screen.cell[r][c] = before.cell[r][c];
    win_print();
    printer_printf("\n\n");
    printer_deliver();
}
