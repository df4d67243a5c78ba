// Key reading: queued keys first, then the device; registered hotkeys run
// inside the read and are swallowed; the mouse's buttons act as Enter and
// Esc and its movement as arrow keys.
#include <deque>
#include <map>

#include "kit_internal.h"

namespace {

// First in, first out. These keys are returned without a hotkey lookup, so a pushed hotkey code
// reaches the caller as a plain key.
std::deque<uint16_t> key_queue;

struct Hotkey {
    HotkeyHandler handler;
    // Key the reader gets once the handler has run; 0 means none, and the read goes on waiting.
    uint16_t pass_on;
};
std::map<uint16_t, Hotkey> hotkeys;
// Set while a handler runs. A handler that reads keys itself gets hotkeys as ordinary keys, so
// handlers never nest.
bool in_hotkey = false;

// Last known pointer position (-1: not seen yet).
int pointer_row = -1, pointer_col = -1;

// Motion from the anchor to the pointer as an arrow key, or 0.
uint16_t motion_key(int anchor_row, int anchor_col, int row, int col) {
    // Rows are tested before columns, so a diagonal move counts as vertical: from (10, 20), a
    // pointer at (11, 23) gives 0 and one at (12, 24) gives Down.
    if (row <= anchor_row - 2) return KEY_CODE_UP;
    if (row >= anchor_row + 2) return KEY_CODE_DOWN;
    if (col <= anchor_col - 4) return KEY_CODE_LEFT;
    if (col >= anchor_col + 4) return KEY_CODE_RIGHT;
    return 0;
}

}  // namespace

void key_push(uint16_t key) { key_queue.push_back(key); }

void hotkey_set(uint16_t key, HotkeyHandler handler, uint16_t pass_on) {
    hotkeys[key] = Hotkey{handler, pass_on};
}

void hotkeys_clear() { hotkeys.clear(); }

KitInput kit_next_input(bool ignore_motion) {
    if (!key_queue.empty()) {
        uint16_t k = key_queue.front();
        key_queue.pop_front();
        return KitInput{KitInput::KEY, k, 0, 0, 0};
    }
    // The anchor stays put for the whole call, so small movements add up until they reach a
    // threshold. The next call measures from the last position seen.
    int anchor_row = pointer_row, anchor_col = pointer_col;
    for (;;) {
        screen_present();
        InputEvent ev{};
        if (!screen_read_event(ev, -1)) continue;
        switch (ev.kind) {
        case INPUT_KEY: {
            auto it = hotkeys.find(ev.key);
            if (it != hotkeys.end() && !in_hotkey) {
                // A copy, since the handler may change the hotkeys, and erasing this entry would
                // leave the iterator invalid.
                Hotkey h = it->second;
                in_hotkey = true;
                h.handler();
                in_hotkey = false;
                if (h.pass_on == 0) continue;
                return KitInput{KitInput::KEY, h.pass_on, 0, 0, 0};
            }
            return KitInput{KitInput::KEY, ev.key, 0, 0, 0};
        }
        case INPUT_MOUSE_RELEASE:
            pointer_row = ev.row;
            pointer_col = ev.col;
            if (!mouse_present() || ev.button == 1) continue;
            return KitInput{KitInput::CLICK, 0, ev.button, ev.row, ev.col};
        case INPUT_MOUSE_MOVE: {
            pointer_row = ev.row;
            pointer_col = ev.col;
            // The first position seen only sets the anchor. Measured from -1, a pointer at row 10
            // would at once count as Down.
            if (anchor_row < 0) {
                anchor_row = ev.row;
                anchor_col = ev.col;
                continue;
            }
            // The position is already stored above, so movement ignored here doesn't turn into an
            // arrow key in a later call.
            if (ignore_motion || !mouse_present()) continue;
            uint16_t k = motion_key(anchor_row, anchor_col, ev.row, ev.col);
            if (k) return KitInput{KitInput::KEY, k, 0, 0, 0};
            continue;
        }
        case INPUT_MOUSE_PRESS:
            pointer_row = ev.row;
            pointer_col = ev.col;
            if (anchor_row < 0) {
                anchor_row = ev.row;
                anchor_col = ev.col;
            }
            continue;
        default: continue;
        }
    }
}

static uint16_t input_as_key(const KitInput& in) {
    if (in.kind == KitInput::KEY) return in.key;
    return in.button == 0 ? KEY_CODE_ENTER : KEY_CODE_ESC;
}

uint16_t key_get() { return input_as_key(kit_next_input(false)); }

int key_wait() {
    // Drop what was typed ahead; queued keys stay.
    InputEvent ev{};
    while (screen_read_event(ev, 0)) {
    }
    // Movement doesn't end the wait, but a click does. Only the low byte is returned, so a key
    // whose code has none gives 0.
    return input_as_key(kit_next_input(true)) & 0xFF;
}

// Registered hotkeys stay; hotkeys_clear removes those.
void kit_keys_reset() {
    key_queue.clear();
    in_hotkey = false;
    pointer_row = pointer_col = -1;
}
