// table/: the handlers that work on the whole table: the editor, the column
// and row operations of the Data menu and the printed listing.
//
// Uses dialogs/, ui/ and the model.
#pragma once

// Data, Edit Data: the table editor.
void edit_data();
// The whole-table operations of the Data menu.
void delete_column();
void insert_column();
void swap_columns();
void discard_sample();
void keep_sample();
void sort_on_column();
void erase_cells();
// File, Print: a listing of up to six columns of one sample.
void print_table();
