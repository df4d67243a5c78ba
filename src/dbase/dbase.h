// dbase/: the table file. Reading and writing the data table as a dBASE III
// file (".DBF", no memo file) with a ".BAK" backup, and the File, Load and
// File, Save dialogs that drive them.
//
// Two libraries: the reader and writer (dbf_read.cpp, dbf_write.cpp) belong
// to the model and use only table/ and platform/: they open no window, and
// tell their caller what the user should see through DbfProgress. The
// dialogs (load_dialog.cpp, save_dialog.cpp) are menu handlers and use
// dialogs/ and ui/ as well.
#pragma once

#include <string>

// Messages of the reader and the writer.
extern const char* const DBF_CANNOT_OPEN;       // "Cannot open file !"
extern const char* const DBF_NO_BUFFER;         // "\r\nNoBuf\r\n"
extern const char* const DBF_LOADED;            // "File is loaded"
extern const char* const DBF_TOO_MANY_ROWS;     // "Too many rows"
extern const char* const DBF_TOO_MANY_COLUMNS;  // "Too many colums"
extern const char* const DBF_OUT_OF_MEMORY;     // "Out of memory !"
extern const char* const DBF_CANNOT_CLOSE_READ; // "Cannot close file"
extern const char* const DBF_CANNOT_CLOSE;      // "Cannot close file !"
extern const char* const DBF_SAVED;             // "FILE IS SAVED"
extern const char* const DBF_NO_DIRECTORY;      // "Directory does not exist !"
extern const char* const DBF_NOT_SAVED;         // "FILE IS NOT SAVED"
// The writer's questions before it replaces a file.
extern const char* const DBF_ASK_CHANGED;       // "Changed by another program. Replace ?"
extern const char* const DBF_ASK_NO_BACKUP;     // "No .BAK can be made. Replace anyway ?"

// What the reader and the writer let their caller show while they work,
// and ask; any member may be null, and so may the whole struct.
struct DbfProgress {
    // The reader got no stream buffer and goes on unbuffered.
    void (*no_buffer)();
    // 1 before the records are read or written, 0 after.
    void (*busy)(int on);
    // The writer asks before it replaces a file (DBF_ASK_CHANGED,
    // DBF_ASK_NO_BACKUP); true goes on. Without it the answer is No.
    bool (*ask)(const char* question);
};

// Read a table file (a DOS path) into the table, which the caller has
// emptied. Returns one of the messages above. A numeric field that holds no
// number a cell can hold (no digits, or beyond single precision) and a date
// field that is no calendar date leave their cells empty; unreadable, when
// given, counts them. The file it opened is remembered (its size and a
// checksum of its bytes) for dbf_save's look before replacing it; a file that
// cannot be opened leaves none remembered.
const char* dbf_load(const char* dos_path, const DbfProgress* progress = nullptr, int* unreadable = nullptr);
// Read a table file from an open descriptor (read from offset 0 on; the
// descriptor is not closed). dbf_load is this between an open and a close.
const char* dbf_load_fd(int fd, const DbfProgress* progress = nullptr, int* unreadable = nullptr);
// Write the table to a DOS path, keeping the previous version as ".BAK".
// The caller runs table_extent first. Returns one message. A name held by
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
const char* dbf_save(const char* dos_path, const DbfProgress* progress = nullptr, bool replace = true);
// Forget the file Load read or Save wrote last: the table no longer comes
// from it (File, New).
void dbf_forget_file();
// The DOS path without the extension of its file name: cut at the last "."
// after the last "\", "/" or drive ":"; returned whole when the name has no
// ".".
std::string dbf_without_extension(const std::string& dos_path);
// Day number of a dBASE date text "YYYYMMDD" (31 December 1899 is day 0).
double dbf_date_to_day(const char* text);

// Menu handlers: File, Load and File, Save.
void load_dialog();
void save_dialog();
// The file step of each dialog: read current_file_name into the emptied
// table, or write the table to it (the caller runs table_extent first), with
// the Wait! window; a file the table cannot hold, or one that cannot be
// created, leaves the default file name. Returns the message to show.
const char* load_table_file(int* unreadable = nullptr);
const char* save_table_file();
