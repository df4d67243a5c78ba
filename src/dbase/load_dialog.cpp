// File, Load: pick a ".DBF" file, empty the table and read the file into it.
#include <cstring>

#include "dbase/dbase.h"
#include "dbase/dos_split.h"
#include "shell/shell.h"
#include "table/table.h"
#include "ui/ui.h"

void load_dialog() {
    if (table_modified && !make_sure_saved()) return;
    file_name_display();
    const char* chosen = pick_file(10, 10, 20, 65, 0, 112, 113, 94, 1, "*.DBF", nullptr);
    if (!chosen) return;
    std::string path = chosen;
    if (!win_open(10, 20, 15, 59, 0, 23, 17)) return;

    // The file's directory becomes the current directory of its drive; for
    // a file in a root directory only the drive would remain, which leaves
    // the directory as it is.
    DosPathParts parts = dos_split_path(path);
    std::string directory = dos_directory_of(parts, false);
    if (directory.size() > parts.drive.size()) dos_chdir(directory.c_str());

    const char* message;
    if (path.size() < FILE_NAME_SIZE) {
        std::memcpy(current_file_name, path.c_str(), path.size() + 1);
        win_title(" Loading: ", 2, 31);
        win_center(1, 112, current_file_name);
        table_reset();
        table_modified = 0;
        message = dbf_load();
    } else {
        message = DBF_CANNOT_OPEN;  // a path the name field cannot hold
    }
    win_center(3, 26, message);
    key_wait();
    win_close();
    file_name_display();
}
