// The passes walk the surface row by row, the order in which surface and
// plane memory are laid out. That gives the same pixels as walking column by
// column, since no pass reads what it writes: the capture reads only the
// sampled columns and writes only the copy, right of the gap, and the emboss
// reads only the planes.
//
// What each output pixel is lives in small rules (the colour routines and
// EmbossChannel); how memory is walked lives in the passes. They go down the
// picture in strips of rows (STRIP_PIXELS). A surface that keeps its pixels
// in memory is read and written in place, so each byte of a large picture
// crosses the memory bus once; any other surface is read and written a strip
// at a time through its block access, by way of a buffer that stays in the
// cache. Each row is one loop over contiguous memory, which the compiler
// vectorises.
//
// The buffers live on the stack: the passes take no storage, so they have
// none to run out of, and a click can fail only as the plain pixel-by-pixel
// program could.
#include <algorithm>

#include "picture/picture.h"

namespace {

// The columns and rows of a strip of a picture `width` pixels wide.
struct Strip {
  std::int32_t columns;
  std::int32_t rows;
};

Strip StripFor(std::int32_t width) {
  const std::int32_t columns = std::min(width, STRIP_PIXELS);
  return {columns, STRIP_PIXELS / columns};
}

// Where the loader can choose among clones of a routine (ELF indirect
// functions), the row loops are also built for AVX2 and for AVX-512
// (x86-64-v4): wider vectors and better narrowing instructions make them
// about two and four times as fast. Each processor runs the best clone it
// supports, so the program still runs on older ones. Elsewhere the one
// version the build targets runs.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define VECTOR_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VECTOR_LOOP
#endif

// The emboss rule for one channel: the difference from the lower-right
// diagonal neighbour, shifted by 128, folded to its absolute value and
// clamped. A difference below -128 is reflected, not clamped.
//
// The planes hold -255..255, so d + 128 lies in -382..638. Narrowing it to a
// channel value tells the compiler so, and it then works in 16-bit lanes.
constexpr ChannelValue EmbossChannel(ChannelValue here, ChannelValue diagonal) {
  std::int32_t v = static_cast<ChannelValue>(here - diagonal + 128);
  if (v < 0) v = -v;
  ClampToByte(v);
  return static_cast<ChannelValue>(v);
}

// Splits a row of colour words into the three plane rows and writes the
// words the copy shows.
VECTOR_LOOP void CaptureRow(const ColourWord* pixels, ColourWord* copy, ChannelValue* redRow,
                            ChannelValue* greenRow, ChannelValue* blueRow, std::int32_t count) {
  for (std::int32_t k = 0; k < count; ++k) {
    const ColourWord c = pixels[k];
    const ChannelValue r = RedOf(c);
    const ChannelValue g = GreenOf(c);
    const ChannelValue b = BlueOf(c);
    redRow[k] = r;
    greenRow[k] = g;
    blueRow[k] = b;
    copy[k] = PackRgb(r, g, b);
  }
}

// Embosses plane row j, columns i..i + count - 1, against row j + 1 one
// column on.
VECTOR_LOOP void EmbossRow(const ChannelPlane& red, const ChannelPlane& green,
                           const ChannelPlane& blue, std::int32_t i, std::int32_t j,
                           std::int32_t count, ColourWord* pixels) {
  const ChannelValue* redRow = &Element(red, i, j);
  const ChannelValue* greenRow = &Element(green, i, j);
  const ChannelValue* blueRow = &Element(blue, i, j);
  const ChannelValue* redBelow = &Element(red, i + 1, j + 1);
  const ChannelValue* greenBelow = &Element(green, i + 1, j + 1);
  const ChannelValue* blueBelow = &Element(blue, i + 1, j + 1);
  for (std::int32_t k = 0; k < count; ++k)
    pixels[k] =
        PackRgb(EmbossChannel(redRow[k], redBelow[k]), EmbossChannel(greenRow[k], greenBelow[k]),
                EmbossChannel(blueRow[k], blueBelow[k]));
}

// Where row `row` of a strip lies: in the surface's own memory when it
// offers it, otherwise in the buffer that goes through its block access.
ColourWord* StripRow(const PixelMemory& memory, ColourWord* buffer, std::int32_t width,
                     std::int32_t row) {
  if (memory.first != nullptr) return memory.first + row * memory.rowStride;
  return buffer + static_cast<std::ptrdiff_t>(row) * width;
}

}  // namespace

void CapturePass(PixelSurface& surface, ChannelPlane& red, ChannelPlane& green, ChannelPlane& blue,
                 std::int32_t w, std::int32_t h) {
  if (w <= 0 || h <= 0) return;
  const Strip strip = StripFor(w);
  // Separate buffers for the picture and the copy keep the row loop free of
  // overlapping reads and writes, which would stop it from vectorising.
  alignas(64) ColourWord pictureBuffer[STRIP_PIXELS];
  alignas(64) ColourWord copyBuffer[STRIP_PIXELS];
  for (std::int32_t top = 1; top <= h; top += strip.rows) {
    const std::int32_t rows = std::min(strip.rows, h - top + 1);
    for (std::int32_t left = 1; left <= w; left += strip.columns) {
      const std::int32_t columns = std::min(strip.columns, w - left + 1);
      const std::int32_t copyLeft = left + w + COPY_GAP;
      const PixelMemory picture = surface.BlockMemory(left, top, columns, rows);
      const PixelMemory copy = surface.BlockMemory(copyLeft, top, columns, rows);
      if (picture.first == nullptr) surface.ReadBlock(left, top, columns, rows, pictureBuffer);
      for (std::int32_t row = 0; row < rows; ++row)
        CaptureRow(StripRow(picture, pictureBuffer, columns, row),
                   StripRow(copy, copyBuffer, columns, row), &Element(red, left, top + row),
                   &Element(green, left, top + row), &Element(blue, left, top + row), columns);
      if (copy.first == nullptr) surface.WriteBlock(copyLeft, top, columns, rows, copyBuffer);
    }
  }
}

void EmbossPass(PixelSurface& surface, const ChannelPlane& red, const ChannelPlane& green,
                const ChannelPlane& blue, std::int32_t w, std::int32_t h) {
  if (w <= 1 || h <= 1) return;
  const std::int32_t width = w - 1;
  const Strip strip = StripFor(width);
  alignas(64) ColourWord buffer[STRIP_PIXELS];
  for (std::int32_t top = 1; top <= h - 1; top += strip.rows) {
    const std::int32_t rows = std::min(strip.rows, h - top);
    for (std::int32_t left = 1; left <= width; left += strip.columns) {
      const std::int32_t columns = std::min(strip.columns, width - left + 1);
      const std::int32_t copyLeft = left + w + COPY_GAP;
      const PixelMemory copy = surface.BlockMemory(copyLeft, top, columns, rows);
      for (std::int32_t row = 0; row < rows; ++row)
        EmbossRow(red, green, blue, left, top + row, columns, StripRow(copy, buffer, columns, row));
      if (copy.first == nullptr) surface.WriteBlock(copyLeft, top, columns, rows, buffer);
    }
  }
}
