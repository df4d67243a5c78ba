// Menus: a horizontal bar whose items may own pull-downs, built item by item
// with menu_begin/menu_item/menu_end and run by menu_run, which frees the
// tree before it returns.
#include <cstring>
#include <memory>
#include <string>

#include "kit_internal.h"

namespace {

// Builds a tree of menus in file-level state, then runs it as a modal loop. The menu_begin and
// menu_end calls must nest like brackets: items go to the innermost menu still being built, and
// closing it steps back to its parent. menu_run takes the finished tree over, loops on the bar,
// and hands control to run_pulldown while a pull-down is open. The PullResult that comes back
// decides whether the bar stays, moves along, or ends the run with a tag. Both loops redraw into
// the active window, so a pull-down has to be closed before the bar is drawn again.
struct Menu;

struct MenuItem {
    // Positions inside the border; item_at adds the border inset to compare them with screen
    // positions.
    int row, col;
    std::string text;
    char select;
    int tag;
    int flags;
    MenuHandler handler;
    KitHook on_highlight;
    std::unique_ptr<Menu> sub;
};

struct Menu {
    Box box;
    WinLook window;
    std::vector<MenuItem> items;
    int initial_tag = 0;
    int type = 0;
    MenuLook look = {0, 0, 0};
    // Not an owner: each sub-menu is owned by an item of its parent. Null for the bar.
    Menu* parent = nullptr;
    bool ended = false;
    // Kept in the tree, so it lasts between openings within one menu_run and is gone with the run.
    int remembered = -1;  // type 40: the item highlighted last
};

// `building` points into this tree, so whoever frees or moves the tree has to clear it too.
std::unique_ptr<Menu> tree;
Menu* building = nullptr;

// An unknown tag falls back to the first item, and the first of duplicate tags wins. Index 0 is
// valid because menu_end refuses a menu without items.
int index_of_tag(const Menu& m, int tag) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].tag == tag) return static_cast<int>(i);
    return 0;
}

// Draw one item in its attributes: the select character at its first exact
// occurrence in the select attribute, unless highlighted.
void draw_item(const Menu& m, const MenuItem& it, bool highlighted) {
    const char* text = it.text.c_str();
    size_t len = it.text.size();
    uint8_t attr = highlighted ? m.look.bar_attr : m.look.text_attr;
    kit_write_at(it.row, it.col, text, len, attr);
    if (!highlighted && it.select) {
        const char* p = std::strchr(text, it.select);
        // This search is case-sensitive while match_select is not: a select character 'f' on
        // "File" answers to the key but paints no letter.
        if (p) kit_write_at(it.row, it.col + static_cast<int>(p - text), p, 1, m.look.select_attr);
    }
}

void draw_menu(const Menu& m, int highlighted) {
    for (size_t i = 0; i < m.items.size(); ++i) draw_item(m, m.items[i], static_cast<int>(i) == highlighted);
}

bool open_menu_window(const Menu& m) { return win_open(m.box, m.window) != 0; }

// The item of a menu under a screen position, or -1. The menu's window
// geometry is taken from its definition.
int item_at(const Menu& m, int row, int col) {
    // The definition is used rather than kit_active(), since a bar is also tested while its
    // pull-down is the active window. With a border, box.left 0 and item column 2, a six-character
    // text covers screen columns 3 to 8.
    int inset = m.window.style == 5 ? 0 : 1;
    int top = m.box.top + inset, left = m.box.left + inset;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        int r = top + it.row, c = left + it.col;
        if (row == r && col >= c && col < c + static_cast<int>(it.text.size())) return static_cast<int>(i);
    }
    return -1;
}

// The next item after `from` whose select character matches, or -1.
int match_select(const Menu& m, int from, uint8_t ch) {
    if (ch == 0) return -1;
    int n = static_cast<int>(m.items.size());
    // Starts after `from` and comes back to it last, so repeated letters take turns and a sole
    // match is still found. With 4 items and from 2 the order is 3, 0, 1, 2.
    for (int k = 1; k <= n; ++k) {
        int i = (from + k) % n;
        if (m.items[static_cast<size_t>(i)].select &&
            cp865_upper(static_cast<uint8_t>(m.items[static_cast<size_t>(i)].select)) == cp865_upper(ch))
            return i;
    }
    return -1;
}

void arrive(const MenuItem& it) {
    if (it.on_highlight) it.on_highlight();
}

// What ended a pull-down.
enum class PullEnd { Esc, Left, Right, Ran, BarClick, Chosen };

struct PullResult {
    PullEnd how;
    int value;  // BarClick: bar item; Chosen: tag
};

// Runs one pull-down above the bar until something ends it. Each return after the window has
// opened goes through close(), so the bar's window is active again for the caller.
PullResult run_pulldown(const Menu& bar, Menu& m) {
    // A window that cannot open counts as Esc: the bar stays and the run goes on.
    if (!open_menu_window(m)) return {PullEnd::Esc, 0};
    int cur = (m.type == MENU_REMEMBER && m.remembered >= 0) ? m.remembered : index_of_tag(m, m.initial_tag);
    int n = static_cast<int>(m.items.size());
    bool open = true;
    // May be called twice: run_item closes before the handler for ITEM_CLOSE_FIRST and again after
    // it. Without the flag the second call would close the bar's window.
    auto close = [&] {
        if (open) win_close();
        open = false;
    };
    auto run_item = [&](int i) -> PullResult {
        m.remembered = i;
        MenuItem& it = m.items[static_cast<size_t>(i)];
        if (!it.handler) {
            close();
            return {PullEnd::Chosen, it.tag};
        }
        // Without this flag the handler works above the open pull-down. It must then close
        // whatever windows it opens, because close() takes the topmost one.
        if (it.flags & ITEM_CLOSE_FIRST) close();
        it.handler();
        close();
        return {PullEnd::Ran, 0};
    };
    for (;;) {
        draw_menu(m, cur);
        // Recorded on each pass, so leaving by Esc, Left or Right also keeps the place.
        m.remembered = cur;
        KitInput in = kit_next_input(false);
        if (in.kind == KitInput::CLICK) {
            if (in.button != 0) {
                close();
                return {PullEnd::Esc, 0};
            }
            int i = item_at(m, in.row, in.col);
            if (i >= 0) {
                if (i != cur) {
                    cur = i;
                    draw_menu(m, cur);
                    arrive(m.items[static_cast<size_t>(cur)]);
                }
                return run_item(cur);
            }
            // Tried only after the pull-down's own items, so those win where the two overlap. A
            // click on neither is ignored.
            int b = item_at(bar, in.row, in.col);
            if (b >= 0) {
                close();
                return {PullEnd::BarClick, b};
            }
            continue;
        }
        switch (in.key) {
        case KEY_CODE_UP:
            // Adding n before the modulo keeps the sum from going negative: item 0 of 5 moves to
            // 4.
            cur = (cur + n - 1) % n;
            arrive(m.items[static_cast<size_t>(cur)]);
            continue;
        case KEY_CODE_DOWN:
            cur = (cur + 1) % n;
            arrive(m.items[static_cast<size_t>(cur)]);
            continue;
        case KEY_CODE_HOME:
            cur = 0;
            arrive(m.items[static_cast<size_t>(cur)]);
            continue;
        case KEY_CODE_END:
            cur = n - 1;
            arrive(m.items[static_cast<size_t>(cur)]);
            continue;
        case KEY_CODE_LEFT: close(); return {PullEnd::Left, 0};
        case KEY_CODE_RIGHT: close(); return {PullEnd::Right, 0};
        case KEY_CODE_ESC: close(); return {PullEnd::Esc, 0};
        default: break;
        }
        if ((in.key & 0xFF) == '\r') return run_item(cur);
        // A select character both highlights and runs its item, with no Enter needed.
        int i = match_select(m, cur, static_cast<uint8_t>(in.key & 0xFF));
        if (i >= 0) {
            cur = i;
            draw_menu(m, cur);
            arrive(m.items[static_cast<size_t>(cur)]);
            return run_item(cur);
        }
    }
}

}  // namespace

void kit_menu_reset() {
    tree.reset();
    building = nullptr;
}

int menu_begin(Box box, WinLook look) {
    kit_error = KIT_OK;
    auto m = std::make_unique<Menu>();
    m->box = box;
    m->window = look;
    // With nothing being built this starts a new bar, and a complete tree that was never run is
    // replaced and freed.
    if (!building) {
        if (tree && !tree->ended) {
            kit_error = KIT_BAD_ARGS;
            return kit_error;
        }
        tree = std::move(m);
        building = tree.get();
        return KIT_OK;
    }
    // A pull-down belongs to the item added last, so there has to be one.
    if (building->items.empty()) {
        kit_error = KIT_BAD_ARGS;
        return kit_error;
    }
    m->parent = building;
    // Menus live on the heap, so this pointer and the parent links survive when an item vector
    // grows and moves its items.
    Menu* child = m.get();
    building->items.back().sub = std::move(m);
    building = child;
    return KIT_OK;
}

void menu_item(int row, int col, const MenuEntry& entry) {
    if (!building) {
        kit_error = KIT_BAD_ARGS;
        return;
    }
    MenuItem it;
    it.row = row;
    it.col = col;
    it.text = entry.text;
    it.select = entry.select_char;
    it.tag = entry.tag;
    it.flags = entry.flags;
    it.handler = entry.handler;
    it.on_highlight = entry.on_highlight;
    building->items.push_back(std::move(it));
}

int menu_end(int initial_tag, int type, MenuLook look) {
    // Refusing an empty menu is what lets the run loops index items and take remainders by their
    // count.
    if (!building || building->items.empty()) {
        kit_error = KIT_BAD_ARGS;
        return kit_error;
    }
    building->initial_tag = initial_tag;
    building->type = type;
    building->look = look;
    building->ended = true;
    // After the bar this becomes null, and the next menu_begin starts a new tree.
    building = building->parent;
    return KIT_OK;
}

int menu_run() {
    // Whatever happens, the tree is gone when the run ends.
    std::unique_ptr<Menu> owned = std::move(tree);
    // With the globals empty and the tree held locally, a handler can build and run a menu of its
    // own during this run.
    building = nullptr;
    if (!owned || !owned->ended) {
        kit_error = KIT_NO_MENU;
        return -1;
    }
    Menu& bar = *owned;
    if (!open_menu_window(bar)) {
        kit_error = KIT_NO_MEMORY;
        return -1;
    }
    const int n = static_cast<int>(bar.items.size());
    int sel = index_of_tag(bar, bar.initial_tag);
    bool open_pull = false;
    int result = -1;
    kit_error = KIT_OK;

    // Draws into the active window, so it needs the pull-down closed.
    auto move_to = [&](int i) {
        sel = i;
        draw_menu(bar, sel);
        arrive(bar.items[static_cast<size_t>(sel)]);
    };
    // Choose the bar item: open its pull-down, run its handler, or end the
    // run with its tag. Returns true when the run ends.
    auto choose = [&]() -> bool {
        MenuItem& it = bar.items[static_cast<size_t>(sel)];
        // Only asks for the pull-down; the main loop opens it on its next pass. A pull-down takes
        // precedence over a handler.
        if (it.sub) {
            open_pull = true;
            return false;
        }
        if (it.handler) {
            it.handler();
            return false;
        }
        result = it.tag;
        return true;
    };

    for (;;) {
        draw_menu(bar, sel);
        if (open_pull && bar.items[static_cast<size_t>(sel)].sub) {
            open_pull = false;
            PullResult pr = run_pulldown(bar, *bar.items[static_cast<size_t>(sel)].sub);
            switch (pr.how) {
            case PullEnd::Esc:
            case PullEnd::Ran: continue;
            // This break leaves only the switch; the one after the switch ends the loop.
            case PullEnd::Chosen: result = pr.value; break;
            case PullEnd::Left:
            case PullEnd::Right:
                move_to(pr.how == PullEnd::Left ? (sel + n - 1) % n : (sel + 1) % n);
                // Moving sideways out of an open pull-down opens the neighbour's at once, if it
                // has one.
                open_pull = bar.items[static_cast<size_t>(sel)].sub != nullptr;
                continue;
            case PullEnd::BarClick:
                // A click on the current bar item skips the move, so its highlight hook does not
                // run again.
                if (pr.value != sel) move_to(pr.value);
                if (choose()) break;
                continue;
            }
            break;
        }
        KitInput in = kit_next_input(false);
        if (in.kind == KitInput::CLICK) {
            if (in.button != 0) {
                kit_error = KIT_ESC;
                break;
            }
            int i = item_at(bar, in.row, in.col);
            if (i < 0) continue;
            if (i != sel) move_to(i);
            if (choose()) break;
            continue;
        }
        if (in.key == KEY_CODE_ESC) {
            kit_error = KIT_ESC;
            break;
        }
        if (in.key == KEY_CODE_LEFT) {
            move_to((sel + n - 1) % n);
            continue;
        }
        if (in.key == KEY_CODE_RIGHT) {
            move_to((sel + 1) % n);
            continue;
        }
        if (in.key == KEY_CODE_HOME) {
            move_to(0);
            continue;
        }
        if (in.key == KEY_CODE_END) {
            move_to(n - 1);
            continue;
        }
        if (in.key == KEY_CODE_DOWN) {
            if (bar.items[static_cast<size_t>(sel)].sub) open_pull = true;
            continue;
        }
        if ((in.key & 0xFF) == '\r') {
            if (choose()) break;
            continue;
        }
        int i = match_select(bar, sel, static_cast<uint8_t>(in.key & 0xFF));
        if (i >= 0) {
            move_to(i);
            if (choose()) break;
        }
    }
    win_close();
    return result;
}
