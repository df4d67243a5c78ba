// A random-key soak of the whole program through the headless harness, on a
// loaded table: seeded and reproducible. After every key nothing may have
// crashed (the sanitizers watch) and the budget's figures must be sound;
// after a run of Esc the window stack must be back at the menu bar; after
// Data, New the budget's free figure must be what it was after the first
// New. The program is started again whenever the keys make it exit.
//
// QUINCUNX_SOAK_KEYS (default 3000) and QUINCUNX_SOAK_SEED (default 1) set
// the run; scripts/soak.sh runs any number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "harness.h"
#include "shell/shell.h"
#include "ui/ui.h"

namespace {

long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct Soak {
    std::mt19937_64 rng;
    long keys_left = 0;
    long keys_sent = 0;
    std::deque<InputEvent> queued;  // a sequence under way
    enum Stage { RANDOM, AFTER_ESC_RUN, NEW_ASKED } stage = RANDOM;
    int new_enters = 0;
    size_t free_after_new = 0;  // 0: not measured yet
    std::deque<std::string> recent;  // the last keys, to tell what led to a fault
    int faults = 0;
    int esc_runs_checked = 0;
    int news_checked = 0;
};
Soak soak;

InputEvent key(uint16_t code) { return InputEvent{INPUT_KEY, code, 0, 0, 0}; }
InputEvent typed(char c) { return key(pc_key_for_char(static_cast<uint8_t>(c))); }

void queue_text(const char* text) {
    for (const char* p = text; *p; ++p) soak.queued.push_back(typed(*p));
}

std::string describe(const InputEvent& e) {
    std::ostringstream s;
    if (e.kind == INPUT_KEY)
        s << "key 0x" << std::hex << e.key;
    else
        s << "mouse " << e.kind << " " << e.button << " at " << e.row << "," << e.col;
    return s.str();
}

void fault(const std::string& what) {
    if (++soak.faults > 10) return;
    std::string last;
    for (const std::string& k : soak.recent) last += "  " + k + "\n";
    ADD_FAILURE() << what << " after key " << soak.keys_sent << " (seed " << env_number("QUINCUNX_SOAK_SEED", 1)
                  << "); the keys before it:\n"
                  << last;
}

// A random input: text and the menus' letters most often, then the keys that
// move and end things, function keys, Alt-letters, mouse clicks and moves.
InputEvent random_input() {
    std::uniform_int_distribution<int> pick(0, 99);
    const int k = pick(soak.rng);
    if (k < 35) {
        static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-_'<>=\\:*?";
        return typed(chars[std::uniform_int_distribution<size_t>(0, sizeof chars - 2)(soak.rng)]);
    }
    if (k < 50) return key(KEY_CODE_ENTER);
    if (k < 60) return key(KEY_CODE_ESC);
    if (k < 80) {
        static const uint16_t moves[] = {KEY_CODE_UP,   KEY_CODE_DOWN, KEY_CODE_LEFT,      KEY_CODE_RIGHT,
                                         KEY_CODE_HOME, KEY_CODE_END,  KEY_CODE_PGUP,      KEY_CODE_PGDN,
                                         KEY_CODE_INS,  KEY_CODE_DEL,  KEY_CODE_BACKSPACE, KEY_CODE_TAB};
        return key(moves[std::uniform_int_distribution<size_t>(0, std::size(moves) - 1)(soak.rng)]);
    }
    if (k < 86) return key(static_cast<uint16_t>((0x3B + std::uniform_int_distribution<int>(0, 9)(soak.rng)) << 8));
    if (k < 92) return key(pc_key_for_alt(static_cast<uint8_t>('a' + std::uniform_int_distribution<int>(0, 25)(soak.rng))));
    InputEvent e{};
    e.row = std::uniform_int_distribution<int>(0, SCREEN_ROWS - 1)(soak.rng);
    e.col = std::uniform_int_distribution<int>(0, SCREEN_COLS - 1)(soak.rng);
    if (k < 97) {
        e.kind = INPUT_MOUSE_RELEASE;
        e.button = std::uniform_int_distribution<int>(0, 1)(soak.rng) ? 2 : 0;
    } else {
        e.kind = INPUT_MOUSE_MOVE;
    }
    return e;
}

// Called each time the program waits for an input: checks, then the next one.
bool next_input(InputEvent& ev) {
    if (mem_free_bytes() > mem_budget()) fault("more memory free than the budget");
    if (screen.cursor_row < 0 || screen.cursor_row >= SCREEN_ROWS || screen.cursor_col < 0 ||
        screen.cursor_col >= SCREEN_COLS)
        fault("the cursor off the screen");
    if (win_count() > 40) fault("more than 40 windows open");

    if (soak.queued.empty()) {
        if (soak.stage == Soak::AFTER_ESC_RUN) {
            // Twelve Esc end every dialog and menu: the bar alone is open.
            if (win_count() > 1) fault("the window stack is not back at the menu bar after a run of Esc");
            ++soak.esc_runs_checked;
            soak.stage = Soak::RANDOM;
            if (std::uniform_int_distribution<int>(0, 3)(soak.rng) == 0) {
                queue_text("dny");  // Data, New, Yes
                soak.stage = Soak::NEW_ASKED;
                soak.new_enters = 0;
            }
        } else if (soak.stage == Soak::NEW_ASKED) {
            if (win_count() > 1 && soak.new_enters < 3) {
                soak.queued.push_back(key(KEY_CODE_ENTER));  // "Make sure, file is saved !": go on
                ++soak.new_enters;
            } else {
                if (win_count() <= 1) {
                    ++soak.news_checked;
                    if (soak.free_after_new == 0)
                        soak.free_after_new = mem_free_bytes();
                    else if (mem_free_bytes() != soak.free_after_new)
                        fault("the free memory after New is " + std::to_string(mem_free_bytes()) + ", not " +
                              std::to_string(soak.free_after_new));
                }
                soak.stage = Soak::RANDOM;
            }
        }
    }
    if (soak.queued.empty()) {
        if (soak.keys_left <= 0) return false;
        if (std::uniform_int_distribution<int>(0, 199)(soak.rng) == 0) {
            for (int i = 0; i < 12; ++i) soak.queued.push_back(key(KEY_CODE_ESC));
            soak.stage = Soak::AFTER_ESC_RUN;
        } else {
            soak.queued.push_back(random_input());
        }
    }
    ev = soak.queued.front();
    soak.queued.pop_front();
    --soak.keys_left;
    ++soak.keys_sent;
    soak.recent.push_back(describe(ev));
    if (soak.recent.size() > 40) soak.recent.pop_front();
    return true;
}

}  // namespace

TEST(Soak, RandomKeysOnALoadedTable) {
    const long keys = env_number("QUINCUNX_SOAK_KEYS", 3000);
    soak.rng.seed(static_cast<uint64_t>(env_number("QUINCUNX_SOAK_SEED", 1)));
    soak.keys_left = keys;
    setenv("PAGER", "true", 1);  // F1 shows the help through a pager that ends at once
    const std::string dir = qtest::scratch_dir();
    int sessions = 0;
    while (soak.keys_left > 0 && soak.faults == 0) {
        std::filesystem::copy_file(std::string(QUINCUNX_FIXTURES) + "/people.dbf", dir + "/PEOPLE.DBF",
                                   std::filesystem::copy_options::overwrite_existing);
        ++sessions;
        qtest::RunOptions o;
        o.fresh_table = false;
        // Start screen, then File, Load of PEOPLE.DBF, then the soak's keys.
        qtest::RunResult r = qtest::run("", [] {
            soak.queued.clear();
            queue_text("x");
            soak.queued.push_back(typed('f'));
            soak.queued.push_back(typed('l'));
            soak.queued.push_back(key(KEY_CODE_HOME));
            soak.queued.push_back(key(KEY_CODE_ENTER));
            soak.queued.push_back(key(KEY_CODE_ENTER));
            soak.stage = Soak::RANDOM;
            headless_set_event_source(next_input);
            quincunx_main();
        }, o);
        EXPECT_TRUE(r.exhausted || r.exited) << "the program ended otherwise";
        EXPECT_TRUE(!r.exited || r.exit_code == 0) << "exit code " << r.exit_code;
        std::error_code ec;
        std::filesystem::remove(dir + "/PEOPLE.DBF", ec);
    }
    std::printf("soak: %ld keys, seed %ld, %d sessions, %d runs of Esc and %d News checked\n", soak.keys_sent,
                env_number("QUINCUNX_SOAK_SEED", 1), sessions, soak.esc_runs_checked, soak.news_checked);
    EXPECT_GT(soak.esc_runs_checked, 0);
}
