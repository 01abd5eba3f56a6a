/*
 * Draws the emboss rule and the core's worked example. EmbossRuleFigure plots EmbossedChannel for
 * every difference d from -510 to 510, two steps of d to a pixel column, over shaded and hatched
 * bands, and labels five points with the values the core returns. WorkedExampleFigure shows the
 * worked example in three panels, before the passes, after CapturePass and after EmbossPass. Each
 * panel draws the pixels as enlarged cells, writes each channel into the cells of the areas it
 * names, and frames those areas as SampledArea, CopyArea and EmbossedArea give them. PixelsText
 * turns an area into the words of the panel titles.
 */
#include <cairo.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "tools/figures/as_drawn.h"
#include "tools/figures/drawing.h"
#include "tools/figures/figures.h"

namespace figures {

namespace {

// Thin stripes across a rectangle, rising to the right.
void Hatch(Figure& figure, Rect rect, ColourWord colour) {
  constexpr double spacing = 6;
  cairo_t* cr = figure.cairo.get();
  cairo_save(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
  // The stripes start rect.height to the left of the rectangle and each climbs rect.height across
  // as it rises rect.height, so they also fill the lower left corner; the clip cuts off the ends
  // that overhang.
  for (double x = rect.x - rect.height; x < rect.x + rect.width; x += spacing) {
    cairo_move_to(cr, x, rect.y + rect.height);
    cairo_line_to(cr, x + rect.height, rect.y);
  }
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, colour);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

Figure EmbossRuleFigure() {
  constexpr std::int32_t left = 64;
  constexpr std::int32_t top = 60;
  constexpr std::int32_t lowest = -510;
  constexpr std::int32_t highest = 510;
  // One column for each even d: (510 - (-510)) / 2 + 1 = 511.
  constexpr std::int32_t plotWidth = (highest - lowest) / 2 + 1;
  Figure figure = BlankFigure("emboss-rule", left + plotWidth + 40, top + 256 + 68);
  // The pixel column of d; an odd d lies between two columns and takes the
  // right one.
  const auto columnOf = [&](std::int32_t d) { return left + (d - lowest + 1) / 2; };
  // Value 255 lies on the plot's top row and 0 on its bottom row, 255 rows below.
  const auto yOf = [&](std::int32_t v) { return top + 255 - v; };
  // The columns from d = first to d = last.
  const auto band = [&](std::int32_t first, std::int32_t last) {
    // Inclusive at both ends: band(128, 510) runs from column 383 to 574, 192 columns wide.
    return Rect{columnOf(first), top, columnOf(last) - columnOf(first) + 1, 256};
  };

  constexpr ColourWord reflectedShade = PackRgb(222, 233, 248);
  constexpr ColourWord clampedShade = PackRgb(252, 229, 212);
  // The band limits are constants here, not read from the core, while the curve drawn over them
  // is; a change to the rule needs these numbers and the tick list changed by hand.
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
  // The axis lies on the row just under value 0, so a curve at 0 does not cover it.
  FillRect(figure, {left - 4, yOf(0) + 1, plotWidth + 4, 1}, MUTED);
  FillRect(figure, {left - 1, top, 1, 256 + 4}, MUTED);

  // The curve through the centre of each value's pixel, half a pixel across
  // per step of d.
  const auto xOf = [&](std::int32_t d) { return left + 0.5 + (d - lowest) / 2.0; };
  cairo_t* cr = figure.cairo.get();
  // EmbossedChannel is called for every d, 1021 points, and they are joined into one path that is
  // stroked once.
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
  // Each text's offset and alignment are set by hand for where its point lies on the curve.
  for (const Point& point : {Point{-383, 10, -10, Align::LEFT}, Point{-255, 12, -7, Align::LEFT},
                             Point{-128, 18, -5, Align::LEFT}, Point{0, 12, 18, Align::LEFT},
                             Point{127, -10, -10, Align::RIGHT}}) {
    // The value in the label and the dot's height both come from the core, so the label always
    // states what is plotted.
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
  // The phrases come from as_drawn.h, so this caption uses the same words that file uses for the
  // rule.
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

namespace {

// Pixels of a rectangle as a text: each of up to three named, or the columns
// and rows.
std::string PixelsText(const Rect& area) {
  // More than three pixels are given as ranges: {0, 0, 2, 2} gives "columns 0-1, rows 0-1", while
  // {2, 1, 1, 2} gives "(2, 1) and (2, 2)".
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
  // No separator before the first pixel, " and " before the last and ", " otherwise, so three
  // pixels read "(a), (b) and (c)"; an empty area gives an empty string.
  for (std::size_t k = 0; k < pixels.size(); ++k)
    text += (k == 0 ? "" : k + 1 == pixels.size() ? " and " : ", ") + pixels[k];
  return text;
}

}  // namespace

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
  // The grid runs one column and one row past the copy, so the copy's right and bottom edges show
  // against a cell beyond them; a copy at x = 5 that is 3 wide gives 9 columns.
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
    // Moving back one pixel and half the thickness centres the frame on the grid line that lies
    // before the area's first cell; outset widens it on all four sides.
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
        // Only cells inside a labelled area get their numbers; the others show their colour alone.
        if (std::none_of(labelled.begin(), labelled.end(),
                         [&](const Rect& area) { return Covers(area, column, row); }))
          continue;
        const ColourWord c = surface.Read(column, row);
        const double centre = left + column * cell + cell / 2.0;
        const std::int32_t cellTop = gridTop + row * cell;
        // The three channel numbers are stacked 13 pixels apart, from 14 below the cell's top,
        // inside the 44-pixel cell.
        const std::int32_t channels[] = {RedOf(c), GreenOf(c), BlueOf(c)};
        for (std::int32_t k = 0; k < 3; ++k)
          Text(figure, centre, cellTop + 14 + 13 * k, std::to_string(channels[k]), NUMBER_SIZE,
               TextOn(c), Align::CENTRE);
      }
    return gridTop;
  };

  const ColourWord ground = example.background;
  // A grey ground is named just "grey", without the RGB text that ColourName would add.
  const bool grey = RedOf(ground) == GreenOf(ground) && GreenOf(ground) == BlueOf(ground);
  std::int32_t gridTop = panel(
      0, example.before,
      "the " + std::to_string(w) + " x " + std::to_string(h) + " picture drawn at (0, 0) on " +
          (grey ? "grey" : ColourName(ground)) + "; red, green, blue in each pixel",
      {picture, sampled});
  // The picture's frame is drawn before the sampled area's, so where the two meet the sampled
  // area's frame lies on top.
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

  // Each KeyEntry starts where the entry before it ended.
  double x = margin;
  x = KeyEntry(figure, x, keyY, PICTURE_MARK, "the picture");
  x = KeyEntry(figure, x, keyY, COPY_MARK, "the sampled area", 2, 6);
  x = KeyEntry(figure, x, keyY, COPY_MARK, "the copy");
  KeyEntry(figure, x, keyY, EMBOSS_MARK, "written by EmbossPass");
  return figure;
}

}  // namespace figures
