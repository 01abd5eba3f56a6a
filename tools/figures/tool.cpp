/*
 * Small helpers the tool's files share: stopping with a message, testing whether a rectangle
 * covers a pixel, naming a colour and comparing two surfaces.
 */
#include "tools/figures/tool.h"

#include <cstdio>
#include <cstdlib>

namespace figures {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_figures: %s\n", what.c_str());
  std::exit(1);
}

bool Covers(const Rect& rect, std::int32_t x, std::int32_t y) {
  // Half-open: a rectangle at x = 2 with width 3 covers columns 2, 3 and 4.
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

std::string RgbText(ColourWord c) {
  return "RGB(" + std::to_string(RedOf(c)) + ", " + std::to_string(GreenOf(c)) + ", " +
         std::to_string(BlueOf(c)) + ")";
}

std::string ColourName(ColourWord c) {
  if (c == PackRgb(255, 255, 255)) return "white";
  if (c == PackRgb(0, 0, 0)) return "black";
  // Only exact white and black get a bare name; other greys keep their RGB text after the word.
  if (RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c)) return "grey " + RgbText(c);
  return RgbText(c);
}

bool Same(const MemorySurface& a, const MemorySurface& b) {
  // Sizes are compared first, so surfaces of different shapes are never equal even where their
  // pixel lists match.
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

}  // namespace figures
