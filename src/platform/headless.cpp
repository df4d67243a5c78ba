// Headless backend: input from a key script, the screen kept in memory.
#include "platform/platform.h"

static std::vector<InputEvent> script;
static size_t script_pos = 0;
static void (*exhausted_hook)() = nullptr;
static void (*shot_hook)(const ScreenModel&) = nullptr;
static int bells = 0;

static void headless_present() {}

static bool headless_read_event(InputEvent& ev, int timeout_ms) {
    // Nothing is ever typed ahead: a script's events are there only for the
    // program's waits, so a poll finds nothing.
    if (timeout_ms >= 0) return false;
    while (script_pos < script.size() && script[script_pos].kind == INPUT_SHOT) {
        ++script_pos;
        if (shot_hook) shot_hook(screen);
    }
    if (script_pos < script.size()) {
        ev = script[script_pos++];
        return true;
    }
    if (exhausted_hook) exhausted_hook();
    ev = InputEvent{INPUT_KEY, KEY_CODE_ESC, 0, 0, 0};
    return true;
}

static void headless_bell() { ++bells; }
static void headless_nothing() {}

static const ScreenBackend headless_backend = {
    "headless", headless_present, headless_read_event, headless_bell,
    headless_nothing, headless_nothing, headless_nothing,
};

void headless_backend_start(const std::vector<InputEvent>& events, void (*on_exhausted)(),
                            void (*on_shot)(const ScreenModel&)) {
    script = events;
    script_pos = 0;
    exhausted_hook = on_exhausted;
    shot_hook = on_shot;
    bells = 0;
    screen_backend = &headless_backend;
}

size_t headless_remaining() { return script.size() - script_pos; }
int headless_bell_count() { return bells; }
