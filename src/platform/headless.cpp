// Headless backend: input from a key script, the screen kept in memory.
#include "platform/platform.h"

static std::vector<InputEvent> script;
// Index of the next unread event. It never passes script.size(), so the subtraction in
// headless_remaining cannot wrap.
static size_t script_pos = 0;
static void (*exhausted_hook)() = nullptr;
static void (*shot_hook)(const ScreenModel&) = nullptr;
static int bells = 0;
static bool (*event_source)(InputEvent&) = nullptr;

static void headless_present() {}

static bool headless_read_event(InputEvent& ev, int timeout_ms) {
    // Nothing is ever typed ahead: a script's events are there only for the
    // program's waits, so a poll finds nothing.
    if (timeout_ms >= 0) return false;
    // The source goes ahead of the script. Its first false drops it for good, and the same call
    // goes on to the script.
    if (event_source) {
        if (event_source(ev)) return true;
        event_source = nullptr;
    }
    // Shots are used up here and not returned: two in a row call the hook twice within one wait,
    // before the next real event is handed out.
    while (script_pos < script.size() && script[script_pos].kind == INPUT_SHOT) {
        ++script_pos;
        if (shot_hook) shot_hook(screen);
    }
    if (script_pos < script.size()) {
        ev = script[script_pos++];
        return true;
    }
    // Past the end of the script, each further wait runs the hook again and, if that returns,
    // answers with Esc, so no wait blocks.
    if (exhausted_hook) exhausted_hook();
    ev = InputEvent{INPUT_KEY, KEY_CODE_ESC, 0, 0, 0};
    return true;
}

static void headless_bell() { ++bells; }
static void headless_nothing() {}

// The terminal a test pretends to have, and what it was asked to show.
static int window_rows = SCREEN_ROWS, window_cols = SCREEN_COLS;
static GraphicsSupport support = GRAPHICS_CELLS;
static bool has_braille = true;
static HeadlessGraph graph;

static void headless_window_size(int& rows, int& cols) {
    rows = window_rows;
    cols = window_cols;
}
static GraphicsSupport headless_graphics_support() { return support; }
static bool headless_braille() { return has_braille; }

static void headless_show_image(const uint8_t* pixels, int width, int height, GraphicsSupport protocol) {
    graph.shown = true;
    graph.image = true;
    graph.protocol = protocol;
    graph.width = width;
    graph.height = height;
    // Copies one byte per pixel, so the record does not depend on the caller's buffer afterwards.
    graph.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
}

static void headless_show_cells(const GraphCell* cells, int rows, int cols) {
    graph.shown = true;
    // Sizes and pixels of an earlier image are left in place, so this flag tells which set of
    // fields is current.
    graph.image = false;
    graph.rows = rows;
    graph.cols = cols;
    graph.cells.assign(cells, cells + static_cast<size_t>(rows) * static_cast<size_t>(cols));
}

static void headless_end_graph() {
    // Only the flag is cleared; the last pixels or cells can still be examined after the graph has
    // ended.
    graph.shown = false;
    ++graph.ended;
}

static const ScreenBackend headless_backend = {
    "headless",         headless_present,     headless_read_event,
    headless_bell,      headless_nothing,     headless_nothing,
    headless_nothing,   headless_window_size, headless_graphics_support,
    headless_braille,   headless_show_image,  headless_show_cells,
    headless_end_graph,
};

// Refers to the live record, which later show calls change and headless_backend_start resets.
const HeadlessGraph& headless_graph() { return graph; }

void headless_set_terminal(int rows, int cols, GraphicsSupport s, bool braille) {
    window_rows = rows;
    window_cols = cols;
    support = s;
    has_braille = braille;
}

void headless_backend_start(const std::vector<InputEvent>& events, void (*on_exhausted)(),
                            void (*on_shot)(const ScreenModel&)) {
    script = events;
    script_pos = 0;
    exhausted_hook = on_exhausted;
    shot_hook = on_shot;
    bells = 0;
    // A start clears the source and, below, restores the default terminal, so
    // headless_set_event_source and headless_set_terminal take effect only when called after it.
    event_source = nullptr;
    graph = HeadlessGraph{};
    headless_set_terminal(SCREEN_ROWS, SCREEN_COLS, GRAPHICS_CELLS, true);
    screen_backend = &headless_backend;
}

// Shots not yet reached count too.
size_t headless_remaining() { return script.size() - script_pos; }

void headless_set_event_source(bool (*source)(InputEvent& ev)) { event_source = source; }
int headless_bell_count() { return bells; }
