#include <algorithm>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "tools/figures/as_drawn.h"
#include "tools/figures/drawing.h"
#include "tools/figures/figures.h"

namespace figures {

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace figures
