// Pick lists and the file picker.
#include <algorithm>
#include <cstring>

#include "kit_internal.h"

// Runs a modal list window and the two pickers built on it. kit_run_list scrolls and redraws the
// visible entries on each pass and turns keys and clicks into an index, or -1 on cancel or when
// the window cannot open. pick_list copies a null-terminated array and fits the box to it, while
// pick_file runs one list per directory visited until a file is chosen or the user cancels. The
// list window is closed before the index is returned, so pick_file shows its message with the list
// gone.
int kit_run_list(Box box, WinLook look, const std::vector<std::string>& entries, int initial,
                 const char* title) {
    if (!win_open(box, look)) return -1;
    if (title) {
        // A title wider than the border keeps its end (the file name part).
        int width = box.right - box.left - 1;
        // A 30-character title on a width of 20 skips its first 10, since win_title itself would
        // cut the end.
        size_t len = std::strlen(title);
        win_title(len > static_cast<size_t>(width) ? title + (len - static_cast<size_t>(width)) : title, 2,
                  look.border_attr);
    }
    KitWindow* w = kit_active();
    const int n = static_cast<int>(entries.size());
    const int rows = kit_inner_rows(*w);
    const int cols = kit_inner_cols(*w);
    // An empty list is set apart because clamp needs its upper bound, here n - 1, not to lie below
    // 0.
    int cur = n == 0 ? 0 : std::clamp(initial, 0, n - 1);
    int first = 0;
    int result = -1;
    for (;;) {
        // Scrolls just far enough to show the bar: with 5 rows, first 0 and cur 7, first becomes 3
        // and entries 3 to 7 show.
        if (cur < first) first = cur;
        if (cur >= first + rows) first = cur - rows + 1;
        for (int r = 0; r < rows; ++r) {
            int i = first + r;
            uint8_t attr = i == cur && n > 0 ? look.bar_attr : look.window_attr;
            // Blanks the whole row first, so no tail of a longer entry stays and the bar spans the
            // full width.
            win_fill({r, 0, r, cols - 1}, ' ', attr);
            if (i < n)
                kit_write_at(r, 0, entries[static_cast<size_t>(i)].c_str(),
                             entries[static_cast<size_t>(i)].size(), attr);
        }
        KitInput in = kit_next_input(false);
        if (in.kind == KitInput::CLICK) {
            if (in.button != 0) break;  // right button cancels
            int r = in.row - kit_inner_top(*w), c = in.col - kit_inner_left(*w);
            // The last test rejects the blank rows below a short list. A click on an entry chooses
            // it at once.
            if (r >= 0 && r < rows && c >= 0 && c < cols && first + r < n) {
                result = first + r;
                break;
            }
            continue;
        }
        uint16_t key = in.key;
        if (key == KEY_CODE_ESC) break;
        if ((key & 0xFF) == '\r') {
            if (n > 0) result = cur;
            if (n > 0) break;
            continue;
        }
        // The moves below need an entry: with n 0 they would give index -1 or divide by zero.
        if (n == 0) continue;
        switch (key) {
        case KEY_CODE_UP: cur = std::max(0, cur - 1); break;
        case KEY_CODE_DOWN: cur = std::min(n - 1, cur + 1); break;
        case KEY_CODE_PGUP: cur = std::max(0, cur - rows); break;
        case KEY_CODE_PGDN: cur = std::min(n - 1, cur + rows); break;
        case KEY_CODE_HOME: cur = 0; break;
        case KEY_CODE_END: cur = n - 1; break;
        default: {
            // A typed character moves to the next entry that starts with it.
            uint8_t ch = cp865_upper(static_cast<uint8_t>(key & 0xFF));
            // Also drops keys whose low byte is zero, which carry no character.
            if (ch <= ' ') break;
            // The search begins after the bar and wraps, so typing a letter again steps through
            // its entries.
            for (int k = 1; k <= n; ++k) {
                int i = (cur + k) % n;
                const std::string& e = entries[static_cast<size_t>(i)];
                if (!e.empty() && cp865_upper(static_cast<uint8_t>(e[0])) == ch) {
                    cur = i;
                    break;
                }
            }
        }
        }
    }
    win_close();
    return result;
}

int pick_list(Box box, WinLook look, char** list, int initial) {
    std::vector<std::string> entries;
    size_t longest = 0;
    for (char** p = list; *p; ++p) {
        entries.emplace_back(*p);
        longest = std::max(longest, entries.back().size());
    }
    if (entries.empty()) return -1;
    int frame = look.style == 5 ? 0 : 2;
    // Inclusive edges: left 10, a longest entry of 12 and a frame of 2 give right 23, which is 14
    // columns.
    if (box.right < 0) box.right = box.left + static_cast<int>(longest) + frame - 1;
    if (box.right >= SCREEN_COLS) box.right = SCREEN_COLS - 1;
    // The window is no taller than its entries need.
    int needed_bottom = box.top + static_cast<int>(entries.size()) + frame - 1;
    // Only ever shrinks the box; a longer list keeps the given height and scrolls.
    if (box.bottom > needed_bottom) box.bottom = needed_bottom;
    if (box.bottom >= SCREEN_ROWS) box.bottom = SCREEN_ROWS - 1;
    return kit_run_list(box, look, entries, initial, nullptr);
}

const char* pick_file(Box box, WinLook look, int show_path, const char* pattern) {
    // Static so the returned pointer outlives the call; the next successful pick overwrites it.
    static char chosen[DOS_PATH_MAX];
    char dir[DOS_PATH_MAX];
    if (dos_getcwd(dos_get_drive(), dir, sizeof dir) != 0) return nullptr;
    int initial = 0;
    for (;;) {
        std::vector<DosDirEntry> found;
        if (dos_list_dir(dir, pattern, found) != 0) return nullptr;
        std::sort(found.begin(), found.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
            if (a.is_dir != b.is_dir) return a.is_dir;
            return a.name < b.name;
        });
        std::vector<std::string> entries;
        // The backslash is for display only. Both vectors share one order, so the index returned
        // also fits `found`, whose plain name builds the path.
        for (const DosDirEntry& e : found) entries.push_back(e.is_dir ? e.name + "\\" : e.name);
        std::string base = dir;
        // A root directory already ends in a backslash, and a second one must not be added.
        if (base.back() != '\\') base += '\\';
        std::string title = base + pattern;
        int i = kit_run_list(box, look, entries, initial, show_path ? title.c_str() : nullptr);
        // A newly entered directory opens on its first entry; only the refused path below restores
        // the place.
        initial = 0;
        if (i < 0) return nullptr;
        std::string path = base + found[static_cast<size_t>(i)].name;
        char full[DOS_PATH_MAX];
        if (dos_full_path(path.c_str(), full, sizeof full) != 0) {
            // The path would not fit the program's fields: say so, and list
            // the directory again on the same entry.
            if (win_open({11, 18, 13, 61}, {5, 68, 79})) {
                win_puts("\n Path too long: at most 79 characters");
                beep();
                key_get();
                win_close();
            }
            initial = i;
            continue;
        }
        if (found[static_cast<size_t>(i)].is_dir) {
            std::memcpy(dir, full, sizeof dir);
            continue;
        }
        std::memcpy(chosen, full, sizeof chosen);
        return chosen;
    }
}
