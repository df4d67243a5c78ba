// The menu tree's layout as main_menu builds it from the entries that live
// beside their handlers: every entry fits its window, can be chosen, and
// has a tag of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "shell/shell.h"
#include "ui/ui.h"

namespace {

// The select character is drawn in its own colour and chosen by typing it,
// so it must occur in the text.
void expect_select_in_text(const MenuEntry& e) {
    ASSERT_NE(e.text, nullptr);
    EXPECT_NE(e.select_char, 0) << e.text;
    EXPECT_NE(std::strchr(e.text, e.select_char), nullptr) << e.text;
}

}  // namespace

TEST(MenuTree, EveryEntryFitsItsWindowIsChosenByItsLetterAndHasItsOwnTag) {
    std::set<int> tags;
    const int bar_cols = 78;  // the bar window, columns 1 to 78, no border
    int bar_end = 0;
    ASSERT_FALSE(menu_bar.empty());
    for (const BarPlace& b : menu_bar) {
        ASSERT_NE(b.entry, nullptr);
        const MenuEntry& e = *b.entry;
        expect_select_in_text(e);
        EXPECT_TRUE(tags.insert(e.tag).second) << "tag " << e.tag << " twice: " << e.text;
        // Bar items stand side by side, left to right, inside the bar.
        EXPECT_GE(b.col, bar_end) << e.text;
        bar_end = b.col + static_cast<int>(std::strlen(e.text));
        EXPECT_LE(bar_end, bar_cols) << e.text;
        if (!b.pull_down) {
            // A plain bar item acts through its handler or its highlight hook.
            EXPECT_EQ(e.flags & ITEM_HAS_MENU, 0) << e.text;
            EXPECT_TRUE(e.handler != nullptr || e.on_highlight != nullptr) << e.text;
            continue;
        }
        EXPECT_NE(e.flags & ITEM_HAS_MENU, 0) << e.text;
        EXPECT_EQ(e.handler, nullptr) << e.text;
        const PullDown& p = *b.pull_down;
        const Box box = pull_down_box(p);
        const int inner_rows = box.bottom - box.top - 1;
        const int inner_cols = box.right - box.left - 1;
        ASSERT_FALSE(p.items.empty()) << e.text;
        bool opens_on_an_item = false;
        int last_row = -1;
        for (const MenuPlace& item : p.items) {
            ASSERT_NE(item.entry, nullptr) << e.text;
            const MenuEntry& it = *item.entry;
            expect_select_in_text(it);
            EXPECT_TRUE(tags.insert(it.tag).second) << "tag " << it.tag << " twice: " << it.text;
            EXPECT_GT(item.row, last_row) << it.text;
            last_row = item.row;
            EXPECT_LT(item.row, inner_rows) << it.text;
            EXPECT_LE(static_cast<int>(std::strlen(it.text)), inner_cols) << it.text;
            // Every pull-down item runs a handler, either way of closing.
            EXPECT_NE(it.handler, nullptr) << it.text;
            EXPECT_EQ(it.flags & ITEM_HAS_MENU, 0) << it.text;
            EXPECT_NE(it.flags & (ITEM_KEEP_OPEN | ITEM_CLOSE_FIRST), 0) << it.text;
            opens_on_an_item = opens_on_an_item || it.tag == p.initial_tag;
        }
        EXPECT_TRUE(opens_on_an_item) << e.text << " opens on tag " << p.initial_tag;
    }
}

// The pull-downs' windows follow from their entries: the rows and columns
// each has always had on the screen.
TEST(MenuTree, PullDownWindowsFitTheirEntries) {
    std::vector<std::tuple<int, int, int, int>> boxes;
    for (const BarPlace& b : menu_bar)
        if (b.pull_down) {
            const Box box = pull_down_box(*b.pull_down);
            boxes.emplace_back(box.top, box.left, box.bottom, box.right);
        }
    const std::vector<std::tuple<int, int, int, int>> expected = {
        {3, 1, 10, 14},   // File
        {3, 8, 14, 27},   // Data
        {3, 25, 16, 78},  // Proportions/rates
        {3, 46, 10, 78},  // Quantitative variables
    };
    EXPECT_EQ(boxes, expected);
}
