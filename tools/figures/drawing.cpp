/*
 * Draws the guide's figures with Cairo on an RGB24 card, with text in a face that LoadFont reads
 * once through FreeType into the shared figureFont. LoadFont must therefore run before
 * BlankFigure, which sets that face on each new context. Text and Arrow draw and also record the
 * ink box of what they drew in the figure's texts and arrows. Write checks those boxes against
 * each other and the card's edge before any PNG is written. Paste bypasses Cairo's drawing and
 * writes pixels into the image memory, bracketed by a flush and a mark_dirty.
 */
#include "tools/figures/drawing.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace figures {

namespace {

// The font for every figure. FreeType and the face are never released: Cairo
// may hold the face in its caches until the process ends.
cairo_font_face_t* figureFont = nullptr;

}  // namespace

void LoadFont() {
  // FreeType takes driver settings from the environment; none may change the
  // pixels.
  unsetenv("FREETYPE_PROPERTIES");
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The variable is unset before FT_Init_FreeType, since that call is where FreeType reads it.
  if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot start");
  if (FT_New_Face(library, FONT_FILE, 0, &face) != 0)
    Fail(std::string("cannot load ") + FONT_FILE + " (package fonts-dejavu-core)");
  // Face index 0 is the first face in the file, and load flags 0 leave the options set per figure
  // in BlankFigure in charge.
  figureFont = cairo_ft_font_face_create_for_ft_face(face, 0);
}

void SetColour(cairo_t* cr, ColourWord c) {
  // Each channel's 0..255 is scaled to Cairo's 0..1.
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
  // The figure owns the surface and the context. Members are destroyed in reverse order, so the
  // context goes before the surface it draws on.
  Figure figure{name,
                width,
                height,
                {surface, cairo_surface_destroy},
                {cairo_create(surface), cairo_destroy}};
  cairo_t* cr = figure.cairo.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_face(cr, figureFont);
  // Antialiasing, subpixel order and hinting are fixed here, so nothing on the machine can choose
  // them.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  // A 1-pixel EDGE border with PAPER inside. For a 100 x 50 card, the paper fills {1, 1, 98, 48}.
  FillRect(figure, {0, 0, width, height}, EDGE);
  FillRect(figure, {1, 1, width - 2, height - 2}, PAPER);
  return figure;
}

void Frame(Figure& figure, Rect rect, double thickness, ColourWord colour, double dash) {
  cairo_t* cr = figure.cairo.get();
  // Cairo strokes centred on the path, so the path is inset by half the thickness to keep the
  // stroke inside rect. For thickness 3 on {10, 10, 20, 13}, the path is {11.5, 11.5, 17, 10} and
  // the ink covers x 10..30.
  cairo_rectangle(cr, rect.x + thickness / 2, rect.y + thickness / 2, rect.width - thickness,
                  rect.height - thickness);
  cairo_set_line_width(cr, thickness);
  if (dash > 0) {
    const double pattern[] = {dash, dash};
    cairo_set_dash(cr, pattern, 2, 0);
  }
  SetColour(cr, colour);
  cairo_stroke(cr);
  // The dash is cleared so later strokes on this context are solid again.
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

void Arrow(Figure& figure, double x0, double y0, double x1, double y1, ColourWord colour,
           const std::string& what) {
  constexpr double headLength = 10;
  constexpr double headHalfWidth = 4.5;
  // A unit vector along the arrow. The shaft stops at the head's base, so the 1.5-wide line cannot
  // show past the tip.
  const double length = std::hypot(x1 - x0, y1 - y0);
  const double ux = (x1 - x0) / length;
  const double uy = (y1 - y0) / length;
  const double baseX = x1 - ux * headLength;
  const double baseY = y1 - uy * headLength;
  Line(figure, x0, y0, baseX, baseY, 1.5, colour);
  cairo_t* cr = figure.cairo.get();
  cairo_move_to(cr, x1, y1);
  // The head's two base corners lie headHalfWidth either side of the shaft, along the
  // perpendicular (-uy, ux).
  cairo_line_to(cr, baseX - uy * headHalfWidth, baseY + ux * headHalfWidth);
  cairo_line_to(cr, baseX + uy * headHalfWidth, baseY - ux * headHalfWidth);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill(cr);
  // The recorded box is the endpoints' bounding box widened by the head's half-width. An arrow
  // from (0, 0) to (0, 100) records {-4.5, -4.5, 4.5, 104.5}.
  figure.arrows.push_back({std::min(x0, x1) - headHalfWidth, std::min(y0, y1) - headHalfWidth,
                           std::max(x0, x1) + headHalfWidth, std::max(y0, y1) + headHalfWidth,
                           what});
}

cairo_text_extents_t Measure(Figure& figure, const std::string& text, double size) {
  cairo_t* cr = figure.cairo.get();
  // The size is left set on the context, and Text draws with it straight after measuring.
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents;
}

double Text(Figure& figure, double x, double y, const std::string& text, double size,
            ColourWord colour, Align align) {
  const cairo_text_extents_t extents = Measure(figure, text, size);
  double left = x;
  if (align == Align::CENTRE) left -= extents.x_advance / 2;
  if (align == Align::RIGHT) left -= extents.x_advance;
  // Rounding puts the text's origin on a whole pixel. Centring a 31-wide advance on x = 100 gives
  // 84.5, which rounds to 85, and 116 is returned.
  left = std::round(left);
  cairo_t* cr = figure.cairo.get();
  cairo_move_to(cr, left, y);
  SetColour(cr, colour);
  cairo_show_text(cr, text.c_str());
  // The box holds the ink from the bearing and extents, not the advance, so the spacing check
  // compares what is actually visible.
  figure.texts.push_back({left + extents.x_bearing, y + extents.y_bearing,
                          left + extents.x_bearing + extents.width,
                          y + extents.y_bearing + extents.height, text});
  return left + extents.x_advance;
}

double KeyEntry(Figure& figure, double x, double y, ColourWord colour, const std::string& text,
                double thickness, double dash) {
  // The 20 x 13 swatch runs from 11 above the baseline to 2 below it. The text starts 7 pixels
  // after the swatch, and the next entry starts 24 past the text's end.
  Frame(figure, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y) - 11, 20, 13},
        thickness, colour, dash);
  return Text(figure, x + 27, y, text, TEXT_SIZE, INK) + 24;
}

void Paste(Figure& figure, std::int32_t x, std::int32_t y, MemorySurface& pixels, Rect source,
           std::int32_t zoom) {
  // The zoomed source must fit wholly inside the figure, since the loop below writes to memory
  // with no further check.
  if (x < 0 || y < 0 || x + source.width * zoom > figure.width ||
      y + source.height * zoom > figure.height)
    Fail(figure.name + ": a picture pasted over the figure's edge");
  cairo_surface_t* surface = figure.surface.get();
  // Cairo's pending drawing is flushed before the memory is touched, and mark_dirty afterwards
  // makes Cairo take up the new pixels.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  for (std::int32_t row = 0; row < source.height * zoom; ++row)
    for (std::int32_t column = 0; column < source.width * zoom; ++column) {
      // Integer division repeats each source pixel zoom times. With zoom 3, output columns 0, 1
      // and 2 all read source.x.
      const ColourWord c = pixels.Read(source.x + column / zoom, source.y + row / zoom);
      // Cairo's RGB24 pixel is a native 32-bit word 0x00RRGGBB.
      const std::uint32_t word = static_cast<std::uint32_t>(RedOf(c)) << 16 |
                                 static_cast<std::uint32_t>(GreenOf(c)) << 8 |
                                 static_cast<std::uint32_t>(BlueOf(c));
      // Rows are stride bytes apart, which may be more than 4 x width.
      std::memcpy(data + static_cast<std::size_t>(y + row) * stride +
                      static_cast<std::size_t>(x + column) * sizeof word,
                  &word, sizeof word);
    }
  cairo_surface_mark_dirty(surface);
}

void Grid(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t columns, std::int32_t rows,
          std::int32_t zoom) {
  // Square k's right edge is the line at x + k * zoom - 1. With zoom 10 and 3 columns, the lines
  // fall at x + 9, x + 19 and x + 29, and none is drawn on the left or top edge.
  for (std::int32_t column = 1; column <= columns; ++column)
    FillRect(figure, {x + column * zoom - 1, y, 1, rows * zoom}, GRID);
  for (std::int32_t row = 1; row <= rows; ++row)
    FillRect(figure, {x, y + row * zoom - 1, columns * zoom, 1}, GRID);
}

MemorySurface HalfSize(MemorySurface& surface) {
  // Integer halving drops an odd last column or row.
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
      // The mean is truncated: 255, 255, 255 and 254 sum to 1019, which gives 254.
      half.Write(x, y, PackRgb(sum[0] / 4, sum[1] / 4, sum[2] / 4));
    }
  return half;
}

ColourWord TextOn(ColourWord background) {
  // The weights sum to 1000, so luma runs 0..255000 and the threshold sits at 140 of 255. PAPER
  // gives 244000 and takes INK. PICTURE_MARK gives 7475 + 66331 + 22116 = 95922 and takes WHITE.
  const std::int32_t luma =
      299 * RedOf(background) + 587 * GreenOf(background) + 114 * BlueOf(background);
  return luma > 140000 ? INK : WHITE;
}

MemorySurface ChannelImage(MemorySurface& surface, Rect source,
                           ChannelValue (*channel)(ColourWord)) {
  // The output starts at (0, 0) whatever source's offset, and each channel value is repeated in
  // all three channels as grey.
  MemorySurface image(source.width, source.height, 0);
  for (std::int32_t y = 0; y < source.height; ++y)
    for (std::int32_t x = 0; x < source.width; ++x) {
      const ChannelValue v = channel(surface.Read(source.x + x, source.y + y));
      image.Write(x, y, PackRgb(v, v, v));
    }
  return image;
}

MemorySurface PlaneImage(const ChannelPlane& plane) {
  MemorySurface image(plane.width, plane.height, 0);
  // Plane elements are numbered from 1, and the image from 0.
  for (std::int32_t j = 1; j <= plane.height; ++j)
    for (std::int32_t i = 1; i <= plane.width; ++i) {
      std::int32_t v = Element(plane, i, j);
      ClampToByte(v);
      image.Write(i - 1, j - 1, PackRgb(v, v, v));
    }
  return image;
}

namespace {

// Fails when two texts, or a text and an arrow, come closer than SIDE_GAP
// side by side and LINE_GAP one above the other, or a text reaches over the
// card's edge.
void CheckSpacing(const Figure& figure) {
  // Being apart in one direction suffices. With a.right at 50 and b.left at 55, the 6-pixel side
  // gap is not met, so the boxes must be LINE_GAP apart vertically.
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
    // Texts must keep 4 pixels inside the card, whose border is 1 pixel wide.
    if (text.left < 4 || text.top < 4 || text.right > figure.width - 4 ||
        text.bottom > figure.height - 4)
      fail("\"" + text.what + "\" reaches over the edge");
    // Each pair of texts is compared once. Arrows are checked only against texts, never against
    // each other or the edge.
    for (std::size_t other = k + 1; other < figure.texts.size(); ++other)
      if (!apart(text, figure.texts[other]))
        fail("\"" + text.what + "\" and \"" + figure.texts[other].what + "\" crowd each other");
    for (const Box& arrow : figure.arrows)
      if (!apart(text, arrow)) fail("\"" + text.what + "\" touches " + arrow.what);
  }
}

}  // namespace

void Write(const Figure& figure, const std::string& directory) {
  // Spacing is checked first, so a crowded figure leaves no file behind.
  CheckSpacing(figure);
  const std::string path = directory + "/" + figure.name + ".png";
  // A Cairo error sticks to the context, so one status check covers every drawing call made on it.
  if (cairo_status(figure.cairo.get()) != CAIRO_STATUS_SUCCESS)
    Fail(figure.name + ": " + cairo_status_to_string(cairo_status(figure.cairo.get())));
  cairo_surface_flush(figure.surface.get());
  if (cairo_surface_write_to_png(figure.surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    Fail("cannot write " + path);
}

}  // namespace figures
