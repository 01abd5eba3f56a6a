// The card every figure is drawn on, and what draws on it: marks, arrows,
// texts, keys and pictures pasted pixel for pixel. Everything that decides a
// pixel is fixed here, the font file, the sizes, hinting and antialiasing, so
// the same packages give the same pixels whatever the machine's settings.
// Texts are measured, not guessed, and a figure whose texts crowd each other
// or an arrow, or reach over the card's edge, is not written (see Write).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "tools/figures/tool.h"

namespace figures {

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

// Loads FONT_FILE for every figure; before the first is drawn.
void LoadFont();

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

void SetColour(cairo_t* cr, ColourWord c);

void FillRect(Figure& figure, Rect rect, ColourWord colour);

// The card, with its border, named after the file it is written to.
Figure BlankFigure(const std::string& name, std::int32_t width, std::int32_t height);

// The outline of a rectangle, `thickness` pixels wide, drawn inside it; with
// a dash length, in dashes and gaps of that length.
void Frame(Figure& figure, Rect rect, double thickness, ColourWord colour, double dash = 0);

void Line(Figure& figure, double x0, double y0, double x1, double y1, double width,
          ColourWord colour);

// An arrow from (x0, y0) whose head's tip is at (x1, y1).
void Arrow(Figure& figure, double x0, double y0, double x1, double y1, ColourWord colour,
           const std::string& what);

enum class Align { LEFT, CENTRE, RIGHT };

cairo_text_extents_t Measure(Figure& figure, const std::string& text, double size);

// A text whose baseline starts at (x, y), or is centred on x or ends at x;
// returns where it ends.
double Text(Figure& figure, double x, double y, const std::string& text, double size,
            ColourWord colour, Align align = Align::LEFT);

// A key entry: a small frame in the mark's style, then its meaning; returns
// where the entry ends.
double KeyEntry(Figure& figure, double x, double y, ColourWord colour, const std::string& text,
                double thickness = 3, double dash = 0);

// The rectangle `source` of a surface drawn at (x, y), each pixel as a square
// of `zoom` pixels, straight into the figure's memory.
void Paste(Figure& figure, std::int32_t x, std::int32_t y, MemorySurface& pixels, Rect source,
           std::int32_t zoom = 1);

// Grid lines on the right and bottom edge of each of columns x rows squares
// of `zoom` pixels from (x, y).
void Grid(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t columns, std::int32_t rows,
          std::int32_t zoom);

// A surface at half its size, each pixel the mean of four.
MemorySurface HalfSize(MemorySurface& surface);

// Text that stays legible on the colour under it.
ColourWord TextOn(ColourWord background);

// A surface seen one colour channel at a time, as a grey image.
MemorySurface ChannelImage(MemorySurface& surface, Rect source,
                           ChannelValue (*channel)(ColourWord));

// A plane as a grey image: element (i, j) at (i - 1, j - 1).
MemorySurface PlaneImage(const ChannelPlane& plane);

// Writes the figure as NAME.png into the directory; fails first when two
// texts, or a text and an arrow, come closer than SIDE_GAP side by side and
// LINE_GAP one above the other, or a text reaches over the card's edge.
void Write(const Figure& figure, const std::string& directory);

}  // namespace figures
