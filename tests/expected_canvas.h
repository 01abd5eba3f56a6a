// What the program's canvas must hold, worked out from the picture itself by
// the reference passes (tests/reference_passes.h), not by the picture core:
// the tests that watch the program compare its window with this.
#pragma once

#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "tests/reference_passes.h"
#include "window/layout.h"

// A width x height canvas of the program's grey with the w x h picture (row
// by row) drawn at its corner, after the capture pass and, when `embossed`, one emboss pass.
inline MemorySurface ExpectedCanvas(const std::vector<ColourWord>& picture, std::int32_t w,
                                    std::int32_t h, std::int32_t width, std::int32_t height,
                                    bool embossed) {
  MemorySurface canvas(width, height, CANVAS_BACKGROUND);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      canvas.Write(x, y, picture[static_cast<std::size_t>(y * w + x)]);
  const ReferencePlanes planes = ReferenceCapture(canvas, w, h);
  if (embossed) ReferenceEmboss(canvas, planes);
  return canvas;
}
