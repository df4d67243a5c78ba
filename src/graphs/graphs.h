// graphs/: the graphs. The graph frame every plot shares (the " Show graph "
// question, the frame's coordinates, text at a point, the return to the
// text screen), the drawing interface the frame and the plots draw through,
// its two surfaces (a 640 x 480 pixel surface with an 8 x 8 font, and a
// surface of terminal cells with 2 x 4 braille dots per cell), the
// conversion of a cell surface into what the terminal shows, the PNG
// writer, and one file per plot.
//
// May use dialogs/, ui/, stats/ and platform/ (png_encode for the PNG
// files), and the font table generated at build time from a Debian console
// font. The model lies below too, but a plot reads nothing of the table: it
// draws the record its analysis fills (values, names, figures). Every
// drawing goes through a GraphContext (the surface, its frame and the pen);
// a new plot is a file here that calls graph_open, graph_show with its
// drawing and graph_close.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- the graph frame

struct GraphContext;

// Ask " Show graph "; on Yes remove the hotkeys, make the surface of the
// display (pixels where the terminal shows images, else its cells;
// QUINCUNX_GRAPHICS=pixels|cells chooses), set the frame and draw its outline
// in colour 7. 1 when the graph is to be drawn, 0 when declined (nothing
// else happens then).
int graph_open();
// Formatted text (at most 79 characters) with its top-left corner at (x, y)
// in colour 15, which stays the drawing colour.
void graph_text(GraphContext& ctx, int x, int y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// What a plot draws, through the context it is given: called once for the
// display (again when a display of cells is resized) and once more for a
// PNG file on a 640 x 480 pixel surface, each time on a context whose frame
// is set and outlined.
using GraphDraw = std::function<void(GraphContext&)>;
// Draw the plot, show it, and wait for the key that ends the graph: S (or s)
// writes it as the next GRAPHnnn.PNG of the current directory and the graph
// stays, with a note of the file's name; any other key (or a mouse button)
// ends the wait.
void graph_show(const GraphDraw& draw);
// Back to the text screen as it was: the cursor hidden, the hotkeys
// installed again, an Esc queued as the next key.
void graph_close();
// The function graph_close installs the hotkeys with (the shell's).
void graph_set_hotkeys_install(void (*install)());

// ---------------------------------------------------------------- surfaces

enum GraphSurfaceKind {
    GRAPH_PIXELS,  // 640 x 480 dots, text drawn as 8 x 8 glyphs
    GRAPH_CELLS,   // rows x cols terminal cells of 2 x 4 dots, text as characters
};

constexpr int GRAPH_PIXEL_WIDTH = 640;
constexpr int GRAPH_PIXEL_HEIGHT = 480;
constexpr int GRAPH_CELL_DOTS_X = 2;  // dots per cell across
constexpr int GRAPH_CELL_DOTS_Y = 4;  // dots per cell down
constexpr int GRAPH_CELL_MIN_ROWS = 25;
constexpr int GRAPH_CELL_MIN_COLS = 80;
constexpr int GRAPH_CELL_MAX_ROWS = 1000;
constexpr int GRAPH_CELL_MAX_COLS = 1000;

struct GraphSurface {
    GraphSurfaceKind kind = GRAPH_PIXELS;
    int width = 0;   // dots across
    int height = 0;  // dots down
    int rows = 0;    // cell surface: terminal rows and columns (0 on pixels)
    int cols = 0;
    std::vector<uint8_t> dots;          // palette index per dot, row by row; 0 is unset
    std::vector<uint8_t> label;         // cell surface: code page 865 byte per cell, 0 = none
    std::vector<uint8_t> label_colour;  // cell surface: palette index of that label
};

// A pixel surface of 640 x 480 dots, all colour 0.
GraphSurface graph_pixel_surface();
// A cell surface of rows x cols terminal cells, empty. Sizes below 80 x 25 are
// raised to 80 x 25 and sizes above 1000 x 1000 lowered to it, so 80 x 25
// gives 160 x 100 dots.
GraphSurface graph_cell_surface(int rows, int cols);

// ---------------------------------------------------------------- drawing

// Line styles. Dotted: 1 dot on, 2 off. Centre line: 9 on, 3 off, 3 on,
// 3 off. The pattern runs along the line's longer axis and starts afresh at
// the first point of every line (each side of a rectangle is a line).
enum : int { GR_SOLID = 0, GR_DOTTED = 1, GR_CENTRE = 2 };

// What every drawing operation draws through: the surface, the plotting
// frame on it and the pen. The frame code sets the frame (graph_open for the
// display, and again for the PNG's pixel surface): 5 x the width of "W" left
// and right, 2 x its height above and below (640 x 480 with the 8 x 8 font:
// x 40..599, y 16..463). A plot places everything from it, so one plot
// serves every surface.
struct GraphContext {
    GraphSurface* surface = nullptr;  // null: nothing is drawn
    int max_x = -1, max_y = -1;       // the surface's largest coordinates
    int frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
    int colour = 15;       // the pen: palette index,
    int style = GR_SOLID;  // line style and thickness,
    int thickness = 1;
    int x = 0, y = 0;  // and current position
};

// A context that draws on s (null: nothing is drawn) with the pen at its
// start: colour 15, solid lines of thickness 1, current position (0, 0); no
// frame yet.
GraphContext gr_context(GraphSurface* s);
// Clear the context's surface: every dot to 0, every label removed.
void gr_clear(GraphContext& ctx);
// Largest x and y coordinate of the context's surface (-1 with none).
int gr_max_x(const GraphContext& ctx);
int gr_max_y(const GraphContext& ctx);
// Width and height in dots of a code page 865 text: 8 x 8 per character on
// the pixel surface, 2 x 4 (one cell) on the cell surface. The height does
// not depend on the text.
int gr_text_width(const GraphContext& ctx, const char* text);
int gr_text_height(const GraphContext& ctx, const char* text);
// Drawing colour, a palette index 0..15 (other values are ignored).
void gr_set_colour(GraphContext& ctx, int palette_index);
int gr_get_colour(const GraphContext& ctx);
// Line style GR_SOLID, GR_DOTTED or GR_CENTRE and thickness 1 or 3; a call
// with any other value changes nothing. A thick line is 3 dots wide: the
// dots one either side across the line's longer axis are set too.
void gr_set_line_style(GraphContext& ctx, int style, int thickness);
// Outline of the rectangle with corners (x1, y1) and (x2, y2), as four lines.
void gr_rectangle(GraphContext& ctx, int x1, int y1, int x2, int y2);
// Line from (x1, y1) to (x2, y2), both ends included (Bresenham's steps).
// The current position does not move.
void gr_line(GraphContext& ctx, int x1, int y1, int x2, int y2);
// Set the current position; draw a line from it to (x, y) and move it there.
void gr_move_to(GraphContext& ctx, int x, int y);
void gr_line_to(GraphContext& ctx, int x, int y);
int gr_get_x(const GraphContext& ctx);
int gr_get_y(const GraphContext& ctx);
// Circle of the given radius around (x, y), one dot wide, solid whatever the
// line style and thickness (midpoint algorithm). Radius 0 sets one dot; a
// negative radius or one above 32767 draws nothing.
void gr_circle(GraphContext& ctx, int x, int y, int radius);
// Palette index of the dot at (x, y); 0 outside the surface. Labels of the
// cell surface are not dots.
int gr_get_pixel(const GraphContext& ctx, int x, int y);
// Code page 865 text with its top-left corner at (x, y), in the current
// colour. Pixel surface: the font's glyphs, only their set dots drawn.
// Cell surface: one character per cell, starting in the column that holds
// x and in the row that holds the middle of the text's one-cell-high box
// (y + 2 dots), running right, cut at the edge; a label hides the dots of
// its cell; a blank leaves its cell as it was, as on the pixel surface.
// The current position does not move.
void gr_text(GraphContext& ctx, int x, int y, const char* text);

// ---------------------------------------------------------------- terminal cells

// What one terminal cell shows (platform.h): a code point and a palette index.
struct GraphCell;

enum GraphCellGlyphs {
    GRAPH_GLYPHS_BRAILLE,  // dots as braille patterns U+2800..U+28FF
    GRAPH_GLYPHS_ASCII,    // '*' for a cell with any dot set
};

// The braille code point of a cell's dots, dots[row][column] non-zero where
// set: left column top to bottom bits 0x01 0x02 0x04 0x40, right column
// 0x08 0x10 0x20 0x80, added to U+2800.
char32_t graph_braille(const uint8_t dots[4][2]);

// The cells of a cell surface row by row (rows x cols of them; none for a
// pixel surface). A label cell shows its character (cp865_to_unicode) in the
// label's colour; a cell with dots shows the dot mark in the colour most of
// its set dots have (a tie goes to the higher palette index); any other
// cell is a blank (U+0020) of colour 0.
void graph_cells_to_terminal(const GraphSurface& s, GraphCellGlyphs glyphs, std::vector<GraphCell>& out);

// ---------------------------------------------------------------- font

// The 8 x 8 glyph of each code page 865 byte, rows top to bottom, the high
// bit the leftmost dot; generated at build time from a console font.
extern const uint8_t graph_font[256][8];

// ---------------------------------------------------------------- PNG files

// Write a pixel surface as a 640 x 480 palette PNG (16 entries, the PC
// palette, 4 bits per dot) to a host path. The file is written under a
// temporary name in the same directory and renamed when complete, so a
// failure leaves nothing behind. 0, or -1 on any failure (a cell surface
// included).
int graph_write_png(const GraphSurface& pixels, const std::string& host_path);

// The first of GRAPH001.PNG .. GRAPH999.PNG that does not exist in a host
// directory (names compared without regard to case), as a host path in
// host_path. 0, or -1 when all 999 exist or the directory cannot be read:
// then no name is given and nothing is ever overwritten.
int graph_png_next_name(const std::string& host_dir, std::string& host_path);

// ---------------------------------------------------------------- survival curve

// One sample of the survival curves: its observations up to where its table
// stopped, ascending by time, and the survival proportion after each one's
// time group (as many as times; none: no curve for the sample).
struct SurvivalCurveSample {
    std::string name;
    std::vector<float> times;
    std::vector<float> survival;
};
// The Kaplan-Meier curves of a life table, one step function per sample in
// the line styles solid, dotted, centre line, solid again, ..., each named
// at its end, under a heading with the censoring sample's name and over the
// time column's name. smallest and largest span the time axis.
struct SurvivalCurve {
    std::string censor_name;
    std::string time_name;
    std::vector<SurvivalCurveSample> samples;
    float smallest = 0;
    float largest = 0;
};
// A range below 1e-10, or a time or proportion that is not finite, shows
// nothing and asks nothing.
void survival_curve(const SurvivalCurve& plot);

// ---------------------------------------------------------------- median plot and n-sample plot

// The cumulative distribution of the numbers of one column within one
// sample: the n values sorted ascending; the median is marked by a dotted
// line. Nothing is asked and nothing drawn when the values lie within
// 0.00001 of each other or one of them (or the median) is not finite.
struct MedianPlot {
    std::string sample_name;
    std::string column_name;
    std::vector<float> values;
    float median = 0;
};
void median_plot(const MedianPlot& plot);

// The dot plot of the n-sample test: every value with the sample of its
// group, ascending by value; the groups in picking order with their sample
// numbers, counts and medians; the test's p for the heading, beside the
// column's name. Nothing is asked and nothing drawn when every value is the
// same or a value or a group's median is not finite.
struct NSamplePoint {
    float value;
    int sample;
};
struct NSampleGroup {
    int sample;
    int count;
    float median;
};
struct NSamplePlot {
    std::string column_name;
    std::vector<NSamplePoint> points;
    std::vector<NSampleGroup> groups;
    float p = 1;
};
void n_sample_plot(const NSamplePlot& plot);
// The number of equal strips the frame is divided into: the largest sample
// number of the groups + 1, at least 3, so that the strip of every group
// (strip g for sample g) lies inside the frame.
int n_sample_slots(const int* samples, int k);

// ---------------------------------------------------------------- one-sample and correlation plots

// The matched measurements of the one-sample test as profiles: the m >= 2
// columns side by side in picking order (their names), and the n matched
// rows of the sample, each a line through its values (n * m of them, row by
// row),
// under a heading with the sample, n and p; largest - smallest must exceed
// 1e-5 (nothing is asked and nothing drawn for a range of no width or a
// value that is not finite).
struct OneSamplePlot {
    std::string sample_name;
    std::vector<std::string> names;  // of the columns
    std::vector<float> values;
    float smallest = 0, largest = 0;
    float p = 1;
};
void one_sample_plot(const OneSamplePlot& plot);
// The scatter diagram of the correlation: a circle of radius 2 for every
// pair (x[i], y[i]), x across and y up, under a heading with y's name, the
// sample, n, rs and p; the dotted line y = a + b x with "r=" at its right
// end, unless a is exactly 0 (no line) or a or b is not finite. Nothing is
// asked and nothing drawn unless both ranges have a positive width and every
// value is finite.
struct CorrelationPlot {
    std::string sample_name;
    std::string x_name, y_name;
    std::vector<float> x, y;
    float x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    float rs = 0;
    float p = 1;
    float a = 0, b = 0, r = 0;
};
void correlation_plot(const CorrelationPlot& plot);
