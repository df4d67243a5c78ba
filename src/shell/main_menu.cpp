// Start-up, the hotkeys, the menu tree and the menu loop.
#include <cstdio>
#include <cstring>

#include "analyses/analyses.h"
#include "dbase/dbase.h"
#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "model/model.h"
#include "samples/samples.h"
#include "shell/shell.h"
#include "stats/stats.h"
#include "table/table.h"
#include "ui/ui.h"

const char* const banner_line = "Quincunx - rank and exact statistics on one data table";
const char* const status_line =
    "Keys: <Enter> <Esc> Arrow-keys <Del> or mouse. <F1> for help.    Quincunx  v 1.0";
static_assert(sizeof("Keys: <Enter> <Esc> Arrow-keys <Del> or mouse. <F1> for help.    Quincunx  v 1.0") == 81);

// Attributes shared by every menu: item text, select character, selection bar.
constexpr uint8_t TEXT = 30, SELECT = 27, BAR = 94;

int main_menu() {
    int e;
    if ((e = menu_begin({2, 1, 2, 78}, {5, 19, 19})) != 0) return e;

    menu_item(0, 0, " File ", 'F', 10, ITEM_HAS_MENU, nullptr);
    if ((e = menu_begin({3, 1, 8, 9}, {0, 23, 16})) != 0) return e;
    menu_item(0, 0, " Load  ", 'L', 11, ITEM_CLOSE_FIRST, load_dialog);
    menu_item(1, 0, " Save  ", 'S', 12, ITEM_KEEP_OPEN, save_dialog);
    menu_item(2, 0, " Drive ", 'D', 13, ITEM_KEEP_OPEN, choose_drive);
    menu_item(3, 0, " Print ", 'P', 14, ITEM_CLOSE_FIRST, print_table);
    if ((e = menu_end(11, MENU_VERTICAL, {TEXT, SELECT, BAR})) != 0) return e;

    menu_item(0, 7, " Data ", 'D', 20, ITEM_HAS_MENU, nullptr);
    if ((e = menu_begin({3, 8, 14, 27}, {0, 23, 16})) != 0) return e;
    menu_item(0, 0, " Edit Data        ", 'D', 21, ITEM_CLOSE_FIRST, edit_data);
    menu_item(1, 0, " New              ", 'N', 22, ITEM_CLOSE_FIRST, new_table);
    menu_item(3, 0, " 1: Delete Colum  ", '1', 23, ITEM_KEEP_OPEN, delete_column);
    menu_item(4, 0, " 2: Insert Colum  ", '2', 24, ITEM_KEEP_OPEN, insert_column);
    menu_item(5, 0, " 3: Swap Colums   ", '3', 25, ITEM_KEEP_OPEN, swap_columns);
    menu_item(6, 0, " 4: Delete Sample ", '4', 26, ITEM_KEEP_OPEN, discard_sample);
    menu_item(7, 0, " 5: Keep Sample   ", '5', 27, ITEM_KEEP_OPEN, keep_sample);
    menu_item(8, 0, " 6: Sort on Colum ", '6', 28, ITEM_KEEP_OPEN, sort_on_column);
    menu_item(9, 0, " 7: Erase cells   ", '7', 29, ITEM_CLOSE_FIRST, erase_cells);
    if ((e = menu_end(21, MENU_VERTICAL, {TEXT, SELECT, BAR})) != 0) return e;

    menu_item(0, 14, " Sample ", 'S', 30, 0, nullptr);
    if ((e = menu_item_hook(sample_definition, nullptr)) != 0) return e;

    menu_item(0, 24, " Proportions/rates ", 'P', 40, ITEM_HAS_MENU, nullptr);
    if ((e = menu_begin({3, 25, 16, 78}, {0, 23, 16})) != 0) return e;
    menu_item(0, 0, " cross Table of character colums                    ", 'T', 41,
              ITEM_CLOSE_FIRST, cross_table);
    menu_item(2, 0, " Binomial distribution                [Direct input]", 'B', 42,
              ITEM_CLOSE_FIRST, binomial_distribution);
    menu_item(3, 0, " Single proportion (conf. lim. of p ) [Direct input]", 'S', 43,
              ITEM_CLOSE_FIRST, single_proportion);
    menu_item(5, 0, " unpaired 2x2 table (Fisher, X\xFD-test) [Direct input]", 'F', 44,
              ITEM_CLOSE_FIRST, unpaired_2x2_table);
    menu_item(6, 0, " Paired 2x2 table (Binomial, McNemar) [Direct input]", 'P', 45,
              ITEM_CLOSE_FIRST, paired_2x2_table);
    menu_item(8, 0, " Chi-squared test (rxk table) & trend [Direct input]", 'C', 46,
              ITEM_CLOSE_FIRST, rxk_table_test);
    menu_item(9, 0, " Mantel-Haenszel test (2x2 tables)                  ", 'M', 47,
              ITEM_CLOSE_FIRST, mantel_haenszel_test);
    menu_item(11, 0, " Life table (Kaplan-Meier)                          ", 'L', 48,
              ITEM_CLOSE_FIRST, life_table);
    if ((e = menu_end(41, MENU_REMEMBER, {TEXT, SELECT, BAR})) != 0) return e;

    menu_item(0, 45, " Quantitative variables ", 'Q', 50, ITEM_HAS_MENU, nullptr);
    if ((e = menu_begin({3, 46, 10, 78}, {0, 23, 16})) != 0) return e;
    menu_item(0, 0, " Median of single variable     ", 'M', 51,
              ITEM_CLOSE_FIRST, median_single_variable);
    menu_item(2, 0, " correlation (Spearman)        ", 'S', 52, ITEM_CLOSE_FIRST, rank_correlation);
    menu_item(4, 0, " n-sample test (Kruskal-Wallis)", 'K', 53, ITEM_CLOSE_FIRST, n_sample_test);
    menu_item(5, 0, " one-sample test (Friedman)    ", 'F', 54, ITEM_CLOSE_FIRST, one_sample_test);
    if ((e = menu_end(51, MENU_REMEMBER, {TEXT, SELECT, BAR})) != 0) return e;

    menu_item(0, 72, " Exit ", 'E', 90, 0, exit_program);
    if ((e = menu_item_hook(exit_hint, nullptr)) != 0) return e;

    return menu_end(20, MENU_HORIZONTAL, {TEXT, SELECT, BAR});
}

bool program_init() {
    dos_set_critical_error_handler(critical_error_handler);
    table_set_mixed_column_hook(mixed_entry_warning);
    video_init();
    mouse_init();
    cursor_hide();
    if (!table_alloc()) return false;
    hotkeys_install();
    graph_set_hotkeys_install(hotkeys_install);
    platform_set_termination_hook(rescue_table);
    platform_set_termination_pending(rescue_needed);
    log_fact_init();
    table_names_init();
    // The start drive and directory, and the default file name there.
    current_drive = start_drive = dos_get_drive();
    if (dos_getcwd(start_drive, start_directory, sizeof start_directory) != 0)
        std::snprintf(start_directory, sizeof start_directory, "%c:\\", 'A' + start_drive);
    default_file_name();
    table_reset();
    table_modified = 0;
    return true;
}

void hotkeys_install() {
    hotkey_set(KEY_CODE_ALT_P, dump_window, 0);
    hotkey_set(KEY_CODE_F1, show_help, 0);
}

int quincunx_main() {
    // The banner, with the wait window over it while the state is prepared.
    // Raw keyboard mode (the terminal backend) stands in for switching
    // Ctrl-Break checking off.
    screen_fill(7);
    cursor_hide();
    console_write(banner_line);
    wait_window(1);
    if (!program_init()) return 1;
    // The start screen: the status line and the size line, until a key or a
    // mouse button.
    screen_fill(7);
    wait_window(0);
    screen_goto(0, 0);
    console_write_n(status_line, std::strlen(status_line));
    screen_goto(24, 1);
    char size_line[40];
    std::snprintf(size_line, sizeof size_line, "(%d colums * %d rows)", MAX_COLUMNS, MAX_ROWS);
    console_write(size_line);
    key_wait();
    // The menu loop: every run frees the tree, so each turn builds it anew;
    // Esc on the bar (error 1) rebuilds it, any other kit error ends the program.
    for (;;) {
        if (main_menu() != 0) return 1;
        int r = menu_run();
        if (r == -1 && kit_error != KIT_OK && kit_error != KIT_ESC) return 1;
    }
}
