/*
 * Runs the core's capture and emboss passes on the worked example, keeping the surface before,
 * after the capture and after one emboss, then holds all three to what the figures draw. The
 * picture's size is found as the corner rectangle reaching every pixel unlike the surface's last
 * pixel.
 */
#include "tools/figures/worked_example.h"

#include <algorithm>

#include "tests/worked_example.h"
#include "tools/figures/as_drawn.h"

namespace figures {

WorkedExample RunWorkedExample() {
  WorkedExample example;
  example.before = WorkedExampleSurface();
  MemorySurface& surface = example.before;
  example.background = surface.Read(surface.Width() - 1, surface.Height() - 1);
  for (std::int32_t y = 0; y < surface.Height(); ++y)
    for (std::int32_t x = 0; x < surface.Width(); ++x)
      if (surface.Read(x, y) != example.background) {
        // A pixel unlike the background at (5, 2) makes w at least 6 and h at least 3.
        example.w = std::max(example.w, x + 1);
        example.h = std::max(example.h, y + 1);
      }
  const std::int32_t w = example.w;
  const std::int32_t h = example.h;
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, w, h);
  AllocatePlane(green, w, h);
  AllocatePlane(blue, w, h);
  example.captured = surface;
  CapturePass(example.captured, red, green, blue, w, h);
  // The emboss starts from the captured surface and uses the planes CapturePass filled, so this
  // order is needed.
  example.embossed = example.captured;
  EmbossPass(example.embossed, red, green, blue, w, h);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  CheckAsDrawn(example.before, example.captured, example.embossed, w, h,
               "the worked example (tests/worked_example.h)");
  return example;
}

}  // namespace figures
