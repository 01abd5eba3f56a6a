// The worked example: a small picture drawn at the corner of a larger grey
// surface. The picture core's tests check what the passes make of it, and
// the guide's figure draws the same surface.
#pragma once

#include "picture/memory_surface.h"
#include "picture/picture.h"

inline constexpr std::int32_t WORKED_EXAMPLE_W = 3;
inline constexpr std::int32_t WORKED_EXAMPLE_H = 2;
inline constexpr ColourWord WORKED_EXAMPLE_GREY = PackRgb(100, 100, 100);

// Grey beyond the copy on the right and below, whatever the gap.
inline constexpr std::int32_t WORKED_EXAMPLE_SURFACE_WIDTH = 2 * WORKED_EXAMPLE_W + COPY_GAP + 8;
inline constexpr std::int32_t WORKED_EXAMPLE_SURFACE_HEIGHT = WORKED_EXAMPLE_H + 8;

inline MemorySurface WorkedExampleSurface() {
  MemorySurface surface(WORKED_EXAMPLE_SURFACE_WIDTH, WORKED_EXAMPLE_SURFACE_HEIGHT,
                        WORKED_EXAMPLE_GREY);
  const ColourWord picture[WORKED_EXAMPLE_H][WORKED_EXAMPLE_W] = {
      {PackRgb(10, 20, 30), PackRgb(200, 0, 0), PackRgb(0, 200, 0)},
      {PackRgb(0, 0, 200), PackRgb(255, 255, 255), PackRgb(0, 0, 0)},
  };
  for (std::int32_t y = 0; y < WORKED_EXAMPLE_H; ++y)
    for (std::int32_t x = 0; x < WORKED_EXAMPLE_W; ++x)
      surface.Write(x, y, picture[y][x]);
  return surface;
}
