// File, Import CSV: pick a ".CSV" file and read it into a new table, which
// replaces the table only when the whole file was read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "ui/ui.h"

namespace {

// Load's window and look; an import that has more to tell grows it
// downwards, one row a line.
constexpr Box IMPORT_BOX = {10, 20, 15, 59};
constexpr WinLook IMPORT_LOOK = {0, 23, 17};
constexpr const char* IMPORT_TITLE = " Importing: ";

bool open_import_window(int extra_rows, const std::string& path) {
    Box box = IMPORT_BOX;
    box.bottom += extra_rows;
    if (!win_open(box, IMPORT_LOOK)) return false;
    win_title(IMPORT_TITLE, 2, 31);
    win_center(1, 112, path_tail(path, static_cast<size_t>(win_inner_cols())).c_str());
    return true;
}

// "1 text cut ...", "2 texts cut ...": the count and its noun, then the rest.
void add_note(std::vector<std::string>& notes, int count, const char* noun, const char* rest) {
    if (count <= 0) return;
    char line[80];
    std::snprintf(line, sizeof line, "%d %s%s %s", count, noun, count == 1 ? "" : "s", rest);
    notes.emplace_back(line);
}

}  // namespace

const MenuEntry import_csv_entry = {
    .text = " Import CSV ",
    .select_char = 'I',
    .tag = 15,
    .flags = ITEM_CLOSE_FIRST,
    .handler = import_csv_dialog,
};

void import_csv_dialog() {
    if (table_modified && !make_sure_saved()) return;
    file_name_display();
    const char* chosen = pick_file({10, 10, 20, 65}, {0, 112, 113, 94}, 1, "*.CSV");
    if (!chosen) return;
    const std::string path = chosen;
    if (!open_import_window(0, path)) return;

    const CsvResult result = csv_import(path.c_str(), wait_window);
    if (result.status != CsvStatus::Imported) {
        // Table, samples and file name are as they were. A message too long
        // for its row gives its line ("Line 12:") the row above.
        const std::string message = csv_message(result);
        const size_t colon = message.find(": ");
        if (message.size() <= static_cast<size_t>(win_inner_cols()) || colon == std::string::npos) {
            win_center(3, 26, message.c_str());
        } else {
            win_center(2, 26, message.substr(0, colon + 1).c_str());
            win_center(3, 26, message.substr(colon + 2).c_str());
        }
    } else {
        enter_directory_of(path);  // as Load makes it
        // The table is saved as a table file of the CSV file's name.
        const std::string name = dbf_without_extension(path) + ".DBF";
        if (name.size() < FILE_NAME_SIZE)
            std::memcpy(current_file_name, name.c_str(), name.size() + 1);
        else
            default_file_name();
        // The table no longer comes from the file Load read last.
        dbf_forget_file();

        std::vector<std::string> notes;
        add_note(notes, result.texts_cut, "text", "cut to 6 characters");
        add_note(notes, result.texts_changed, "text", "lost characters");
        add_note(notes, result.numbers_out_of_range, "number", "out of range left empty");
        // Row 3 the message, row 4 the size, then one row a note.
        win_close();
        if (!open_import_window(1 + static_cast<int>(notes.size()), path)) {
            file_name_display();
            return;
        }
        win_center(3, 26, "File is imported");
        win_center(4, 27, csv_message(result).c_str());
        for (size_t k = 0; k < notes.size(); ++k) win_center(5 + static_cast<int>(k), 27, notes[k].c_str());
    }
    key_wait();
    win_close();
    file_name_display();
}
