// The small dialogs every part of the program shares.
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "ui/ui.h"

bool confirm(const char* question) {
    if (!win_open({17, 20, 22, 59}, {0, 132, 17})) return false;
    win_center(1, 112, question);
    win_center(3, 26, "[Yes,No]?");
    const char* answer = win_yes_no(0);
    win_close();
    return answer && answer[0] == 'Y';
}

int make_sure_saved() {
    if (!win_open({11, 25, 13, 53}, {5, 68, 79})) return 1;
    win_puts("\n Make sure, file is saved !");
    beep();
    uint16_t key = key_get();
    win_close();
    return (key & 0xFF) == '\r' ? 1 : 0;
}

void line_input(char* buffer, int row, int col, int width) {
    line_input_long(buffer, row, col, width, width);
}

// The field shows the last `width` characters of a longer entry, the cursor
// after them.
static void show_entry_tail(const char* buffer, int n, int row, int col, int width) {
    win_fill({row, col, row, col + width}, ' ', 112);
    win_goto(row, col);
    const int from = n > width ? n - width : 0;
    for (int i = from; i < n; ++i) win_putc(buffer[i]);
}

void line_input_long(char* buffer, int row, int col, int width, int max_chars) {
    uint8_t saved_attr = win_get_attr();
    win_attr(112);
    win_goto(row, col);
    win_fill({row, col, row, col + width}, ' ', 112);
    cursor_show();
    const bool scrolls = max_chars > width;
    int n = 0;
    for (;;) {
        uint8_t ch = cp865_upper(static_cast<uint8_t>(key_get() & 0xFF));
        if (ch == ' ' || ch == '"') ch = '_';
        if (ch == ',') ch = '.';
        if (ch == '-' && n > 0) ch = '_';
        if (ch == 0 || ch == '\r') break;
        if (ch == 27) {
            n = 0;
            break;
        }
        if (ch == '\b') {
            if (n > 0) {
                --n;
                if (scrolls)
                    show_entry_tail(buffer, n, row, col, width);
                else
                    win_puts("\b \b");
            }
            continue;
        }
        // Other control bytes cannot be shown and would corrupt a cell's text.
        if (ch < ' ' || ch == 0x7F) continue;
        if (n < max_chars) {
            buffer[n++] = static_cast<char>(ch);
            if (scrolls && n > width)
                show_entry_tail(buffer, n, row, col, width);
            else
                win_putc(static_cast<char>(ch));
        }
    }
    buffer[n] = 0;
    win_attr(saved_attr);
    cursor_hide();
}

std::string ask_file_name(const char* extension) {
    // An entry may be longer than its field (the field scrolls), up to more
    // than a name can hold, so that a name too long is refused rather than cut.
    constexpr int ENTRY_WIDTH = 36, ENTRY_MAX = 2 * FILE_NAME_SIZE;
    for (;;) {
        win_clear(17);
        char entry[ENTRY_MAX + 1];
        line_input_long(entry, 1, 1, ENTRY_WIDTH, ENTRY_MAX);
        // The extension is that of the name, never a dot of a directory.
        const std::string name = dbf_without_extension(entry) + extension;
        DosPathParts parts = dos_split_path(name);
        if (parts.drive.empty() && parts.directory.empty() && parts.name.empty()) return {};
        if (!parts.drive.empty() && !parts.directory.empty() && !parts.name.empty() &&
            !parts.extension.empty() && !parts.wildcards)
            return name;
    }
}

std::string path_tail(const std::string& path, size_t room) {
    return path.size() <= room ? path : "..." + path.substr(path.size() - (room - 3));
}

void enter_directory_of(const std::string& path) {
    DosPathParts parts = dos_split_path(path);
    std::string directory = dos_directory_of(parts, false);
    if (directory.size() > parts.drive.size()) dos_chdir(directory.c_str());
}

void more_prompt() {
    win_put_mark(18, 73, 154, '>');
    key_wait();
}

int pick_sample(int row, int col) {
    return pick_list({row, col, row + 13, -1}, {0, 27, 26, 112}, sample_names, current_sample);
}

int pick_column(int row, int col) {
    int r = pick_list({row, col, row + 14, -1}, {0, 27, 26, 112}, column_names, current_column);
    if (r != -1) current_column = r;
    return r;
}

// Handles of the wait windows this dialog opened, so that closing one never
// closes a window of the caller's when the open had failed.
static int wait_handles[8];
static int wait_depth = 0;

void wait_window(int flag) {
    if (flag) {
        int h = win_open({22, 72, 24, 78}, {5, 68, 79});
        if (h) win_puts("\n Wait! ");
        if (wait_depth < 8) wait_handles[wait_depth] = h;
        ++wait_depth;
        screen_present();
        return;
    }
    if (wait_depth == 0) return;
    --wait_depth;
    if (wait_depth < 8 && wait_handles[wait_depth]) win_close();
}

void dialogs_reset() { wait_depth = 0; }

void message_box(int top, int left, int bottom, int right, const char* text) {
    bool open = win_open({top, left, bottom, right}, {5, 68, 79}) != 0;
    if (open) win_puts(text);
    key_get();
    if (open) win_close();
}

void sample_not_defined() { message_box(12, 30, 14, 50, "\n Sample not defined! "); }

void mixed_entry_warning(int column) {
    bool open = win_open({8, 10, 10, 71}, {5, 68, 79}) != 0;
    if (open) win_printf("\n Warning: Character and numerical entry mixed in '%s'", column_names[column]);
    key_get();
    if (open) win_close();
}
