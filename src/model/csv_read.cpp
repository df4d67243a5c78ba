// csv_import: reads a CSV file into the table. The whole file is parsed,
// checked and turned into cells first, in a table of its own; only when all
// of it has been read does it replace the table, so that a file that cannot
// be read leaves the table, its samples and its names as they were.
//
// The fields are read as RFC 4180 writes them by a small reader of our own:
// the cells need to know whether a field was quoted (a quoted "001234" is a
// code, not a number) and the messages need the line where reading stopped,
// neither of which a general parser reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "csv_rules.h"
#include "dbf_text.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

constexpr size_t MEMORY_RESERVE = 0x3000;  // free memory the reader leaves, as the table-file reader does
constexpr int DELIMITER_SAMPLE = 20;       // records that decide the delimiter

bool all_blank(std::string_view bytes) {
    for (char c : bytes)
        if (c != ' ' && c != '\t') return false;
    return true;
}

// A field's bytes (quotes taken away) where they stand in the file, or for
// a quoted field with doubled quotes in a copy the reader keeps.
struct Field {
    std::string_view bytes;
    bool quoted = false;
};

// A record keeps at most one field more than a table has columns; of the
// fields beyond, only their count and whether any held a value.
constexpr size_t KEPT_FIELDS = MAX_COLUMNS + 1;

struct Record {
    std::vector<Field> fields;
    int count = 0;                // fields, kept or not
    bool dropped_values = false;  // a field not kept held more than blanks
    int line = 0;                 // where it starts
};

// One pass over the bytes with one delimiter. Line ends are LF, CR LF or a
// lone CR; an empty line is no record.
class Reader {
  public:
    Reader(const char* data, size_t size, char delimiter)
        : p_(data), end_(data + size), delimiter_(delimiter) {}

    // The next record into r: true when one was read; false at the end or
    // on a fault (then status() says which and line() where).
    bool next(Record& r) {
        r.fields.clear();
        r.count = 0;
        r.dropped_values = false;
        while (p_ < end_ && (*p_ == '\n' || *p_ == '\r')) line_end();
        if (p_ >= end_) return false;
        r.line = line_;
        for (;;) {
            Field f;
            if (!field(f)) return false;
            ++r.count;
            if (r.fields.size() < KEPT_FIELDS)
                r.fields.push_back(f);
            else if (!all_blank(f.bytes))
                r.dropped_values = true;
            if (p_ >= end_) return true;
            if (*p_ == delimiter_) {
                ++p_;
                continue;
            }
            line_end();  // the field stopped at a line end
            return true;
        }
    }
    CsvStatus status() const { return status_; }
    int line() const { return line_; }

  private:
    // Past one line end at p_ (CR LF counts once).
    void line_end() {
        if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ++p_;
        ++p_;
        ++line_;
    }
    bool field(Field& f) {
        const char* start = p_;
        while (p_ < end_ && *p_ == ' ') ++p_;
        if (p_ < end_ && *p_ == '"') return quoted(f);
        p_ = start;
        while (p_ < end_ && *p_ != delimiter_ && *p_ != '\n' && *p_ != '\r') ++p_;
        f.bytes = std::string_view(start, static_cast<size_t>(p_ - start));
        return true;
    }
    // A quoted field: to the closing quote, a doubled quote standing for
    // one; then only blanks before the delimiter or the line end.
    bool quoted(Field& f) {
        f.quoted = true;
        const int opened = line_;
        const char* start = ++p_;
        std::string* copy = nullptr;  // made at the first doubled quote
        for (;;) {
            if (p_ >= end_) {
                line_ = opened;
                return fault(CsvStatus::QuoteNotClosed);
            }
            const char c = *p_;
            if (c == '"') {
                if (p_ + 1 < end_ && p_[1] == '"') {
                    if (!copy) copy = &copies_.emplace_back(start, static_cast<size_t>(p_ - start));
                    *copy += '"';
                    p_ += 2;
                    continue;
                }
                break;
            }
            if (c == '\n' || (c == '\r' && !(p_ + 1 < end_ && p_[1] == '\n'))) ++line_;
            if (copy) *copy += c;
            ++p_;
        }
        f.bytes = copy ? std::string_view(*copy) : std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        while (p_ < end_ && *p_ == ' ') ++p_;
        if (p_ < end_ && *p_ != delimiter_ && *p_ != '\n' && *p_ != '\r')
            return fault(CsvStatus::QuoteMisplaced);
        return true;
    }
    bool fault(CsvStatus s) {
        status_ = s;
        p_ = end_;
        return false;
    }

    const char* p_;
    const char* end_;
    char delimiter_;
    std::deque<std::string> copies_;  // quoted fields with doubled quotes
    int line_ = 1;
    CsvStatus status_ = CsvStatus::Imported;
};

bool holds_value(const Record& r) {
    if (r.dropped_values) return true;
    for (const Field& f : r.fields)
        if (!all_blank(f.bytes)) return true;
    return false;
}

// The delimiter: of tab, semicolon and comma (in that order, so that a
// semicolon file with decimal commas is not read as a comma file) the first
// that gives the first records the same number of fields, more than one;
// else the one that gives the first record the most fields (comma first).
char find_delimiter(const char* data, size_t size) {
    const char candidates[3] = {'\t', ';', ','};
    int first_fields[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        Reader reader(data, size, candidates[i]);
        Record r;
        int count = -1, records = 0;
        bool same = true;
        while (records < DELIMITER_SAMPLE && reader.next(r)) {
            const int n = r.count;
            if (records == 0) first_fields[i] = n;
            if (count >= 0 && n != count) same = false;
            count = n;
            ++records;
        }
        if (reader.status() != CsvStatus::Imported) continue;
        if (same && count > 1) return candidates[i];
    }
    char best = ',';
    int most = first_fields[2];
    for (int i = 1; i >= 0; --i)
        if (first_fields[i] > most) most = first_fields[i], best = candidates[i];
    return best;
}

// True when all the bytes are UTF-8.
bool is_utf8(const char* data, size_t size) {
    size_t k = 0;
    while (k < size) {
        if (static_cast<unsigned char>(data[k]) < 0x80) {
            ++k;
            continue;
        }
        char32_t cp;
        const int n = utf8_decode(data + k, size - k, cp);
        if (n <= 0) return false;
        k += static_cast<size_t>(n);
    }
    return true;
}

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has none.
constexpr char16_t CP1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code points of a field's bytes in the file's encoding.
void decode(std::string_view bytes, bool utf8, std::u32string& out) {
    out.clear();
    size_t k = 0;
    while (k < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[k]);
        if (b < 0x80) {
            out += b;
            ++k;
        } else if (utf8) {
            char32_t cp = 0;
            const int n = utf8_decode(bytes.data() + k, bytes.size() - k, cp);
            out += n > 0 ? cp : U'\uFFFD';
            k += n > 0 ? static_cast<size_t>(n) : 1;
        } else {
            out += b < 0xA0 ? (CP1252_HIGH[b - 0x80] ? CP1252_HIGH[b - 0x80] : U'\uFFFD') : char32_t{b};
            ++k;
        }
    }
}

bool is_blank_char(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0; }

// A number in decimal notation: blanks, a sign, digits with at most one
// point (or, in a semicolon file, one decimal comma), an exponent, blanks;
// the whole field. Its value to the nearest single-precision float, or
// out_of_range when it is beyond single precision or too small to be more
// than zero.
enum class NumberRead { NotNumber, Number, OutOfRange };

NumberRead read_decimal(std::string_view bytes, bool decimal_comma, float& value) {
    const size_t n = bytes.size();
    size_t k = 0;
    while (k < n && (bytes[k] == ' ' || bytes[k] == '\t')) ++k;
    if (k < n && bytes[k] == '+') ++k;  // from_chars takes no plus sign
    const size_t start = k;
    if (k < n && bytes[k] == '-') ++k;
    size_t digits = 0, comma = std::string_view::npos;
    bool point = false;
    for (; k < n; ++k) {
        const char c = bytes[k];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (!point && (c == '.' || (decimal_comma && c == ','))) {
            if (c == ',') comma = k;
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return NumberRead::NotNumber;
    if (k < n && (bytes[k] == 'e' || bytes[k] == 'E')) {
        ++k;
        if (k < n && (bytes[k] == '+' || bytes[k] == '-')) ++k;
        size_t exponent_digits = 0;
        while (k < n && bytes[k] >= '0' && bytes[k] <= '9') ++k, ++exponent_digits;
        if (exponent_digits == 0) return NumberRead::NotNumber;
    }
    const size_t end = k;
    while (k < n && (bytes[k] == ' ' || bytes[k] == '\t')) ++k;
    if (k != n) return NumberRead::NotNumber;
    // A decimal comma is read as the point it stands for.
    std::string copy;
    std::string_view number = bytes.substr(start, end - start);
    if (comma != std::string_view::npos) {
        copy.assign(number);
        copy[comma - start] = '.';
        number = copy;
    }
    const auto [stop, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    if (ec != std::errc() || stop != number.data() + number.size()) return NumberRead::NotNumber;
    return NumberRead::Number;
}

// YYYY-MM-DD (blanks around) naming a calendar day: its dBASE day number.
bool read_date(std::string_view bytes, float& value) {
    size_t a = 0, b = bytes.size();
    while (a < b && bytes[a] == ' ') ++a;
    while (b > a && bytes[b - 1] == ' ') --b;
    if (b - a != 10 || bytes[a + 4] != '-' || bytes[a + 7] != '-') return false;
    char compact[9];
    std::memcpy(compact, bytes.data() + a, 4);
    std::memcpy(compact + 4, bytes.data() + a + 5, 2);
    std::memcpy(compact + 6, bytes.data() + a + 8, 2);
    compact[8] = 0;
    if (!dbf_calendar_date(compact, 8)) return false;
    value = static_cast<float>(dbf_date_to_day(compact));
    return true;
}

// What a field is, before it becomes a cell.
enum class Kind { Empty, Number, OutOfRange, Text };

struct Reading {
    bool decimal_comma;
    bool quotes_mean_text;  // false when every field of the file is quoted
    bool utf8;
};

// The field without the blanks around it.
std::string_view trimmed(std::string_view bytes) {
    size_t a = 0, b = bytes.size();
    while (a < b && (bytes[a] == ' ' || bytes[a] == '\t')) ++a;
    while (b > a && (bytes[b - 1] == ' ' || bytes[b - 1] == '\t')) --b;
    return bytes.substr(a, b - a);
}

// A date is a date quoted or not (no cell's text is as long as a date); a
// quoted number is a text. Unquoted, R's missing values NA and NaN are empty
// cells and its infinities numbers beyond single precision.
Kind kind_of(const Field& f, const Reading& how, float& value) {
    if (all_blank(f.bytes)) return Kind::Empty;
    if (read_date(f.bytes, value)) return Kind::Number;
    if (f.quoted && how.quotes_mean_text) return Kind::Text;
    switch (read_decimal(f.bytes, how.decimal_comma, value)) {
    case NumberRead::Number: return Kind::Number;
    case NumberRead::OutOfRange: return Kind::OutOfRange;
    case NumberRead::NotNumber: break;
    }
    const std::string_view word = trimmed(f.bytes);
    if (word == "NA" || word == "NaN") return Kind::Empty;
    if (word == "Inf" || word == "-Inf" || word == "+Inf") return Kind::OutOfRange;
    return Kind::Text;
}

// True for a field that reads as the same text without its quotes: no
// delimiter, quote or line break in it, no blank at its ends, and no number,
// date or missing value unquoted.
bool needs_no_quotes(std::string_view bytes, const Reading& how) {
    const char delimiter = how.decimal_comma ? ';' : ',';
    for (char c : bytes)
        if (c == delimiter || c == '"' || c == '\n' || c == '\r' || c == '\t') return false;
    if (bytes.front() == ' ' || bytes.back() == ' ') return false;
    float v;
    return kind_of(Field{bytes, false}, how, v) == Kind::Text;
}

// A text as the table-file reader makes a character field's: each code point
// to its code page 865 byte (a blank where the table's alphabet lacks it),
// then the reader's text rule. Sets lost when a character other than a blank
// could not be kept, and returns the whole length before the cut to six.
size_t table_text(const std::u32string& chars, std::string& bytes, std::string& out, bool& lost) {
    bytes.clear();
    lost = false;
    for (char32_t c : chars) {
        const int b = c == 0 ? -1 : unicode_to_cp865(c);
        const unsigned char byte = b < 0 ? 0x7F : static_cast<unsigned char>(b);  // 0x7F becomes a blank
        if (!is_blank_char(c) && dbf_text_byte(byte) == ' ') lost = true;
        bytes += static_cast<char>(byte);
    }
    out.resize(bytes.size());
    const size_t len =
        dbf_field_text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
    out.resize(len);
    return len;
}

// table_text for a field of ASCII bytes only (false for any other field):
// they are their own code page 865 bytes, with no decoding.
bool ascii_table_text(std::string_view bytes, std::string& out, bool& lost) {
    lost = false;
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80) return false;
        if ((b < 0x20 || b == 0x7F) && !is_blank_char(b)) lost = true;
    }
    out.resize(bytes.size());
    out.resize(
        dbf_field_text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data()));
    return true;
}

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(cp865_upper(static_cast<uint8_t>(c)));
    return u;
}

// A column name from a header field: the default name of a position kept as
// it is; else letters (with the Nordic ones), digits and "_", any other
// character "_", blanks around left out, at most 11 characters.
std::string header_name(const Field& f, bool utf8) {
    std::u32string chars;
    decode(f.bytes, utf8, chars);
    size_t a = 0, b = chars.size();
    while (a < b && is_blank_char(chars[a])) ++a;
    while (b > a && is_blank_char(chars[b - 1])) --b;
    std::string bytes;
    for (size_t k = a; k < b; ++k) {
        const char32_t c = chars[k];
        const int cp865 = unicode_to_cp865(c);
        bytes += cp865 >= 0 && c >= 0x80 ? static_cast<char>(cp865) : c < 0x80 ? static_cast<char>(c) : '?';
    }
    for (int i = 0; i < MAX_COLUMNS; ++i) {
        char name[NAME_SIZE];
        default_column_name(i, name);
        if (upper(bytes) == upper(name)) return name;
    }
    std::string name;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x86 || c == 0x8F ||
            c == 0x91 || c == 0x92 || c == 0x9B || c == 0x9D;
        name += letter || (c >= '0' && c <= '9') || c == '_' ? ch : '_';
    }
    if (name.size() > NAME_SIZE - 1) name.resize(NAME_SIZE - 1);
    return name;
}

std::string lower(const std::string& s) {
    std::string l = s;
    for (char& c : l) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z') c = static_cast<char>(b - 'A' + 'a');
        if (b == 0x8F) c = static_cast<char>(0x86);
        if (b == 0x92) c = static_cast<char>(0x91);
        if (b == 0x9D) c = static_cast<char>(0x9B);
    }
    return l;
}

// The names of all columns, made unique (without regard to case) by a
// number at the end of a name that another column has already.
void make_unique(std::string (&names)[MAX_COLUMNS], int imported) {
    auto taken = [&](const std::string& candidate, int except) {
        for (int j = 0; j < MAX_COLUMNS; ++j)
            if (j != except && (j < except || j >= imported) && upper(names[j]) == upper(candidate))
                return true;
        return false;
    };
    for (int i = 0; i < imported; ++i) {
        if (!taken(names[i], i)) continue;
        // A default name that another column has is read as any other name
        // ("3\xFAcol" becomes "3_col"): a digit put after it would make a name
        // of the default's shape that is no default name.
        for (char& ch : names[i])
            if (ch == '\xFA') ch = '_';
        if (!taken(names[i], i)) continue;
        for (int n = 2;; ++n) {
            const std::string digits = std::to_string(n);
            std::string candidate = names[i].substr(0, NAME_SIZE - 1 - digits.size()) + digits;
            if (!taken(candidate, i)) {
                names[i] = candidate;
                break;
            }
        }
    }
}

size_t cells_in_table() {
    size_t n = 0;
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c)
            if (table_cell(r, c)) ++n;
    return n;
}

CsvResult failure(CsvStatus status, int line) {
    CsvResult r;
    r.status = status;
    r.line = line;
    return r;
}

}  // namespace

bool csv_reads_as_other_than_text(std::string_view field) {
    float v;
    return kind_of(Field{field, false}, Reading{false, true, true}, v) != Kind::Text;
}

std::string csv_message(const CsvResult& r) {
    char text[96];
    const char* what = "";
    switch (r.status) {
    case CsvStatus::Imported:
        std::snprintf(text, sizeof text, "%d row%s x %d column%s", r.rows, r.rows == 1 ? "" : "s", r.columns,
                      r.columns == 1 ? "" : "s");
        return text;
    case CsvStatus::CannotOpen: return dbf_message(DbfStatus::CannotOpen);
    case CsvStatus::Empty: return "The file holds no data";
    case CsvStatus::TooLarge: return "File too large";
    case CsvStatus::OutOfMemory: return dbf_message(DbfStatus::OutOfMemory);
    case CsvStatus::TooManyRows: what = dbf_message(DbfStatus::TooManyRows); break;
    case CsvStatus::TooManyColumns: what = dbf_message(DbfStatus::TooManyColumns); break;
    case CsvStatus::QuoteNotClosed: what = "A quote is not closed"; break;
    case CsvStatus::QuoteMisplaced: what = "Text after a closing quote"; break;
    case CsvStatus::NotText: what = "Not a text file"; break;
    case CsvStatus::TooManyFields:
        std::snprintf(text, sizeof text, "Line %d: %d fields, not %d", r.line, r.fields, r.expected);
        return text;
    }
    std::snprintf(text, sizeof text, "Line %d: %s", r.line, what);
    return text;
}

CsvResult csv_import_bytes(const char* data, size_t size) {
    // A byte-order mark is no part of the first field.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) data += 3, size -= 3;
    // No text file holds a zero byte; a binary file or UTF-16 text does.
    if (const void* zero = std::memchr(data, 0, size)) {
        const char* at = static_cast<const char*>(zero);
        int line = 1;
        for (const char* p = data; p < at; ++p)
            if (*p == '\n' || (*p == '\r' && (p + 1 == at || p[1] != '\n'))) ++line;
        return failure(CsvStatus::NotText, line);
    }
    const char delimiter = find_delimiter(data, size);

    // Every record, up to the first that the table cannot hold.
    std::vector<Record> records;
    Reader reader(data, size, delimiter);
    int width = -1;  // fields of the first record
    int data_records = 0;
    for (Record r; reader.next(r);) {
        const int n = r.count;
        if (width < 0) {
            width = n;
            if (n > MAX_COLUMNS) return failure(CsvStatus::TooManyColumns, r.line);
        } else if (n > width) {
            bool values = r.dropped_values;
            for (size_t k = static_cast<size_t>(width); k < r.fields.size(); ++k)
                if (!all_blank(r.fields[k].bytes)) values = true;
            if (values) {
                CsvResult f = failure(CsvStatus::TooManyFields, r.line);
                f.fields = n;
                f.expected = width;
                return f;
            }
            r.fields.resize(static_cast<size_t>(width));  // empty fields beyond the last column
        }
        records.push_back(std::move(r));
        // The first record may be the header: a table of 750 rows can have
        // 751 records. The 752nd, or the 751st of a file without a header,
        // is found out once the header is known.
        if (++data_records > MAX_ROWS + 1) break;
    }
    if (reader.status() != CsvStatus::Imported) return failure(reader.status(), reader.line());
    if (records.empty()) return failure(CsvStatus::Empty, 1);

    Reading how{delimiter == ';', true, is_utf8(data, size)};
    // A file that quotes every field, even one that needs no quotes (a
    // plain word), says nothing by its quotes: its numbers are numbers. A
    // file that quotes only where it must (as Export writes) keeps its
    // quoted numbers texts, even when every field of it needed quotes.
    bool every_field_quoted = true, needless_quotes = false;
    for (const Record& r : records)
        for (const Field& f : r.fields) {
            if (all_blank(f.bytes)) continue;
            if (!f.quoted)
                every_field_quoted = false;
            else if (!needless_quotes && needs_no_quotes(f.bytes, how))
                needless_quotes = true;
        }
    how.quotes_mean_text = !(every_field_quoted && needless_quotes);

    // The first record names the columns when a field of it is no number.
    bool header = false;
    for (const Field& f : records[0].fields) {
        float v;
        const Kind k = kind_of(f, how, v);
        if (k == Kind::Text) header = true;
    }
    const size_t first_row = header ? 1 : 0;
    // Records beyond the table's rows fail only where they hold a value.
    for (size_t k = first_row + MAX_ROWS; k < records.size(); ++k)
        if (holds_value(records[k])) return failure(CsvStatus::TooManyRows, records[k].line);
    if (records.size() > first_row + MAX_ROWS) {
        // Read on: a later record holding a value is as many rows too many.
        for (Record r; reader.next(r);)
            if (holds_value(r)) return failure(CsvStatus::TooManyRows, r.line);
        if (reader.status() != CsvStatus::Imported) return failure(reader.status(), reader.line());
        records.resize(first_row + MAX_ROWS);
    }

    CsvResult result;
    const int columns = width;
    const int rows = static_cast<int>(records.size() - first_row);
    // The new cells as the table will hold them, tag 0 for an empty one.
    std::vector<Cell> staged(static_cast<size_t>(rows) * static_cast<size_t>(columns), Cell{});
    bool column_has_text[MAX_COLUMNS] = {};
    size_t cells = 0;
    std::u32string chars;
    std::string text, scratch;
    for (int r = 0; r < rows; ++r) {
        const Record& record = records[first_row + static_cast<size_t>(r)];
        for (int c = 0; c < columns && c < static_cast<int>(record.fields.size()); ++c) {
            const Field& f = record.fields[static_cast<size_t>(c)];
            Cell& cell =
                staged[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
            float value = 0;
            const Kind kind = kind_of(f, how, value);
            if (kind == Kind::Empty) continue;
            if (kind == Kind::OutOfRange) {
                ++result.numbers_out_of_range;
                continue;
            }
            if (kind == Kind::Number) {
                cell_set_number(&cell, value);
                ++cells;
                continue;
            }
            bool lost = false;
            const size_t len = ascii_table_text(f.bytes, text, lost)
                ? text.size()
                : (decode(f.bytes, how.utf8, chars), table_text(chars, scratch, text, lost));
            if (lost) ++result.texts_changed;
            if (len > static_cast<size_t>(CELL_TEXT_MAX)) ++result.texts_cut;
            if (len == 0) continue;
            text.resize(std::max(len, static_cast<size_t>(CELL_TEXT_MAX + 1)), '\0');
            cell_set_text_n(&cell, text.data(), len);
            column_has_text[c] = true;
            ++cells;
        }
    }

    std::string names[MAX_COLUMNS];
    for (int c = 0; c < MAX_COLUMNS; ++c) {
        char name[NAME_SIZE];
        default_column_name(c, name);
        names[c] = name;
        if (header && c < columns) {
            const std::string given = header_name(records[0].fields[static_cast<size_t>(c)], how.utf8);
            if (!given.empty()) names[c] = given;
        }
        if (c < columns) names[c] = column_has_text[c] ? upper(names[c]) : lower(names[c]);
    }
    make_unique(names, columns);

    // The new table replaces the old one only with room for all its cells.
    const size_t room = mem_free_bytes() + sizeof(Cell) * cells_in_table();
    if (room < sizeof(Cell) * cells + MEMORY_RESERVE) return failure(CsvStatus::OutOfMemory, 0);
    table_reset();
    for (int c = 0; c < MAX_COLUMNS; ++c) std::memcpy(column_names[c], names[c].c_str(), names[c].size() + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Cell& s =
                staged[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
            if (s.tag == 0) continue;
            Cell* cell = cell_new(r, c);
            if (!cell) {
                table_reset();
                table_modified = 1;
                return failure(CsvStatus::OutOfMemory, 0);
            }
            *cell = s;
        }
    table_modified = 1;
    result.rows = rows;
    result.columns = columns;
    return result;
}

CsvResult csv_import(const char* dos_path, void (*busy)(int on)) {
    const int fd = dos_open_read(dos_path);
    if (fd < 0) return failure(CsvStatus::CannotOpen, 0);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return failure(CsvStatus::CannotOpen, 0);
    }
    if (static_cast<uint64_t>(st.st_size) > CSV_MAX_BYTES) {
        close(fd);
        return failure(CsvStatus::TooLarge, 0);
    }
    std::string bytes;
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > CSV_MAX_BYTES) {
            close(fd);
            return failure(CsvStatus::TooLarge, 0);
        }
    }
    close(fd);
    if (!ok) return failure(CsvStatus::CannotOpen, 0);
    if (busy) busy(1);
    const CsvResult result = csv_import_bytes(bytes.data(), bytes.size());
    if (busy) busy(0);
    return result;
}
