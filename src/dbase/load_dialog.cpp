// File, Load: pick a ".DBF" file, empty the table and read the file into it.
#include <cstdio>
#include <cstring>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "ui/ui.h"

namespace {

// What the user sees while the file is read: the notice of an unbuffered
// read on the console (then a key), and the Wait! window.
void show_no_buffer() {
    console_write(dbf_message(DbfStatus::NoBuffer));
    key_wait();
}

const DbfProgress load_progress = {show_no_buffer, wait_window, nullptr};

}  // namespace

DbfStatus load_table_file(int* unreadable) {
    const DbfStatus status = dbf_load(current_file_name, &load_progress, unreadable);
    // A file the table cannot hold leaves an empty table under the default
    // name.
    if (status == DbfStatus::TooManyRows || status == DbfStatus::TooManyColumns) default_file_name();
    return status;
}

const MenuEntry load_dialog_entry = {
    .text = " Load  ",
    .select_char = 'L',
    .tag = 11,
    .flags = ITEM_CLOSE_FIRST,
    .handler = load_dialog,
};

void load_dialog() {
    if (table_modified && !make_sure_saved()) return;
    file_name_display();
    const char* chosen = pick_file({10, 10, 20, 65}, {0, 112, 113, 94}, 1, "*.DBF");
    if (!chosen) return;
    std::string path = chosen;
    if (!win_open({10, 20, 15, 59}, {0, 23, 17})) return;

    enter_directory_of(path);

    DbfStatus status;
    int unreadable = 0;
    if (path.size() < FILE_NAME_SIZE) {
        std::memcpy(current_file_name, path.c_str(), path.size() + 1);
        win_title(" Loading: ", 2, 31);
        win_center(1, 112, current_file_name);
        table_reset();
        table_modified = 0;
        status = load_table_file(&unreadable);
    } else {
        status = DbfStatus::CannotOpen;  // a path the name field cannot hold
    }
    win_center(3, 26, dbf_message(status));
    if (unreadable > 0) {
        char note[64];
        std::snprintf(note, sizeof note, "%d cell%s left empty: not readable", unreadable,
                      unreadable == 1 ? "" : "s");
        win_center(2, 27, note);
    }
    key_wait();
    win_close();
    file_name_display();
}
