// The canvas as a pixel surface: its block access must leave and give exactly
// the pixels that GetPixel and SetPixelV do, on every edge, on the bitmaps a
// canvas can hold.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <random>
#include <vector>

#include "picture/memory_surface.h"
#include "window/canvas_surface.h"
#include "window/layout.h"

namespace {

// With 61 columns, a 24-bit row holds 183 bytes and a 16-bit row 122, neither a multiple of 4, so
// each DIB row of these canvases ends in padding.
constexpr std::int32_t WIDTH = 61;
constexpr std::int32_t HEIGHT = 37;

// GetParam picks one of these per run, and CreateCanvasBitmap turns it into the bitmap both
// contexts of a test hold.
enum class CanvasKind { COMPATIBLE_WITH_SCREEN, DIB_24_BITS, DIB_16_BITS };

struct Rectangle {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

// Blocks inside, across every edge and corner, around the whole canvas and
// wholly outside it.
const Rectangle BLOCKS[] = {
    {5, 4, 20, 10},
    {0, 0, WIDTH, HEIGHT},
    {-3, 5, 10, 8},
    {WIDTH - 4, 5, 10, 8},
    {7, -2, 10, 6},
    {7, HEIGHT - 3, 10, 6},
    {-2, -2, 5, 5},
    {WIDTH - 3, HEIGHT - 3, 6, 6},
    {WIDTH - 2, -1, 4, 4},
    {-1, HEIGHT - 2, 4, 4},
    {-5, -5, WIDTH + 10, HEIGHT + 10},
    {WIDTH + 1, 2, 5, 5},
    {-10, -10, 4, 4},
    {2, HEIGHT, 5, 3},
    {WIDTH - 1, HEIGHT - 1, 1, 1},
    {3, 3, 0, 5},
};

// The screen-compatible kind takes the display's format. A positive biHeight makes a bottom-up
// DIB, and 16 bits with BI_RGB keeps 5 bits a channel, so both DIB kinds differ from the display
// in layout or depth.
HBITMAP CreateCanvasBitmap(CanvasKind kind, HDC hdcScreen) {
  if (kind == CanvasKind::COMPATIBLE_WITH_SCREEN)
    return CreateCompatibleBitmap(hdcScreen, WIDTH, HEIGHT);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = WIDTH;
  info.bmiHeader.biHeight = HEIGHT;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kind == CanvasKind::DIB_24_BITS ? 24 : 16;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(hdcScreen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
}

// Gives `count` words, each channel drawn uniformly from 0..255; the same generator state gives
// the same words.
std::vector<ColourWord> RandomColours(std::mt19937& random, std::size_t count) {
  std::uniform_int_distribution<std::int32_t> channel(0, 255);
  std::vector<ColourWord> colours(count);
  for (ColourWord& c : colours)
    c = PackRgb(channel(random), channel(random), channel(random));
  return colours;
}

// Two canvases of one kind with the same random contents: one written
// through block access, the other through SetPixelV.
class CanvasSurfaceTest : public testing::TestWithParam<CanvasKind> {
 protected:
  // The random contents go into hdcBlock only, and BitBlt copies them to hdcPixel. Both canvases
  // therefore start with identical pixels, including whatever rounding a 16-bit canvas applied to
  // the written colours.
  void SetUp() override {
    HDC hdcScreen = GetDC(NULL);
    for (HDC& hdc : {std::ref(hdcBlock), std::ref(hdcPixel)}) {
      hdc = CreateCompatibleDC(hdcScreen);
      SelectObject(hdc, CreateCanvasBitmap(GetParam(), hdcScreen));
    }
    ReleaseDC(NULL, hdcScreen);
    const std::vector<ColourWord> contents =
        RandomColours(random, static_cast<std::size_t>(WIDTH * HEIGHT));
    for (std::int32_t y = 0; y < HEIGHT; ++y)
      for (std::int32_t x = 0; x < WIDTH; ++x)
        SetPixelV(hdcBlock, x, y, contents[static_cast<std::size_t>(x + y * WIDTH)]);
    BitBlt(hdcPixel, 0, 0, WIDTH, HEIGHT, hdcBlock, 0, 0, SRCCOPY);
  }

  // The bitmap is fetched before DeleteDC, since the context is the only handle to it. Once the
  // context is gone the bitmap is no longer selected and can be deleted.
  void TearDown() override {
    for (HDC hdc : {hdcBlock, hdcPixel}) {
      HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
      DeleteDC(hdc);
      DeleteObject(bitmap);
    }
  }

  // A fixed seed makes the canvas contents and every written block repeat from run to run.
  std::mt19937 random{20240613};
  HDC hdcBlock = NULL;
  HDC hdcPixel = NULL;
};

// The buffer is row-major, column + row * width. Pixels of a block that fall off the canvas must
// match GetPixel there too, and the 0-wide block reads nothing.
TEST_P(CanvasSurfaceTest, ReadBlockGivesWhatGetPixelGives) {
  CanvasSurface canvas(hdcBlock);
  for (const Rectangle& block : BLOCKS) {
    std::vector<ColourWord> read(static_cast<std::size_t>(block.width * block.height), 0);
    canvas.ReadBlock(block.x, block.y, block.width, block.height, read.data());
    for (std::int32_t row = 0; row < block.height; ++row)
      for (std::int32_t column = 0; column < block.width; ++column)
        ASSERT_EQ(read[static_cast<std::size_t>(column + row * block.width)],
                  GetPixel(hdcBlock, block.x + column, block.y + row))
            << "block (" << block.x << ", " << block.y << ") " << block.width << " x "
            << block.height << ", pixel (" << column << ", " << row << ")";
  }
}

// Blocks accumulate: each is written on top of the earlier ones, on both canvases alike. The whole
// canvas plus a one-pixel border is compared after every block, so a write that spills past an
// edge or misses a row shows up at once.
TEST_P(CanvasSurfaceTest, WriteBlockLeavesWhatSetPixelVLeaves) {
  CanvasSurface canvas(hdcBlock);
  for (const Rectangle& block : BLOCKS) {
    const std::vector<ColourWord> written =
        RandomColours(random, static_cast<std::size_t>(block.width * block.height));
    canvas.WriteBlock(block.x, block.y, block.width, block.height, written.data());
    for (std::int32_t row = 0; row < block.height; ++row)
      for (std::int32_t column = 0; column < block.width; ++column)
        SetPixelV(hdcPixel, block.x + column, block.y + row,
                  written[static_cast<std::size_t>(column + row * block.width)]);
    for (std::int32_t y = -1; y <= HEIGHT; ++y)
      for (std::int32_t x = -1; x <= WIDTH; ++x)
        ASSERT_EQ(GetPixel(hdcBlock, x, y), GetPixel(hdcPixel, x, y))
            << "after block (" << block.x << ", " << block.y << ") " << block.width << " x "
            << block.height << ", pixel (" << x << ", " << y << ")";
  }
}

// Reads wholly outside the canvas must give INVALID_COLOUR, for single reads and for every word of
// a block read.
TEST_P(CanvasSurfaceTest, ReadsOutsideTheCanvasGiveInvalidColour) {
  CanvasSurface canvas(hdcBlock);
  const Rectangle outside[] = {{-1, 0, 1, 1},     {0, -1, 1, 1},    {WIDTH, 0, 1, 1},
                               {0, HEIGHT, 1, 1}, {-20, -20, 3, 2}, {WIDTH, HEIGHT, 5, 5}};
  for (const Rectangle& block : outside) {
    EXPECT_EQ(canvas.Read(block.x, block.y), INVALID_COLOUR) << block.x << ", " << block.y;
    std::vector<ColourWord> read(static_cast<std::size_t>(block.width * block.height), 0);
    canvas.ReadBlock(block.x, block.y, block.width, block.height, read.data());
    EXPECT_EQ(read, std::vector<ColourWord>(read.size(), INVALID_COLOUR))
        << block.x << ", " << block.y;
  }
}

// One word written by Write must come back unchanged through GetPixel, Read and a 1 x 1 ReadBlock.
TEST_P(CanvasSurfaceTest, ReadGivesTheWordSetPixelVWrote) {
  CanvasSurface canvas(hdcBlock);
  // Red, green and blue apart, so swapped channels show; each held exactly
  // even with 5 bits a channel.
  const ColourWord colour = PackRgb(8, 16, 24);
  canvas.Write(3, 4, colour);
  EXPECT_EQ(GetPixel(hdcBlock, 3, 4), colour);
  EXPECT_EQ(canvas.Read(3, 4), colour);
  ColourWord read = 0;
  canvas.ReadBlock(3, 4, 1, 1, &read);
  EXPECT_EQ(read, colour);
}

// Gives the suffix gtest appends to each instantiated test's name. The return after the switch
// covers a value outside the enum.
std::string KindName(const testing::TestParamInfo<CanvasKind>& info) {
  switch (info.param) {
    case CanvasKind::COMPATIBLE_WITH_SCREEN:
      return "CompatibleWithScreen";
    case CanvasKind::DIB_24_BITS:
      return "Dib24Bits";
    case CanvasKind::DIB_16_BITS:
      return "Dib16Bits";
  }
  return "";
}

// Each TEST_P above runs once for each of the three canvas kinds.
INSTANTIATE_TEST_SUITE_P(CanvasKinds, CanvasSurfaceTest,
                         testing::Values(CanvasKind::COMPATIBLE_WITH_SCREEN,
                                         CanvasKind::DIB_24_BITS, CanvasKind::DIB_16_BITS),
                         KindName);

// A picture of more than one strip, on a canvas too narrow for the whole copy
// and too low for the sampled row below the picture.
TEST(CanvasPassesTest, PassesDrawTheSamePixelsWithBlockAccessAsPixelByPixel) {
  // The canvas is exactly h rows high, so any row below the picture lies outside it.
  constexpr std::int32_t w = 270;
  constexpr std::int32_t h = 250;
  constexpr std::int32_t canvasWidth = 2 * w + 5;
  HDC hdcScreen = GetDC(NULL);
  HDC hdcBlock = CreateCompatibleDC(hdcScreen);
  HDC hdcPixel = CreateCompatibleDC(hdcScreen);
  SelectObject(hdcBlock, CreateCompatibleBitmap(hdcScreen, canvasWidth, h));
  SelectObject(hdcPixel, CreateCompatibleBitmap(hdcScreen, canvasWidth, h));
  ReleaseDC(NULL, hdcScreen);
  std::mt19937 random(7);
  const std::vector<ColourWord> picture = RandomColours(random, static_cast<std::size_t>(w * h));
  // The picture fills columns 0..w-1 and CANVAS_BACKGROUND the rest. The BitBlt then gives the
  // pixel-by-pixel canvas the same start.
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < canvasWidth; ++x)
      SetPixelV(hdcBlock, x, y,
                x < w ? picture[static_cast<std::size_t>(x + y * w)] : CANVAS_BACKGROUND);
  BitBlt(hdcPixel, 0, 0, canvasWidth, h, hdcBlock, 0, 0, SRCCOPY);

  // Row 0 holds the planes for the block canvas and row 1 those for the pixel-by-pixel one, each
  // row in the channel order the passes take.
  ChannelPlane planes[2][3]{};
  for (auto& channels : planes)
    for (ChannelPlane& plane : channels)
      AllocatePlane(plane, w, h);
  CanvasSurface blockCanvas(hdcBlock);
  CanvasSurface canvasForPixels(hdcPixel);
  // pixelCanvas wraps the second canvas, so the same passes run against the same kind of canvas
  // through a different surface.
  PixelByPixelSurface pixelCanvas(canvasForPixels);
  CapturePass(blockCanvas, planes[0][0], planes[0][1], planes[0][2], w, h);
  CapturePass(pixelCanvas, planes[1][0], planes[1][1], planes[1][2], w, h);
  // Comparing before the emboss pins any difference on CapturePass. The border of one pixel past
  // every edge also catches writes outside the canvas.
  for (std::int32_t y = -1; y <= h; ++y)
    for (std::int32_t x = -1; x <= canvasWidth; ++x)
      ASSERT_EQ(GetPixel(hdcBlock, x, y), GetPixel(hdcPixel, x, y))
          << "after the capture, pixel (" << x << ", " << y << ")";
  // EmbossPass works from the planes CapturePass filled, so it must come after it and use the same
  // row of planes.
  EmbossPass(blockCanvas, planes[0][0], planes[0][1], planes[0][2], w, h);
  EmbossPass(pixelCanvas, planes[1][0], planes[1][1], planes[1][2], w, h);
  for (std::int32_t y = -1; y <= h; ++y)
    for (std::int32_t x = -1; x <= canvasWidth; ++x)
      ASSERT_EQ(GetPixel(hdcBlock, x, y), GetPixel(hdcPixel, x, y))
          << "after the emboss, pixel (" << x << ", " << y << ")";

  for (auto& channels : planes)
    for (ChannelPlane& plane : channels)
      ReleasePlane(plane);
  // As in TearDown, the bitmap is taken from the context before the context is deleted.
  for (HDC hdc : {hdcBlock, hdcPixel}) {
    HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    DeleteDC(hdc);
    DeleteObject(bitmap);
  }
}

}  // namespace
