// Draws the figures of docs/guide.md from a run of the program and with its
// own picture core and picture, so that they show what the program does:
//
//   make_figures resources/ink.bmp OUTPUT_DIRECTORY
//
// writes one PNG file per figure into the directory. The program runs first,
// on the platform stand-in (see RecordRun): whatever the figures show of the
// window, its size, its child windows, the canvas and the colours, is read
// from that run, and the tool keeps no copy of it. Every picture, plane and
// strip in them comes from the run or the picture core; Cairo draws the card,
// the marks and the texts around them and writes the files. Everything that
// decides a pixel is fixed here, the font file, the sizes, hinting and
// antialiasing, so the same packages give the same pixels whatever the
// machine's settings.
//
// What the figures say of the picture core, where the copy and the embossed
// pixels lie and the rule that makes them, is written down once (see
// CheckAsDrawn) and held against the core's passes before anything is drawn:
// on the worked example the core's tests use, on every picture of the rule
// figure and on the program's canvas. Where the core no longer does what the
// figures would show, the tool fails and names what to update.
//
// Texts are measured, not guessed, and a figure whose texts crowd each other
// or an arrow, or reach over the card's edge, is not written: the tool fails
// and names them.
//
//   make_figures --facts resources/ink.bmp
//
// prints instead the numbers the guide writes out in its prose, worked out
// the same way (see Facts), for the docs check that holds the guide to them.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "platform/driver.h"
#include "tests/worked_example.h"
#include "window/app_state.h"

namespace {

// The figures' own colours: an opaque light card with a border, so a figure
// reads the same on a light page and on a dark one.
constexpr ColourWord PAPER = PackRgb(244, 244, 244);
constexpr ColourWord EDGE = PackRgb(200, 200, 200);
constexpr ColourWord INK = PackRgb(34, 34, 34);
constexpr ColourWord MUTED = PackRgb(110, 110, 110);
constexpr ColourWord GRID = PackRgb(190, 190, 190);
constexpr ColourWord WHITE = PackRgb(255, 255, 255);
constexpr ColourWord PICTURE_MARK = PackRgb(25, 113, 194);
constexpr ColourWord COPY_MARK = PackRgb(232, 89, 12);
constexpr ColourWord CHILD_MARK = PackRgb(194, 37, 92);
constexpr ColourWord EMBOSS_MARK = PackRgb(47, 158, 68);

// DejaVu Sans from fonts-dejavu-core, loaded from its file, so that no font
// configuration of the machine can put another in its place.
constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double TITLE_SIZE = 14;
constexpr double TEXT_SIZE = 13;
constexpr double NUMBER_SIZE = 12;
// A child's text where the child is drawn at half size.
constexpr double HALF_SIZE_TEXT = 8;
// The least room between the ink of two texts, or of a text and an arrow:
// side by side more than a space, so that two numbers never read as one;
// one above the other, the leading of lines of NUMBER_SIZE 13 pixels apart.
constexpr double SIDE_GAP = 6;
constexpr double LINE_GAP = 4;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_figures: %s\n", what.c_str());
  std::exit(1);
}

// The font for every figure. FreeType and the face are never released: Cairo
// may hold the face in its caches until the process ends.
cairo_font_face_t* figureFont = nullptr;

void LoadFont() {
  // FreeType takes driver settings from the environment; none may change the
  // pixels.
  unsetenv("FREETYPE_PROPERTIES");
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot start");
  if (FT_New_Face(library, FONT_FILE, 0, &face) != 0)
    Fail(std::string("cannot load ") + FONT_FILE + " (package fonts-dejavu-core)");
  figureFont = cairo_ft_font_face_create_for_ft_face(face, 0);
}

struct Rect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

// The ink of something drawn, for the spacing check.
struct Box {
  double left;
  double top;
  double right;
  double bottom;
  std::string what;
};

struct Figure {
  std::string name;
  std::int32_t width;
  std::int32_t height;
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface;
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> cairo;
  std::vector<Box> texts = {};
  std::vector<Box> arrows = {};
};

void SetColour(cairo_t* cr, ColourWord c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

void FillRect(Figure& figure, Rect rect, ColourWord colour) {
  cairo_t* cr = figure.cairo.get();
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  SetColour(cr, colour);
  cairo_fill(cr);
}

Figure BlankFigure(const std::string& name, std::int32_t width, std::int32_t height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  Figure figure{name,
                width,
                height,
                {surface, cairo_surface_destroy},
                {cairo_create(surface), cairo_destroy}};
  cairo_t* cr = figure.cairo.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_face(cr, figureFont);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  FillRect(figure, {0, 0, width, height}, EDGE);
  FillRect(figure, {1, 1, width - 2, height - 2}, PAPER);
  return figure;
}

// The outline of a rectangle, `thickness` pixels wide, drawn inside it; with
// a dash length, in dashes and gaps of that length.
void Frame(Figure& figure, Rect rect, double thickness, ColourWord colour, double dash = 0) {
  cairo_t* cr = figure.cairo.get();
  cairo_rectangle(cr, rect.x + thickness / 2, rect.y + thickness / 2, rect.width - thickness,
                  rect.height - thickness);
  cairo_set_line_width(cr, thickness);
  if (dash > 0) {
    const double pattern[] = {dash, dash};
    cairo_set_dash(cr, pattern, 2, 0);
  }
  SetColour(cr, colour);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void Line(Figure& figure, double x0, double y0, double x1, double y1, double width,
          ColourWord colour) {
  cairo_t* cr = figure.cairo.get();
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  SetColour(cr, colour);
  cairo_stroke(cr);
}

// An arrow from (x0, y0) whose head's tip is at (x1, y1).
void Arrow(Figure& figure, double x0, double y0, double x1, double y1, ColourWord colour,
           const std::string& what) {
  constexpr double headLength = 10;
  constexpr double headHalfWidth = 4.5;
  const double length = std::hypot(x1 - x0, y1 - y0);
  const double ux = (x1 - x0) / length;
  const double uy = (y1 - y0) / length;
  const double baseX = x1 - ux * headLength;
  const double baseY = y1 - uy * headLength;
  Line(figure, x0, y0, baseX, baseY, 1.5, colour);
  cairo_t* cr = figure.cairo.get();
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, baseX - uy * headHalfWidth, baseY + ux * headHalfWidth);
  cairo_line_to(cr, baseX + uy * headHalfWidth, baseY - ux * headHalfWidth);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill(cr);
  figure.arrows.push_back({std::min(x0, x1) - headHalfWidth, std::min(y0, y1) - headHalfWidth,
                           std::max(x0, x1) + headHalfWidth, std::max(y0, y1) + headHalfWidth,
                           what});
}

enum class Align { LEFT, CENTRE, RIGHT };

cairo_text_extents_t Measure(Figure& figure, const std::string& text, double size) {
  cairo_t* cr = figure.cairo.get();
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents;
}

// A text whose baseline starts at (x, y), or is centred on x or ends at x;
// returns where it ends.
double Text(Figure& figure, double x, double y, const std::string& text, double size,
            ColourWord colour, Align align = Align::LEFT) {
  const cairo_text_extents_t extents = Measure(figure, text, size);
  double left = x;
  if (align == Align::CENTRE) left -= extents.x_advance / 2;
  if (align == Align::RIGHT) left -= extents.x_advance;
  left = std::round(left);
  cairo_t* cr = figure.cairo.get();
  cairo_move_to(cr, left, y);
  SetColour(cr, colour);
  cairo_show_text(cr, text.c_str());
  figure.texts.push_back({left + extents.x_bearing, y + extents.y_bearing,
                          left + extents.x_bearing + extents.width,
                          y + extents.y_bearing + extents.height, text});
  return left + extents.x_advance;
}

// A key entry: a small frame in the mark's style, then its meaning; returns
// where the entry ends.
double KeyEntry(Figure& figure, double x, double y, ColourWord colour, const std::string& text,
                double thickness = 3, double dash = 0) {
  Frame(figure, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y) - 11, 20, 13},
        thickness, colour, dash);
  return Text(figure, x + 27, y, text, TEXT_SIZE, INK) + 24;
}

// The rectangle `source` of a surface drawn at (x, y), each pixel as a square
// of `zoom` pixels, straight into the figure's memory.
void Paste(Figure& figure, std::int32_t x, std::int32_t y, MemorySurface& pixels, Rect source,
           std::int32_t zoom = 1) {
  if (x < 0 || y < 0 || x + source.width * zoom > figure.width ||
      y + source.height * zoom > figure.height)
    Fail(figure.name + ": a picture pasted over the figure's edge");
  cairo_surface_t* surface = figure.surface.get();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  for (std::int32_t row = 0; row < source.height * zoom; ++row)
    for (std::int32_t column = 0; column < source.width * zoom; ++column) {
      const ColourWord c = pixels.Read(source.x + column / zoom, source.y + row / zoom);
      // Cairo's RGB24 pixel is a native 32-bit word 0x00RRGGBB.
      const std::uint32_t word = static_cast<std::uint32_t>(RedOf(c)) << 16 |
                                 static_cast<std::uint32_t>(GreenOf(c)) << 8 |
                                 static_cast<std::uint32_t>(BlueOf(c));
      std::memcpy(data + static_cast<std::size_t>(y + row) * stride +
                      static_cast<std::size_t>(x + column) * sizeof word,
                  &word, sizeof word);
    }
  cairo_surface_mark_dirty(surface);
}

// Grid lines on the right and bottom edge of each of columns x rows squares
// of `zoom` pixels from (x, y).
void Grid(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t columns, std::int32_t rows,
          std::int32_t zoom) {
  for (std::int32_t column = 1; column <= columns; ++column)
    FillRect(figure, {x + column * zoom - 1, y, 1, rows * zoom}, GRID);
  for (std::int32_t row = 1; row <= rows; ++row)
    FillRect(figure, {x, y + row * zoom - 1, columns * zoom, 1}, GRID);
}

// A surface at half its size, each pixel the mean of four.
MemorySurface HalfSize(MemorySurface& surface) {
  MemorySurface half(surface.Width() / 2, surface.Height() / 2, 0);
  for (std::int32_t y = 0; y < half.Height(); ++y)
    for (std::int32_t x = 0; x < half.Width(); ++x) {
      std::int32_t sum[3] = {0, 0, 0};
      for (std::int32_t dy = 0; dy < 2; ++dy)
        for (std::int32_t dx = 0; dx < 2; ++dx) {
          const ColourWord c = surface.Read(2 * x + dx, 2 * y + dy);
          sum[0] += RedOf(c);
          sum[1] += GreenOf(c);
          sum[2] += BlueOf(c);
        }
      half.Write(x, y, PackRgb(sum[0] / 4, sum[1] / 4, sum[2] / 4));
    }
  return half;
}

// Text that stays legible on the colour under it.
ColourWord TextOn(ColourWord background) {
  const std::int32_t luma =
      299 * RedOf(background) + 587 * GreenOf(background) + 114 * BlueOf(background);
  return luma > 140000 ? INK : WHITE;
}

// A surface seen one colour channel at a time, as a grey image.
MemorySurface ChannelImage(MemorySurface& surface, Rect source,
                           ChannelValue (*channel)(ColourWord)) {
  MemorySurface image(source.width, source.height, 0);
  for (std::int32_t y = 0; y < source.height; ++y)
    for (std::int32_t x = 0; x < source.width; ++x) {
      const ChannelValue v = channel(surface.Read(source.x + x, source.y + y));
      image.Write(x, y, PackRgb(v, v, v));
    }
  return image;
}

// A plane as a grey image: element (i, j) at (i - 1, j - 1).
MemorySurface PlaneImage(const ChannelPlane& plane) {
  MemorySurface image(plane.width, plane.height, 0);
  for (std::int32_t j = 1; j <= plane.height; ++j)
    for (std::int32_t i = 1; i <= plane.width; ++i) {
      std::int32_t v = Element(plane, i, j);
      ClampToByte(v);
      image.Write(i - 1, j - 1, PackRgb(v, v, v));
    }
  return image;
}

// The picture as the bitmap file holds it: a 14-byte file header, the 40-byte
// BITMAPINFOHEADER, then 24-bit rows, bottom row first, each blue, green, red
// and padded to 4 bytes.
struct Picture {
  std::int32_t w;
  std::int32_t h;
  std::vector<ColourWord> pixels;
};

Picture ReadBitmap(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') Fail(path + " is no BMP file");
  const auto read16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  const auto read32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) |
                                     static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  };
  Picture picture{read32(18), read32(22), {}};
  if (read16(28) != 24 || picture.w <= 0 || picture.h <= 0) Fail(path + " is not 24-bit bottom-up");
  const std::size_t offset = static_cast<std::size_t>(read32(10));
  const std::size_t stride = (static_cast<std::size_t>(picture.w) * 3 + 3) / 4 * 4;
  if (bytes.size() < offset + stride * static_cast<std::size_t>(picture.h))
    Fail(path + " is cut short");
  for (std::int32_t y = 0; y < picture.h; ++y) {
    const std::size_t row = offset + stride * static_cast<std::size_t>(picture.h - 1 - y);
    for (std::int32_t x = 0; x < picture.w; ++x) {
      const std::size_t at = row + 3 * static_cast<std::size_t>(x);
      picture.pixels.push_back(PackRgb(bytes[at + 2], bytes[at + 1], bytes[at]));
    }
  }
  return picture;
}

// ---------------------------------------------------------------------------
// The run. WinMain runs once, in this process, on the platform stand-in, and
// a script plays the user: it looks at the window as it opens, maximises it
// and looks again, then clicks the button and reads the canvas once more.
// Every fact of the program the figures show comes from what it reads: the
// canvas and its size, the client area, each child window's class, text and
// rectangle, the class's background, the screen. The picture core then
// replays the passes on a surface in memory, which the strips and channels
// figures need, and the replay must come out as the program's canvas did.

// A child window: its class, its text and its rectangle in the client area.
struct Child {
  std::string className;
  std::string text;
  Rect rect;
};

// The window at one moment: what its client area shows, children included,
// and its visible children.
struct View {
  MemorySurface client{0, 0, 0};
  std::vector<Child> children;
};

struct Program {
  std::int32_t w = 0;
  std::int32_t h = 0;
  ColourWord background = 0;              // the canvas's
  MemorySurface canvas{0, 0, 0};          // after creation
  MemorySurface embossedCanvas{0, 0, 0};  // after one click
  ChannelPlane red{};                     // as the replay fills them
  ChannelPlane green{};
  ChannelPlane blue{};
  View opened{};
  View maximised{};
  ColourWord classBackground = 0;  // what the class's brush paints
  Rect screen{};
};

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

bool Covers(const Rect& rect, std::int32_t x, std::int32_t y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// What a window shows. A COLORREF and a colour word share one layout,
// 0x00BBGGRR, so the stand-in's pixels go in as they are.
View Look(HWND hwnd) {
  const standin::ClientPixels shown = standin::ReadClientPixels(hwnd);
  View view{MemorySurface(shown.width, shown.height, 0), {}};
  for (std::int32_t y = 0; y < shown.height; ++y)
    for (std::int32_t x = 0; x < shown.width; ++x)
      view.client.Write(x, y, shown.At(x, y));
  for (HWND child : standin::Children(hwnd))
    if (standin::IsShown(child))
      view.children.push_back({standin::ClassName(child), standin::WindowText(child),
                               ToRect(standin::ChildRect(child))});
  return view;
}

// The program's canvas, through its own memory context.
MemorySurface ReadCanvas() {
  BITMAP bitmap{};
  if (GetObjectA(GetCurrentObject(appState.hdcCanvas, OBJ_BITMAP), static_cast<int>(sizeof bitmap),
                 &bitmap) == 0)
    Fail("the program holds no canvas");
  MemorySurface canvas(bitmap.bmWidth, bitmap.bmHeight, 0);
  for (std::int32_t y = 0; y < canvas.Height(); ++y)
    for (std::int32_t x = 0; x < canvas.Width(); ++x)
      canvas.Write(x, y, GetPixel(appState.hdcCanvas, x, y));
  return canvas;
}

// What a brush paints, found by painting one pixel with it.
ColourWord BrushColour(HBRUSH brush) {
  HDC screen = GetDC(NULL);
  HDC hdc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
  ReleaseDC(NULL, screen);
  HGDIOBJ original = SelectObject(hdc, bitmap);
  const RECT pixel{0, 0, 1, 1};
  const bool painted = ::FillRect(hdc, &pixel, brush) != 0;
  const COLORREF colour = GetPixel(hdc, 0, 0);
  SelectObject(hdc, original);
  DeleteObject(bitmap);
  DeleteDC(hdc);
  if (!painted) Fail("the window class's background brush paints nothing");
  return colour;
}

std::string RgbText(ColourWord c) {
  return "RGB(" + std::to_string(RedOf(c)) + ", " + std::to_string(GreenOf(c)) + ", " +
         std::to_string(BlueOf(c)) + ")";
}

// A colour as the figures' texts name it.
std::string ColourName(ColourWord c) {
  if (c == PackRgb(255, 255, 255)) return "white";
  if (c == PackRgb(0, 0, 0)) return "black";
  if (RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c)) return "grey " + RgbText(c);
  return RgbText(c);
}

bool Same(const MemorySurface& a, const MemorySurface& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

// ---------------------------------------------------------------------------
// The passes as the figures draw them. The figures mark where the sampled
// area, the copy and the embossed pixels lie, and the rule figure says
// against which neighbour a pixel is embossed and how. That is what the tool
// assumes of the picture core, written down here once; CheckAsDrawn holds
// the core's passes to it on every surface the figures show (first the worked
// example the core's tests use), and the tool stops, naming what no longer
// holds, before it draws a figure the core does not bear out.

// Sample (i, j), for i in 1..w and j in 1..h, is surface pixel (i, j).
constexpr Rect SampledArea(std::int32_t w, std::int32_t h) { return {1, 1, w, h}; }
// The copy of sample (i, j) lies at (i + w + COPY_GAP, j).
constexpr Rect CopyArea(std::int32_t w, std::int32_t h) { return {1 + w + COPY_GAP, 1, w, h}; }
// The neighbour a sample is embossed against: sample (i + di, j + dj).
struct Neighbour {
  std::int32_t di;
  std::int32_t dj;
};
constexpr Neighbour NEIGHBOUR{1, 1};
constexpr std::int32_t Magnitude(std::int32_t v) { return v < 0 ? -v : v; }
// The rule figure's 2 x 2 pictures have one embossed pixel only for a
// neighbour next to the sample.
static_assert(Magnitude(NEIGHBOUR.di) <= 1 && Magnitude(NEIGHBOUR.dj) <= 1 &&
              (NEIGHBOUR.di != 0 || NEIGHBOUR.dj != 0));
// Each sample that has that neighbour is embossed against it and drawn over
// its own copy.
constexpr Rect EmbossedArea(std::int32_t w, std::int32_t h) {
  const Rect copy = CopyArea(w, h);
  return {copy.x + std::max(0, -NEIGHBOUR.di), copy.y + std::max(0, -NEIGHBOUR.dj),
          w - Magnitude(NEIGHBOUR.di), h - Magnitude(NEIGHBOUR.dj)};
}
// What one channel becomes when it is d above its neighbour's.
constexpr std::int32_t EmbossedValue(std::int32_t d) {
  const std::int32_t shifted = d + 128;
  return std::min(shifted < 0 ? -shifted : shifted, 255);
}
// The rule figure shades and marks the values of d where this changes
// course: it holds 255 up to -383, falls to 0 at -128, rises to 255 at 127
// and holds there.
static_assert(EmbossedValue(-384) == 255 && EmbossedValue(-383) == 255 &&
                  EmbossedValue(-382) == 254 && EmbossedValue(-129) == 1 &&
                  EmbossedValue(-128) == 0 && EmbossedValue(126) == 254 &&
                  EmbossedValue(127) == 255 && EmbossedValue(128) == 255,
              "EmbossRuleFigure's bands, ticks and points no longer fit EmbossedValue");
// The rule in the figures' words: the value, then the difference and the
// neighbour, both written from NEIGHBOUR.
constexpr const char* RULE_VALUE = "min(255, |d + 128|)";

std::string IndexText(const char* index, std::int32_t by) {
  if (by == 0) return index;
  return index + std::string(by > 0 ? " + " : " - ") + std::to_string(Magnitude(by));
}

std::string RuleDifference() {
  return "d = P(i, j) - P(" + IndexText("i", NEIGHBOUR.di) + ", " + IndexText("j", NEIGHBOUR.dj) +
         ")";
}

std::string RuleNeighbour() {
  const std::string below = NEIGHBOUR.dj > 0 ? "lower" : NEIGHBOUR.dj < 0 ? "upper" : "";
  const std::string beside = NEIGHBOUR.di > 0 ? "right" : NEIGHBOUR.di < 0 ? "left" : "";
  return "the " + below + (below.empty() || beside.empty() ? "" : "-") + beside + " neighbour";
}

// Fails, naming the first pixel that differs, where the core made `made`
// and the figures draw `drawn`.
void CheckSame(const MemorySurface& made, MemorySurface drawn, const std::string& what,
               const std::string& pass, const std::string& update) {
  for (std::int32_t y = 0; y < drawn.Height(); ++y)
    for (std::int32_t x = 0; x < drawn.Width(); ++x) {
      const ColourWord expected = drawn.Read(x, y);
      const ColourWord found = made.Pixels()[static_cast<std::size_t>(y * drawn.Width() + x)];
      if (found != expected)
        Fail(what + ": after " + pass + ", pixel (" + std::to_string(x) + ", " + std::to_string(y) +
             ") is " + RgbText(found) + " where the figures draw " + RgbText(expected) + "; " +
             update);
    }
}

// Holds what the core's passes made of `before`, a surface with a w x h
// picture at its corner, after the capture and after one emboss, to what
// the figures draw.
void CheckAsDrawn(MemorySurface before, const MemorySurface& captured,
                  const MemorySurface& embossed, std::int32_t w, std::int32_t h,
                  const std::string& what) {
  const Rect sampled = SampledArea(w, h);
  const Rect copy = CopyArea(w, h);
  const Rect embossedArea = EmbossedArea(w, h);
  const auto sample = [&](std::int32_t i, std::int32_t j) {
    return before.Read(sampled.x + i - 1, sampled.y + j - 1);
  };
  MemorySurface drawn = before;
  for (std::int32_t j = 1; j <= h; ++j)
    for (std::int32_t i = 1; i <= w; ++i) {
      const ColourWord c = sample(i, j);
      drawn.Write(copy.x + i - 1, copy.y + j - 1, PackRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
  CheckSame(
      captured, drawn, what, "CapturePass",
      "the figures draw sample (i, j) from (i, j) and its copy at (i + w + COPY_GAP, j): "
      "update SampledArea and CopyArea in tools/make_figures.cpp to where CapturePass copies now");
  for (std::int32_t y = embossedArea.y; y < embossedArea.y + embossedArea.height; ++y)
    for (std::int32_t x = embossedArea.x; x < embossedArea.x + embossedArea.width; ++x) {
      const std::int32_t i = x - copy.x + 1;
      const std::int32_t j = y - copy.y + 1;
      const ColourWord here = sample(i, j);
      const ColourWord neighbour = sample(i + NEIGHBOUR.di, j + NEIGHBOUR.dj);
      drawn.Write(x, y,
                  PackRgb(EmbossedValue(RedOf(here) - RedOf(neighbour)),
                          EmbossedValue(GreenOf(here) - GreenOf(neighbour)),
                          EmbossedValue(BlueOf(here) - BlueOf(neighbour))));
    }
  CheckSame(embossed, drawn, what, "EmbossPass",
            "the figures emboss against " + RuleNeighbour() + ", " + RULE_VALUE + " with " +
                RuleDifference() +
                ", drawn over the copy: update NEIGHBOUR, EmbossedValue or RULE_VALUE in "
                "tools/make_figures.cpp to the rule EmbossPass has now");
}

// The figures draw a client area as the canvas at (0, 0), the class's
// background beyond it and the children on top: fails where the window shows
// anything else, or a child lies off the canvas.
void CheckShows(View& view, MemorySurface& canvas, ColourWord beyond, const std::string& when) {
  const Rect onCanvas{0, 0, canvas.Width(), canvas.Height()};
  for (const Child& child : view.children)
    if (child.rect.x < 0 || child.rect.y < 0 || child.rect.x + child.rect.width > canvas.Width() ||
        child.rect.y + child.rect.height > canvas.Height())
      Fail(when + ": the " + child.className +
           " lies off the canvas, where the figures cannot "
           "show it");
  for (std::int32_t y = 0; y < view.client.Height(); ++y)
    for (std::int32_t x = 0; x < view.client.Width(); ++x) {
      if (std::any_of(view.children.begin(), view.children.end(),
                      [&](const Child& child) { return Covers(child.rect, x, y); }))
        continue;
      const ColourWord expected = Covers(onCanvas, x, y) ? canvas.Read(x, y) : beyond;
      if (view.client.Read(x, y) != expected)
        Fail(when + ": the client area shows " + RgbText(view.client.Read(x, y)) + " at (" +
             std::to_string(x) + ", " + std::to_string(y) + "), where the figures draw " +
             RgbText(expected));
    }
}

// The canvas as the program builds it, before the capture: the background,
// and the picture at (0, 0).
MemorySurface CreatedCanvas(const Program& program, const Picture& picture) {
  MemorySurface canvas(program.canvas.Width(), program.canvas.Height(), program.background);
  canvas.WriteBlock(0, 0, picture.w, picture.h, picture.pixels.data());
  return canvas;
}

Program RecordRun(const Picture& picture) {
  Program program{.w = picture.w, .h = picture.h};
  const auto clickTheButton = [] {
    const RECT button = standin::ChildRect(appState.hwndButton);
    standin::ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  };
  standin::SetScript({[&] {
                        program.opened = Look(standin::MainWindow());
                        program.canvas = ReadCanvas();
                      },
                      standin::MaximiseMainWindow,
                      [&] {
                        program.maximised = Look(standin::MainWindow());
                        program.classBackground = BrushColour(appState.windowClass.hbrBackground);
                        program.screen = ToRect(standin::ScreenRect());
                      },
                      clickTheButton, [&] { program.embossedCanvas = ReadCanvas(); }});
  standin::OnExitProcess(
      [](UINT) { std::fprintf(stderr, "make_figures: the program ended in ExitProcess\n"); });
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  if (result != 0) Fail("WinMain returned " + std::to_string(result));

  MemorySurface& canvas = program.canvas;
  if (canvas.Width() != program.opened.client.Width() ||
      canvas.Height() != program.opened.client.Height())
    Fail("the canvas is not the size of the client area, as the canvas figure says");
  // The background is the canvas's last pixel, beyond the picture and the
  // copy: were it not, the replay below would not come out as the canvas.
  program.background = canvas.Read(canvas.Width() - 1, canvas.Height() - 1);
  CheckShows(program.opened, canvas, program.background, "as the window opens");
  CheckShows(program.maximised, canvas, program.classBackground, "maximised");

  const MemorySurface created = CreatedCanvas(program, picture);
  MemorySurface replay = created;
  AllocatePlane(program.red, picture.w, picture.h);
  AllocatePlane(program.green, picture.w, picture.h);
  AllocatePlane(program.blue, picture.w, picture.h);
  CapturePass(replay, program.red, program.green, program.blue, picture.w, picture.h);
  if (!Same(replay, canvas))
    Fail("the capture replayed on the picture at (0, 0) on " + RgbText(program.background) +
         " differs from the program's canvas: update CreatedCanvas, which builds the canvas as "
         "the figures draw it");
  const MemorySurface captured = replay;
  EmbossPass(replay, program.red, program.green, program.blue, picture.w, picture.h);
  if (!Same(replay, program.embossedCanvas))
    Fail("the emboss replayed differs from the program's canvas after a click");
  CheckAsDrawn(created, captured, replay, picture.w, picture.h, "the program's canvas");
  return program;
}

// One enlarged corner of the canvas: a title, the column and row numbers,
// and the pixels `zoom` times as large with a grid.
struct Inset {
  std::int32_t x;
  std::int32_t y;
  Rect source;
  std::int32_t zoom;
};

// From an inset's top to its first row of pixels: the title and the column
// numbers.
constexpr std::int32_t INSET_TOP = 40;

void DrawInset(Figure& figure, MemorySurface& canvas, const Inset& inset,
               const std::string& title) {
  Text(figure, inset.x, inset.y + 14, title, TEXT_SIZE, INK);
  const std::int32_t top = inset.y + INSET_TOP;
  for (std::int32_t column = 0; column < inset.source.width; ++column)
    Text(figure, inset.x + column * inset.zoom + inset.zoom / 2.0, top - 6,
         std::to_string(inset.source.x + column), NUMBER_SIZE, MUTED, Align::CENTRE);
  for (std::int32_t row = 0; row < inset.source.height; ++row)
    Text(figure, inset.x - 6, top + row * inset.zoom + inset.zoom / 2.0 + 4,
         std::to_string(inset.source.y + row), NUMBER_SIZE, MUTED, Align::RIGHT);
  Paste(figure, inset.x, top, canvas, inset.source, inset.zoom);
  Grid(figure, inset.x, top, inset.source.width, inset.source.height, inset.zoom);
}

// The left and top edges of canvas pixel (x, y) in an inset, as lines
// running to the inset's right and bottom edges.
void MarkFromTopLeft(Figure& figure, const Inset& inset, std::int32_t x, std::int32_t y,
                     ColourWord colour) {
  const std::int32_t left = inset.x + (x - inset.source.x) * inset.zoom;
  const std::int32_t top = inset.y + INSET_TOP + (y - inset.source.y) * inset.zoom;
  const std::int32_t right = inset.x + inset.source.width * inset.zoom;
  const std::int32_t bottom = inset.y + INSET_TOP + inset.source.height * inset.zoom;
  FillRect(figure, {left, top, right - left, 3}, colour);
  FillRect(figure, {left, top, 3, bottom - top}, colour);
}

// The right and bottom edges of canvas pixel (x, y), as lines running to the
// inset's left and top edges.
void MarkToBottomRight(Figure& figure, const Inset& inset, std::int32_t x, std::int32_t y,
                       ColourWord colour) {
  const std::int32_t top = inset.y + INSET_TOP;
  const std::int32_t right = inset.x + (x + 1 - inset.source.x) * inset.zoom;
  const std::int32_t bottom = top + (y + 1 - inset.source.y) * inset.zoom;
  FillRect(figure, {inset.x, bottom - 3, right - inset.x, 3}, colour);
  FillRect(figure, {right - 3, top, 3, bottom - top}, colour);
}

// What a child is called in a figure: its text, or its class when it has
// none.
std::string Label(const Child& child) {
  return child.text.empty() ? child.className : "\"" + child.text + "\"";
}

// Where a child lies, as the run shows it, its top also given against the
// picture's height when it lies below the picture, as the program places its
// button (window/layout.h): "CLASS at (x, h + gap) = (x, y), width x height".
std::string PlaceText(const Child& child, std::int32_t h) {
  const std::string x = std::to_string(child.rect.x);
  std::string place = "(" + x + ", " + std::to_string(child.rect.y) + ")";
  const std::int32_t below = child.rect.y - h;
  if (below >= 0)
    place = "(" + x + ", h" + (below > 0 ? " + " + std::to_string(below) : "") + ") = " + place;
  return child.className + " at " + place + ", " + std::to_string(child.rect.width) + " x " +
         std::to_string(child.rect.height);
}

// The classes of the children, each once, for the key.
std::string ClassesText(const std::vector<Child>& children) {
  std::vector<std::string> classes;
  for (const Child& child : children)
    if (std::find(classes.begin(), classes.end(), child.className) == classes.end())
      classes.push_back(child.className);
  std::string text;
  for (const std::string& name : classes)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The canvas after the capture, at its own size, with where each part lies
// and each child window's place on it, one line below for each; below them
// its four corners that show the copy's offset, enlarged.
Figure CanvasFigure(Program& program) {
  const std::int32_t w = program.w;
  const std::int32_t h = program.h;
  const std::int32_t canvasWidth = program.canvas.Width();
  const std::int32_t canvasHeight = program.canvas.Height();
  const std::vector<Child>& children = program.opened.children;
  constexpr std::int32_t margin = 16;
  constexpr std::int32_t zoom = 30;
  constexpr std::int32_t columns = 7;
  constexpr std::int32_t rows = 6;
  // Room for the row numbers left of an inset, and for the arrow and its
  // texts between the two columns of insets.
  constexpr std::int32_t numbers = 34;
  constexpr std::int32_t between = 120;
  constexpr std::int32_t insetWidth = columns * zoom;
  constexpr std::int32_t insetHeight = INSET_TOP + rows * zoom;
  constexpr std::int32_t pictureInsetX = margin + numbers;
  constexpr std::int32_t copyInsetX = pictureInsetX + insetWidth + between + numbers;
  const std::int32_t width = std::max(copyInsetX + insetWidth + margin, canvasWidth + 2 * margin);
  const std::int32_t canvasX = (width - canvasWidth) / 2;
  constexpr std::int32_t canvasY = margin + 22;
  constexpr std::int32_t lineHeight = 19;
  // The baseline of the k-th line under the canvas.
  const auto lineY = [&](std::size_t k) {
    return canvasY + canvasHeight + 21 + lineHeight * static_cast<std::int32_t>(k);
  };
  const std::int32_t insetsY = lineY(children.size()) + 24;
  const std::int32_t keyY = insetsY + 2 * insetHeight + 20 + 28;
  Figure figure = BlankFigure("canvas", width, keyY + margin + 4);

  Paste(figure, canvasX, canvasY, program.canvas, {0, 0, canvasWidth, canvasHeight});
  Frame(figure, {canvasX - 3, canvasY - 3, w + 6, h + 6}, 2, PICTURE_MARK);
  const Rect copy = CopyArea(w, h);
  const std::int32_t copyX = copy.x;
  Frame(figure, {canvasX + copyX - 3, canvasY + copy.y - 3, w + 6, h + 6}, 2, COPY_MARK);
  Text(figure, canvasX - 3, canvasY - 10,
       "picture at (0, 0), " + std::to_string(w) + " x " + std::to_string(h), TEXT_SIZE, INK);
  Text(figure, canvasX + copyX - 3, canvasY - 10,
       "copy at (w + " + std::to_string(copyX - w) + ", " + std::to_string(copy.y) + ") = (" +
           std::to_string(copyX) + ", " + std::to_string(copy.y) + ")",
       TEXT_SIZE, INK);

  // Each child's frame and class on the canvas, tied by a line from its
  // lower edge to just below the canvas, where its line of text is centred;
  // the canvas's line is centred as the line above it. A line is moved in as
  // far as it must be to stay on the card.
  const auto onCard = [&](double x, const std::string& text) {
    const double half = Measure(figure, text, TEXT_SIZE).x_advance / 2;
    return std::clamp(x, margin + half, width - margin - half);
  };
  double lineX = canvasX + canvasWidth / 2.0;
  for (std::size_t k = 0; k < children.size(); ++k) {
    const Rect& rect = children[k].rect;
    const double centreX = canvasX + rect.x + rect.width / 2.0;
    Frame(figure, {canvasX + rect.x, canvasY + rect.y, rect.width, rect.height}, 1, CHILD_MARK, 4);
    Text(figure, centreX, canvasY + rect.y + rect.height / 2.0 + 4.5, Label(children[k]),
         NUMBER_SIZE, TextOn(program.background), Align::CENTRE);
    Line(figure, centreX + 0.5, canvasY + rect.y + rect.height, centreX + 0.5,
         canvasY + canvasHeight + 6, 1, CHILD_MARK);
    const std::string place = PlaceText(children[k], h);
    lineX = onCard(centreX + 0.5, place);
    Text(figure, lineX, lineY(k), place, TEXT_SIZE, INK, Align::CENTRE);
  }
  const std::string canvasText = "canvas: the client area, " + std::to_string(canvasWidth) + " x " +
                                 std::to_string(canvasHeight) + ", " +
                                 ColourName(program.background);
  Text(figure, onCard(lineX, canvasText), lineY(children.size()), canvasText, TEXT_SIZE, INK,
       Align::CENTRE);

  // Copy pixel (x + offset, y) is sampled from canvas pixel (x, y).
  const Rect sampled = SampledArea(w, h);
  const std::int32_t offset = copy.x - sampled.x;
  const std::int32_t lowerY = insetsY + insetHeight + 20;
  const Inset pictureTopLeft{pictureInsetX, insetsY, {0, 0, columns, rows}, zoom};
  const Inset copyTopLeft{copyInsetX, insetsY, {offset, 0, columns, rows}, zoom};
  const Inset pictureBottomRight{
      pictureInsetX, lowerY, {w - columns + 2, h - rows + 2, columns, rows}, zoom};
  const Inset copyBottomRight{
      copyInsetX, lowerY, {offset + w - columns + 2, h - rows + 2, columns, rows}, zoom};
  DrawInset(figure, program.canvas, pictureTopLeft, "picture, top left");
  DrawInset(figure, program.canvas, copyTopLeft, "copy, top left");
  DrawInset(figure, program.canvas, pictureBottomRight, "picture, bottom right");
  DrawInset(figure, program.canvas, copyBottomRight, "copy, bottom right");
  MarkFromTopLeft(figure, pictureTopLeft, 0, 0, PICTURE_MARK);
  MarkFromTopLeft(figure, pictureTopLeft, sampled.x, sampled.y, COPY_MARK);
  MarkFromTopLeft(figure, copyTopLeft, copy.x, copy.y, COPY_MARK);
  MarkToBottomRight(figure, pictureBottomRight, w - 1, h - 1, PICTURE_MARK);
  MarkToBottomRight(figure, pictureBottomRight, sampled.x + w - 1, sampled.y + h - 1, COPY_MARK);
  MarkToBottomRight(figure, copyBottomRight, copy.x + w - 1, copy.y + h - 1, COPY_MARK);
  for (const Inset* inset : {&pictureTopLeft, &pictureBottomRight}) {
    const double y = inset->y + INSET_TOP + rows * zoom / 2.0;
    const double from = inset->x + insetWidth + 10;
    const double to = copyInsetX - numbers - 6;
    Arrow(figure, from, y, to, y, MUTED, "the arrow to the copy");
    Text(figure, (from + to) / 2, y - 10, "x + w + " + std::to_string(offset - w), TEXT_SIZE, INK,
         Align::CENTRE);
    Text(figure, (from + to) / 2, y + 20, "= x + " + std::to_string(offset), TEXT_SIZE, INK,
         Align::CENTRE);
  }

  double x = margin;
  x = KeyEntry(figure, x, keyY, PICTURE_MARK, "picture");
  x = KeyEntry(figure, x, keyY, COPY_MARK, "sampled area, and its copy");
  if (!children.empty()) KeyEntry(figure, x, keyY, CHILD_MARK, ClassesText(children), 1, 4);
  return figure;
}

// The part of a surface inside a rectangle.
MemorySurface Crop(MemorySurface& surface, Rect rect) {
  MemorySurface part(rect.width, rect.height, 0);
  for (std::int32_t y = 0; y < rect.height; ++y)
    for (std::int32_t x = 0; x < rect.width; ++x)
      part.Write(x, y, surface.Read(rect.x + x, rect.y + y));
  return part;
}

// What lies on the canvas, in the maximised figure's words.
std::string OnTheCanvasText(const std::vector<Child>& children) {
  if (children.empty()) return "at (0, 0)";
  if (children.size() == 1) return "at (0, 0), with the " + children.front().className + " on it";
  return "at (0, 0), with " + std::to_string(children.size()) + " child windows on it";
}

// The client area of the window maximised, at half size: the canvas keeps
// the size it was built with, and the class's brush fills the rest. Each
// child is drawn as the window shows it, halved, in a frame.
Figure MaximisedFigure(Program& program) {
  constexpr std::int32_t margin = 16;
  const std::int32_t clientWidth = program.maximised.client.Width() / 2;
  const std::int32_t clientHeight = program.maximised.client.Height() / 2;
  Figure figure =
      BlankFigure("maximised", margin + clientWidth + margin, margin + clientHeight + 56 + margin);
  FillRect(figure, {margin, margin, clientWidth, clientHeight}, program.classBackground);
  MemorySurface half = HalfSize(program.canvas);
  Paste(figure, margin, margin, half, {0, 0, half.Width(), half.Height()});
  for (const Child& child : program.maximised.children) {
    MemorySurface shown = Crop(program.maximised.client, child.rect);
    MemorySurface halfShown = HalfSize(shown);
    const Rect halfChild{margin + child.rect.x / 2, margin + child.rect.y / 2, halfShown.Width(),
                         halfShown.Height()};
    Paste(figure, halfChild.x, halfChild.y, halfShown,
          {0, 0, halfShown.Width(), halfShown.Height()});
    Frame(figure, halfChild, 1, INK);
    // The stand-in's controls draw no text; the figure writes it on them.
    if (!child.text.empty())
      Text(figure, halfChild.x + halfChild.width / 2.0, halfChild.y + halfChild.height / 2.0 + 3,
           child.text, HALF_SIZE_TEXT,
           TextOn(halfShown.Read(halfShown.Width() / 2, halfShown.Height() / 2)), Align::CENTRE);
  }
  Frame(figure, {margin - 2, margin - 2, clientWidth + 4, clientHeight + 4}, 2, MUTED);

  const double textX = margin + half.Width() + 44;
  const double arrowY = margin + half.Height() / 2.0;
  Arrow(figure, textX - 12, arrowY, margin + half.Width() + 4, arrowY, MUTED,
        "the arrow to the canvas");
  Text(figure, textX, arrowY - 4,
       "the canvas keeps its " + std::to_string(program.canvas.Width()) + " x " +
           std::to_string(program.canvas.Height()),
       TEXT_SIZE, INK);
  Text(figure, textX, arrowY + 14, OnTheCanvasText(program.maximised.children), TEXT_SIZE, INK);
  Text(figure, margin + clientWidth / 2.0, margin + clientHeight * 3 / 4.0,
       "the rest of the client area: the class's " + ColourName(program.classBackground) + " brush",
       TEXT_SIZE, INK, Align::CENTRE);
  Text(figure, margin, margin + clientHeight + 26,
       "maximised on a " + std::to_string(program.screen.width) + " x " +
           std::to_string(program.screen.height) + " screen: the client area, at half size",
       TEXT_SIZE, INK);
  Text(figure, margin, margin + clientHeight + 46,
       "drawn from the platform stand-in's metrics, not a screenshot", NUMBER_SIZE, MUTED);
  return figure;
}

// A colour word whose red, as RedOf reads it, is `red` in -255..255. A
// negative red comes from a word with bit 31 set: the word is read as a
// negative integer and red keeps its sign, so 0x80000000 | (256 + red)
// gives red (INVALID_COLOUR, all bits set, gives -1).
constexpr ColourWord WordWithRed(std::int32_t red) {
  if (red >= 0) return PackRgb(red, 0, 0);
  return 0x80000000u | static_cast<ColourWord>(256 + red);
}

constexpr bool EveryRedReadsBack() {
  for (std::int32_t red = -255; red <= 255; ++red)
    if (RedOf(WordWithRed(red)) != red) return false;
  return true;
}
static_assert(EveryRedReadsBack());

// What EmbossPass makes of a channel whose neighbour is d lower,
// for d in -510..510, on a 2 x 2 picture, which has one embossed pixel. The
// channel is red: green and blue hold 0..255 and so give d in -255..255
// only, while red is read from the word as a signed value in -255..255 and
// gives every d the rule can meet. Both reds, d / 2 and d / 2 - d, stay in
// -255..255.
std::int32_t EmbossedChannel(std::int32_t d) {
  const std::int32_t here = d / 2;
  const std::int32_t neighbour = here - d;
  const Rect sampled = SampledArea(2, 2);
  const Rect copy = CopyArea(2, 2);
  const Rect embossed = EmbossedArea(2, 2);
  MemorySurface surface(copy.x + copy.width, copy.y + copy.height, 0);
  // The sample drawn at the embossed pixel, and its neighbour.
  const std::int32_t x = sampled.x + embossed.x - copy.x;
  const std::int32_t y = sampled.y + embossed.y - copy.y;
  surface.Write(x, y, WordWithRed(here));
  surface.Write(x + NEIGHBOUR.di, y + NEIGHBOUR.dj, WordWithRed(neighbour));
  const MemorySurface before = surface;
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, 2, 2);
  AllocatePlane(green, 2, 2);
  AllocatePlane(blue, 2, 2);
  CapturePass(surface, red, green, blue, 2, 2);
  const MemorySurface captured = surface;
  EmbossPass(surface, red, green, blue, 2, 2);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  CheckAsDrawn(before, captured, surface, 2, 2,
               "the rule figure's 2 x 2 picture for d = " + std::to_string(d));
  return RedOf(surface.Read(embossed.x, embossed.y));
}

// Thin stripes across a rectangle, rising to the right.
void Hatch(Figure& figure, Rect rect, ColourWord colour) {
  constexpr double spacing = 6;
  cairo_t* cr = figure.cairo.get();
  cairo_save(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
  for (double x = rect.x - rect.height; x < rect.x + rect.width; x += spacing) {
    cairo_move_to(cr, x, rect.y + rect.height);
    cairo_line_to(cr, x + rect.height, rect.y);
  }
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, colour);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The result against d, for every d the rule can meet: green and blue give
// -255..255, red -510..510. Two steps of d per pixel across, one value per
// pixel up.
Figure EmbossRuleFigure() {
  constexpr std::int32_t left = 64;
  constexpr std::int32_t top = 60;
  constexpr std::int32_t lowest = -510;
  constexpr std::int32_t highest = 510;
  constexpr std::int32_t plotWidth = (highest - lowest) / 2 + 1;
  Figure figure = BlankFigure("emboss-rule", left + plotWidth + 40, top + 256 + 68);
  // The pixel column of d; an odd d lies between two columns and takes the
  // right one.
  const auto columnOf = [&](std::int32_t d) { return left + (d - lowest + 1) / 2; };
  const auto yOf = [&](std::int32_t v) { return top + 255 - v; };
  // The columns from d = first to d = last.
  const auto band = [&](std::int32_t first, std::int32_t last) {
    return Rect{columnOf(first), top, columnOf(last) - columnOf(first) + 1, 256};
  };

  constexpr ColourWord reflectedShade = PackRgb(222, 233, 248);
  constexpr ColourWord clampedShade = PackRgb(252, 229, 212);
  FillRect(figure, band(lowest, -384), clampedShade);
  FillRect(figure, band(-383, -129), reflectedShade);
  FillRect(figure, band(128, highest), clampedShade);
  Hatch(figure, band(lowest, -256), PAPER);
  Hatch(figure, band(256, highest), PAPER);
  constexpr std::int32_t ticks[] = {-510, -383, -255, -128, 0, 127, 255, 510};
  for (const std::int32_t d : ticks)
    FillRect(figure, {columnOf(d), top, 1, 256}, GRID);
  for (const std::int32_t v : {128, 255})
    FillRect(figure, {left, yOf(v), plotWidth, 1}, GRID);
  FillRect(figure, {left - 4, yOf(0) + 1, plotWidth + 4, 1}, MUTED);
  FillRect(figure, {left - 1, top, 1, 256 + 4}, MUTED);

  // The curve through the centre of each value's pixel, half a pixel across
  // per step of d.
  const auto xOf = [&](std::int32_t d) { return left + 0.5 + (d - lowest) / 2.0; };
  cairo_t* cr = figure.cairo.get();
  for (std::int32_t d = lowest; d <= highest; ++d) {
    const double x = xOf(d);
    const double y = yOf(EmbossedChannel(d)) + 0.5;
    if (d == lowest)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, INK);
  cairo_stroke(cr);

  // Each point's text, placed clear of the curve.
  struct Point {
    std::int32_t d;
    double dx;
    double dy;
    Align align;
  };
  for (const Point& point : {Point{-383, 10, -10, Align::LEFT}, Point{-255, 12, -7, Align::LEFT},
                             Point{-128, 18, -5, Align::LEFT}, Point{0, 12, 18, Align::LEFT},
                             Point{127, -10, -10, Align::RIGHT}}) {
    const std::int32_t v = EmbossedChannel(point.d);
    cairo_arc(cr, xOf(point.d), yOf(v) + 0.5, 4.5, 0, 2 * std::numbers::pi);
    SetColour(cr, COPY_MARK);
    cairo_fill(cr);
    // Built up piece by piece: GCC 12 at -O3 warns wrongly about a string
    // that starts with a short literal and a negative number.
    std::string text = "(";
    text += std::to_string(point.d) + ", " + std::to_string(v) + ")";
    Text(figure, xOf(point.d) + point.dx, yOf(v) + point.dy, text, TEXT_SIZE, INK, point.align);
  }

  for (const std::int32_t d : ticks)
    Text(figure, xOf(d), yOf(0) + 20, std::to_string(d), NUMBER_SIZE, INK, Align::CENTRE);
  for (const std::int32_t v : {0, 128, 255})
    Text(figure, left - 8, yOf(v) + 5, std::to_string(v), NUMBER_SIZE, INK, Align::RIGHT);
  Text(figure, xOf(0), yOf(0) + 44, RuleDifference() + ", against " + RuleNeighbour(), TEXT_SIZE,
       INK, Align::CENTRE);
  Text(figure, 16, 26, std::string(RULE_VALUE) + ", drawn by EmbossPass", TITLE_SIZE, INK);
  Text(figure, xOf(-192), top + 22, "reflected", TEXT_SIZE, PICTURE_MARK, Align::CENTRE);
  Text(figure, xOf(-447), top + 22, "clamped", TEXT_SIZE, COPY_MARK, Align::CENTRE);
  Text(figure, xOf(192), top + 242, "clamped", TEXT_SIZE, COPY_MARK, Align::CENTRE);
  Text(figure, xOf(-320), top + 242, "red only", NUMBER_SIZE, MUTED, Align::CENTRE);
  Text(figure, xOf(383), top + 242, "red only", NUMBER_SIZE, MUTED, Align::CENTRE);
  return figure;
}

// The worked example the core's tests use, as the core's passes leave it:
// before them, after the capture and after one emboss, checked against what
// the figures draw. Its picture is the corner rectangle that holds every
// pixel unlike the background, the surface's last pixel.
struct WorkedExample {
  MemorySurface before{0, 0, 0};
  MemorySurface captured{0, 0, 0};
  MemorySurface embossed{0, 0, 0};
  std::int32_t w = 0;
  std::int32_t h = 0;
  ColourWord background = 0;
};

WorkedExample RunWorkedExample() {
  WorkedExample example;
  example.before = WorkedExampleSurface();
  MemorySurface& surface = example.before;
  example.background = surface.Read(surface.Width() - 1, surface.Height() - 1);
  for (std::int32_t y = 0; y < surface.Height(); ++y)
    for (std::int32_t x = 0; x < surface.Width(); ++x)
      if (surface.Read(x, y) != example.background) {
        example.w = std::max(example.w, x + 1);
        example.h = std::max(example.h, y + 1);
      }
  const std::int32_t w = example.w;
  const std::int32_t h = example.h;
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, w, h);
  AllocatePlane(green, w, h);
  AllocatePlane(blue, w, h);
  example.captured = surface;
  CapturePass(example.captured, red, green, blue, w, h);
  example.embossed = example.captured;
  EmbossPass(example.embossed, red, green, blue, w, h);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  CheckAsDrawn(example.before, example.captured, example.embossed, w, h,
               "the worked example (tests/worked_example.h)");
  return example;
}

// Pixels of a rectangle as a text: each of up to three named, or the columns
// and rows.
std::string PixelsText(const Rect& area) {
  if (area.width * area.height > 3)
    return "columns " + std::to_string(area.x) + "-" + std::to_string(area.x + area.width - 1) +
           ", rows " + std::to_string(area.y) + "-" + std::to_string(area.y + area.height - 1);
  std::vector<std::string> pixels;
  for (std::int32_t y = area.y; y < area.y + area.height; ++y)
    for (std::int32_t x = area.x; x < area.x + area.width; ++x)
      // Appended rather than added to a literal: GCC 12 at -O3 warns of an
      // overlap in the inlined insert of "(" + std::string.
      pixels.push_back(
          std::string("(").append(std::to_string(x)).append(", ").append(std::to_string(y)) + ")");
  std::string text;
  for (std::size_t k = 0; k < pixels.size(); ++k)
    text += (k == 0 ? "" : k + 1 == pixels.size() ? " and " : ", ") + pixels[k];
  return text;
}

// The worked example's left columns and top rows, as far as one beyond the
// copy, enlarged: before the passes, after the capture and after one emboss.
Figure WorkedExampleFigure(WorkedExample& example) {
  const std::int32_t w = example.w;
  const std::int32_t h = example.h;
  const Rect picture{0, 0, w, h};
  const Rect sampled = SampledArea(w, h);
  const Rect copy = CopyArea(w, h);
  const Rect embossed = EmbossedArea(w, h);
  constexpr std::int32_t margin = 16;
  constexpr std::int32_t left = 40;
  constexpr std::int32_t cell = 44;
  const std::int32_t columns = copy.x + copy.width + 1;
  const std::int32_t rows = copy.y + copy.height + 1;
  constexpr std::int32_t gridOffset = 46;
  const std::int32_t panelHeight = gridOffset + rows * cell + 18;
  const std::int32_t keyY = margin + 3 * panelHeight + 12;
  Figure figure = BlankFigure("worked-example", left + columns * cell + margin, keyY + margin + 4);

  // A frame on the grid lines around an area of cells, or `outset` pixels
  // further out: the copy's frame keeps outside the frame of the pixels the
  // emboss writes, which share its top and left edges.
  const auto around = [&](std::int32_t top, Rect area, std::int32_t thickness,
                          std::int32_t outset = 0) {
    return Rect{left + area.x * cell - 1 - thickness / 2 - outset,
                top + area.y * cell - 1 - thickness / 2 - outset,
                area.width * cell + thickness + 2 * outset,
                area.height * cell + thickness + 2 * outset};
  };
  constexpr std::int32_t copyOutset = 4;
  // Each cell inside one of the labelled areas shows its channels.
  const auto panel = [&](std::int32_t index, MemorySurface& surface, const std::string& title,
                         const std::vector<Rect>& labelled) {
    const std::int32_t y = margin + index * panelHeight;
    const std::int32_t gridTop = y + gridOffset;
    Text(figure, margin, y + 14, title, TITLE_SIZE, INK);
    for (std::int32_t column = 0; column < columns; ++column)
      Text(figure, left + column * cell + cell / 2.0, gridTop - 7, std::to_string(column),
           NUMBER_SIZE, MUTED, Align::CENTRE);
    for (std::int32_t row = 0; row < rows; ++row)
      Text(figure, left - 10, gridTop + row * cell + cell / 2.0 + 4, std::to_string(row),
           NUMBER_SIZE, MUTED, Align::RIGHT);
    Paste(figure, left, gridTop, surface, {0, 0, columns, rows}, cell);
    Grid(figure, left, gridTop, columns, rows, cell);
    for (std::int32_t row = 0; row < rows; ++row)
      for (std::int32_t column = 0; column < columns; ++column) {
        if (std::none_of(labelled.begin(), labelled.end(),
                         [&](const Rect& area) { return Covers(area, column, row); }))
          continue;
        const ColourWord c = surface.Read(column, row);
        const double centre = left + column * cell + cell / 2.0;
        const std::int32_t cellTop = gridTop + row * cell;
        const std::int32_t channels[] = {RedOf(c), GreenOf(c), BlueOf(c)};
        for (std::int32_t k = 0; k < 3; ++k)
          Text(figure, centre, cellTop + 14 + 13 * k, std::to_string(channels[k]), NUMBER_SIZE,
               TextOn(c), Align::CENTRE);
      }
    return gridTop;
  };

  const ColourWord ground = example.background;
  const bool grey = RedOf(ground) == GreenOf(ground) && GreenOf(ground) == BlueOf(ground);
  std::int32_t gridTop = panel(
      0, example.before,
      "the " + std::to_string(w) + " x " + std::to_string(h) + " picture drawn at (0, 0) on " +
          (grey ? "grey" : ColourName(ground)) + "; red, green, blue in each pixel",
      {picture, sampled});
  Frame(figure, around(gridTop, picture, 3), 3, PICTURE_MARK);
  Frame(figure, around(gridTop, sampled, 2), 2, COPY_MARK, 6);

  gridTop = panel(1, example.captured,
                  "after CapturePass: " + PixelsText(sampled) + " copied " + std::to_string(w) +
                      " + " + std::to_string(COPY_GAP) + " columns on",
                  {picture, sampled, copy});
  Frame(figure, around(gridTop, sampled, 2), 2, COPY_MARK, 6);
  Frame(figure, around(gridTop, copy, 3, copyOutset), 3, COPY_MARK);

  gridTop = panel(
      2, example.embossed,
      "after EmbossPass: " + PixelsText(embossed) + " embossed, the rest of the copy kept", {copy});
  Frame(figure, around(gridTop, copy, 3, copyOutset), 3, COPY_MARK);
  Frame(figure, around(gridTop, embossed, 3), 3, EMBOSS_MARK);

  double x = margin;
  x = KeyEntry(figure, x, keyY, PICTURE_MARK, "the picture");
  x = KeyEntry(figure, x, keyY, COPY_MARK, "the sampled area", 2, 6);
  x = KeyEntry(figure, x, keyY, COPY_MARK, "the copy");
  KeyEntry(figure, x, keyY, EMBOSS_MARK, "written by EmbossPass");
  return figure;
}

// The three planes the capture fills, as grey images, and each channel of
// the copy after one emboss.
Figure ChannelsFigure(Program& program) {
  const std::int32_t w = program.w;
  const std::int32_t h = program.h;
  constexpr std::int32_t margin = 14;
  constexpr std::int32_t gap = 14;
  constexpr std::int32_t titleHeight = 24;
  Figure figure = BlankFigure("channels", margin + 3 * w + 2 * gap + margin,
                              margin + 2 * (titleHeight + h) + gap + margin);
  const Rect copy = CopyArea(w, h);
  const ChannelPlane* planes[] = {&program.red, &program.green, &program.blue};
  ChannelValue (*const channels[])(ColourWord) = {RedOf, GreenOf, BlueOf};
  const char* names[] = {"red", "green", "blue"};
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t x = margin + k * (w + gap);
    const std::int32_t secondRow = margin + titleHeight + h + gap;
    MemorySurface plane = PlaneImage(*planes[k]);
    MemorySurface embossed = ChannelImage(program.embossedCanvas, copy, channels[k]);
    Text(figure, x, margin + 14, std::string(names[k]) + "Plane", TEXT_SIZE, INK);
    Paste(figure, x, margin + titleHeight, plane, {0, 0, w, h});
    Text(figure, x, secondRow + 14, std::string(names[k]) + ", embossed", TEXT_SIZE, INK);
    Paste(figure, x, secondRow + titleHeight, embossed, {0, 0, w, h});
  }
  return figure;
}

// A surface without memory of its own to offer, as the canvas: the passes
// go through its block access, and it notes every block they ask for.
class RecordingSurface final : public PixelSurface {
 public:
  explicit RecordingSurface(MemorySurface& pixels) : pixels_(pixels) {}

  ColourWord Read(std::int32_t x, std::int32_t y) override { return pixels_.Read(x, y); }
  void Write(std::int32_t x, std::int32_t y, ColourWord c) override { pixels_.Write(x, y, c); }
  void ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 ColourWord* buffer) override {
    reads.push_back({x, y, width, height});
    pixels_.ReadBlock(x, y, width, height, buffer);
  }
  void WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  const ColourWord* buffer) override {
    writes.push_back({x, y, width, height});
    pixels_.WriteBlock(x, y, width, height, buffer);
  }

  std::vector<Rect> reads;
  std::vector<Rect> writes;

 private:
  MemorySurface& pixels_;
};

// Each block tinted in its colour, every other one more strongly, so that
// neighbouring strips stay apart however thin.
void MarkBlocks(MemorySurface& canvas, const std::vector<Rect>& blocks, ColourWord colour) {
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const Rect& block = blocks[k];
    const std::int32_t weight = k % 2 == 0 ? 5 : 2;
    for (std::int32_t y = block.y; y < block.y + block.height; ++y)
      for (std::int32_t x = block.x; x < block.x + block.width; ++x) {
        const ColourWord c = canvas.Read(x, y);
        const auto mix = [&](ChannelValue under, ChannelValue over) {
          return ((8 - weight) * under + weight * over) / 8;
        };
        canvas.Write(x, y,
                     PackRgb(mix(RedOf(c), RedOf(colour)), mix(GreenOf(c), GreenOf(colour)),
                             mix(BlueOf(c), BlueOf(colour))));
      }
  }
}

// The blocks each pass asks of a surface that, like the canvas, offers no
// memory of its own: strips of rows, each read (capture) and written in one
// call, shown on the canvas at its own size, with a bracket and the rows of
// each strip beside it.
Figure StripsFigure(const Picture& picture, const Program& program) {
  MemorySurface canvas = CreatedCanvas(program, picture);
  const std::int32_t canvasWidth = canvas.Width();
  const std::int32_t canvasHeight = canvas.Height();
  constexpr std::int32_t margin = 16;
  constexpr std::int32_t titleHeight = 26;
  constexpr std::int32_t panelGap = 20;
  const std::int32_t bracketX = margin + canvasWidth + 12;
  const std::int32_t textX = bracketX + 30;
  const std::int32_t keyY = margin + 2 * (titleHeight + canvasHeight) + panelGap + 30;
  Figure figure = BlankFigure("strips", textX + 96 + margin, keyY + margin + 4);
  const std::int32_t w = picture.w;
  const std::int32_t h = picture.h;
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, w, h);
  AllocatePlane(green, w, h);
  AllocatePlane(blue, w, h);

  RecordingSurface capture(canvas);
  CapturePass(capture, red, green, blue, w, h);
  MemorySurface captureView = canvas;
  MarkBlocks(captureView, capture.reads, PICTURE_MARK);
  MarkBlocks(captureView, capture.writes, COPY_MARK);
  RecordingSurface emboss(canvas);
  EmbossPass(emboss, red, green, blue, w, h);
  MemorySurface embossView = canvas;
  MarkBlocks(embossView, emboss.writes, COPY_MARK);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);

  const auto panel = [&](std::int32_t top, MemorySurface& view, const std::string& title,
                         const std::vector<Rect>& strips) {
    Text(figure, margin, top + 16, title, TITLE_SIZE, INK);
    const std::int32_t canvasY = top + titleHeight;
    Paste(figure, margin, canvasY, view, {0, 0, canvasWidth, canvasHeight});
    // Each strip's rows level with its middle, moved down where the strip
    // before is too close, and tied to its bracket by a line.
    double lastY = 0;
    for (const Rect& strip : strips) {
      const double stripTop = canvasY + strip.y;
      const double stripBottom = stripTop + strip.height;
      const double middle = (stripTop + stripBottom) / 2;
      const double y = std::max(middle + 4.5, lastY + 17);
      Line(figure, bracketX + 0.5, stripTop, bracketX + 0.5, stripBottom, 1, INK);
      Line(figure, bracketX - 5, stripTop + 0.5, bracketX + 1, stripTop + 0.5, 1, INK);
      Line(figure, bracketX - 5, stripBottom - 0.5, bracketX + 1, stripBottom - 0.5, 1, INK);
      Line(figure, bracketX + 1, middle, textX - 5, y - 4.5, 1, MUTED);
      Text(figure, textX, y,
           "rows " + std::to_string(strip.y) + "-" + std::to_string(strip.y + strip.height - 1),
           TEXT_SIZE, INK);
      lastY = y;
    }
  };
  panel(margin, captureView, "CapturePass: one ReadBlock and one WriteBlock per strip of rows",
        capture.writes);
  panel(margin + titleHeight + canvasHeight + panelGap, embossView,
        "EmbossPass: one WriteBlock per strip; it reads only the planes", emboss.writes);

  double x = margin;
  x = KeyEntry(figure, x, keyY, PICTURE_MARK, "read in one ReadBlock");
  KeyEntry(figure, x, keyY, COPY_MARK, "written in one WriteBlock");
  return figure;
}

// ---------------------------------------------------------------------------
// The facts. The guide writes out a few numbers that the program decides,
// where a number serves the reader better than a word: where the copy lies,
// and the worked example. Each is a phrase that must stand in the page as it
// is printed here, worked out from the same checked run and passes as the
// figures; docs_facts (tests/docs/check_facts.sh) finds each in the page and,
// where the page says something else, prints what to write.

struct Fact {
  std::string page;
  std::string phrase;
  std::string from;  // what decides it, for the check's message
};

// "a-b" for a range of columns or rows.
std::string Range(std::int32_t first, std::int32_t count) {
  return std::to_string(first) + "-" + std::to_string(first + count - 1);
}

// A grey level as the worked example's text names it.
std::string GreyName(ColourWord c) {
  if (RedOf(c) != GreenOf(c) || GreenOf(c) != BlueOf(c))
    Fail("the worked example's facts name grey levels, and " + RgbText(c) +
         " is none: update Facts in tools/make_figures.cpp to name its channels");
  if (RedOf(c) == 255) return "white";
  if (RedOf(c) == 0) return "black";
  return "grey";
}

std::vector<Fact> Facts(const WorkedExample& example, const Program& program) {
  const std::string guide = "docs/guide.md";
  const std::string gap = "where the capture draws the copy (COPY_GAP in picture/picture.h)";
  const Rect canvasCopy = CopyArea(program.w, program.h);
  std::vector<Fact> facts{
      {guide,
       "the copy starts at column w + " + std::to_string(canvasCopy.x - program.w) + " and row " +
           std::to_string(canvasCopy.y),
       gap},
      {guide, "the columns w to w + " + std::to_string(canvasCopy.x - 1 - program.w) + " lie grey",
       gap}};

  const std::string worked = "the worked example (tests/worked_example.h) and the passes";
  const std::int32_t w = example.w;
  const std::int32_t h = example.h;
  const Rect sampled = SampledArea(w, h);
  const Rect copy = CopyArea(w, h);
  const Rect embossed = EmbossedArea(w, h);
  facts.push_back(
      {guide, "Take a " + std::to_string(w) + " x " + std::to_string(h) + " picture", worked});
  facts.push_back({guide,
                   "The capture samples columns " + Range(sampled.x, sampled.width) + " and rows " +
                       Range(sampled.y, sampled.height),
                   worked});
  facts.push_back({guide,
                   "draws them " + std::to_string(copy.x - sampled.x) + " columns on, at columns " +
                       Range(copy.x, copy.width),
                   worked});
  for (std::int32_t y = embossed.y; y < embossed.y + embossed.height; ++y)
    for (std::int32_t x = embossed.x; x < embossed.x + embossed.width; ++x) {
      const std::int32_t i = x - copy.x + 1;
      const std::int32_t j = y - copy.y + 1;
      MemorySurface before = example.before;
      const ColourWord here = before.Read(sampled.x + i - 1, sampled.y + j - 1);
      const ColourWord neighbour =
          before.Read(sampled.x + i - 1 + NEIGHBOUR.di, sampled.y + j - 1 + NEIGHBOUR.dj);
      const std::int32_t shifted = RedOf(here) - RedOf(neighbour) + 128;
      const std::int32_t folded = Magnitude(shifted);
      std::string phrase = "(";
      phrase += std::to_string(x) + ", " + std::to_string(y) + "), from " + GreyName(here) +
                " against " + GreyName(neighbour) + ": |" + std::to_string(RedOf(here)) + " - " +
                std::to_string(RedOf(neighbour)) + " + 128| = " + std::to_string(folded) +
                (folded > 255 ? ", clamped to 255." : ".");
      if (EmbossedValue(RedOf(here) - RedOf(neighbour)) != std::min(folded, 255))
        Fail(
            "the worked example's facts no longer follow EmbossedValue: update Facts in "
            "tools/make_figures.cpp to the rule");
      facts.push_back({guide, phrase, worked});
    }

  // The rule: its formula, its table of cases, and where it bends.
  const std::string rule = "the emboss rule, as EmbossPass applies it (EmbossChannel)";
  facts.push_back({guide, RuleDifference(), rule});
  facts.push_back({guide, std::string("result = ") + RULE_VALUE, rule});
  facts.push_back({guide, "Equal neighbours give " + std::to_string(EmbossedChannel(0)), rule});
  std::string ds = "| d |";
  std::string results = "| result |";
  for (const std::int32_t d : {-510, -383, -255, -129, -128, -1, 0, 1, 126, 127, 255, 510}) {
    ds += " " + std::to_string(d) + " |";
    results += " " + std::to_string(EmbossedChannel(d)) + " |";
  }
  facts.push_back({guide, ds, rule});
  facts.push_back({guide, results, rule});
  // The d that gives 0, and either side of it the nearest that give 255.
  std::int32_t zero = 0;
  for (std::int32_t d = -510; d <= 510; ++d)
    if (EmbossedChannel(d) == 0) zero = d;
  std::int32_t reflectedTo = zero;
  while (EmbossedChannel(reflectedTo) != 255)
    --reflectedTo;
  std::int32_t clampedFrom = zero;
  while (EmbossedChannel(clampedFrom) != 255)
    ++clampedFrom;
  const std::string low = std::to_string(reflectedTo);
  facts.push_back({guide, "Below d = " + std::to_string(zero) + " the result is reflected", rule});
  facts.push_back({guide, "At d = " + low + " the reflected value reaches 255", rule});
  facts.push_back({guide,
                   "clamped at 255 up to d = " + low + " and from d = " +
                       std::to_string(clampedFrom) + " (shaded orange), reflected between " + low +
                       " and " + std::to_string(zero) + " (shaded blue)",
                   rule});
  return facts;
}

// Fails when two texts, or a text and an arrow, come closer than SIDE_GAP
// side by side and LINE_GAP one above the other, or a text reaches over the
// card's edge.
void CheckSpacing(const Figure& figure) {
  const auto apart = [](const Box& a, const Box& b) {
    return a.right + SIDE_GAP <= b.left || b.right + SIDE_GAP <= a.left ||
           a.bottom + LINE_GAP <= b.top || b.bottom + LINE_GAP <= a.top;
  };
  const auto fail = [&](const std::string& what) {
    Fail(figure.name + ": " + what +
         "; move them apart (a control's text and place are the program's: OnCreate and "
         "window/layout.h)");
  };
  for (std::size_t k = 0; k < figure.texts.size(); ++k) {
    const Box& text = figure.texts[k];
    if (text.left < 4 || text.top < 4 || text.right > figure.width - 4 ||
        text.bottom > figure.height - 4)
      fail("\"" + text.what + "\" reaches over the edge");
    for (std::size_t other = k + 1; other < figure.texts.size(); ++other)
      if (!apart(text, figure.texts[other]))
        fail("\"" + text.what + "\" and \"" + figure.texts[other].what + "\" crowd each other");
    for (const Box& arrow : figure.arrows)
      if (!apart(text, arrow)) fail("\"" + text.what + "\" touches " + arrow.what);
  }
}

void Write(const Figure& figure, const std::string& directory) {
  CheckSpacing(figure);
  const std::string path = directory + "/" + figure.name + ".png";
  if (cairo_status(figure.cairo.get()) != CAIRO_STATUS_SUCCESS)
    Fail(figure.name + ": " + cairo_status_to_string(cairo_status(figure.cairo.get())));
  cairo_surface_flush(figure.surface.get());
  if (cairo_surface_write_to_png(figure.surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool facts = argc == 3 && std::string(argv[1]) == "--facts";
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: make_figures PICTURE.bmp OUTPUT_DIRECTORY\n"
                 "       make_figures --facts PICTURE.bmp\n");
    return 2;
  }
  const Picture picture = ReadBitmap(argv[facts ? 2 : 1]);
  // The core is held to what the figures draw before anything is drawn.
  WorkedExample workedExample = RunWorkedExample();
  Program program = RecordRun(picture);
  if (facts) {
    // Page, phrase and where it comes from, a tab between them.
    for (const Fact& fact : Facts(workedExample, program))
      std::printf("%s\t%s\t%s\n", fact.page.c_str(), fact.phrase.c_str(), fact.from.c_str());
  } else {
    const std::string directory = argv[2];
    LoadFont();
    Write(CanvasFigure(program), directory);
    Write(MaximisedFigure(program), directory);
    Write(EmbossRuleFigure(), directory);
    Write(WorkedExampleFigure(workedExample), directory);
    Write(ChannelsFigure(program), directory);
    Write(StripsFigure(picture, program), directory);
  }
  ReleasePlane(program.red);
  ReleasePlane(program.green);
  ReleasePlane(program.blue);
  return 0;
}
