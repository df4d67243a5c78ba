// What a request to end the program from outside keeps: a table with
// unsaved changes is written as a rescue copy beside its file, NAME.SAV (or
// NAME.SV1 to NAME.SV9 when that is taken), never over an existing file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "shell/shell.h"
#include "table/table.h"

namespace {

bool name_taken(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

}  // namespace

std::string rescue_table(int sig) {
    if (!table_modified) return "";
    std::string base = current_file_name;
    const size_t dot = base.rfind('.');
    const size_t slash = base.rfind('\\');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    // No window can be shown now: a mixed column is written as text without
    // its warning.
    table_set_mixed_column_hook(nullptr);
    table_extent();
    const char* why = "no rescue name was free";
    for (int k = 0; k <= 9; k++) {
        char extension[8];
        std::snprintf(extension, sizeof extension, k == 0 ? ".SAV" : ".SV%d", k);
        const std::string dos = base + extension;
        std::string host;
        if (dos.size() >= FILE_NAME_SIZE || dos_to_host(dos.c_str(), host) != 0) {
            why = "the name is too long for a rescue copy";
            break;
        }
        if (name_taken(host)) continue;
        const char* message = dbf_save(dos.c_str(), nullptr, false);
        if (message == DBF_SAVED)
            return "quincunx: ended by signal " + std::to_string(sig) + " (" + strsignal(sig) +
                   ") with unsaved changes; the table is kept in " + dos + " (" + host + ")";
        if (message != DBF_CANNOT_OPEN) {
            why = message;
            break;
        }
    }
    return "quincunx: ended by signal " + std::to_string(sig) + " (" + strsignal(sig) +
           ") with unsaved changes; they could not be kept (" + why + ")";
}
