// model/: the one data table of the program and what holds it. The grid of
// 750 rows by 20 columns of 8-byte cells, the column and sample names, the
// sample criteria and membership, and the cursor values the dialogs and
// analyses share (table.cpp); the table file, read and written as a dBASE III
// file (".DBF", no memo file) with a ".BAK" backup (dbf_read.cpp,
// dbf_write.cpp); the table as a CSV file, read and written (csv_read.cpp,
// csv_write.cpp); the membership of the twelve samples computed from their
// criteria (membership.cpp).
//
// Uses platform/ only and opens no window: where the model must tell or ask
// the user something, it calls a hook its caller installs (the mixed-column
// hook, DbfProgress).
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

constexpr int MAX_COLUMNS = 20;
constexpr int MAX_ROWS = 750;
constexpr int MAX_SAMPLES = 12;
constexpr int MAX_CRITERIA = 9;
constexpr int NAME_SIZE = 12;        // name slot: 11 characters and a zero byte
constexpr int CELL_TEXT_MAX = 6;     // characters of text a cell holds
constexpr uint8_t MEMBER_MARK = 42;  // '*': the row belongs to the sample

// One cell: byte 0 the tag, 'T' text or 'N' number; a text cell holds up to
// six characters and a zero byte, a number cell an IEEE single in bytes 1-4.
struct Cell {
    char tag;
    char data[7];
};
static_assert(sizeof(Cell) == 8);

inline bool cell_is_number(const Cell* c) { return c && c->tag == 'N'; }
inline bool cell_is_text(const Cell* c) { return c && c->tag != 'N'; }
inline float cell_number(const Cell* c) {
    float v;
    std::memcpy(&v, c->data, sizeof v);
    return v;
}
inline void cell_set_number(Cell* c, float v) {
    std::memset(c, 0, sizeof *c);
    c->tag = 'N';
    std::memcpy(c->data, &v, sizeof v);
}
// A value as the cells hold it: rounded to single precision, and beyond the
// single-precision range the infinity of its sign (the plain conversion would
// be undefined there). Comparisons of an entered value with cells are made
// at this precision, so that 0.1 matches a cell that shows 0.1.
inline float to_cell_precision(double v) {
    constexpr double max = std::numeric_limits<float>::max();
    if (v > max) return std::numeric_limits<float>::infinity();
    if (v < -max) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
// The text of a text cell (always zero-terminated within the block).
inline const char* cell_text(const Cell* c) { return c->data; }
// Store a text, cut to six characters.
inline void cell_set_text(Cell* c, const char* text) {
    std::memset(c, 0, sizeof *c);
    c->tag = 'T';
    std::memcpy(c->data, text, strnlen(text, CELL_TEXT_MAX));
}
// The same for a text of len characters (no zero byte among them) in a
// buffer of at least 7 bytes.
inline void cell_set_text_n(Cell* c, const char* text, size_t len) {
    c->tag = 'T';
    std::memcpy(c->data, text, sizeof c->data);
    const size_t kept = len < static_cast<size_t>(CELL_TEXT_MAX) ? len : static_cast<size_t>(CELL_TEXT_MAX);
    std::memset(c->data + kept, 0, sizeof c->data - kept);
}

// The grid: MAX_ROWS x MAX_COLUMNS cell pointers, null for an empty cell.
using DataTable = Cell* [MAX_ROWS][MAX_COLUMNS];
extern DataTable* data_table;
inline Cell*& table_cell(int row, int col) { return (*data_table)[row][col]; }

// One selection rule of a sample. A condition text is empty when not set;
// otherwise "'all'", a text value of the column (kind 'T') or one of the
// operators "= ", "< ", "<=", "> ", ">=", "<>" (kind 'N').
struct SampleCriterion {
    int16_t column;  // 0-19, -1 = not in use
    char kind;       // 0, 'T' or 'N'
    char include[8];
    int16_t include_op;  // 1-6 for the operators in the order above
    double include_value;
    char exclude[8];
    int16_t exclude_op;
    double exclude_value;
};

extern char* column_names[MAX_COLUMNS + 1];  // closed by a null entry
extern char* sample_names[MAX_SAMPLES + 1];  // closed by a null entry
extern uint8_t sample_members[MAX_SAMPLES][MAX_ROWS];
extern int16_t sample_size[MAX_SAMPLES];
extern SampleCriterion sample_criteria[MAX_SAMPLES][MAX_CRITERIA];

extern int last_column;
extern int last_row;
extern int current_column;
extern int current_sample;
extern int table_modified;
extern int editor_top_row;
extern int editor_left_column;
extern int editor_row;
extern int editor_column;

// Allocate the grid from the memory budget (one zero-filled block of 15,000
// units of 8 bytes). Returns false when memory is short.
bool table_alloc();
// Free every cell and the grid.
void table_free();
// Point the name lists at their slots (start-up).
void table_names_init();
void table_reset();
void table_extent();
Cell* cell_new(int row, int col);
// cell_new for a caller that has charged the budget for the cell itself (the
// table-file reader charges a record's cells at once). Null only when the
// memory behind the budget is short.
Cell* cell_new_charged(int row, int col);
void cell_free(int row, int col);
bool row_is_empty(int row);
// Numbers in the column (> 0), minus the text cells when it holds any (< 0),
// or 0 when empty; a column holding both calls the mixed-column hook, and a
// column holding text gets an upper-case name (a-z).
int column_kind(int col);
// The hook column_kind calls for a column with numbers and texts (the shell
// installs the mixed-entry warning); null: nothing is shown.
using MixedColumnHook = void (*)(int column);
void table_set_mixed_column_hook(MixedColumnHook hook);
void table_compact();
// Remove a column: columns col + 1 to end move one place left with their
// names, and the column's name slot, given the default name of position end,
// goes to end, which is left empty.
void table_remove_column(int col, int end);
// table_extent, then move the non-empty rows up over the empty ones, in
// their order.
void table_pack_rows();
void sample_clear(int sample);
// The default names: "%d·col" and "%d·sample" (· is byte 0xFA).
void default_column_name(int index, char* out);
void default_sample_name(int index, char* out);

// ---------------------------------------------------------------- the table file

// What the reader and the writer report. NoBuffer and NoDirectory are not
// results of theirs but the notices that go with them: the reader goes on
// without a stream buffer (DbfProgress::no_buffer), and a Save whose
// directory does not exist.
enum class DbfStatus {
    Loaded,           // "File is loaded"
    CannotOpen,       // "Cannot open file !"
    TooManyRows,      // "Too many rows"
    TooManyColumns,   // "Too many colums"
    OutOfMemory,      // "Out of memory !"
    CannotCloseRead,  // "Cannot close file" (the reader)
    CannotClose,      // "Cannot close file !" (the writer)
    Saved,            // "FILE IS SAVED"
    NotSaved,         // "FILE IS NOT SAVED"
    NoBuffer,         // "\r\nNoBuf\r\n"
    NoDirectory,      // "Directory does not exist !"
};
// The writer's questions before it replaces a file.
enum class DbfQuestion {
    Changed,   // "Changed by another program. Replace ?"
    NoBackup,  // "No .BAK can be made. Replace anyway ?"
};
// The text the user sees for each (code page 865, shown as it is).
const char* dbf_message(DbfStatus status);
const char* dbf_message(DbfQuestion question);

// What the reader and the writer let their caller show while they work,
// and ask; any member may be null, and so may the whole struct.
struct DbfProgress {
    // The reader got no stream buffer and goes on unbuffered.
    void (*no_buffer)();
    // 1 before the records are read or written, 0 after.
    void (*busy)(int on);
    // The writer asks before it replaces a file; true goes on. Without it
    // the answer is No.
    bool (*ask)(DbfQuestion question);
};

// Read a table file (a DOS path) into the table, which the caller has
// emptied. Returns one of the statuses above. A numeric field that holds no
// number a cell can hold (no digits, or beyond single precision) and a date
// field that is no calendar date leave their cells empty; unreadable, when
// given, counts them. The file it opened is remembered (its size and a
// checksum of its bytes) for dbf_save's look before replacing it; a file that
// cannot be opened leaves none remembered.
DbfStatus dbf_load(const char* dos_path, const DbfProgress* progress = nullptr, int* unreadable = nullptr);
// Read a table file from an open descriptor (read from offset 0 on; the
// descriptor is not closed). dbf_load is this between an open and a close.
DbfStatus dbf_load_fd(int fd, const DbfProgress* progress = nullptr, int* unreadable = nullptr);
// Write the table to a DOS path, keeping the previous version as ".BAK".
// The caller runs table_extent first. Returns one status. A name held by
// anything but a regular file gives "Cannot open file !" and is left as it
// is. With replace false the file must be new: an existing one of that name
// gives "Cannot open file !", and no ".BAK" is made or touched.
//
// Before an existing file is replaced the writer asks (DbfProgress::ask)
// when the file is the one Load read or Save wrote last and its bytes are no
// longer those, and when the file cannot become the ".BAK"; No leaves every
// file as it was and gives "FILE IS NOT SAVED". A save with replace
// remembers the file it wrote; one without (a copy beside the table's file)
// leaves what is remembered.
DbfStatus dbf_save(const char* dos_path, const DbfProgress* progress = nullptr, bool replace = true);
// Forget the file Load read or Save wrote last: the table no longer comes
// from it (File, New).
void dbf_forget_file();
// The DOS path without the extension of its file name: cut at the last "."
// after the last "\", "/" or drive ":"; returned whole when the name has no
// ".".
std::string dbf_without_extension(const std::string& dos_path);
// Day number of a dBASE date text "YYYYMMDD" (31 December 1899 is day 0).
double dbf_date_to_day(const char* text);

// ---------------------------------------------------------------- CSV files

// What the CSV reader reports. Every status but Imported leaves the table,
// its names, its samples and table_modified as they were.
enum class CsvStatus {
    Imported,        // the table was replaced
    CannotOpen,      // "Cannot open file !"
    Empty,           // "The file holds no data"
    TooLarge,        // "File too large" (more than CSV_MAX_BYTES)
    TooManyRows,     // "Too many rows"
    TooManyColumns,  // "Too many colums"
    TooManyFields,   // a record with more fields than the header (or first record)
    QuoteNotClosed,  // a quoted field that the file ends inside
    QuoteMisplaced,  // a character between a closing quote and the delimiter
    NotText,         // a zero byte (a binary file, or UTF-16)
    OutOfMemory,     // "Out of memory !"
};
constexpr size_t CSV_MAX_BYTES = 64u << 20;

struct CsvResult {
    CsvStatus status = CsvStatus::Imported;
    int line = 0;      // failures: the line (from 1) where reading stopped
    int fields = 0;    // TooManyFields: the record's fields
    int expected = 0;  // TooManyFields: the fields of the header (or first record)
    // Imported: rows and columns read, and what the cells could not keep.
    int rows = 0, columns = 0;
    int texts_cut = 0;             // texts cut to 6 characters
    int texts_changed = 0;         // texts that lost characters outside the table's alphabet
    int numbers_out_of_range = 0;  // numbers beyond single precision, left empty
};

// The one-line text of a result (code page 865): for a failure what went
// wrong and its line ("Line 752: Too many rows"), for an import its size
// ("12 rows x 3 columns").
std::string csv_message(const CsvResult& result);
// Read a CSV file's bytes into a new table; only when all of it was read is
// the table replaced (table_reset, then the cells and names), and then
// table_modified is 1. The file name is the caller's.
CsvResult csv_import_bytes(const char* data, size_t size);
// The same for a file (a DOS path); busy as DbfProgress::busy.
CsvResult csv_import(const char* dos_path, void (*busy)(int on) = nullptr);
// The table as CSV text: UTF-8, comma, LF, a header of the names, rows 1 to
// last_row + 1 and columns 1 to last_column + 1 (the caller runs
// table_extent first).
std::string csv_export_text();
// Write csv_export_text() to a DOS path through a temporary file renamed
// into place. Saved, CannotOpen (the name cannot be created, is held by
// anything but a regular file, or exists and replace is false) or
// CannotClose (writing failed; nothing is left of it).
DbfStatus csv_export(const char* dos_path, const DbfProgress* progress = nullptr, bool replace = true);
// True when a DOS path names an existing file or directory.
bool table_file_exists(const char* dos_path);

// ---------------------------------------------------------------- sample membership

// The condition that takes every non-empty cell of the column.
inline constexpr const char* SAMPLE_ALL = "'all'";
// The numeric operators in the order of their numbers 1 to 6.
extern const char* const sample_operators[6];
// True when the criterion names a column.
bool criterion_in_use(const SampleCriterion& k);

// Recompute the membership bytes and the size of `current_sample`.
void sample_compute();
// The same for any sample.
void sample_compute_of(int sample);
