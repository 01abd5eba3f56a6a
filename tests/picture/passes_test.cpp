#include <gtest/gtest.h>

#include "picture/memory_surface.h"
#include "picture/picture.h"

namespace {

constexpr ColourWord GREY = PackRgb(100, 100, 100);

// Three planes allocated for a w x h picture and released at the end.
struct Planes {
  Planes(std::int32_t w, std::int32_t h) {
    AllocatePlane(red, w, h);
    AllocatePlane(green, w, h);
    AllocatePlane(blue, w, h);
  }
  ~Planes() {
    ReleasePlane(red);
    ReleasePlane(green);
    ReleasePlane(blue);
  }
  ChannelPlane red{}, green{}, blue{};
};

// A 40 x 10 grey surface with a 3 x 2 picture drawn at its corner.
MemorySurface WorkedExampleSurface() {
  MemorySurface surface(40, 10, GREY);
  surface.Write(0, 0, PackRgb(10, 20, 30));
  surface.Write(1, 0, PackRgb(200, 0, 0));
  surface.Write(2, 0, PackRgb(0, 200, 0));
  surface.Write(0, 1, PackRgb(0, 0, 200));
  surface.Write(1, 1, PackRgb(255, 255, 255));
  surface.Write(2, 1, PackRgb(0, 0, 0));
  return surface;
}

TEST(WorkedExample, CaptureCopiesOneColumnAndOneRowIn) {
  MemorySurface surface = WorkedExampleSurface();
  MemorySurface expected = WorkedExampleSurface();
  expected.Write(14, 1, PackRgb(255, 255, 255));
  expected.Write(15, 1, PackRgb(0, 0, 0));
  Planes planes(3, 2);
  CapturePass(surface, planes.red, planes.green, planes.blue, 3, 2);
  EXPECT_EQ(surface.Pixels(), expected.Pixels());
  EXPECT_EQ(Element(planes.red, 1, 1), 255);
  EXPECT_EQ(Element(planes.red, 3, 2), 100);
}

TEST(WorkedExample, EmbossWritesTwoPixelsAndIsRepeatable) {
  MemorySurface surface = WorkedExampleSurface();
  Planes planes(3, 2);
  CapturePass(surface, planes.red, planes.green, planes.blue, 3, 2);
  MemorySurface expected = surface;
  expected.Write(14, 1, PackRgb(255, 255, 255));
  expected.Write(15, 1, PackRgb(28, 28, 28));
  EmbossPass(surface, planes.red, planes.green, planes.blue, 3, 2);
  EXPECT_EQ(surface.Pixels(), expected.Pixels());
  EmbossPass(surface, planes.red, planes.green, planes.blue, 3, 2);
  EXPECT_EQ(surface.Pixels(), expected.Pixels());
}

}  // namespace
