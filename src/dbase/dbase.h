// dbase/: the File, Load, Save, Import CSV and Export CSV dialogs (menu
// handlers) that drive the model's table-file and CSV readers and writers.
//
// May use dialogs/, ui/, model/ and platform/.
#pragma once

#include "model/model.h"
#include "ui/ui.h"

// Menu handlers: File, Load and File, Save.
void load_dialog();
extern const MenuEntry load_dialog_entry;
void save_dialog();
extern const MenuEntry save_dialog_entry;
// Menu handlers: File, Import CSV (a new table from a CSV file, named as the
// file with .DBF) and File, Export CSV (the table as a CSV file; the table
// keeps its name and state).
void import_csv_dialog();
extern const MenuEntry import_csv_entry;
void export_csv_dialog();
extern const MenuEntry export_csv_entry;
// The file step of each dialog: read current_file_name into the emptied
// table, or write the table to it (the caller runs table_extent first), with
// the Wait! window; a file the table cannot hold, or one that cannot be
// created, leaves the default file name. Returns the reader's or the
// writer's status (dbf_message gives the text to show).
DbfStatus load_table_file(int* unreadable = nullptr);
DbfStatus save_table_file();
