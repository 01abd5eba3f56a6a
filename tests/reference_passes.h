// The passes as the program's behaviour is defined: column by column, one
// pixel read or written at a time, with planes and arithmetic of their own.
// Only the colour routines, which have tests of their own, and COPY_GAP are
// the picture core's. The tests hold the core's passes to these, and compare
// the program's window with a canvas they make (ExpectedCanvas), so a change
// to the rule in picture/ fails every test that includes this header or
// tests/expected_canvas.h, each naming the first pixel that differs.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "picture/picture.h"

struct ReferencePlanes {
  std::int32_t w, h;
  std::vector<int> red, green, blue;

  std::size_t At(std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>((i - 1) + (j - 1) * w);
  }
};

// Samples surface pixel (i, j), for i in 1..w and j in 1..h, into the planes,
// and draws its copy at (i + w + COPY_GAP, j).
inline ReferencePlanes ReferenceCapture(PixelSurface& surface, std::int32_t w, std::int32_t h) {
  const auto size = static_cast<std::size_t>(std::max(w, 0) * std::max(h, 0));
  ReferencePlanes planes{w, h, std::vector<int>(size), std::vector<int>(size),
                         std::vector<int>(size)};
  for (std::int32_t i = 1; i <= w; ++i)
    for (std::int32_t j = 1; j <= h; ++j) {
      const ColourWord c = surface.Read(i, j);
      planes.red[planes.At(i, j)] = RedOf(c);
      planes.green[planes.At(i, j)] = GreenOf(c);
      planes.blue[planes.At(i, j)] = BlueOf(c);
      surface.Write(i + w + COPY_GAP, j,
                    PackRgb(planes.red[planes.At(i, j)], planes.green[planes.At(i, j)],
                            planes.blue[planes.At(i, j)]));
    }
  return planes;
}

// Each sample that has a lower-right neighbour, against that neighbour:
// min(255, |d + 128|) for each channel, drawn over the sample's copy.
inline void ReferenceEmboss(PixelSurface& surface, const ReferencePlanes& planes) {
  const auto emboss = [&](const std::vector<int>& plane, std::int32_t i, std::int32_t j) {
    return std::min(255, std::abs(plane[planes.At(i, j)] - plane[planes.At(i + 1, j + 1)] + 128));
  };
  for (std::int32_t i = 1; i <= planes.w - 1; ++i)
    for (std::int32_t j = 1; j <= planes.h - 1; ++j)
      surface.Write(
          i + planes.w + COPY_GAP, j,
          PackRgb(emboss(planes.red, i, j), emboss(planes.green, i, j), emboss(planes.blue, i, j)));
}
