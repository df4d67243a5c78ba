// The shell's own menu items and hotkey handler: File, Drive; Data, New;
// the F1 help; the Exit hint and Exit; and the critical-error handler that
// DOS-style file calls report to.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "shell/shell.h"
#include "ui/ui.h"

// Menu entries tie the Drive, New and Exit items to their handlers; the F1 help and the error
// handler are plain functions that other code registers. They share the drive state and the
// table_modified flag. New and Exit both give unsaved changes a chance to be saved before
// table_reset, while the help works from the start drive and then returns to current_drive.
const MenuEntry choose_drive_entry = {
    .text = " Drive ",
    .select_char = 'D',
    .tag = 13,
    .flags = ITEM_KEEP_OPEN,
    .handler = choose_drive,
};

void choose_drive() {
    static const char* const letters[] = {"A:", "B:", "C:", "D:", "E:", "F:", "G:", "H:", "I:"};
    char* list[10];
    // Selecting the drive already in use is done for the return value, which serves as the number
    // of drives. The cap of 9 matches letters and leaves the tenth slot of list for the closing
    // null.
    int count = dos_set_drive(current_drive);
    if (count > 9) count = 9;
    for (int i = 0; i < count; ++i) list[i] = const_cast<char*>(letters[i]);
    list[count] = nullptr;
    int choice = pick_list({9, 3, 15, 8}, {0, 23, 30, 94}, list, dos_get_drive());
    // A negative choice leaves the drive as it was; otherwise the list index is the drive number,
    // so 2 selects C:.
    if (choice < 0) return;
    file_name_display();
    dos_set_drive(choice);
    current_drive = choice;
    file_name_display();
}

const MenuEntry new_table_entry = {
    .text = " New              ",
    .select_char = 'N',
    .tag = 22,
    .flags = ITEM_CLOSE_FIRST,
    .handler = new_table,
};

void new_table() {
    if (!confirm(" Erase all ")) return;
    // Must come before table_reset: when saving does not succeed, the table is still whole.
    if (table_modified && !make_sure_saved()) return;
    table_reset();
    table_modified = 0;
    dbf_forget_file();
    default_file_name();
    file_name_display();
}

// The directory of the running program, for the help text installed there.
static std::string program_directory() {
    char buf[4096];
    // readlink does not terminate its result, so one byte of buf is held back for the null.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    std::string path = buf;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

static bool is_file(const std::string& host, bool executable) {
    return access(host.c_str(), executable ? X_OK : R_OK) == 0;
}

void show_help() {
    if (!win_open({0, 0, 24, 79}, {5, 7, 7})) return;
    dos_set_drive(start_drive);
    dos_chdir(start_directory);
    std::string start_host;
    dos_to_host(start_directory, start_host);

    std::string dos_readme = std::string(start_directory);
    if (dos_readme.back() != '\\') dos_readme += '\\';
    std::string readme;
    // Stays -1 when README.COM is not run, so a missing program and a failing one both lead to the
    // text file.
    int rc = -1;
    if (dos_to_host((dos_readme + "README.COM").c_str(), readme) == 0 && is_file(readme, true))
        rc = run_program({readme}, start_host);
    if (rc != 0) {
        std::string help;
        if (dos_to_host((dos_readme + "SHELP.TXT").c_str(), help) != 0 || !is_file(help, false))
            help = program_directory() + "/shelp.txt";
        if (is_file(help, false)) {
            const char* pager = std::getenv("PAGER");
            // PAGER may carry options: "less -R" becomes two arguments, and the help file follows
            // as the third.
            std::vector<std::string> argv = split_command_line(pager && *pager ? pager : "more");
            // A PAGER of blanks alone can split into nothing.
            if (argv.empty()) argv.push_back("more");
            argv.push_back(help);
            if (run_program(argv, start_host) < 0)
                message_box(11, 14, 13, 65, "\n The help text cannot be shown: its pager does not start ");
        } else {
            message_box(11, 14, 13, 65, "\n No help text found: no README.COM, no SHELP.TXT ");
        }
    }
    dos_set_drive(current_drive);
    win_close();
}

void exit_hint() {
    if (!win_open({5, 64, 6, 76}, {5, 68, 79})) return;
    win_puts(" EXIT to DOS\n   <Enter>");
    key_get();
    win_close();
}

const MenuEntry exit_program_entry = {
    .text = " Exit ",
    .select_char = 'E',
    .tag = 90,
    .flags = 0,
    .handler = exit_program,
    .on_highlight = exit_hint,
};

void exit_program() {
    if (table_modified && !make_sure_saved()) return;
    table_reset();
    table_free();
    dos_set_drive(start_drive);
    dos_chdir(start_directory);
    screen_fill(7);
    cursor_show();
    platform_exit(0);
}

void critical_error_handler(int error, int device) {
    (void)error;
    // Bit 15 marks an error that is not a disk's; otherwise the low byte is the drive number, so 2
    // prints C:.
    if (device & 0x8000) {
        console_write("\r Device error                ");
    } else {
        char text[40];
        std::snprintf(text, sizeof text, "\r Disk error on drive %c:     ", 'A' + (device & 0xFF));
        console_write(text);
    }
}
