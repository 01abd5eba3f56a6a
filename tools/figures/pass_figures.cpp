/*
 * Draws the figures of the picture core's two passes from the program's run. ChannelsFigure sets
 * each colour plane that the replay filled above the same channel of the canvas after the click,
 * read over the copy area. StripsFigure replays CapturePass and EmbossPass on a canvas built as
 * the program creates it, through a RecordingSurface that passes every call on to that canvas and
 * notes each block rectangle. It then tints those blocks and labels each strip's rows. The replay
 * there fills its own planes and releases them itself, so the program's planes stay as RecordRun
 * left them.
 */
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "tools/figures/as_drawn.h"
#include "tools/figures/drawing.h"
#include "tools/figures/figures.h"

namespace figures {

// The card holds three columns, each w wide with a gap between them, and two rows, each a title
// band over h rows of pixels; for w = 100 and h = 80 it is 14 + 300 + 28 + 14 = 356 wide and 14 +
// 208 + 14 + 14 = 250 high.
Figure ChannelsFigure(Program& program) {
  const std::int32_t w = program.w;
  const std::int32_t h = program.h;
  constexpr std::int32_t margin = 14;
  constexpr std::int32_t gap = 14;
  constexpr std::int32_t titleHeight = 24;
  Figure figure = BlankFigure("channels", margin + 3 * w + 2 * gap + margin,
                              margin + 2 * (titleHeight + h) + gap + margin);
  const Rect copy = CopyArea(w, h);
  // These three arrays are read with the same k, so plane, channel and name must stay in the same
  // red, green, blue order.
  const ChannelPlane* planes[] = {&program.red, &program.green, &program.blue};
  ChannelValue (*const channels[])(ColourWord) = {RedOf, GreenOf, BlueOf};
  const char* names[] = {"red", "green", "blue"};
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t x = margin + k * (w + gap);
    const std::int32_t secondRow = margin + titleHeight + h + gap;
    MemorySurface plane = PlaneImage(*planes[k]);
    // Taken over the copy area of the canvas after the click and pasted at w x h from its origin,
    // so each embossed pixel sits under the plane value it came from.
    MemorySurface embossed = ChannelImage(program.embossedCanvas, copy, channels[k]);
    Text(figure, x, margin + 14, std::string(names[k]) + "Plane", TEXT_SIZE, INK);
    Paste(figure, x, margin + titleHeight, plane, {0, 0, w, h});
    Text(figure, x, secondRow + 14, std::string(names[k]) + ", embossed", TEXT_SIZE, INK);
    Paste(figure, x, secondRow + titleHeight, embossed, {0, 0, w, h});
  }
  return figure;
}

namespace {

// A surface without memory of its own to offer, as the canvas: the passes
// go through its block access, and it notes every block they ask for.
class RecordingSurface final : public PixelSurface {
 public:
  // Only a reference is held, so the wrapped surface must outlive the recorder, and every pass
  // writes straight into it.
  explicit RecordingSurface(MemorySurface& pixels) : pixels_(pixels) {}

  // Single-pixel reads and writes are passed on without being noted, so the figure shows block
  // calls only.
  ColourWord Read(std::int32_t x, std::int32_t y) override { return pixels_.Read(x, y); }
  void Write(std::int32_t x, std::int32_t y, ColourWord c) override { pixels_.Write(x, y, c); }
  void ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 ColourWord* buffer) override {
    // Noted before the call is passed on, in the order the pass makes its calls, which is the
    // order the panel labels the strips in.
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
    // The weight is out of 8, so even blocks take 5/8 of the mark colour and odd ones 2/8: a
    // channel of 200 under a mark channel of 0 becomes (3 * 200) / 8 = 75 or (6 * 200) / 8 = 150,
    // rounded down.
    const std::int32_t weight = k % 2 == 0 ? 5 : 2;
    for (std::int32_t y = block.y; y < block.y + block.height; ++y)
      for (std::int32_t x = block.x; x < block.x + block.width; ++x) {
        // Each pixel is read back from the canvas being tinted, so a pixel inside two blocks is
        // mixed twice.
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

}  // namespace

Figure StripsFigure(const Picture& picture, const Program& program) {
  // The replay starts from the background and the picture alone, as the program's canvas was
  // before its capture.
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
  // The capture's view is taken and tinted before EmbossPass runs on the canvas, so the upper
  // panel shows the canvas as CapturePass left it.
  MemorySurface captureView = canvas;
  MarkBlocks(captureView, capture.reads, PICTURE_MARK);
  MarkBlocks(captureView, capture.writes, COPY_MARK);
  RecordingSurface emboss(canvas);
  EmbossPass(emboss, red, green, blue, w, h);
  MemorySurface embossView = canvas;
  // Only the emboss's writes are tinted; its block reads, if any, are noted but not drawn.
  MarkBlocks(embossView, emboss.writes, COPY_MARK);
  // Released once both passes are done: the panels below need only the views and the block lists.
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
      // A label sits 4.5 below the strip's middle, or at least 17 below the label before; with the
      // canvas at y = 42, strips of rows 0-9 and 10-19 get baselines 51.5 and max(61.5, 68.5) =
      // 68.5. The first label is never moved, since lastY starts at 0.
      const double y = std::max(middle + 4.5, lastY + 17);
      Line(figure, bracketX + 0.5, stripTop, bracketX + 0.5, stripBottom, 1, INK);
      Line(figure, bracketX - 5, stripTop + 0.5, bracketX + 1, stripTop + 0.5, 1, INK);
      Line(figure, bracketX - 5, stripBottom - 0.5, bracketX + 1, stripBottom - 0.5, 1, INK);
      // The leader ends 4.5 above the text's baseline, the same offset as above, so a label that
      // was not moved gets a level line.
      Line(figure, bracketX + 1, middle, textX - 5, y - 4.5, 1, MUTED);
      // Rows are given inclusive: a strip at y = 8 with height 8 reads "rows 8-15".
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

  // KeyEntry returns the x where the next entry starts, so the entries follow one another along
  // the line.
  double x = margin;
  x = KeyEntry(figure, x, keyY, PICTURE_MARK, "read in one ReadBlock");
  KeyEntry(figure, x, keyY, COPY_MARK, "written in one WriteBlock");
  return figure;
}

}  // namespace figures
