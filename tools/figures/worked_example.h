// The worked example the core's tests use, as the core's passes leave it:
// before them, after the capture and after one emboss, checked against what
// the figures draw. Its picture is the corner rectangle that holds every
// pixel unlike the background, the surface's last pixel.
#pragma once

#include <cstdint>

#include "picture/memory_surface.h"
#include "picture/picture.h"

namespace figures {

struct WorkedExample {
  MemorySurface before{0, 0, 0};
  MemorySurface captured{0, 0, 0};
  MemorySurface embossed{0, 0, 0};
  std::int32_t w = 0;
  std::int32_t h = 0;
  ColourWord background = 0;
};

WorkedExample RunWorkedExample();

}  // namespace figures
