// File, Export CSV: write the table as a CSV file, under the table's own
// name with the extension .CSV or under a name the user types. The table
// keeps its name and its saved-or-not state.
#include <string>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "ui/ui.h"

namespace {

constexpr const char* NAME_TOO_LONG = "Name longer than 79 characters !";
constexpr const char* NOTHING_TO_EXPORT = "Nothing to export";
constexpr const char* FILE_EXISTS = " File exists. Replace ? ";

const DbfProgress export_progress = {nullptr, wait_window, nullptr};

std::string with_csv_extension(const std::string& name) { return dbf_without_extension(name) + ".CSV"; }

// Ask for a name with ".CSV" and show it on the entry's row, as Save shows
// it. Empty when the entry was left empty.
std::string ask_name() {
    const std::string name = ask_file_name(".CSV");
    if (name.empty()) return name;
    win_fill({1, 0, 1, win_inner_cols() - 1}, ' ', 17);
    win_goto(1, 1);
    win_puts(path_tail(name, static_cast<size_t>(win_inner_cols()) - 1).c_str());
    return name;
}

// Write the table to the name, asking before an existing file is replaced.
// Returns the message to show.
const char* export_to(const std::string& name) {
    if (name.size() >= FILE_NAME_SIZE) return NAME_TOO_LONG;
    DosPathParts parts = dos_split_path(name);
    if (!table_file_exists(dos_directory_of(parts, true).c_str())) return dbf_message(DbfStatus::NoDirectory);
    if (table_file_exists(name.c_str())) {
        const int last_col = win_inner_cols() - 1;
        win_fill({2, 0, 3, last_col}, ' ', 17);
        win_center(2, 27, FILE_EXISTS);
        win_center(3, 26, "[Yes,No]?");
        win_goto(3, 0);
        const char* answer = win_yes_no(0);
        win_fill({2, 0, 3, last_col}, ' ', 17);
        if (!answer || answer[0] != 'Y') return dbf_message(DbfStatus::NotSaved);
    }
    return dbf_message(csv_export(name.c_str(), &export_progress, true));
}

}  // namespace

const MenuEntry export_csv_entry = {
    .text = " Export CSV ",
    .select_char = 'E',
    .tag = 16,
    .flags = ITEM_KEEP_OPEN,
    .handler = export_csv_dialog,
};

void export_csv_dialog() {
    table_extent();
    if (!win_open({10, 20, 15, 59}, {0, 23, 17})) return;
    win_title(" Export as: (CSV-file)", 2, 31);

    const char* message = nullptr;
    if (last_row == 0 && last_column == 0 && !table_cell(0, 0)) {
        message = NOTHING_TO_EXPORT;
    } else {
        // The table's own name with .CSV, or Enter (No) for another name.
        const std::string suggested = with_csv_extension(current_file_name);
        win_center(1, 112, path_tail(suggested, static_cast<size_t>(win_inner_cols())).c_str());
        win_center(3, 26, "[Yes,No]?");
        win_goto(3, 0);
        const char* answer = win_yes_no(0);
        if (answer && answer[0] == 'Y') {
            message = export_to(suggested);
        } else if (answer) {
            const std::string name = ask_name();
            if (!name.empty()) message = export_to(name);
        }
    }
    if (message) {
        win_center(3, 26, message);
        key_wait();
    }
    win_close();
}
