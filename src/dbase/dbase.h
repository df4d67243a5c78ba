// The table file: reading and writing the data table as a dBASE III file
// (".DBF", no memo file) with a ".BAK" backup, and the File, Load and
// File, Save dialogs that drive them.
#pragma once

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

// Read current_file_name into the table, which the caller has emptied.
// Returns one of the messages above.
const char* dbf_load();
// Read a table file from an open descriptor (read from offset 0 on; the
// descriptor is not closed). dbf_load is this between an open and a close.
const char* dbf_load_fd(int fd);
// Write the table to current_file_name, keeping the previous version as
// ".BAK". The caller runs table_extent first. Returns one message.
const char* dbf_save();
// Day number of a dBASE date text "YYYYMMDD" (31 December 1899 is day 0).
double dbf_date_to_day(const char* text);

// Menu handlers: File, Load and File, Save.
void load_dialog();
void save_dialog();
