// The worked example: a 3 x 2 picture drawn at the corner of a 40 x 10 grey
// surface. The picture core's tests check what the passes make of it, and
// the guide's figure draws the same surface.
#pragma once

#include "picture/memory_surface.h"
#include "picture/picture.h"

inline MemorySurface WorkedExampleSurface() {
  MemorySurface surface(40, 10, PackRgb(100, 100, 100));
  surface.Write(0, 0, PackRgb(10, 20, 30));
  surface.Write(1, 0, PackRgb(200, 0, 0));
  surface.Write(2, 0, PackRgb(0, 200, 0));
  surface.Write(0, 1, PackRgb(0, 0, 200));
  surface.Write(1, 1, PackRgb(255, 255, 255));
  surface.Write(2, 1, PackRgb(0, 0, 0));
  return surface;
}
