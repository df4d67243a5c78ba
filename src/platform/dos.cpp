// DOS drives and paths over host directories. A drive letter maps to a host
// directory (C: is "/" by default); each drive keeps its own current
// directory, as DOS does. DOS names are upper case; host lookup is
// case-insensitive per component, an exact match first.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// Turns DOS paths into host paths and carries out directory listings, opens, deletes and renames
// on them. A path is first split into a drive and absolute components, then checked for length,
// and only then walked one component at a time through the host directories. The drive table, the
// default drive and the critical error handler are shared state for the whole program, so dos_init
// has to set up the mapping before paths are used. A path on an unmapped drive raises the critical
// error and then fails like any other bad path.
constexpr int DRIVES = 26;

struct Drive {
    bool mapped = false;
    std::string host_root;         // host directory, no trailing slash ("" for "/")
    std::vector<std::string> cwd;  // DOS components of the current directory
};

Drive drives[DRIVES];
// Drives count from 0 for A:, so 2 is C:.
int default_drive = 2;
CriticalErrorHandler critical_handler = nullptr;

// Device word of a disk drive, error "drive not ready".
constexpr int DOS_ERROR_NOT_READY = 2;

// The cast to unsigned char keeps code page bytes from 0x80 up from turning negative on the way to
// cp865_upper.
std::string upper(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = static_cast<char>(cp865_upper(static_cast<unsigned char>(c)));
    return r;
}

struct ParsedPath {
    int drive = -1;
    std::vector<std::string> parts;  // DOS components, "." and ".." resolved
};

// Split a DOS path into drive and absolute components, resolving it against
// the drive's current directory. Returns false for a bad drive letter.
bool parse_dos_path(const char* path, ParsedPath& out) {
    const char* p = path;
    out.drive = default_drive;
    if (p[0] && p[1] == ':') {
        unsigned char letter = cp865_upper(static_cast<unsigned char>(p[0]));
        if (letter < 'A' || letter > 'Z') return false;
        out.drive = letter - 'A';
        p += 2;
    }
    out.parts.clear();
    if (*p == '\\' || *p == '/') {
        ++p;
    } else {
        // A path without a leading separator starts from the named drive's own directory, so "D:X"
        // depends on where D: stands, not on the default drive.
        out.parts = drives[out.drive].cwd;
    }
    std::string part;
    auto flush = [&] {
        // Empty parts come from doubled or trailing separators and add nothing.
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // At the root ".." has no effect: "\A\..\..\B" ends as the single component B.
            if (!out.parts.empty()) out.parts.pop_back();
        } else {
            out.parts.push_back(part);
        }
        part.clear();
    };
    for (; *p; ++p) {
        if (*p == '\\' || *p == '/')
            flush();
        else
            part += *p;
    }
    // The last component has no separator after it, so it is still pending here.
    flush();
    return true;
}

// Separators go only between components: drive 2 with no parts gives "C:\", with parts a and b
// "C:\A\B".
std::string dos_form(const ParsedPath& pp) {
    std::string s;
    s += static_cast<char>('A' + pp.drive);
    s += ":\\";
    for (size_t i = 0; i < pp.parts.size(); ++i) {
        if (i) s += '\\';
        s += upper(pp.parts[i]);
    }
    return s;
}

bool is_dir(const std::string& host) {
    struct stat st;
    return stat(host.empty() ? "/" : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host name of one DOS component inside a host directory.
std::string lookup_component(const std::string& host_dir, const std::string& dos_name) {
    std::string exact = cp865_to_utf8(dos_name);
    std::string candidate = host_dir + "/" + exact;
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name.
    if (lstat(candidate.c_str(), &st) == 0) return exact;
    std::string wanted = upper(dos_name);
    DIR* d = opendir(host_dir.empty() ? "/" : host_dir.c_str());
    if (!d) return exact;
    std::vector<std::string> matches;
    while (dirent* e = readdir(d)) {
        if (upper(utf8_to_cp865(e->d_name)) == wanted) matches.push_back(e->d_name);
    }
    closedir(d);
    // A name that exists in no case form is returned as typed, which is how a new file gets its
    // host name.
    if (matches.empty()) return exact;
    // readdir gives names in no fixed order; sorting makes the choice between "Data.dbf" and
    // "data.dbf" repeatable (the first, as 'D' sorts before 'd').
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

bool resolve(const ParsedPath& pp, std::string& host) {
    const Drive& d = drives[pp.drive];
    if (!d.mapped) {
        dos_critical_error(DOS_ERROR_NOT_READY, pp.drive);
        return false;
    }
    host = d.host_root;
    for (const std::string& part : pp.parts) {
        // Each lookup runs in the host directory found so far, so the real case of a parent is
        // settled before its children are searched.
        std::string name = lookup_component(host, part);
        host.push_back('/');
        host.append(name);
    }
    // Only a drive mapped to "/" with no components leaves the string empty.
    if (host.empty()) host.push_back('/');
    return true;
}

// The length is tested twice because a short relative path can grow past the limit once the
// current directory is put before it.
bool parse_checked(const char* dos_path, ParsedPath& pp) {
    if (!dos_path || std::strlen(dos_path) >= static_cast<size_t>(DOS_PATH_MAX)) return false;
    if (!parse_dos_path(dos_path, pp)) return false;
    return dos_form(pp).size() < static_cast<size_t>(DOS_PATH_MAX);
}

std::string strip_trailing_slash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The host root is held as an empty string so that appending "/" and a name does not give
    // "//name".
    if (dir == "/") dir.clear();
    return dir;
}

}  // namespace

void dos_reset() {
    for (Drive& d : drives) d = Drive{};
    default_drive = 2;
}

void dos_map_drive(int drive, const std::string& host_dir) {
    if (drive < 0 || drive >= DRIVES) return;
    char resolved[PATH_MAX];
    std::string dir = host_dir;
    // Links are resolved because dos_init compares this root with the path from getcwd, which has
    // none. A directory that cannot be resolved is kept as given.
    if (realpath(host_dir.c_str(), resolved)) dir = resolved;
    drives[drive].mapped = true;
    drives[drive].host_root = strip_trailing_slash(dir);
    drives[drive].cwd.clear();
}

bool dos_drive_mapped(int drive) { return drive >= 0 && drive < DRIVES && drives[drive].mapped; }

void dos_init(bool from_env) {
    dos_reset();
    dos_map_drive(2, "/");
    if (from_env) {
        if (const char* list = std::getenv("QUINCUNX_DRIVES")) {
            // Entries "X=/dir", separated by ';' or by ':' before "Y=".
            std::string s = list;
            size_t begin = 0;
            for (size_t i = 0; i <= s.size(); ++i) {
                // A ':' separates only when an '=' stands two characters on: "C=/a:D=/b" splits
                // there, while the colon in "C=/a:b" stays in the directory. The end of the string
                // closes the last entry.
                bool sep =
                    i == s.size() || s[i] == ';' || (s[i] == ':' && i + 2 < s.size() && s[i + 2] == '=');
                if (!sep) continue;
                std::string e = s.substr(begin, i - begin);
                begin = i + 1;
                unsigned char letter = e.empty() ? 0 : cp865_upper(static_cast<unsigned char>(e[0]));
                if (e.size() >= 3 && e[1] == '=' && letter >= 'A' && letter <= 'Z')
                    dos_map_drive(letter - 'A', e.substr(2));
            }
        }
    }
    // The drive whose host root holds the working directory becomes the
    // default drive, with that directory as its current one.
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return;
    std::string cwd = buf;
    int best = -1;
    size_t best_len = 0;
    for (int d = 0; d < DRIVES; ++d) {
        if (!drives[d].mapped) continue;
        const std::string& root = drives[d].host_root;
        // A common prefix is not enough: with root "/data" the directory "/database" is outside,
        // as the next character is not '/'.
        bool inside = root.empty() || cwd == root ||
            (cwd.compare(0, root.size(), root) == 0 && cwd.size() > root.size() && cwd[root.size()] == '/');
        // The deepest root wins, and of equal roots the lowest drive letter, because a later one
        // must be strictly longer.
        if (inside && (best < 0 || root.size() > best_len)) {
            best = d;
            best_len = root.size();
        }
    }
    if (best < 0) return;
    default_drive = best;
    // With root "/data" and directory "/data/in/x" the rest is "/in/x", which becomes IN and X.
    std::string rest = cwd.substr(best_len);
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < rest.size()) {
        size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        if (j > i) parts.push_back(upper(utf8_to_cp865(rest.substr(i, j - i))));
        i = j + 1;
    }
    drives[best].cwd = parts;
}

int dos_get_drive() { return default_drive; }

// An unmapped drive is accepted here and fails only when a path on it is resolved. The result is
// the highest mapped drive counted from 1, so 3 when only C: is mapped.
int dos_set_drive(int drive) {
    if (drive >= 0 && drive < DRIVES) default_drive = drive;
    int highest = 0;
    for (int d = 0; d < DRIVES; ++d)
        if (drives[d].mapped) highest = d + 1;
    return highest;
}

int dos_getcwd(int drive, char* out, size_t size) {
    if (drive < 0 || drive >= DRIVES) return -1;
    if (!drives[drive].mapped) {
        dos_critical_error(DOS_ERROR_NOT_READY, drive);
        return -1;
    }
    ParsedPath pp;
    pp.drive = drive;
    pp.parts = drives[drive].cwd;
    std::string s = dos_form(pp);
    if (s.size() + 1 > size) return -1;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return 0;
}

int dos_chdir(const char* dos_path) {
    ParsedPath pp;
    if (!parse_checked(dos_path, pp)) return -1;
    std::string host;
    // The current directory changes only after the target proves to be a directory; the default
    // drive stays as it is even when the path names another.
    if (!resolve(pp, host) || !is_dir(host)) return -1;
    for (std::string& p : pp.parts) p = upper(p);
    drives[pp.drive].cwd = pp.parts;
    return 0;
}

int dos_to_host(const char* dos_path, std::string& host) {
    ParsedPath pp;
    if (!parse_checked(dos_path, pp)) return -1;
    return resolve(pp, host) ? 0 : -1;
}

// Works on the text alone: neither the disk nor the drive's mapping is consulted, so the path need
// not exist.
int dos_full_path(const char* dos_path, char* out, size_t size) {
    ParsedPath pp;
    if (!parse_checked(dos_path, pp)) return -1;
    std::string s = dos_form(pp);
    if (s.size() + 1 > size) return -1;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return 0;
}

bool dos_wildcard_match(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    // Iterative glob with backtracking on the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        unsigned char p = cp865_upper(static_cast<unsigned char>(*pattern));
        unsigned char n = cp865_upper(static_cast<unsigned char>(*name));
        if (p == '*') {
            star = pattern++;
            resume = name;
        } else if (p == '?' || (p && p == n)) {
            ++pattern;
            ++name;
        } else if (star) {
            // On a mismatch the last '*' takes one more character and matching resumes after it.
            // With "*.DBF" and "A.B.DBF" the first '.' matches, 'D' fails against 'B', and the
            // star grows until it covers "A.B".
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// The pattern filters regular files only; directories are listed whatever their name. Entries come
// in the host's order, unsorted.
int dos_list_dir(const char* dos_dir, const char* pattern, std::vector<DosDirEntry>& out) {
    out.clear();
    ParsedPath pp;
    if (!parse_checked(dos_dir, pp)) return -1;
    std::string host;
    if (!resolve(pp, host)) return -1;
    DIR* d = opendir(host.c_str());
    if (!d) return -1;
    bool at_root = pp.parts.empty();
    while (dirent* e = readdir(d)) {
        std::string raw = e->d_name;
        if (raw == ".") continue;
        if (raw == "..") {
            if (!at_root) out.push_back({"..", true});
            continue;
        }
        if (raw[0] == '.') continue;
        std::string full = (host == "/" ? "" : host) + "/" + raw;
        struct stat st;
        // stat follows links, so a link is listed as what it points to and a dangling one is left
        // out.
        if (stat(full.c_str(), &st) != 0) continue;
        std::string name = upper(utf8_to_cp865(raw));
        if (S_ISDIR(st.st_mode))
            out.push_back({name, true});
        else if (S_ISREG(st.st_mode) && dos_wildcard_match(pattern, name.c_str()))
            out.push_back({name, false});
    }
    closedir(d);
    return 0;
}

int dos_open_read(const char* dos_path) {
    std::string host;
    if (dos_to_host(dos_path, host) != 0) return -1;
    return open(host.c_str(), O_RDONLY | O_CLOEXEC);
}

// An existing file is emptied at once, including one whose host name differs only in case, since
// the lookup finds it first.
int dos_create(const char* dos_path) {
    std::string host;
    if (dos_to_host(dos_path, host) != 0) return -1;
    return open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int dos_delete(const char* dos_path) {
    std::string host;
    if (dos_to_host(dos_path, host) != 0) return -1;
    return unlink(host.c_str()) == 0 ? 0 : -1;
}

// An existing target file is replaced, as POSIX rename does.
int dos_rename(const char* from_dos, const char* to_dos) {
    std::string from, to;
    if (dos_to_host(from_dos, from) != 0 || dos_to_host(to_dos, to) != 0) return -1;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

void dos_set_critical_error_handler(CriticalErrorHandler handler) { critical_handler = handler; }

// Control returns to the caller after the handler, which then reports failure; nothing is retried.
void dos_critical_error(int error, int device) {
    if (critical_handler) critical_handler(error, device);
}
