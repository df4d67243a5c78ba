// The services the handlers share: the file name and the drives, the
// top-line display, the default file name, the printer output, the Alt-P
// window dump and the Alt-S window text file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

namespace {

// The window's lines as UTF-8 text: each line's trailing blanks trimmed
// (the cells of 0x00 show as blanks too), LF line ends, no empty lines at
// the end.
std::string window_text_file(const std::vector<std::string>& lines) {
    std::string out;
    size_t end = 0;  // out's size after the last line that is not empty
    for (const std::string& line : lines) {
        std::string text = cp865_to_utf8(line, false);  // control bytes as the glyphs they show
        text.erase(text.find_last_not_of(' ') + 1);
        out += text;
        out += '\n';
        if (!text.empty()) end = out.size();
    }
    out.resize(end);
    return out;
}

// Write the whole text to a new file; false with errno set, the file
// removed, when it cannot be written in full.
bool write_new_file(int fd, const std::string& host, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const int write_errno = errno;
    const bool closed = close(fd) == 0;
    if (done == text.size() && closed) return true;
    const int why = done == text.size() ? errno : write_errno;
    unlink(host.c_str());
    errno = why;
    return false;
}

// Write the text as REPORTnnn.TXT, the first number from 001 whose name is
// free in the current directory (a host file of that name in any case
// counts: the drive's lookup would find it). The note that says how it went.
std::string save_report_text(const std::string& text) {
    char dir[FILE_NAME_SIZE];
    if (dos_getcwd(dos_get_drive(), dir, sizeof dir) != 0)
        return "Cannot write REPORT001.TXT: the current directory cannot be had";
    const std::string base = std::string(dir) + (dir[std::strlen(dir) - 1] == '\\' ? "" : "\\");
    for (int number = 1; number <= 999; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "REPORT%03d.TXT", number);
        std::string host;
        if (dos_to_host((base + name).c_str(), host) != 0)
            return std::string("Cannot write ") + name + ": the path is too long";
        const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0 || !write_new_file(fd, host, text))
            return std::string("Cannot write ") + name + ": " + std::strerror(errno);
        return std::string("Saved ") + name;
    }
    return "Not saved: REPORT001.TXT to REPORT999.TXT all exist";
}

}  // namespace

void save_window_text() {
    if (win_count() == 0) return;
    const std::string note = " " + save_report_text(window_text_file(win_text())) + " ";
    // The note in a message window of its width, centred, at most the screen's.
    const int width = note.size() < SCREEN_COLS ? static_cast<int>(note.size()) : SCREEN_COLS;
    const int left = (SCREEN_COLS - width) / 2;
    message_box(11, left, 13, left + width - 1, ("\n" + note.substr(0, static_cast<size_t>(width))).c_str());
}
