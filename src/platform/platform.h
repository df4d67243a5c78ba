// platform/: what stands in for the PC and DOS. The 80 x 25 text screen
// and its backends (the ncurses terminal, headless for tests), code page
// 865, keyboard and mouse input, DOS drives and paths, the printer, the
// command runner and the far-memory budget.
//
// The bottom layer: it uses only the C++ and POSIX libraries, and ncurses
// inside the terminal backend (terminal*.cpp) alone. It knows nothing of
// windows, menus, tables or statistics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- screen

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

struct ScreenCell {
    uint8_t ch;    // code page 865 byte
    uint8_t attr;  // PC text attribute: fg low nibble, bg bits 4-6, blink bit 7
};

struct ScreenModel {
    ScreenCell cell[SCREEN_ROWS][SCREEN_COLS];
    int cursor_row;
    int cursor_col;
    bool cursor_visible;
};

// The one screen every kit operation writes to. Backends present it.
extern ScreenModel screen;

// Fill the whole screen with blanks in the attribute, cursor to (0, 0).
void screen_fill(uint8_t attr);
// Console output at the hardware cursor, the way DOS writes to the screen:
// "\r" to column 0, "\n" down one row (scrolling at row 24), "\a" bell,
// "\b" one back; other bytes are written keeping the cell's attribute.
void console_write(const char* text);
void console_write_n(const char* text, size_t n);

// ---------------------------------------------------------------- code page 865

// Unicode code point shown for a code page 865 byte (0x00-0x1F as PC glyphs).
char32_t cp865_to_unicode(uint8_t byte);
// Code page 865 byte for a code point, or -1 when the code page lacks it.
int unicode_to_cp865(char32_t cp);
// Decode one UTF-8 character from the n bytes at s: its length (1-4) with
// the code point in cp; 0 when the bytes end inside the character; -k when
// the first k bytes are not valid UTF-8 (overlong forms and surrogates
// included) and are to be skipped.
int utf8_decode(const char* s, size_t n, char32_t& cp);
// Append the UTF-8 form of a code point (at most U+10FFFF) to out.
void append_utf8(std::string& out, char32_t cp);
// Convert a UTF-8 text to code page 865 (unknown characters become '?').
std::string utf8_to_cp865(const std::string& utf8);
// Convert code page 865 bytes to UTF-8; control bytes 0x00-0x1F are kept
// as themselves when keep_controls is set, otherwise shown as PC glyphs.
std::string cp865_to_utf8(const std::string& cp865, bool keep_controls = true);
// Upper case of a code page 865 byte: a-z, and å æ ø to Å Æ Ø (0x86, 0x91,
// 0x9B to 0x8F, 0x92, 0x9D); every other byte as it is.
inline uint8_t cp865_upper(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
    switch (ch) {
    case 0x86: return 0x8F;
    case 0x91: return 0x92;
    case 0x9B: return 0x9D;
    default: return ch;
    }
}

// ---------------------------------------------------------------- input

// PC key codes: scan code high byte, character low byte.
enum : uint16_t {
    KEY_CODE_ENTER = 0x1C0D,
    KEY_CODE_ESC = 0x011B,
    KEY_CODE_BACKSPACE = 0x0E08,
    KEY_CODE_TAB = 0x0F09,
    KEY_CODE_UP = 0x4800,
    KEY_CODE_DOWN = 0x5000,
    KEY_CODE_LEFT = 0x4B00,
    KEY_CODE_RIGHT = 0x4D00,
    KEY_CODE_HOME = 0x4700,
    KEY_CODE_END = 0x4F00,
    KEY_CODE_PGUP = 0x4900,
    KEY_CODE_PGDN = 0x5100,
    KEY_CODE_INS = 0x5200,
    KEY_CODE_DEL = 0x5300,
    KEY_CODE_F1 = 0x3B00,
    KEY_CODE_ALT_P = 0x1900,
    KEY_CODE_ALT_S = 0x1F00,
};

// The PC key code of a typed character byte (code page 865): its usual scan
// code in the high byte (0 for bytes without a key of their own).
uint16_t pc_key_for_char(uint8_t ch);
// The PC key code of Alt with a letter or digit, or 0.
uint16_t pc_key_for_alt(uint8_t ch);

enum InputKind {
    INPUT_NONE = 0,
    INPUT_KEY,          // key holds the PC key code
    INPUT_MOUSE_PRESS,  // button 0 left, 1 middle, 2 right, at row/col
    INPUT_MOUSE_RELEASE,
    INPUT_MOUSE_MOVE,  // pointer now at row/col
    INPUT_RESIZE,      // the terminal changed size (presented again already)
    INPUT_SHOT,        // key scripts only: capture the screen here
};

struct InputEvent {
    InputKind kind;
    uint16_t key;
    int button;
    int row;
    int col;
};

// Decodes terminal input bytes into events: UTF-8 (å æ ø as code page 865),
// escape sequences (CSI, SS3, modifier forms), xterm SGR mouse reports, a
// lone Esc, Alt+key as Esc followed at once by the key. Pure: no I/O.
struct KeyDecoder {
    std::string pending;  // bytes not yet decoded
};
// Append bytes to the decoder.
void key_decoder_feed(KeyDecoder& d, const char* bytes, size_t n);
// Take the next complete event. When `flush` is set (no more bytes arrived
// within the escape delay) an incomplete sequence is resolved: a lone Esc
// becomes the Esc key, other fragments are dropped. Returns false when no
// event is available.
bool key_decoder_next(KeyDecoder& d, InputEvent& ev, bool flush);

// Parse a readable key script such as "<Down><Down>12.5<Enter><Esc>" into
// events. Tokens: <Enter> <Esc> <Up> <Down> <Left> <Right> <Home> <End>
// <PgUp> <PgDn> <Ins> <Del> <F1> <Alt-P> (any <Alt-x>) <Backspace> <Tab>
// <Space> <Lt> (a '<'), <Click r,c> (left press and release), <RClick r,c>,
// <Press r,c>, <Release r,c>, <Move r,c>, <Resize>, <Shot> (tests capture
// the screen there); any other character
// (UTF-8) is typed as itself. Returns false on a malformed token.
bool parse_key_script(const std::string& script, std::vector<InputEvent>& out);

// ---------------------------------------------------------------- graphs on the terminal

// The 16 colours of the PC palette as 0xRRGGBB, by palette index.
extern const uint32_t pc_palette[16];

// What a terminal can show besides text cells.
enum GraphicsSupport {
    GRAPHICS_CELLS = 0,  // text cells only (Unicode braille or ASCII dots)
    GRAPHICS_SIXEL,      // sixel images
    GRAPHICS_KITTY,      // the kitty graphics protocol
};

// Where an image of width x height pixels is shown over the 80 columns and
// the first 24 rows of cells of the given size in pixels (8 x 16 when a size
// is 0 or less): scaled by one factor, so that it keeps its aspect, to the
// largest size that fits, and centred, in cells.
struct ImagePlacement {
    int col = 0, row = 0;       // its top-left cell
    int cols = 0, rows = 0;     // the cells it covers
    int width = 0, height = 0;  // its size on the screen in pixels
};
// Sixel: the image is drawn at width x height, an integer multiple of its
// size where one fits (one-pixel lines stay one pixel of the screen wide,
// or k), else one factor below 1 with a height of a multiple of 6 (a sixel
// band). Kitty: the terminal scales it to cols x rows cells, chosen so that
// their pixels keep the aspect to within half a cell.
ImagePlacement image_placement(int width, int height, int cell_width, int cell_height,
                               GraphicsSupport protocol);

// Whether images can be encoded in the protocol: sixels always (the encoder
// is the program's own), kitty when libpng can be loaded (on first use).
bool image_encoder_available(GraphicsSupport protocol);

// The bytes that show an image of palette indexes (one byte a pixel, row by
// row) in the protocol as image_placement places it, over a screen cleared
// to black, the attributes normal at the end: sixels in the 16 PC colours
// exactly (scaled down so that one-pixel lines keep their colour), kitty as
// a PNG in chunks (the image before it deleted). "" when the encoder cannot
// be loaded.
std::string image_sequence(const uint8_t* pixels, int width, int height, GraphicsSupport protocol,
                           int cell_width, int cell_height);

// An image of palette indexes (one byte a pixel, row by row, the low four
// bits an entry of pc_palette) as the bytes of a PNG file: 4 bits a pixel,
// the 16 PC colours as its palette. libpng is loaded on first use. 0, or -1
// when it cannot be loaded or fails.
int png_encode(const uint8_t* pixels, int width, int height, std::string& out);
// Whether libpng can be loaded (tried once, on the first call).
bool png_encoder_available();

// One cell of a graph drawn in the terminal's own cells: a Unicode
// character in a PC palette colour on black.
struct GraphCell {
    char32_t ch;
    uint8_t colour;
};

// ---------------------------------------------------------------- backends

struct ScreenBackend {
    const char* name;
    // Show the screen model (and the cursor) on the device.
    void (*present)();
    // Wait up to timeout_ms (-1 = forever) for an input event. Returns true
    // with an event, false on timeout.
    bool (*read_event)(InputEvent& ev, int timeout_ms);
    void (*bell)();
    // Hand the device to a child program and take it back afterwards.
    void (*suspend)();
    void (*resume)();
    // Restore the device for good.
    void (*shutdown)();

    // Graphs. The size of the whole terminal window in cells.
    void (*window_size)(int& rows, int& cols);
    // What the terminal answers for besides text, asked of it the first
    // time; and whether its character set can show braille patterns.
    GraphicsSupport (*graphics_support)();
    bool (*braille)();
    // Show a graph until end_graph: an image of palette indexes (one byte a
    // pixel, row by row) scaled over the 80 x 25 area in the protocol, or
    // cells over the top-left of the window, row by row. A resize while it is
    // shown draws it again.
    void (*show_image)(const uint8_t* pixels, int width, int height, GraphicsSupport protocol);
    void (*show_cells)(const GraphCell* cells, int rows, int cols);
    // Leave the graph: the image removed, the text screen drawn again in full.
    void (*end_graph)();
};

// The active backend; null before one is started.
extern const ScreenBackend* screen_backend;

// Start the ncurses terminal backend on the controlling terminal. Returns 0,
// or -1 when no terminal can be used; then terminal_backend_error() says
// why, in a line for standard error. Installs the signal handlers that
// restore the terminal.
int terminal_backend_start();
const char* terminal_backend_error();

// Headless backend for tests: input events come from a script; the screen
// stays in memory. When the script runs out, `on_exhausted` is called (it is
// expected not to return, for example by throwing in a test); if it is null
// or returns, read_event reports Esc. At a <Shot> event `on_shot` is called
// with the screen as presented and the backend goes on to the next event.
void headless_backend_start(const std::vector<InputEvent>& script, void (*on_exhausted)(),
                            void (*on_shot)(const ScreenModel&) = nullptr);
// Events not yet consumed by the headless backend.
size_t headless_remaining();
// Take the events from a function instead of the script, for as long as it
// gives one (true); then the script goes on. The function is called each
// time the program waits for an event, so it can look at the program's
// state between events.
void headless_set_event_source(bool (*source)(InputEvent& ev));
// Number of bells sounded since the headless backend was started.
int headless_bell_count();
// What the headless backend was last asked to show of a graph.
struct HeadlessGraph {
    bool shown = false;  // between show_* and end_graph
    bool image = false;  // an image (else cells)
    GraphicsSupport protocol = GRAPHICS_CELLS;
    int width = 0, height = 0;  // image
    std::vector<uint8_t> pixels;
    int rows = 0, cols = 0;  // cells
    std::vector<GraphCell> cells;
    int ended = 0;  // end_graph calls since the start
};
const HeadlessGraph& headless_graph();
// The window size, graphics support and braille the headless backend
// reports (default 25 x 80, cells only, braille).
void headless_set_terminal(int rows, int cols, GraphicsSupport support, bool braille);

// Convenience wrappers over the active backend (no-ops without one).
void screen_present();
bool screen_read_event(InputEvent& ev, int timeout_ms);
void screen_bell();
void screen_shutdown();
// The graph operations of the active backend; without one, or one that
// cannot, 25 x 80 cells only, and the show calls do nothing.
void screen_window_size(int& rows, int& cols);
GraphicsSupport screen_graphics_support();
bool screen_braille();
void screen_show_image(const uint8_t* pixels, int width, int height, GraphicsSupport protocol);
void screen_show_cells(const GraphCell* cells, int rows, int cols);
void screen_end_graph();
// Draws the graph being shown in cells again for a window of rows x cols:
// set while a graph in cells is shown, so that a resize shows it at the new
// size; null otherwise.
using GraphCellsRedraw = std::function<void(int rows, int cols, std::vector<GraphCell>& cells)>;
void screen_set_graph_redraw(GraphCellsRedraw redraw);
const GraphCellsRedraw& screen_graph_redraw();

// A request to end the program from outside (SIGTERM, a hang-up, ...) is
// acted on where the program waits for a key: the hook runs first, with the
// signal's number, to keep what would be lost; what it returns is written
// on standard error once the terminal is put back; then the program ends as
// the signal would have ended it. The hook runs once.
using TerminationHook = std::string (*)(int sig);
void platform_set_termination_hook(TerminationHook hook);
// The signal of a request to end not acted on yet, or 0 (a wait for a child
// program ends the child and returns when it sees one).
int platform_termination_requested();
// Whether the hook has something to keep now (unsaved changes). Asked by
// the signal handlers when a further request to end comes before the first
// is acted on, so it may only read a flag. Where it says no, that request
// ends the program at once, as the first would have ended it; otherwise,
// and while none is set, further requests wait for the hook to have run.
using TerminationPending = bool (*)();
void platform_set_termination_pending(TerminationPending pending);

// Ends the program: restores the device, then exits with the code. Tests
// replace the exit with a hook that unwinds instead.
[[noreturn]] void platform_exit(int code);
void platform_set_exit_hook(void (*hook)(int code));

// ---------------------------------------------------------------- drives and paths

constexpr int DOS_PATH_MAX = 80;  // the program's path fields, zero byte included

// Map drive letters to host directories. By default C: is "/". Reads
// QUINCUNX_DRIVES ("D=/mnt/usb:E=/srv/data", ';' or ':' before a letter
// separates entries) when called with from_env. The DOS current directory of
// each drive starts at its root; for the drive holding the host working
// directory it is set to that directory, and that drive becomes the default.
void dos_init(bool from_env);
// Remove all mappings (tests); then dos_map_drive to set them up.
void dos_reset();
void dos_map_drive(int drive, const std::string& host_dir);
bool dos_drive_mapped(int drive);

// Default drive, 0 = A.
int dos_get_drive();
// Make a drive the default; returns the number of logical drives (highest
// mapped letter + 1), as the DOS set-default-drive service does.
int dos_set_drive(int drive);
// Current directory of a drive as a full DOS path with letter ("C:\WORK",
// the root as "C:\"). Returns 0, or -1 (through the critical-error path for
// an unmapped drive, or when it does not fit `size`).
int dos_getcwd(int drive, char* out, size_t size);
// Change directory (a DOS path, absolute or relative, optionally with a
// drive letter, which does not change the default drive). 0 or -1.
int dos_chdir(const char* dos_path);

// Resolve a DOS path (absolute, drive-relative or relative) into a host
// path, looking up each existing component without regard to case (an exact
// match first). Components that do not exist keep the case given. Returns 0,
// or -1 for an unmapped drive (critical-error path) or a path longer than
// DOS_PATH_MAX - 1.
int dos_to_host(const char* dos_path, std::string& host);
// The full DOS form (upper case, drive letter) of a DOS path, resolved
// against the current drive and directory ("." and ".." removed). 0 or -1.
int dos_full_path(const char* dos_path, char* out, size_t size);

struct DosDirEntry {
    std::string name;  // upper case, code page 865
    bool is_dir;
};
// List a DOS directory: sub-directories (".." included, other dot-names left
// out) and files whose upper-cased name matches the DOS wildcard pattern
// ("*.DBF", "?" and "*"). 0 or -1.
int dos_list_dir(const char* dos_dir, const char* pattern, std::vector<DosDirEntry>& out);
bool dos_wildcard_match(const char* pattern, const char* name);

// File calls on DOS paths, returning a host file descriptor or -1. A call on
// an unmapped drive goes through the critical-error handler first.
int dos_open_read(const char* dos_path);
int dos_create(const char* dos_path);  // create or truncate, write only
int dos_delete(const char* dos_path);
int dos_rename(const char* from_dos, const char* to_dos);

// A DOS path taken apart the way the Load and Save dialogs need it.
struct DosPathParts {
    std::string drive;       // "C:" or empty
    std::string directory;   // "\DATA\" (ends with a backslash) or empty
    std::string name;        // "NEW" or empty
    std::string extension;   // ".DBF" (with the point) or empty
    bool wildcards = false;  // "*" or "?" somewhere in the path
};
DosPathParts dos_split_path(const std::string& path);
// Drive and directory for a change of directory: the directory's trailing
// backslash removed, except for the root when keep_root is set.
std::string dos_directory_of(const DosPathParts& parts, bool keep_root);

// The handler that a failing device call reports to before it returns -1:
// error value and device word (bit 15 set: not a disk; low byte: drive).
using CriticalErrorHandler = void (*)(int error, int device);
void dos_set_critical_error_handler(CriticalErrorHandler handler);
// Report a device failure through the installed handler.
void dos_critical_error(int error, int device);

// ---------------------------------------------------------------- printer

// The printer destination comes from QUINCUNX_PRINTER: "file:PATH" (append)
// or a command line run without a shell that gets the bytes on its standard
// input; when unset, "lp" when a default destination is configured. Tests
// can capture the bytes in memory instead.
void printer_init_from_env();
void printer_set_file(const std::string& path);
void printer_set_command(const std::string& command_line);
void printer_set_capture();  // bytes are kept in memory
void printer_set_none();     // no printer: status is not ready
const std::string& printer_captured();
void printer_clear_captured();
// Status byte of the printer: 0x90 when the destination can be written now.
int printer_status();
// Queue one byte for the printer.
void printer_put(uint8_t byte);
// Deliver the queued bytes to the destination (one job). 0 or -1.
int printer_flush();

// ---------------------------------------------------------------- commands

// Split a command line into arguments at blanks (no shell, no quoting
// beyond double quotes around an argument).
std::vector<std::string> split_command_line(const std::string& line);
// Run a program (searched in PATH when it has no slash) with arguments,
// in directory `cwd` (empty: current). Without `input` and `output` the
// terminal is handed to it. With `input` the bytes are fed to its standard
// input; with `output` its standard output is collected; either way its
// other output goes to /dev/null. Returns its exit status, or -1 when it
// could not be started.
int run_program(const std::vector<std::string>& argv, const std::string& cwd,
                const std::string* input = nullptr, std::string* output = nullptr);

// ---------------------------------------------------------------- memory

// The far-heap budget that the table's grid, its cells and the analyses'
// work arrays draw from. Default 448 KiB; QUINCUNX_MEMORY (bytes) sets it,
// from 288 KiB up to 1 GiB. 288 KiB holds a full table and lets every
// analysis run on it: the grid and the 15,000 cells take 240,000 bytes, and
// the file reader keeps 12,288 bytes free besides, so that loading 20 x 750
// cells takes about 253,100 bytes of budget (258,069 with records of twenty
// 255-byte fields). Beside the loaded table (240,156 bytes with the menu)
// the life table of eleven 750-row samples takes the most, 52,818 bytes:
// its window, a row list of 1,500 and a survival array of 3,000 bytes a
// sample, the Wait! window; 292,974 in all.
constexpr size_t MEMORY_BUDGET_DEFAULT = 448 * 1024;
constexpr size_t MEMORY_BUDGET_MIN = 288 * 1024;
constexpr size_t MEMORY_BUDGET_MAX = 1024 * 1024 * 1024;
// A QUINCUNX_MEMORY text: decimal digits only, MIN to MAX. False otherwise.
bool mem_parse_budget(const char* text, size_t* bytes);
void mem_set_budget(size_t bytes);
size_t mem_budget();
// Bytes of the budget not in use.
size_t mem_free_bytes();
// Allocate zero-filled memory charged to the budget; null when short.
void* mem_alloc(size_t bytes);
// Release memory from mem_alloc (size must be what was asked for).
void mem_release(void* p, size_t bytes);
// Charge or refund bytes without allocating (for containers whose size the
// caller tracks). mem_reserve returns false when the budget is short.
bool mem_reserve(size_t bytes);
void mem_unreserve(size_t bytes);

// A zero-filled array of n elements charged to the budget for as long as it
// lives: the work arrays of one operation or analysis. Empty (data() null)
// when the budget is short; callers check ok().
template <typename T> class BudgetArray {
  public:
    explicit BudgetArray(size_t n) : n_(n), p_(static_cast<T*>(mem_alloc(n * sizeof(T)))) {}
    ~BudgetArray() { mem_release(p_, n_ * sizeof(T)); }
    BudgetArray(const BudgetArray&) = delete;
    BudgetArray& operator=(const BudgetArray&) = delete;
    bool ok() const { return p_ != nullptr; }
    T* data() { return p_; }
    const T* data() const { return p_; }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }
    size_t size() const { return n_; }

  private:
    size_t n_;
    T* p_;
};
