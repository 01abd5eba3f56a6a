// Draws the pictures of docs/guide.md with the program's own picture core and
// its own picture, so that they show what the program does:
//
//   make_figures resources/ink.bmp OUTPUT_DIRECTORY
//
// For each figure NAME it writes NAME.ppm, the pixels, and NAME.labels, the
// texts to set on them, one a line: x, y, size, colour and text, separated by
// tabs, (x, y) being where the text's baseline starts. tools/figures.sh sets
// the texts in DejaVu Sans Mono and makes the PNG files; every character of
// that font is MONO_ADVANCE times its size wide, which is how this tool
// centres and aligns texts it cannot measure.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"

namespace {

// What the window gives the picture core, as the program sets it up: the
// client area of the 480 x 210 window under Wine's default metrics, the
// canvas background, and the button at (170, h + 5), 140 x 27.
constexpr std::int32_t CLIENT_WIDTH = 474;
constexpr std::int32_t CLIENT_HEIGHT = 185;
constexpr ColourWord CANVAS_GREY = PackRgb(100, 100, 100);
constexpr std::int32_t BUTTON_LEFT = 170;
constexpr std::int32_t BUTTON_BELOW_PICTURE = 5;
constexpr std::int32_t BUTTON_WIDTH = 140;
constexpr std::int32_t BUTTON_HEIGHT = 27;

// The figures' own colours: an opaque light card with a border, so a figure
// reads the same on a light page and on a dark one.
constexpr ColourWord PAPER = PackRgb(244, 244, 244);
constexpr ColourWord EDGE = PackRgb(200, 200, 200);
constexpr ColourWord INK = PackRgb(34, 34, 34);
constexpr ColourWord MUTED = PackRgb(120, 120, 120);
constexpr ColourWord GRID = PackRgb(190, 190, 190);
constexpr ColourWord WHITE = PackRgb(255, 255, 255);
constexpr ColourWord PICTURE_MARK = PackRgb(25, 113, 194);
constexpr ColourWord COPY_MARK = PackRgb(232, 89, 12);
constexpr ColourWord BUTTON_MARK = PackRgb(194, 37, 92);
constexpr ColourWord BUTTON_FACE = PackRgb(240, 240, 240);

// DejaVu Sans Mono advances 1233 / 2048 of its size for every character.
constexpr double MONO_ADVANCE = 1233.0 / 2048.0;

struct Rect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

struct Label {
  std::int32_t x;
  std::int32_t y;
  std::int32_t size;
  ColourWord colour;
  std::string text;
};

struct Figure {
  std::string name;
  MemorySurface pixels;
  std::vector<Label> labels;
};

Figure BlankFigure(const std::string& name, std::int32_t width, std::int32_t height) {
  Figure figure{name, MemorySurface(width, height, EDGE), {}};
  for (std::int32_t y = 1; y < height - 1; ++y)
    for (std::int32_t x = 1; x < width - 1; ++x)
      figure.pixels.Write(x, y, PAPER);
  return figure;
}

void FillRect(Figure& figure, Rect rect, ColourWord colour) {
  for (std::int32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (std::int32_t x = rect.x; x < rect.x + rect.width; ++x)
      figure.pixels.Write(x, y, colour);
}

// A line `thickness` pixels wide, going right (or down) from (x, y); with a
// dash length, drawn in dashes and gaps of that length.
void HorizontalLine(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t length,
                    std::int32_t thickness, ColourWord colour, std::int32_t dash = 0) {
  for (std::int32_t k = 0; k < length; ++k)
    if (dash == 0 || k / dash % 2 == 0) FillRect(figure, {x + k, y, 1, thickness}, colour);
}

void VerticalLine(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t length,
                  std::int32_t thickness, ColourWord colour, std::int32_t dash = 0) {
  for (std::int32_t k = 0; k < length; ++k)
    if (dash == 0 || k / dash % 2 == 0) FillRect(figure, {x, y + k, thickness, 1}, colour);
}

// The outline of a rectangle, drawn inside it.
void Frame(Figure& figure, Rect rect, std::int32_t thickness, ColourWord colour,
           std::int32_t dash = 0) {
  HorizontalLine(figure, rect.x, rect.y, rect.width, thickness, colour, dash);
  HorizontalLine(figure, rect.x, rect.y + rect.height - thickness, rect.width, thickness, colour,
                 dash);
  VerticalLine(figure, rect.x, rect.y, rect.height, thickness, colour, dash);
  VerticalLine(figure, rect.x + rect.width - thickness, rect.y, rect.height, thickness, colour,
               dash);
}

std::int32_t TextWidth(std::int32_t size, const std::string& text) {
  return static_cast<std::int32_t>(MONO_ADVANCE * size * static_cast<double>(text.size()) + 0.5);
}

void Text(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t size, ColourWord colour,
          const std::string& text) {
  figure.labels.push_back({x, y, size, colour, text});
}

void CentredText(Figure& figure, std::int32_t centre, std::int32_t y, std::int32_t size,
                 ColourWord colour, const std::string& text) {
  Text(figure, centre - TextWidth(size, text) / 2, y, size, colour, text);
}

void RightAlignedText(Figure& figure, std::int32_t right, std::int32_t y, std::int32_t size,
                      ColourWord colour, const std::string& text) {
  Text(figure, right - TextWidth(size, text), y, size, colour, text);
}

// Text that stays legible on the colour under it.
ColourWord TextOn(ColourWord background) {
  const std::int32_t luma =
      299 * RedOf(background) + 587 * GreenOf(background) + 114 * BlueOf(background);
  return luma > 140000 ? INK : WHITE;
}

// The source rectangle of a surface drawn at (x, y), each pixel as a square
// of `zoom` pixels; with a grid colour, the squares' right and bottom edges
// are drawn in it.
void Paste(Figure& figure, std::int32_t x, std::int32_t y, MemorySurface& surface, Rect source,
           std::int32_t zoom = 1, const ColourWord* grid = nullptr) {
  for (std::int32_t row = 0; row < source.height; ++row)
    for (std::int32_t column = 0; column < source.width; ++column) {
      const ColourWord c = surface.Read(source.x + column, source.y + row);
      FillRect(figure, {x + column * zoom, y + row * zoom, zoom, zoom}, c);
      if (grid != nullptr) {
        HorizontalLine(figure, x + column * zoom, y + (row + 1) * zoom - 1, zoom, 1, *grid);
        VerticalLine(figure, x + (column + 1) * zoom - 1, y + row * zoom, zoom, 1, *grid);
      }
    }
}

// A surface at half its size, each pixel the mean of four.
void PasteHalfSize(Figure& figure, std::int32_t x, std::int32_t y, MemorySurface& surface) {
  for (std::int32_t row = 0; row < surface.Height() / 2; ++row)
    for (std::int32_t column = 0; column < surface.Width() / 2; ++column) {
      std::int32_t sum[3] = {0, 0, 0};
      for (std::int32_t dy = 0; dy < 2; ++dy)
        for (std::int32_t dx = 0; dx < 2; ++dx) {
          const ColourWord c = surface.Read(2 * column + dx, 2 * row + dy);
          sum[0] += RedOf(c);
          sum[1] += GreenOf(c);
          sum[2] += BlueOf(c);
        }
      figure.pixels.Write(x + column, y + row, PackRgb(sum[0] / 4, sum[1] / 4, sum[2] / 4));
    }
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

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_figures: %s\n", what.c_str());
  std::exit(1);
}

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

// The program's canvas and planes as the window builds them: the grey canvas
// of the client size, the picture at (0, 0), the planes, the capture pass;
// then, on a second canvas, what one click adds.
struct Program {
  std::int32_t w;
  std::int32_t h;
  MemorySurface canvas;
  MemorySurface embossedCanvas;
  ChannelPlane red;
  ChannelPlane green;
  ChannelPlane blue;
};

Program RunProgram(const Picture& picture) {
  Program program{picture.w,
                  picture.h,
                  MemorySurface(CLIENT_WIDTH, CLIENT_HEIGHT, CANVAS_GREY),
                  MemorySurface(0, 0, 0),
                  {},
                  {},
                  {}};
  program.canvas.WriteBlock(0, 0, picture.w, picture.h, picture.pixels.data());
  AllocatePlane(program.red, picture.w, picture.h);
  AllocatePlane(program.green, picture.w, picture.h);
  AllocatePlane(program.blue, picture.w, picture.h);
  CapturePass(program.canvas, program.red, program.green, program.blue, picture.w, picture.h);
  program.embossedCanvas = program.canvas;
  EmbossPass(program.embossedCanvas, program.red, program.green, program.blue, picture.w,
             picture.h);
  return program;
}

Rect ButtonRect(std::int32_t h) {
  return {BUTTON_LEFT, h + BUTTON_BELOW_PICTURE, BUTTON_WIDTH, BUTTON_HEIGHT};
}

void MarkButton(Figure& figure, std::int32_t x, std::int32_t y, std::int32_t h) {
  const Rect button = ButtonRect(h);
  Frame(figure, {x + button.x, y + button.y, button.width, button.height}, 1, BUTTON_MARK, 4);
  CentredText(figure, x + button.x + button.width / 2, y + button.y + 18, 11, WHITE, "button");
}

// One enlarged corner of the canvas: a caption, the column and row numbers,
// and the pixels `zoom` times as large with a grid.
struct Inset {
  std::int32_t x;
  std::int32_t y;
  Rect source;
  std::int32_t zoom;
};

constexpr std::int32_t INSET_TOP = 34;

void DrawInset(Figure& figure, MemorySurface& canvas, const Inset& inset,
               const std::string& caption) {
  Text(figure, inset.x, inset.y + 12, 11, INK, caption);
  for (std::int32_t column = 0; column < inset.source.width; ++column)
    CentredText(figure, inset.x + column * inset.zoom + inset.zoom / 2, inset.y + 29, 9, MUTED,
                std::to_string(inset.source.x + column));
  for (std::int32_t row = 0; row < inset.source.height; ++row)
    RightAlignedText(figure, inset.x - 4, inset.y + INSET_TOP + row * inset.zoom + 13, 9, MUTED,
                     std::to_string(inset.source.y + row));
  Paste(figure, inset.x, inset.y + INSET_TOP, canvas, inset.source, inset.zoom, &GRID);
}

// The left and top edges of canvas pixel (x, y) in an inset, when they lie
// within it, as lines running to the inset's right and bottom edges.
void MarkFromTopLeft(Figure& figure, const Inset& inset, std::int32_t x, std::int32_t y,
                     ColourWord colour) {
  const std::int32_t left = inset.x + (x - inset.source.x) * inset.zoom;
  const std::int32_t top = inset.y + INSET_TOP + (y - inset.source.y) * inset.zoom;
  const std::int32_t right = inset.x + inset.source.width * inset.zoom;
  const std::int32_t bottom = inset.y + INSET_TOP + inset.source.height * inset.zoom;
  HorizontalLine(figure, left, top, right - left, 3, colour);
  VerticalLine(figure, left, top, bottom - top, 3, colour);
}

// The right and bottom edges of canvas pixel (x, y), as lines running to the
// inset's left and top edges.
void MarkToBottomRight(Figure& figure, const Inset& inset, std::int32_t x, std::int32_t y,
                       ColourWord colour) {
  const std::int32_t right = inset.x + (x + 1 - inset.source.x) * inset.zoom;
  const std::int32_t bottom = inset.y + INSET_TOP + (y + 1 - inset.source.y) * inset.zoom;
  HorizontalLine(figure, inset.x, bottom - 3, right - inset.x, 3, colour);
  VerticalLine(figure, right - 3, inset.y + INSET_TOP, bottom - inset.y - INSET_TOP, 3, colour);
}

void Swatch(Figure& figure, std::int32_t x, std::int32_t y, ColourWord colour,
            const std::string& text, std::int32_t dash = 0) {
  Frame(figure, {x, y - 10, 18, 12}, dash == 0 ? 3 : 1, colour, dash);
  Text(figure, x + 24, y, 11, INK, text);
}

// The canvas after the capture, at its own size, with where each part lies;
// below it its four corners that show the copy's offset, enlarged.
Figure CanvasFigure(Program& program) {
  const std::int32_t w = program.w;
  const std::int32_t h = program.h;
  constexpr std::int32_t left = 16;
  constexpr std::int32_t top = 40;
  constexpr std::int32_t zoom = 20;
  constexpr std::int32_t columns = 7;
  constexpr std::int32_t rows = 6;
  const std::int32_t insetsTop = top + CLIENT_HEIGHT + 56;
  const std::int32_t insetHeight = INSET_TOP + rows * zoom;
  const std::int32_t copyInsetX = left + 30 + columns * zoom + 96;
  Figure figure =
      BlankFigure("canvas", left + CLIENT_WIDTH + left, insetsTop + 2 * insetHeight + 24 + 40);

  Paste(figure, left, top, program.canvas, {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT});
  Frame(figure, {left - 3, top - 3, w + 6, h + 6}, 2, PICTURE_MARK);
  const std::int32_t copyX = w + 1 + COPY_GAP;
  Frame(figure, {left + copyX - 3, top + 1 - 3, w + 6, h + 6}, 2, COPY_MARK);
  MarkButton(figure, left, top, h);
  Text(figure, left, top - 10, 11, INK,
       "picture at (0, 0), " + std::to_string(w) + " x " + std::to_string(h));
  Text(figure, left + copyX - 3, top - 10, 11, INK,
       "copy at (w + 11, 1) = (" + std::to_string(copyX) + ", 1)");

  const Rect button = ButtonRect(h);
  const std::int32_t leaderX = left + button.x + button.width / 2;
  VerticalLine(figure, leaderX, top + button.y + button.height,
               CLIENT_HEIGHT - button.y - button.height + 8, 1, BUTTON_MARK);
  CentredText(figure, leaderX, top + CLIENT_HEIGHT + 20, 11, INK,
              "button at (170, h + 5) = (170, " + std::to_string(button.y) + "), 140 x 27");
  Text(figure, left, top + CLIENT_HEIGHT + 38, 11, INK,
       "canvas: the client area, " + std::to_string(CLIENT_WIDTH) + " x " +
           std::to_string(CLIENT_HEIGHT) + ", grey RGB(100, 100, 100)");

  // Copy pixel (x + w + 10, y) is sampled from canvas pixel (x, y).
  const std::int32_t offset = w + COPY_GAP;
  const Inset pictureTopLeft{left + 30, insetsTop, {0, 0, columns, rows}, zoom};
  const Inset copyTopLeft{copyInsetX, insetsTop, {offset, 0, columns, rows}, zoom};
  const Inset pictureBottomRight{left + 30,
                                 insetsTop + insetHeight + 16,
                                 {w - columns + 2, h - rows + 2, columns, rows},
                                 zoom};
  const Inset copyBottomRight{copyInsetX,
                              insetsTop + insetHeight + 16,
                              {offset + w - columns + 2, h - rows + 2, columns, rows},
                              zoom};
  DrawInset(figure, program.canvas, pictureTopLeft, "picture, top left");
  DrawInset(figure, program.canvas, copyTopLeft, "copy, top left");
  DrawInset(figure, program.canvas, pictureBottomRight, "picture, bottom right");
  DrawInset(figure, program.canvas, copyBottomRight, "copy, bottom right");
  MarkFromTopLeft(figure, pictureTopLeft, 0, 0, PICTURE_MARK);
  MarkFromTopLeft(figure, pictureTopLeft, 1, 1, COPY_MARK);
  MarkFromTopLeft(figure, copyTopLeft, offset + 1, 1, COPY_MARK);
  MarkToBottomRight(figure, pictureBottomRight, w - 1, h - 1, PICTURE_MARK);
  MarkToBottomRight(figure, pictureBottomRight, w, h, COPY_MARK);
  MarkToBottomRight(figure, copyBottomRight, offset + w, h, COPY_MARK);
  for (const Inset* inset : {&pictureTopLeft, &pictureBottomRight}) {
    const std::int32_t y = inset->y + INSET_TOP + rows * zoom / 2;
    const std::int32_t from = inset->x + columns * zoom + 8;
    const std::int32_t to = copyInsetX - 28;
    HorizontalLine(figure, from, y, to - from, 1, MUTED);
    for (std::int32_t k = 1; k <= 4; ++k)
      VerticalLine(figure, to - k, y - k, 2 * k + 1, 1, MUTED);
    CentredText(figure, (from + to) / 2, y - 6, 11, INK, "x + w + 10");
    CentredText(figure, (from + to) / 2, y + 16, 11, INK, "= x + " + std::to_string(offset));
  }

  const std::int32_t legendY = insetsTop + 2 * insetHeight + 16 + 24;
  Swatch(figure, left, legendY, PICTURE_MARK, "picture");
  Swatch(figure, left + 110, legendY, COPY_MARK, "sampled area, and its copy");
  Swatch(figure, left + 350, legendY, BUTTON_MARK, "button", 4);
  return figure;
}

// The client area of the window maximised on a 1024 x 768 screen (all of it
// below the caption), at half size: the canvas keeps the size it was built
// with, and the class's white brush fills the rest.
Figure MaximisedFigure(Program& program) {
  constexpr std::int32_t left = 16;
  constexpr std::int32_t top = 16;
  constexpr std::int32_t clientWidth = 1024 / 2;
  constexpr std::int32_t clientHeight = 749 / 2;
  Figure figure = BlankFigure("maximised", left + clientWidth + left, top + clientHeight + 40);
  FillRect(figure, {left, top, clientWidth, clientHeight}, WHITE);
  PasteHalfSize(figure, left, top, program.canvas);
  const Rect button = ButtonRect(program.h);
  const Rect halfButton{left + button.x / 2, top + button.y / 2, button.width / 2,
                        button.height / 2};
  FillRect(figure, halfButton, BUTTON_FACE);
  Frame(figure, halfButton, 1, INK);
  CentredText(figure, halfButton.x + halfButton.width / 2, halfButton.y + 10, 8, INK,
              "Emboss image");
  Frame(figure, {left - 2, top - 2, clientWidth + 4, clientHeight + 4}, 2, MUTED);
  Text(figure, left + 8, top + CLIENT_HEIGHT / 2 + 20, 11, INK,
       "the canvas keeps its " + std::to_string(CLIENT_WIDTH) + " x " +
           std::to_string(CLIENT_HEIGHT) + " at (0, 0)");
  CentredText(figure, left + clientWidth / 2, top + clientHeight * 3 / 4, 11, INK,
              "the rest of the client area: the class's white brush");
  Text(figure, left, top + clientHeight + 26, 11, INK,
       "maximised on a 1024 x 768 screen: the client area, at half size");
  return figure;
}

// What EmbossPass makes of a channel whose lower-right neighbour is d lower,
// on a 2 x 2 picture whose one embossed pixel is drawn at (1 + 2 + 10, 1).
std::int32_t EmbossedChannel(std::int32_t d) {
  const std::int32_t here = std::max(d, 0);
  const std::int32_t diagonal = here - d;
  MemorySurface surface(2 + 2 + COPY_GAP + 1, 3, 0);
  surface.Write(1, 1, PackRgb(0, here, 0));
  surface.Write(2, 2, PackRgb(0, diagonal, 0));
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, 2, 2);
  AllocatePlane(green, 2, 2);
  AllocatePlane(blue, 2, 2);
  CapturePass(surface, red, green, blue, 2, 2);
  EmbossPass(surface, red, green, blue, 2, 2);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  return GreenOf(surface.Read(1 + 2 + COPY_GAP, 1));
}

// The result against d, for every d a channel of a picture can give, one
// pixel per step on both axes.
Figure EmbossRuleFigure() {
  constexpr std::int32_t left = 60;
  constexpr std::int32_t top = 40;
  constexpr std::int32_t lowest = -255;
  constexpr std::int32_t highest = 255;
  Figure figure = BlankFigure("emboss-rule", left + highest - lowest + 1 + 30, top + 256 + 62);
  const auto xOf = [&](std::int32_t d) { return left + d - lowest; };
  const auto yOf = [&](std::int32_t v) { return top + 255 - v; };

  FillRect(figure, {xOf(lowest), top, -129 - lowest + 1, 256}, PackRgb(222, 233, 248));
  FillRect(figure, {xOf(128), top, highest - 128 + 1, 256}, PackRgb(252, 229, 212));
  for (const std::int32_t d : {-255, -128, 0, 127, 255})
    VerticalLine(figure, xOf(d), top, 256, 1, GRID);
  for (const std::int32_t v : {128, 255})
    HorizontalLine(figure, left, yOf(v), 511, 1, GRID);
  HorizontalLine(figure, left - 4, yOf(0) + 1, 511 + 4, 1, MUTED);
  VerticalLine(figure, left - 1, top, 256 + 4, 1, MUTED);

  for (std::int32_t d = lowest; d <= highest; ++d) {
    const std::int32_t v = EmbossedChannel(d);
    FillRect(figure, {xOf(d), yOf(v) - 1, 2, 3}, INK);
  }
  for (const std::int32_t d : {-255, -128, 0, 127}) {
    const std::int32_t v = EmbossedChannel(d);
    FillRect(figure, {xOf(d) - 3, yOf(v) - 3, 7, 7}, COPY_MARK);
    // Built up piece by piece: GCC 12 at -O3 warns wrongly about a string
    // that starts with a short literal and a negative number.
    std::string point = "(";
    point += std::to_string(d) + ", " + std::to_string(v) + ")";
    if (d == 127)
      RightAlignedText(figure, xOf(d) - 14, yOf(v) + 14, 11, INK, point);
    else if (d == -128)
      Text(figure, xOf(d) + 14, yOf(v) - 2, 11, INK, point);
    else if (d == -255)
      Text(figure, xOf(d) + 10, yOf(v) - 10, 11, INK, point);
    else
      Text(figure, xOf(d) + 10, yOf(v) + 16, 11, INK, point);
  }

  for (const std::int32_t d : {-255, -128, 0, 127, 255})
    CentredText(figure, xOf(d), yOf(0) + 18, 11, INK, std::to_string(d));
  for (const std::int32_t v : {0, 128, 255})
    RightAlignedText(figure, left - 8, yOf(v) + 4, 11, INK, std::to_string(v));
  CentredText(figure, xOf(0), yOf(0) + 40, 11, INK,
              "d = P(i, j) - P(i + 1, j + 1), against the lower-right neighbour");
  Text(figure, left - 40, top - 16, 11, INK, "min(255, |d + 128|), drawn by EmbossPass");
  CentredText(figure, xOf(-192), top + 20, 11, PICTURE_MARK, "reflected");
  CentredText(figure, xOf(192), top + 240, 11, COPY_MARK, "clamped");
  return figure;
}

// The 3 x 2 picture on a 40 x 10 grey surface, columns 0-17 and rows 0-3 of
// it enlarged, before the passes, after the capture and after one emboss.
Figure WorkedExampleFigure() {
  constexpr std::int32_t left = 36;
  constexpr std::int32_t cell = 36;
  constexpr std::int32_t columns = 18;
  constexpr std::int32_t rows = 4;
  constexpr std::int32_t panelHeight = 24 + 16 + rows * cell + 14;
  constexpr std::int32_t w = 3;
  constexpr std::int32_t h = 2;
  Figure figure =
      BlankFigure("worked-example", left + columns * cell + 16, 12 + 3 * panelHeight + 4);

  MemorySurface surface(40, 10, CANVAS_GREY);
  surface.Write(0, 0, PackRgb(10, 20, 30));
  surface.Write(1, 0, PackRgb(200, 0, 0));
  surface.Write(2, 0, PackRgb(0, 200, 0));
  surface.Write(0, 1, PackRgb(0, 0, 200));
  surface.Write(1, 1, PackRgb(255, 255, 255));
  surface.Write(2, 1, PackRgb(0, 0, 0));
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, w, h);
  AllocatePlane(green, w, h);
  AllocatePlane(blue, w, h);

  const Rect picture{0, 0, w, h};
  const Rect sampled{1, 1, w, h};
  const Rect copy{1 + w + COPY_GAP, 1, w, h};
  const auto cellRect = [&](std::int32_t top, Rect area) {
    return Rect{left + area.x * cell - 2, top + area.y * cell - 2, area.width * cell + 3,
                area.height * cell + 3};
  };
  const auto panel = [&](std::int32_t index, const std::string& title,
                         const std::vector<Rect>& labelled) {
    const std::int32_t y = 12 + index * panelHeight;
    const std::int32_t gridTop = y + 24 + 16;
    Text(figure, 12, y + 14, 12, INK, title);
    for (std::int32_t column = 0; column < columns; ++column)
      CentredText(figure, left + column * cell + cell / 2, gridTop - 5, 10, MUTED,
                  std::to_string(column));
    for (std::int32_t row = 0; row < rows; ++row)
      RightAlignedText(figure, left - 8, gridTop + row * cell + cell / 2 + 4, 10, MUTED,
                       std::to_string(row));
    Paste(figure, left, gridTop, surface, {0, 0, columns, rows}, cell, &GRID);
    for (const Rect& area : labelled)
      for (std::int32_t row = area.y; row < area.y + area.height; ++row)
        for (std::int32_t column = area.x; column < area.x + area.width; ++column) {
          const ColourWord c = surface.Read(column, row);
          const std::int32_t centre = left + column * cell + cell / 2;
          const std::int32_t cellTop = gridTop + row * cell;
          CentredText(figure, centre, cellTop + 11, 9, TextOn(c), std::to_string(RedOf(c)));
          CentredText(figure, centre, cellTop + 22, 9, TextOn(c), std::to_string(GreenOf(c)));
          CentredText(figure, centre, cellTop + 33, 9, TextOn(c), std::to_string(BlueOf(c)));
        }
    return gridTop;
  };

  std::int32_t gridTop =
      panel(0, "the 3 x 2 picture drawn at (0, 0) on grey; red, green, blue in each pixel",
            {picture, {3, 1, 1, 2}, {1, 2, 2, 1}});
  Frame(figure, cellRect(gridTop, picture), 3, PICTURE_MARK);
  Frame(figure, cellRect(gridTop, sampled), 2, COPY_MARK, 6);

  CapturePass(surface, red, green, blue, w, h);
  gridTop = panel(1, "after CapturePass: columns 1-3, rows 1-2 copied 3 + 10 columns on",
                  {picture, {3, 1, 1, 2}, {1, 2, 2, 1}, copy});
  Frame(figure, cellRect(gridTop, sampled), 2, COPY_MARK, 6);
  Frame(figure, cellRect(gridTop, copy), 3, COPY_MARK);

  EmbossPass(surface, red, green, blue, w, h);
  gridTop =
      panel(2, "after EmbossPass: (14, 1) and (15, 1) embossed, the rest of the copy kept", {copy});
  Frame(figure, cellRect(gridTop, copy), 3, COPY_MARK);
  Frame(figure, cellRect(gridTop, {copy.x, 1, w - 1, h - 1}), 3, INK);

  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  return figure;
}

// The three planes the capture fills, as grey images, and each channel of
// the copy after one emboss.
Figure ChannelsFigure(Program& program) {
  const std::int32_t w = program.w;
  const std::int32_t h = program.h;
  constexpr std::int32_t margin = 12;
  constexpr std::int32_t gap = 12;
  constexpr std::int32_t titleHeight = 20;
  Figure figure = BlankFigure("channels", margin + 3 * w + 2 * gap + margin,
                              margin + 2 * (titleHeight + h) + gap + margin);
  const Rect copy{w + 1 + COPY_GAP, 1, w, h};
  const ChannelPlane* planes[] = {&program.red, &program.green, &program.blue};
  ChannelValue (*const channels[])(ColourWord) = {RedOf, GreenOf, BlueOf};
  const char* names[] = {"red", "green", "blue"};
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t x = margin + k * (w + gap);
    const std::int32_t secondRow = margin + titleHeight + h + gap;
    MemorySurface plane = PlaneImage(*planes[k]);
    MemorySurface embossed = ChannelImage(program.embossedCanvas, copy, channels[k]);
    Text(figure, x, margin + 12, 11, INK, std::string(names[k]) + "Plane");
    Paste(figure, x, margin + titleHeight, plane, {0, 0, w, h});
    Text(figure, x, secondRow + 12, 11, INK, std::string(names[k]) + ", embossed");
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

// Every other block tinted, and each outlined, on a copy of the canvas.
void MarkBlocks(MemorySurface& canvas, const std::vector<Rect>& blocks, ColourWord colour) {
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const Rect& block = blocks[k];
    for (std::int32_t y = block.y; y < block.y + block.height; ++y)
      for (std::int32_t x = block.x; x < block.x + block.width; ++x) {
        const ColourWord c = canvas.Read(x, y);
        const std::int32_t weight = k % 2 == 0 ? 1 : 0;
        const bool edge = y < block.y + 2 || y >= block.y + block.height - 2 || x < block.x + 2 ||
                          x >= block.x + block.width - 2;
        if (edge)
          canvas.Write(x, y, colour);
        else if (weight != 0)
          canvas.Write(x, y,
                       PackRgb((RedOf(c) + RedOf(colour)) / 2, (GreenOf(c) + GreenOf(colour)) / 2,
                               (BlueOf(c) + BlueOf(colour)) / 2));
      }
  }
}

// The blocks each pass asks of a surface that, like the canvas, offers no
// memory of its own: strips of rows, each read (capture) and written in one
// call, shown on the canvas at half size.
Figure StripsFigure(const Picture& picture) {
  constexpr std::int32_t margin = 12;
  constexpr std::int32_t titleHeight = 20;
  const std::int32_t panelWidth = CLIENT_WIDTH / 2;
  const std::int32_t panelHeight = CLIENT_HEIGHT / 2;
  const std::int32_t textX = margin + panelWidth + 16;
  Figure figure =
      BlankFigure("strips", textX + 300, margin + 2 * (titleHeight + panelHeight) + 16 + margin);
  const std::int32_t w = picture.w;
  const std::int32_t h = picture.h;
  MemorySurface canvas(CLIENT_WIDTH, CLIENT_HEIGHT, CANVAS_GREY);
  canvas.WriteBlock(0, 0, w, h, picture.pixels.data());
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
    Text(figure, margin, top + 13, 11, INK, title);
    PasteHalfSize(figure, margin, top + titleHeight, view);
    // Each strip's rows beside its middle, kept apart where strips are thin.
    std::int32_t lastY = 0;
    for (const Rect& strip : strips) {
      const std::int32_t y =
          std::max(top + titleHeight + (2 * strip.y + strip.height) / 4 + 4, lastY + 12);
      Text(figure, textX, y, 10, INK,
           "rows " + std::to_string(strip.y) + "-" + std::to_string(strip.y + strip.height - 1));
      lastY = y;
    }
  };
  panel(margin, captureView,
        "CapturePass: per strip, one ReadBlock (blue), one WriteBlock (orange)", capture.writes);
  panel(margin + titleHeight + panelHeight + 16, embossView,
        "EmbossPass: per strip, one WriteBlock (orange); it reads only the planes", emboss.writes);
  return figure;
}

// The canvas after one click, as the window shows it under the button.
Figure EmbossedCanvasFigure(Program& program) {
  constexpr std::int32_t margin = 12;
  Figure figure = BlankFigure("canvas-embossed", margin + CLIENT_WIDTH + margin,
                              margin + CLIENT_HEIGHT + margin);
  Paste(figure, margin, margin, program.embossedCanvas, {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT});
  MarkButton(figure, margin, margin, program.h);
  return figure;
}

std::string HexColour(ColourWord c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return text;
}

void Write(const Figure& figure, const std::string& directory) {
  const std::string base = directory + "/" + figure.name;
  std::ofstream image(base + ".ppm", std::ios::binary);
  image << "P6\n" << figure.pixels.Width() << ' ' << figure.pixels.Height() << "\n255\n";
  for (const ColourWord c : figure.pixels.Pixels()) {
    const char rgb[] = {static_cast<char>(RedOf(c)), static_cast<char>(GreenOf(c)),
                        static_cast<char>(BlueOf(c))};
    image.write(rgb, sizeof rgb);
  }
  std::ofstream labels(base + ".labels");
  for (const Label& label : figure.labels)
    labels << label.x << '\t' << label.y << '\t' << label.size << '\t' << HexColour(label.colour)
           << '\t' << label.text << '\n';
  if (!image.flush() || !labels.flush()) Fail("cannot write " + base);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_figures PICTURE.bmp OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[2];
  const Picture picture = ReadBitmap(argv[1]);
  Program program = RunProgram(picture);
  Write(CanvasFigure(program), directory);
  Write(MaximisedFigure(program), directory);
  Write(EmbossRuleFigure(), directory);
  Write(WorkedExampleFigure(), directory);
  Write(ChannelsFigure(program), directory);
  Write(EmbossedCanvasFigure(program), directory);
  Write(StripsFigure(picture), directory);
  ReleasePlane(program.red);
  ReleasePlane(program.green);
  ReleasePlane(program.blue);
  return 0;
}
