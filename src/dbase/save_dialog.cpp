// File, Save: save under the current name, or ask for a new one.
#include <cstring>
#include <string>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "ui/ui.h"

namespace {

constexpr const char* NAME_TOO_LONG = "Name longer than 79 characters !";

// The writer's question before it replaces a file, in the Save window: the
// reason on row 2, "[Yes,No]?" on row 3 as Save asks its own question,
// default No.
bool ask_before_replacing(DbfQuestion question) {
    const int last_col = win_inner_cols() - 1;
    win_fill({2, 0, 3, last_col}, ' ', 17);
    win_center(2, 27, dbf_message(question));
    win_center(3, 26, "[Yes,No]?");
    win_goto(3, 0);
    const char* answer = win_yes_no(0);
    win_fill({2, 0, 2, last_col}, ' ', 17);
    return answer && answer[0] == 'Y';
}

const DbfProgress save_progress = {nullptr, wait_window, ask_before_replacing};

// Ask for a new file name and save under it. Returns the message to show,
// or null when the entry was left empty.
const char* save_as() {
    const std::string name = ask_file_name(".DBF");
    if (name.empty()) return nullptr;
    if (name.size() >= FILE_NAME_SIZE) return NAME_TOO_LONG;
    // The name on its row; a long one shows its end.
    win_puts("\r ");
    win_clear_to_end();
    win_puts(path_tail(name, static_cast<size_t>(win_inner_cols()) - 1).c_str());

    DosPathParts parts = dos_split_path(name);
    std::string directory = dos_directory_of(parts, true);
    if (dos_chdir(directory.c_str()) != 0) return dbf_message(DbfStatus::NoDirectory);
    dos_chdir(start_directory);
    const std::string previous = current_file_name;
    std::memcpy(current_file_name, name.c_str(), name.size() + 1);
    table_extent();
    const DbfStatus status = save_table_file();
    // No at the writer's question: the table keeps its name.
    if (status == DbfStatus::NotSaved) std::memcpy(current_file_name, previous.c_str(), previous.size() + 1);
    return dbf_message(status);
}

}  // namespace

DbfStatus save_table_file() {
    const DbfStatus status = dbf_save(current_file_name, &save_progress);
    // A file that cannot be created leaves the default name.
    if (status == DbfStatus::CannotOpen) default_file_name();
    return status;
}

const MenuEntry save_dialog_entry = {
    .text = " Save  ",
    .select_char = 'S',
    .tag = 12,
    .flags = ITEM_KEEP_OPEN,
    .handler = save_dialog,
};

void save_dialog() {
    table_extent();
    if (last_column == 0 && last_row == 0) return;
    for (int c = 0; c <= last_column; ++c) column_kind(c);
    if (!win_open({10, 20, 15, 59}, {0, 23, 17})) return;
    win_title(" Save as: (dBASE3-file)", 2, 31);
    win_center(1, 112, current_file_name);
    win_center(3, 26, "[Yes,No]?");
    win_goto(3, 0);

    const char* message = nullptr;
    const char* answer = win_yes_no(0);
    if (answer && answer[0] == 'Y') {
        table_extent();
        message = dbf_message(save_table_file());
    } else if (answer) {
        message = save_as();
    }
    if (message) {
        win_center(3, 26, message);
        key_wait();
    }
    win_close();
}
