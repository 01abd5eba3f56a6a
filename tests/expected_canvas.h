// What the program's canvas must hold, worked out with the picture core from
// the picture itself: the tests that watch the program compare its window
// with this.
#pragma once

#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "window/layout.h"

// A width x height canvas of the program's grey with the w x h picture (row
// by row) drawn at its corner, after the capture pass and, when `embossed`, one emboss pass.
inline MemorySurface ExpectedCanvas(const std::vector<ColourWord>& picture, std::int32_t w,
                                    std::int32_t h, std::int32_t width, std::int32_t height,
                                    bool embossed) {
  MemorySurface canvas(width, height, CANVAS_BACKGROUND);
  canvas.WriteBlock(0, 0, w, h, picture.data());
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, w, h);
  AllocatePlane(green, w, h);
  AllocatePlane(blue, w, h);
  CapturePass(canvas, red, green, blue, w, h);
  if (embossed) EmbossPass(canvas, red, green, blue, w, h);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  return canvas;
}
