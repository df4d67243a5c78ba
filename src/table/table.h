// table/: the handlers that work on the whole table: the editor, the column
// and row operations of the Data menu and the printed listing.
//
// May use dialogs/, ui/, model/ and platform/.
#pragma once

#include "ui/ui.h"

// Data, Edit Data: the table editor.
void edit_data();
extern const MenuEntry edit_data_entry;
// The whole-table operations of the Data menu.
void delete_column();
extern const MenuEntry delete_column_entry;
void insert_column();
extern const MenuEntry insert_column_entry;
void swap_columns();
extern const MenuEntry swap_columns_entry;
void discard_sample();
extern const MenuEntry discard_sample_entry;
void keep_sample();
extern const MenuEntry keep_sample_entry;
void sort_on_column();
extern const MenuEntry sort_on_column_entry;
void erase_cells();
extern const MenuEntry erase_cells_entry;
// File, Print: a listing of up to six columns of one sample.
void print_table();
extern const MenuEntry print_table_entry;
