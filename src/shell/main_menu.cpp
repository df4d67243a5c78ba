// Start-up, the hotkeys, the menu tree and the menu loop.
#include <algorithm>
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
static_assert(sizeof("Keys: <Enter> <Esc> Arrow-keys <Del> or mouse. <F1> for help.    Quincunx  v 1.0") ==
              81);

namespace {

// Every menu's item text, select character and selection bar.
constexpr MenuLook MENU_LOOK = {30, 27, 94};
// The bar: one row without border; the pull-downs: single border.
constexpr Box BAR_BOX = {2, 1, 2, 78};
constexpr WinLook BAR_WINDOW = {5, 19, 19};
constexpr WinLook PULL_DOWN_WINDOW = {0, 23, 16};
constexpr int BAR_INITIAL_TAG = 20;

// The bar items that open the pull-downs.
constexpr MenuEntry file_menu = {" File ", 'F', 10, ITEM_HAS_MENU, nullptr};
constexpr MenuEntry data_menu = {" Data ", 'D', 20, ITEM_HAS_MENU, nullptr};
constexpr MenuEntry proportions_menu = {" Proportions/rates ", 'P', 40, ITEM_HAS_MENU, nullptr};
constexpr MenuEntry quantitative_menu = {" Quantitative variables ", 'Q', 50, ITEM_HAS_MENU, nullptr};

// One entry a line, in the order and at the row of the pull-down.
// clang-format off
constexpr MenuPlace file_items[] = {
    {0, &load_dialog_entry},
    {1, &save_dialog_entry},
    {2, &choose_drive_entry},
    {3, &print_table_entry},
    {4, &import_csv_entry},
    {5, &export_csv_entry},
};

// Row 2 is left empty.
constexpr MenuPlace data_items[] = {
    {0, &edit_data_entry},
    {1, &new_table_entry},
    {3, &delete_column_entry},
    {4, &insert_column_entry},
    {5, &swap_columns_entry},
    {6, &discard_sample_entry},
    {7, &keep_sample_entry},
    {8, &sort_on_column_entry},
    {9, &erase_cells_entry},
};

constexpr MenuPlace proportions_items[] = {
    {0, &cross_table_entry},
    {2, &binomial_distribution_entry},
    {3, &single_proportion_entry},
    {5, &unpaired_2x2_table_entry},
    {6, &paired_2x2_table_entry},
    {8, &rxk_table_test_entry},
    {9, &mantel_haenszel_test_entry},
    {11, &life_table_entry},
};

constexpr MenuPlace quantitative_items[] = {
    {0, &median_single_variable_entry},
    {2, &rank_correlation_entry},
    {4, &n_sample_test_entry},
    {5, &one_sample_test_entry},
};
// clang-format on

constexpr PullDown file_pull_down = {3, 1, file_items, 11, MENU_VERTICAL};
constexpr PullDown data_pull_down = {3, 8, data_items, 21, MENU_VERTICAL};
constexpr PullDown proportions_pull_down = {3, 25, proportions_items, 41, MENU_REMEMBER};
constexpr PullDown quantitative_pull_down = {3, 46, quantitative_items, 51, MENU_REMEMBER};

constexpr BarPlace bar_items[] = {
    {0, &file_menu, &file_pull_down},
    {7, &data_menu, &data_pull_down},
    {14, &sample_definition_entry, nullptr},
    {24, &proportions_menu, &proportions_pull_down},
    {45, &quantitative_menu, &quantitative_pull_down},
    {72, &exit_program_entry, nullptr},
};

}  // namespace

const std::span<const BarPlace> menu_bar = bar_items;

Box pull_down_box(const PullDown& p) {
    int last_row = 0, widest = 0;
    for (const MenuPlace& item : p.items) {
        last_row = std::max(last_row, item.row);
        widest = std::max(widest, static_cast<int>(std::strlen(item.entry->text)));
    }
    return {p.top, p.left, p.top + last_row + 2, p.left + widest + 1};
}

int main_menu() {
    int e;
    if ((e = menu_begin(BAR_BOX, BAR_WINDOW)) != 0) return e;
    for (const BarPlace& b : menu_bar) {
        menu_item(0, b.col, *b.entry);
        if (!b.pull_down) continue;
        const PullDown& p = *b.pull_down;
        if ((e = menu_begin(pull_down_box(p), PULL_DOWN_WINDOW)) != 0) return e;
        for (const MenuPlace& item : p.items) menu_item(item.row, 0, *item.entry);
        if ((e = menu_end(p.initial_tag, p.type, MENU_LOOK)) != 0) return e;
    }
    return menu_end(BAR_INITIAL_TAG, MENU_HORIZONTAL, MENU_LOOK);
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
    hotkey_set(KEY_CODE_ALT_S, save_window_text, 0);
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
