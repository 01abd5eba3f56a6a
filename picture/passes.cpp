// Both passes walk the surface row by row, the order in which surface and
// plane memory are laid out. That gives the same pixels as walking column by
// column: the capture reads only columns 1..w and writes only from column
// w + 11 on, and the emboss reads only the planes.
#include <algorithm>
#include <vector>

#include "picture/picture.h"

namespace {

// Rows go to and from the surface in strips of about this many pixels, so the
// strip buffer stays in cache and a surface with costly block access is
// asked few times.
constexpr std::int32_t STRIP_PIXELS = 64 * 1024;

std::int32_t StripRows(std::int32_t width) { return std::max(1, STRIP_PIXELS / width); }

// The emboss rule for one channel: the difference from the lower-right
// diagonal neighbour, shifted by 128, folded to its absolute value and
// clamped. A difference below -128 is reflected, not clamped.
constexpr std::int32_t EmbossChannel(ChannelValue here, ChannelValue diagonal) {
  std::int32_t v = here - diagonal + 128;
  if (v < 0) v = -v;
  ClampToByte(v);
  return v;
}

}  // namespace

void CapturePass(PixelSurface& surface, ChannelPlane& red, ChannelPlane& green, ChannelPlane& blue,
                 std::int32_t w, std::int32_t h) {
  if (w <= 0 || h <= 0) return;
  const std::int32_t stripRows = StripRows(w);
  std::vector<ColourWord> strip(static_cast<std::size_t>(w) *
                                static_cast<std::size_t>(std::min(h, stripRows)));
  for (std::int32_t top = 1; top <= h; top += stripRows) {
    const std::int32_t rows = std::min(stripRows, h - top + 1);
    surface.ReadBlock(1, top, w, rows, strip.data());
    for (std::int32_t j = top; j < top + rows; ++j) {
      ColourWord* pixels =
          strip.data() + static_cast<std::size_t>(j - top) * static_cast<std::size_t>(w);
      ChannelValue* redRow = &Element(red, 1, j);
      ChannelValue* greenRow = &Element(green, 1, j);
      ChannelValue* blueRow = &Element(blue, 1, j);
      for (std::int32_t column = 0; column < w; ++column) {
        const ColourWord c = pixels[column];
        redRow[column] = RedOf(c);
        greenRow[column] = GreenOf(c);
        blueRow[column] = BlueOf(c);
        pixels[column] = PackRgb(redRow[column], greenRow[column], blueRow[column]);
      }
    }
    surface.WriteBlock(1 + w + COPY_GAP, top, w, rows, strip.data());
  }
}

void EmbossPass(PixelSurface& surface, const ChannelPlane& red, const ChannelPlane& green,
                const ChannelPlane& blue, std::int32_t w, std::int32_t h) {
  if (w <= 1 || h <= 1) return;
  const std::int32_t width = w - 1;
  const std::int32_t stripRows = StripRows(width);
  std::vector<ColourWord> strip(static_cast<std::size_t>(width) *
                                static_cast<std::size_t>(std::min(h - 1, stripRows)));
  for (std::int32_t top = 1; top <= h - 1; top += stripRows) {
    const std::int32_t rows = std::min(stripRows, h - top);
    ColourWord* pixels = strip.data();
    for (std::int32_t j = top; j < top + rows; ++j) {
      const ChannelValue* redRow = &Element(red, 1, j);
      const ChannelValue* greenRow = &Element(green, 1, j);
      const ChannelValue* blueRow = &Element(blue, 1, j);
      const ChannelValue* redBelow = &Element(red, 2, j + 1);
      const ChannelValue* greenBelow = &Element(green, 2, j + 1);
      const ChannelValue* blueBelow = &Element(blue, 2, j + 1);
      for (std::int32_t column = 0; column < width; ++column)
        *pixels++ = PackRgb(EmbossChannel(redRow[column], redBelow[column]),
                            EmbossChannel(greenRow[column], greenBelow[column]),
                            EmbossChannel(blueRow[column], blueBelow[column]));
    }
    surface.WriteBlock(1 + w + COPY_GAP, top, width, rows, strip.data());
  }
}
