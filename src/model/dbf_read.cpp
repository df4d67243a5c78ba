// dbf_load: reads a dBASE III data file into the table. Fields map onto
// cells by type: character and logical fields become text cells, numeric
// and date fields number cells; other types leave their cells empty.
//
// A damaged file is cut, never read out of bounds: descriptors stop at the
// end of the file, a record the file does not hold in full ends the reading,
// and a field that reaches past the record length is cut at the record's end.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "dbf_fingerprint.h"
#include "dbf_text.h"
#include "model/model.h"
#include "platform/platform.h"

const char* dbf_message(DbfStatus status) {
    switch (status) {
    case DbfStatus::Loaded: return "File is loaded";
    case DbfStatus::CannotOpen: return "Cannot open file !";
    case DbfStatus::TooManyRows: return "Too many rows";
    case DbfStatus::TooManyColumns: return "Too many colums";
    case DbfStatus::OutOfMemory: return "Out of memory !";
    case DbfStatus::CannotCloseRead: return "Cannot close file";
    case DbfStatus::CannotClose: return "Cannot close file !";
    case DbfStatus::Saved: return "FILE IS SAVED";
    case DbfStatus::NotSaved: return "FILE IS NOT SAVED";
    case DbfStatus::NoBuffer: return "\r\nNoBuf\r\n";
    case DbfStatus::NoDirectory: return "Directory does not exist !";
    }
    return "";
}

const char* dbf_message(DbfQuestion question) {
    switch (question) {
    case DbfQuestion::Changed: return "Changed by another program. Replace ?";
    case DbfQuestion::NoBackup: return "No .BAK can be made. Replace anyway ?";
    }
    return "";
}

DbfFingerprint dbf_last_file;

uint64_t dbf_checksum(const char* p, size_t n, uint64_t hash) {
    for (size_t k = 0; k < n; ++k) {
        hash ^= static_cast<unsigned char>(p[k]);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool dbf_fingerprint_fd(int fd, DbfFingerprint& out) {
    char chunk[65536];
    uint64_t size = 0, hash = DBF_CHECKSUM_START;
    for (;;) {
        ssize_t r = pread(fd, chunk, sizeof chunk, static_cast<off_t>(size));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        hash = dbf_checksum(chunk, static_cast<size_t>(r), hash);
        size += static_cast<uint64_t>(r);
    }
    out.size = size;
    out.checksum = hash;
    return true;
}

void dbf_forget_file() { dbf_last_file = DbfFingerprint{}; }

// What each byte of a text field becomes, made once: itself upper-cased, a
// blank, or 0 for the zero byte that ends the text.
namespace {

struct FieldBytes {
    unsigned char to[256];
    FieldBytes() {
        for (int b = 0; b < 256; ++b) {
            unsigned char c = cp865_upper(static_cast<unsigned char>(b));
            if (c < 0x20 || (c > 0x7E && c != 0x8F && c != 0x92 && c != 0x9D)) c = ' ';
            to[b] = c;
        }
        to[0] = 0;
    }
};
const FieldBytes field_bytes;

}  // namespace

unsigned char dbf_text_byte(unsigned char byte) { return field_bytes.to[byte]; }

size_t dbf_field_text(const unsigned char* field, size_t n, char* out) {
    size_t len = 0;
    bool last_blank = true;  // so that a leading blank is not kept
    for (size_t k = 0; k < n; ++k) {
        const unsigned char c = field_bytes.to[field[k]];
        if (c == 0) break;
        if (c == ' ') {
            if (last_blank) continue;
            last_blank = true;
        } else {
            last_blank = false;
        }
        out[len++] = static_cast<char>(c);
    }
    return len;
}

// The integer that atoi reads from characters [from, from + count) of a text.
static int text_int(const char* text, size_t from, size_t count) {
    size_t len = std::strlen(text);
    if (from >= len) return 0;
    size_t end = from + count < len ? from + count : len;
    size_t k = from;
    while (k < end && text[k] == ' ') ++k;
    bool negative = false;
    if (k < end && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    int v = 0;
    while (k < end && text[k] >= '0' && text[k] <= '9') v = v * 10 + (text[k++] - '0');
    return negative ? -v : v;
}

bool dbf_calendar_date(const char* text, size_t len) {
    if (len != 8) return false;
    for (size_t k = 0; k < 8; ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    const int y = text_int(text, 0, 4), m = text_int(text, 4, 2), d = text_int(text, 6, 2);
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

namespace {

constexpr size_t STREAM_BUFFER_SIZE = 8192;
constexpr size_t MEMORY_RESERVE = 0x3000;  // free memory the reader leaves

// A read-only stream over a descriptor with an optional buffer; reads at an
// offset and reports how many bytes the file really held there.
struct Stream {
    int fd = -1;
    std::unique_ptr<char[]> buffer;
    uint64_t buffer_start = 0;
    size_t buffer_length = 0;
};

size_t read_fully(int fd, uint64_t offset, char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// The buffer filled from offset unless it holds the n bytes there already.
void stream_fill(Stream& s, uint64_t offset, size_t n) {
    if (offset < s.buffer_start || offset + n > s.buffer_start + s.buffer_length) {
        s.buffer_start = offset;
        s.buffer_length = read_fully(s.fd, offset, s.buffer.get(), STREAM_BUFFER_SIZE);
    }
}

size_t stream_read(Stream& s, uint64_t offset, char* out, size_t n) {
    if (!s.buffer || n > STREAM_BUFFER_SIZE) return read_fully(s.fd, offset, out, n);
    stream_fill(s, offset, n);
    size_t skip = static_cast<size_t>(offset - s.buffer_start);
    size_t have = s.buffer_length > skip ? s.buffer_length - skip : 0;
    size_t take = have < n ? have : n;
    std::memcpy(out, s.buffer.get() + skip, take);
    return take;
}

// The n bytes at offset straight from the stream's buffer, filled as
// stream_read fills it; null when they are not all there (no buffer, a
// record wider than it, the end of the file), and then stream_read copies.
const unsigned char* stream_view(Stream& s, uint64_t offset, size_t n) {
    if (!s.buffer || n > STREAM_BUFFER_SIZE) return nullptr;
    stream_fill(s, offset, n);
    if (offset + n > s.buffer_start + s.buffer_length) return nullptr;
    return reinterpret_cast<const unsigned char*>(s.buffer.get()) + (offset - s.buffer_start);
}

uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool all_of(const char* text, size_t len, char c) {
    for (size_t k = 0; k < len; ++k)
        if (text[k] != c) return false;
    return true;
}

// A decimal number from the start of a text: optional blanks and sign,
// digits with one point, an optional exponent; what follows is not read.
// False for a text without digits and for a value beyond single precision
// (inf, nan and 1e308 included): such a field is no number a cell can hold.
bool read_number(const char* text, size_t len, float* out) {
    size_t k = 0;
    while (k < len && text[k] == ' ') ++k;
    bool negative = false;
    if (k < len && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    // The number's characters stand together: digits, a point, digits, and
    // an exponent when digits follow its letter.
    const size_t start = k;
    size_t digits = 0;
    while (k < len && text[k] >= '0' && text[k] <= '9') ++k, ++digits;
    if (k < len && text[k] == '.') {
        ++k;
        while (k < len && text[k] >= '0' && text[k] <= '9') ++k, ++digits;
    }
    if (digits == 0) return false;
    if (k + 1 < len && (text[k] == 'E' || text[k] == 'e')) {
        size_t e = k + 1;
        if (e < len && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < len && text[e] >= '0' && text[e] <= '9') {
            while (e < len && text[e] >= '0' && text[e] <= '9') ++e;
            k = e;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text + start, text + k, value);
    (void)end;
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
    *out = static_cast<float>(negative ? -value : value);
    return true;
}

// A numeric field as most writers leave it: blanks, a sign, digits with a
// point, blanks (or a zero byte) to the end. Its value as read_number reads
// the field's text, without making the text first. False for any other
// field (that one goes the general way) and for a value beyond single
// precision.
bool plain_number(const unsigned char* field, size_t n, float* out) {
    size_t k = 0;
    while (k < n && field[k] == ' ') ++k;
    bool negative = false;
    if (k < n && (field[k] == '+' || field[k] == '-')) negative = field[k++] == '-';
    const size_t start = k;
    // The digits before and after the point, into one integer; beyond 19
    // digits it wraps, and then it is not used.
    auto digit = [&](size_t at) { return static_cast<unsigned>(field[at] - '0') < 10u; };
    uint64_t mantissa = 0;
    while (k < n && digit(k)) mantissa = mantissa * 10 + static_cast<uint64_t>(field[k++] - '0');
    size_t digits = k - start, decimals = 0;
    if (k < n && field[k] == '.') {
        const size_t fraction = ++k;
        while (k < n && digit(k)) mantissa = mantissa * 10 + static_cast<uint64_t>(field[k++] - '0');
        decimals = k - fraction;
        digits += decimals;
    }
    const size_t end = k;
    while (k < n && field[k] == ' ') ++k;
    if (digits == 0 || (k < n && field[k] != 0)) return false;
    double value = 0;
    // An integer of up to 53 bits over a power of ten up to 10^22 is exact
    // on both sides, and one division rounds it correctly: the double that
    // from_chars gives (Clinger's fast path). Other numbers take from_chars.
    static const double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits <= 19 && mantissa <= (uint64_t{1} << 53) && decimals <= 22) {
        value = static_cast<double>(mantissa) / powers[decimals];
    } else {
        const char* text = reinterpret_cast<const char*>(field);
        auto [stop, ec] = std::from_chars(text + start, text + end, value);
        (void)stop;
        if (ec != std::errc()) return false;
    }
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
    *out = static_cast<float>(negative ? -value : value);
    return true;
}

struct FieldInfo {
    char type;
    size_t width;
};

// Read the fields and records; the header is already checked.
DbfStatus read_records(Stream& s, uint32_t record_count, uint16_t header_length, uint16_t record_length,
                       unsigned char* record, int* unreadable) {
    FieldInfo fields[MAX_COLUMNS];
    int field_count = 0;
    for (; field_count < MAX_COLUMNS; ++field_count) {
        unsigned char d[32];
        uint64_t at = 32 + 32 * static_cast<uint64_t>(field_count);
        size_t got = stream_read(s, at, reinterpret_cast<char*>(d), sizeof d);
        if (got < 1 || d[0] == 0x0D) break;
        if (got < 17) break;  // the file ends inside the descriptor
        char* name = column_names[field_count];
        size_t n = 0;
        while (n < 11 && d[n] != 0) {
            name[n] = static_cast<char>(d[n]);
            ++n;
        }
        name[n] = 0;
        char type = static_cast<char>(d[11]);
        if (type == 'N' || type == 'D')
            for (size_t k = 0; k < n; ++k)
                if (name[k] >= 'A' && name[k] <= 'Z') name[k] = static_cast<char>(name[k] - 'A' + 'a');
        fields[field_count] = FieldInfo{type, d[16]};
    }

    uint32_t rows = record_count < MAX_ROWS ? record_count : MAX_ROWS;
    char text[256];
    for (uint32_t j = 0; j < rows; ++j) {
        uint64_t at = header_length + static_cast<uint64_t>(j) * record_length;
        const unsigned char* bytes = stream_view(s, at, record_length);
        if (!bytes) {
            if (stream_read(s, at, reinterpret_cast<char*>(record), record_length) < record_length)
                break;  // the file ends inside this record
            bytes = record;
        }
        size_t offset = 1;  // past the deletion flag: deleted records load too
        // With room for every cell of the record above the reserve, no cell
        // of it can reach the reserve: the free figure is looked at per cell
        // only near it.
        const bool roomy =
            mem_free_bytes() > MEMORY_RESERVE + sizeof(Cell) * (static_cast<size_t>(field_count) + 1);
        // Then the budget is charged for the record's cells at once.
        size_t charged = 0;
        if (roomy && mem_reserve(sizeof(Cell) * static_cast<size_t>(field_count)))
            charged = static_cast<size_t>(field_count);
        for (int i = 0; i < field_count; ++i) {
            size_t width = fields[i].width;
            size_t have = offset < record_length ? record_length - offset : 0;
            if (have > width) have = width;
            const unsigned char* field = bytes + offset;
            offset += width;
            char type = fields[i].type;
            bool number = false;
            float value = 0;
            size_t len = 0;
            if (type == 'N' && have && plain_number(field, have, &value)) {
                number = true;
            } else if ((len = have ? dbf_field_text(field, have, text) : 0) == 0) {
                continue;
            } else if (type == 'N') {
                text[len] = 0;
                if (all_of(text, len, '*')) continue;  // empty value of other writers
                number = true;
                if (!read_number(text, len, &value)) {
                    ++*unreadable;
                    continue;
                }
            } else if (type == 'D') {
                text[len] = 0;
                if (all_of(text, len, '0')) continue;  // empty date of other writers
                number = true;
                if (!dbf_calendar_date(text, len)) {
                    ++*unreadable;
                    continue;
                }
                value = static_cast<float>(dbf_date_to_day(text));
            } else if (type != 'C' && type != 'L') {
                continue;
            } else {
                text[len] = 0;
            }
            Cell* cell =
                charged > 0 ? cell_new_charged(static_cast<int>(j), i) : cell_new(static_cast<int>(j), i);
            if (cell && charged > 0) --charged;
            if (cell && !roomy && mem_free_bytes() <= MEMORY_RESERVE) {
                cell_free(static_cast<int>(j), i);
                cell = nullptr;
            }
            if (!cell) {
                mem_unreserve(sizeof(Cell) * charged);
                table_modified = 0;
                return DbfStatus::OutOfMemory;
            }
            if (number)
                cell_set_number(cell, value);
            else
                cell_set_text_n(cell, text, len);
        }
        mem_unreserve(sizeof(Cell) * charged);  // what the record's empty fields did not take
    }
    return DbfStatus::Loaded;
}

}  // namespace

double dbf_date_to_day(const char* text) {
    int d = text_int(text, 6, 2);
    int m = text_int(text, 4, 2);
    int y = text_int(text, 0, 4);
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    return std::floor(365.25 * y) + std::floor(30.6001 * (m + 1)) + d - 694037;
}

DbfStatus dbf_load_fd(int fd, const DbfProgress* progress, int* unreadable) {
    int none = 0;
    if (!unreadable) unreadable = &none;
    *unreadable = 0;
    Stream s;
    s.fd = fd;
    s.buffer.reset(new (std::nothrow) char[STREAM_BUFFER_SIZE]);
    if (!s.buffer && progress && progress->no_buffer) progress->no_buffer();
    if (progress && progress->busy) progress->busy(1);
    unsigned char header[32] = {};
    stream_read(s, 0, reinterpret_cast<char*>(header), sizeof header);
    uint32_t record_count = get32(header + 4);
    uint16_t header_length = get16(header + 8);
    uint16_t record_length = get16(header + 10);

    DbfStatus result;
    BudgetArray<unsigned char> record(static_cast<size_t>(record_length) + 1);
    if (!record.ok()) {
        result = DbfStatus::OutOfMemory;
    } else if (record_count > MAX_ROWS) {
        result = DbfStatus::TooManyRows;
    } else if (static_cast<uint16_t>(header_length - 32) / 32 > MAX_COLUMNS) {
        result = DbfStatus::TooManyColumns;
    } else {
        result = read_records(s, record_count, header_length, record_length, record.data(), unreadable);
    }
    if (progress && progress->busy) progress->busy(0);
    return result;
}

DbfStatus dbf_load(const char* dos_path, const DbfProgress* progress, int* unreadable) {
    if (unreadable) *unreadable = 0;
    int fd = dos_open_read(dos_path);
    if (fd < 0) {
        dbf_forget_file();
        return DbfStatus::CannotOpen;
    }
    const DbfStatus result = dbf_load_fd(fd, progress, unreadable);
    // The file as it was read, for the look before a save replaces it.
    DbfFingerprint read;
    if (dos_to_host(dos_path, read.host) == 0 && dbf_fingerprint_fd(fd, read))
        dbf_last_file = read;
    else
        dbf_forget_file();
    if (close(fd) != 0) return DbfStatus::CannotCloseRead;
    return result;
}
