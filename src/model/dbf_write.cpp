// dbf_save: writes the table as a dBASE III data file. The new file is
// written under a temporary name in the destination's directory, every write
// and the close are checked, and only then does the old file become the
// ".BAK" and the new one take the name, so that a failed save leaves the
// previous file in place. Before the old file is replaced the user is asked
// when another program has changed it since it was loaded or saved, and
// when it cannot become the ".BAK".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "dbf_fingerprint.h"
#include "file_write.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

constexpr int NUMBER_WIDTH = 10;
constexpr int NUMBER_DECIMALS = 3;
constexpr uint8_t LANGUAGE_DRIVER_CP865 = 0x66;  // header byte 29: code page 865
constexpr size_t FLUSH_SIZE = 8192;

struct FieldLayout {
    char type;
    int width;
    int decimals;
};

void put16(std::string& out, size_t at, unsigned v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& out, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>(v >> 8 * k & 0xFF);
}

// The "%W.Df" conversion of the field, built from its width and decimals.
int format_number(char* out, size_t size, const FieldLayout& f, float value) {
    char format[16];
    std::snprintf(format, sizeof format, "%%%d.%df", f.width, f.decimals);
    return std::snprintf(out, size, format, static_cast<double>(value));
}

// Field type and width of a column. Numbers of a text column become text
// cells here ("%g", cut to six characters). A numeric field is 10 wide
// unless a value's text needs more: it is then widened, so that no value is
// written cut.
FieldLayout field_for_column(int col) {
    FieldLayout f{'N', NUMBER_WIDTH, NUMBER_DECIMALS};
    if (column_kind(col) > 0) {
        char text[64];
        for (int r = 0; r <= last_row; ++r) {
            Cell* c = table_cell(r, col);
            if (!c) continue;
            float v = cell_number(c);
            if (v >= -99999.0f && v <= 999999.0f) continue;  // "%10.3f" holds these
            int len = format_number(text, sizeof text, FieldLayout{'N', 1, NUMBER_DECIMALS}, v);
            if (len > f.width) f.width = len;
        }
        return f;
    }
    f = FieldLayout{'C', 1, 0};
    for (int r = 0; r < MAX_ROWS; ++r) {
        Cell* c = table_cell(r, col);
        if (!c) continue;
        if (cell_is_number(c)) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(cell_number(c)));
            text[CELL_TEXT_MAX] = 0;
            cell_set_text(c, text);
        }
        int len = static_cast<int>(std::strlen(cell_text(c)));
        if (len > f.width) f.width = len;
    }
    return f;
}

// Writes all of a buffer; false on any failure.
bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The file's bytes go out in pieces through this, each write checked; their
// size and checksum are kept for the fingerprint of the file written.
struct Output {
    int fd;
    std::string pending;
    bool failed = false;
    uint64_t size = 0;
    uint64_t checksum = DBF_CHECKSUM_START;
};
void output_flush(Output& o) {
    o.size += o.pending.size();
    o.checksum = dbf_checksum(o.pending.data(), o.pending.size(), o.checksum);
    if (!o.failed && !o.pending.empty() && !write_all(o.fd, o.pending.data(), o.pending.size()))
        o.failed = true;
    o.pending.clear();
}
void output_maybe_flush(Output& o) {
    if (o.pending.size() >= FLUSH_SIZE) output_flush(o);
}

std::string header_bytes(const FieldLayout* fields, int field_count, int record_length) {
    std::string h(32, '\0');
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    h[0] = 3;
    h[1] = static_cast<char>(today.tm_year & 0xFF);
    h[2] = static_cast<char>(today.tm_mon + 1);
    h[3] = static_cast<char>(today.tm_mday);
    put32(h, 4, static_cast<uint32_t>(last_row + 1));
    put16(h, 8, static_cast<unsigned>(32 * field_count + 33));
    put16(h, 10, static_cast<unsigned>(record_length));
    h[29] = static_cast<char>(LANGUAGE_DRIVER_CP865);
    for (int i = 0; i < field_count; ++i) {
        std::string d(32, '\0');
        const char* name = column_names[i];
        for (int k = 0; k < 11 && name[k]; ++k) d[k] = name[k];
        d[11] = fields[i].type;
        d[16] = static_cast<char>(fields[i].width);
        d[17] = static_cast<char>(fields[i].decimals);
        h += d;
    }
    h += '\x0D';
    return h;
}

void append_record(std::string& out, int row, const FieldLayout* fields, int field_count) {
    out += ' ';  // not deleted
    char text[64];
    for (int i = 0; i < field_count; ++i) {
        const FieldLayout& f = fields[i];
        Cell* c = table_cell(row, i);
        if (!c) {
            out.append(static_cast<size_t>(f.width), ' ');
        } else if (f.type == 'N') {
            format_number(text, sizeof text, f, cell_number(c));
            out.append(text, static_cast<size_t>(f.width));
        } else {
            const char* t = cell_text(c);
            size_t len = std::strlen(t);
            out.append(t, len);
            // A short text ends with a zero byte, so that it reads back
            // without the blanks that pad the field.
            if (len < static_cast<size_t>(f.width)) {
                out += '\0';
                out.append(static_cast<size_t>(f.width) - len - 1, ' ');
            }
        }
    }
}

std::string host_directory_of(const std::string& host_path) {
    size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

// A new file beside the destination, mode as a newly created file has it.
int create_temporary(const std::string& host_target, std::string& temp_path) {
    std::string dir = host_directory_of(host_target);
    std::string base = host_target.substr(host_target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = dir + (dir == "/" ? "" : "/") + "." + base + "." +
            std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(attempt) + ".tmp";
        int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void sync_directory(const std::string& host_target) {
    int fd = open(host_directory_of(host_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// True when the file is the one Load read or Save wrote last and its bytes
// are no longer those (a file that cannot be read counts as changed). Only
// the bytes count: a new time on the same bytes loses nothing.
bool changed_outside(const std::string& host_target) {
    if (dbf_last_file.host != host_target) return false;
    int fd = open(host_target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    DbfFingerprint now;
    const bool read = dbf_fingerprint_fd(fd, now);
    close(fd);
    return !read || now.size != dbf_last_file.size || now.checksum != dbf_last_file.checksum;
}

bool answer_yes(const DbfProgress* progress, DbfQuestion question) {
    return progress && progress->ask && progress->ask(question);
}

}  // namespace

DbfStatus write_file_through_temporary(const char* dos_path, const std::string& bytes,
                                       const DbfProgress* progress, bool replace) {
    std::string host_target, temp_path;
    if (dos_to_host(dos_path, host_target) != 0) return DbfStatus::CannotOpen;
    struct stat old_file;
    const bool exists = stat(host_target.c_str(), &old_file) == 0;
    if (exists && (!S_ISREG(old_file.st_mode) || !replace)) return DbfStatus::CannotOpen;
    const int fd = create_temporary(host_target, temp_path);
    if (fd < 0) return DbfStatus::CannotOpen;
    if (exists) fchmod(fd, old_file.st_mode & 07777);
    if (progress && progress->busy) progress->busy(1);
    bool ok = write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (progress && progress->busy) progress->busy(0);
    if (ok && rename(temp_path.c_str(), host_target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp_path.c_str());
        return DbfStatus::CannotClose;
    }
    sync_directory(host_target);
    return DbfStatus::Saved;
}

bool table_file_exists(const char* dos_path) {
    std::string host;
    struct stat st;
    return dos_to_host(dos_path, host) == 0 && stat(host.c_str(), &st) == 0;
}

std::string dbf_without_extension(const std::string& dos_path) {
    const size_t name_start = dos_path.find_last_of("\\/:");
    const size_t dot = dos_path.rfind('.');
    if (dot == std::string::npos || (name_start != std::string::npos && dot < name_start)) return dos_path;
    return dos_path.substr(0, dot);
}

DbfStatus dbf_save(const char* dos_path, const DbfProgress* progress, bool replace) {
    FieldLayout fields[MAX_COLUMNS];
    int field_count = last_column + 1;
    int record_length = 1;
    for (int i = 0; i < field_count; ++i) {
        fields[i] = field_for_column(i);
        record_length += fields[i].width;
    }

    std::string host_target, temp_path;
    int fd = -1;
    if (dos_to_host(dos_path, host_target) != 0) return DbfStatus::CannotOpen;
    // The backup name: the file name without its extension, with ".BAK".
    const std::string backup = dbf_without_extension(dos_path) + ".BAK";
    std::string host_backup;
    const bool backup_fits = backup.size() < DOS_PATH_MAX && dos_to_host(backup.c_str(), host_backup) == 0;
    // Only a regular file is replaced: a directory or a device of that name
    // is left as it is (renaming it to ".BAK" would move a directory away).
    struct stat old_file;
    const bool exists = stat(host_target.c_str(), &old_file) == 0;
    if (exists && (!S_ISREG(old_file.st_mode) || !replace)) return DbfStatus::CannotOpen;
    fd = create_temporary(host_target, temp_path);
    if (fd < 0) return DbfStatus::CannotOpen;
    if (exists) fchmod(fd, old_file.st_mode & 07777);

    if (progress && progress->busy) progress->busy(1);
    Output out{fd, header_bytes(fields, field_count, record_length)};
    for (int r = 0; r <= last_row; ++r) {
        append_record(out.pending, r, fields, field_count);
        output_maybe_flush(out);
    }
    out.pending += '\x1A';
    output_flush(out);
    bool ok = !out.failed && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (progress && progress->busy) progress->busy(0);

    bool refused = false;
    if (ok && !replace) {
        // A new file only: the name is taken by a link, which fails when
        // another file took it meanwhile.
        if (link(temp_path.c_str(), host_target.c_str()) != 0)
            ok = false;
        else
            sync_directory(host_target);
    } else if (ok) {
        // The old file as it is now (another program may have changed or
        // removed it meanwhile) to ".BAK", which it replaces, then the new
        // file to the name. A file removed meanwhile is just written.
        struct stat now;
        const bool still_there = stat(host_target.c_str(), &now) == 0;
        if (still_there && changed_outside(host_target) && !answer_yes(progress, DbfQuestion::Changed))
            refused = true;
        bool backed_up = false;
        if (!refused && still_there) {
            backed_up = backup_fits && host_backup != host_target &&
                rename(host_target.c_str(), host_backup.c_str()) == 0;
            if (!backed_up && !answer_yes(progress, DbfQuestion::NoBackup)) refused = true;
        }
        if (refused) {
            // No: the old file and its ".BAK" stay as they were.
        } else if (rename(temp_path.c_str(), host_target.c_str()) != 0) {
            if (backed_up) rename(host_backup.c_str(), host_target.c_str());
            ok = false;
        } else {
            sync_directory(host_target);
            dbf_last_file = DbfFingerprint{host_target, out.size, out.checksum};
        }
    }
    if (!ok || !replace || refused) unlink(temp_path.c_str());
    if (!ok) return DbfStatus::CannotClose;
    if (refused) return DbfStatus::NotSaved;
    table_modified = 0;
    return DbfStatus::Saved;
}
