/*
 * Copies a rectangle between a caller's buffer and the surface one pixel at a time through Read
 * and Write, rows top to bottom; BlockMemory hands out no direct memory.
 */
#include "picture/picture.h"

void PixelSurface::ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, ColourWord* buffer) {
  // The buffer holds width x height words, row after row; a width or height of 0 or less copies
  // nothing.
  for (std::int32_t row = 0; row < height; ++row)
    for (std::int32_t column = 0; column < width; ++column)
      *buffer++ = Read(x + column, y + row);
}

void PixelSurface::WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, const ColourWord* buffer) {
  for (std::int32_t row = 0; row < height; ++row)
    for (std::int32_t column = 0; column < width; ++column)
      Write(x + column, y + row, *buffer++);
}

// Whatever rectangle is asked for, the answer is a null pointer and 0.
PixelMemory PixelSurface::BlockMemory(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return {nullptr, 0};
}
