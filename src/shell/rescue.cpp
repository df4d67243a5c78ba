// What a request to end the program from outside keeps: a table with
// unsaved changes is written as a rescue copy NAME.SAV (or NAME.SV1 to
// NAME.SV9 when that is taken), never over an existing file. It goes beside
// its file; where that directory cannot take it (read-only, gone, full, all
// ten names taken), into the start directory, then $HOME, then the
// temporary directory ($TMPDIR, else /tmp), readable by the user alone
// there (mode 0600). The line for standard error says where it went, and
// why each place before it could not take it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "model/model.h"
#include "shell/shell.h"

namespace {

bool name_taken(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

struct Attempt {
    bool kept = false;
    std::string dos, host;  // the copy written
    std::string why;        // why the place could not take it
};

// Write the copy under the first free name of base + ".SAV", ".SV1", ...
// (base a DOS path without extension). A reason names the file by its DOS
// path, or with host_names by its host path (a place outside the drives).
Attempt save_under_free_name(const std::string& base, bool host_names) {
    Attempt a;
    for (int k = 0; k <= 9; k++) {
        char extension[8];
        std::snprintf(extension, sizeof extension, k == 0 ? ".SAV" : ".SV%d", k);
        const std::string dos = base + extension;
        std::string host;
        if (dos.size() >= FILE_NAME_SIZE || dos_to_host(dos.c_str(), host) != 0) {
            a.why = dos + ": the name is too long for a rescue copy";
            return a;
        }
        if (name_taken(host)) continue;
        errno = 0;
        const DbfStatus status = dbf_save(dos.c_str(), nullptr, false);
        if (status == DbfStatus::Saved) {
            a.kept = true;
            a.dos = dos;
            a.host = host;
            return a;
        }
        // Another file took the name meanwhile: the next one.
        if (errno == EEXIST) continue;
        a.why = (host_names ? host : dos) + ": " + (errno != 0 ? std::strerror(errno) : dbf_message(status));
        return a;
    }
    a.why = base + ".SAV to .SV9: no rescue name was free";
    if (host_names) {
        std::string host;
        if (dos_to_host((base + ".SAV").c_str(), host) == 0)
            a.why = host + " to .SV9: no rescue name was free";
    }
    return a;
}

// A directory compared by where it leads (as given where it is gone).
std::string identity(const std::string& host_dir) {
    char resolved[PATH_MAX];
    return realpath(host_dir.c_str(), resolved) ? std::string(resolved) : host_dir;
}

std::string host_directory(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : host_path.substr(0, slash);
}

// A drive letter not mapped, from Z: down; -1 when every one is.
int free_drive() {
    for (int d = 25; d >= 0; d--)
        if (!dos_drive_mapped(d)) return d;
    return -1;
}

// Write the copy as NAME into a host directory outside the table's own.
// The directory is reached through a drive letter of its own, mapped for
// the copy, so that a path no drive holds, or one longer than a DOS path,
// can take it too (the program ends next: the mapping is not undone).
Attempt save_elsewhere(const std::string& host_dir, const std::string& name) {
    Attempt a;
    const int drive = free_drive();
    if (drive < 0) {
        a.why = host_dir + ": no drive letter is free to reach it";
        return a;
    }
    dos_map_drive(drive, host_dir);
    std::string base = "A:\\" + name;
    base[0] = static_cast<char>('A' + drive);
    const mode_t mask = umask(077);
    a = save_under_free_name(base, true);
    umask(mask);
    return a;
}

std::string joined(const std::vector<std::string>& reasons) {
    std::string s;
    for (const std::string& r : reasons) s += (s.empty() ? "" : "; ") + r;
    return s;
}

}  // namespace

bool rescue_needed() { return table_modified != 0; }

std::string rescue_table(int sig) {
    if (!table_modified) return "";
    const std::string base = dbf_without_extension(current_file_name);
    const size_t name_start = base.find_last_of("\\/:");
    std::string name = name_start == std::string::npos ? base : base.substr(name_start + 1);
    if (name.empty()) name = "NONAME";
    // No window can be shown now: a mixed column is written as text without
    // its warning.
    table_set_mixed_column_hook(nullptr);
    table_extent();
    const std::string ended = "quincunx: ended by signal " + std::to_string(sig) + " (" + strsignal(sig) +
        ") with unsaved changes; ";

    std::vector<std::string> reasons;
    std::vector<std::string> tried;  // the directories tried, by identity
    if (current_file_name[0] == '\0') {
        // No file name: the working directory was too long for one.
        reasons.push_back("the table has no file name");
    } else {
        std::string own_host;
        if (dos_to_host(current_file_name, own_host) == 0)
            tried.push_back(identity(host_directory(own_host)));
        const Attempt own = save_under_free_name(base, false);
        if (own.kept) return ended + "the table is kept in " + own.dos + " (" + own.host + ")";
        reasons.push_back(own.why);
    }

    // The start directory is the working directory, which the program never
    // changes (start_directory is the drive's root where the working
    // directory has no DOS form).
    std::vector<std::string> places;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr)
        places.push_back(cwd);
    else
        reasons.push_back(std::string("the start directory: ") + std::strerror(errno));
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') places.push_back(home);
    const char* temporary = std::getenv("TMPDIR");
    places.push_back(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
    for (const std::string& place : places) {
        const std::string id = identity(place);
        bool seen = false;
        for (const std::string& t : tried) seen = seen || t == id;
        if (seen) continue;
        tried.push_back(id);
        const Attempt a = save_elsewhere(place, name);
        if (a.kept)
            return ended + "the table is kept in " + a.host + " (not beside its file: " + joined(reasons) +
                ")";
        reasons.push_back(a.why);
    }
    return ended + "they could not be kept (" + joined(reasons) + ")";
}
