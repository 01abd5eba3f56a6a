#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "tests/worked_example.h"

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
  Planes(const Planes&) = delete;
  Planes& operator=(const Planes&) = delete;

  ChannelPlane red{}, green{}, blue{};
};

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

// A 2 x 2 picture has one embossed pixel: plane (1, 1), sampled from surface
// pixel (1, 1), against plane (2, 2), sampled from (2, 2); it is drawn at
// (1 + 2 + COPY_GAP, 1). Only red can be negative: a word with bit 31 set
// gives red -1 for a low byte of 255, -128 for 128 and -255 for 1.
TEST(EmbossChannel, ShiftsFoldsAndClampsTheDiagonalDifference) {
  const struct {
    const char* name;
    ColourWord here, diagonal, embossed;
  } cases[] = {
      {"equal neighbours", PackRgb(7, 200, 255), PackRgb(7, 200, 255), PackRgb(128, 128, 128)},
      {"0 against 255, 255 against 0, equal", PackRgb(0, 255, 9), PackRgb(255, 0, 9),
       PackRgb(127, 255, 128)},
      {"d = 1 and d = -1 either side of 128", PackRgb(1, 0, 5), PackRgb(0, 1, 5),
       PackRgb(129, 127, 128)},
      {"d = -128 gives 0", PackRgb(0, 10, 100), PackRgb(128, 138, 228), PackRgb(0, 0, 0)},
      {"d = -129 and d = -127 give 1", PackRgb(0, 0, 1), PackRgb(129, 127, 128), PackRgb(1, 1, 1)},
      {"d = 126 and d = 127 and more", PackRgb(126, 127, 255), PackRgb(0, 0, 1),
       PackRgb(254, 255, 255)},
      {"red -1 against 100", 0xFF0000FFu, GREY, PackRgb(27, 28, 28)},
      {"red -128 against 255: d = -383 reflects to 255", 0x80000080u, PackRgb(255, 0, 0),
       PackRgb(255, 128, 128)},
      {"red -128 against 254: d = -382 reflects to 254", 0x80000080u, PackRgb(254, 0, 0),
       PackRgb(254, 128, 128)},
      {"red -255 against 255 reflects past 255", 0x80000001u, PackRgb(255, 0, 0),
       PackRgb(255, 128, 128)},
      {"red 255 against -255", PackRgb(255, 0, 0), 0x80000001u, PackRgb(255, 128, 128)},
  };
  for (const auto& c : cases) {
    for (const bool pixelByPixel : {false, true}) {
      MemorySurface memory(2 * 2 + COPY_GAP + 1, 3, GREY);
      memory.Write(1, 1, c.here);
      memory.Write(2, 2, c.diagonal);
      PixelByPixelSurface pixels(memory);
      PixelSurface& surface = pixelByPixel ? static_cast<PixelSurface&>(pixels) : memory;
      Planes planes(2, 2);
      CapturePass(surface, planes.red, planes.green, planes.blue, 2, 2);
      EmbossPass(surface, planes.red, planes.green, planes.blue, 2, 2);
      EXPECT_EQ(memory.Read(1 + 2 + COPY_GAP, 1), c.embossed)
          << c.name << (pixelByPixel ? ", pixel by pixel" : ", block access");
    }
  }
}

// The passes exactly as the program's behaviour is defined: column by column,
// one pixel read or written at a time, with their own planes and their own
// arithmetic. Only the colour routines are shared; they have their own tests.
struct ReferencePlanes {
  std::int32_t w, h;
  std::vector<int> red, green, blue;

  std::size_t At(std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>((i - 1) + (j - 1) * w);
  }
};

ReferencePlanes ReferenceCapture(PixelSurface& surface, std::int32_t w, std::int32_t h) {
  const auto size = static_cast<std::size_t>(std::max(w, 0) * std::max(h, 0));
  ReferencePlanes planes{w, h, std::vector<int>(size), std::vector<int>(size),
                         std::vector<int>(size)};
  for (std::int32_t i = 1; i <= w; ++i)
    for (std::int32_t j = 1; j <= h; ++j) {
      const ColourWord c = surface.Read(i, j);
      planes.red[planes.At(i, j)] = RedOf(c);
      planes.green[planes.At(i, j)] = GreenOf(c);
      planes.blue[planes.At(i, j)] = BlueOf(c);
      surface.Write(i + w + 10, j,
                    PackRgb(planes.red[planes.At(i, j)], planes.green[planes.At(i, j)],
                            planes.blue[planes.At(i, j)]));
    }
  return planes;
}

void ReferenceEmboss(PixelSurface& surface, const ReferencePlanes& planes) {
  const auto emboss = [&](const std::vector<int>& plane, std::int32_t i, std::int32_t j) {
    return std::min(255, std::abs(plane[planes.At(i, j)] - plane[planes.At(i + 1, j + 1)] + 128));
  };
  for (std::int32_t i = 1; i <= planes.w - 1; ++i)
    for (std::int32_t j = 1; j <= planes.h - 1; ++j)
      surface.Write(
          i + planes.w + 10, j,
          PackRgb(emboss(planes.red, i, j), emboss(planes.green, i, j), emboss(planes.blue, i, j)));
}

// A fixed-seed generator with its own mapping to ranges, so every library
// and platform draws the same cases.
struct Random {
  std::uint64_t state;

  std::uint32_t Next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 32);
  }
  // 0..limit - 1.
  std::int32_t Below(std::int32_t limit) {
    return static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(limit));
  }
};

std::vector<ChannelValue> PlaneValues(const ChannelPlane& plane) {
  const auto size = static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height);
  return size == 0 ? std::vector<ChannelValue>{}
                   : std::vector<ChannelValue>(plane.elements, plane.elements + size);
}

std::vector<ChannelValue> ReferenceValues(const std::vector<int>& plane) {
  std::vector<ChannelValue> values;
  for (const int v : plane)
    values.push_back(static_cast<ChannelValue>(v));
  return values;
}

// Runs both passes three ways on copies of one surface: through the fast
// block access, through pixel access only, and by the reference.
void ExpectAllAccessAgrees(const MemorySurface& start, std::int32_t w, std::int32_t h) {
  SCOPED_TRACE(testing::Message() << "picture " << w << " x " << h << " on a surface "
                                  << start.Width() << " x " << start.Height());
  MemorySurface block = start;
  MemorySurface pixelMemory = start;
  MemorySurface reference = start;
  PixelByPixelSurface pixels(pixelMemory);
  Planes blockPlanes(w, h);
  Planes pixelPlanes(w, h);

  CapturePass(block, blockPlanes.red, blockPlanes.green, blockPlanes.blue, w, h);
  CapturePass(pixels, pixelPlanes.red, pixelPlanes.green, pixelPlanes.blue, w, h);
  const ReferencePlanes referencePlanes = ReferenceCapture(reference, w, h);
  ASSERT_EQ(block.Pixels(), reference.Pixels()) << "capture, block access";
  ASSERT_EQ(pixelMemory.Pixels(), reference.Pixels()) << "capture, pixel access";
  ASSERT_EQ(PlaneValues(blockPlanes.red), ReferenceValues(referencePlanes.red));
  ASSERT_EQ(PlaneValues(blockPlanes.green), ReferenceValues(referencePlanes.green));
  ASSERT_EQ(PlaneValues(blockPlanes.blue), ReferenceValues(referencePlanes.blue));
  ASSERT_EQ(PlaneValues(pixelPlanes.red), ReferenceValues(referencePlanes.red));
  ASSERT_EQ(PlaneValues(pixelPlanes.green), ReferenceValues(referencePlanes.green));
  ASSERT_EQ(PlaneValues(pixelPlanes.blue), ReferenceValues(referencePlanes.blue));

  EmbossPass(block, blockPlanes.red, blockPlanes.green, blockPlanes.blue, w, h);
  EmbossPass(pixels, pixelPlanes.red, pixelPlanes.green, pixelPlanes.blue, w, h);
  ReferenceEmboss(reference, referencePlanes);
  ASSERT_EQ(block.Pixels(), reference.Pixels()) << "emboss, block access";
  ASSERT_EQ(pixelMemory.Pixels(), reference.Pixels()) << "emboss, pixel access";
}

// Any 32-bit word, so red also takes its negative values.
MemorySurface RandomSurface(Random& random, std::int32_t width, std::int32_t height) {
  MemorySurface surface(width, height, 0);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      surface.Write(x, y, random.Next());
  return surface;
}

// Surfaces from empty to a little more than the copy needs (2w + 11 by
// h + 1): the copy is clipped on narrow ones, and the picture's last column
// and row are read as INVALID_COLOUR on small ones.
TEST(PassEquivalence, BlockAndPixelAccessMatchTheReferenceOnRandomSurfaces) {
  Random random{20240611};
  for (int round = 0; round < 400; ++round) {
    const std::int32_t w = round < 40 ? round % 4 : random.Below(40);
    const std::int32_t h = round < 40 ? round / 4 % 4 : random.Below(30);
    const std::int32_t width = random.Below(2 * w + COPY_GAP + 4);
    const std::int32_t height = random.Below(h + 4);
    ExpectAllAccessAgrees(RandomSurface(random, width, height), w, h);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Sizes that cross the passes' own boundaries: many strips with a short last
// one, rows wider than a strip, and the program's own picture; and surfaces
// whose bottom or right edge cuts the copy in the middle of a strip, where
// the passes must turn from working in place to block access.
TEST(PassEquivalence, BlockAndPixelAccessMatchTheReferenceAcrossStrips) {
  Random random{7};
  const struct {
    std::int32_t w, h, width, height;
  } cases[] = {
      {300, 61, 611, 62}, {8193, 3, 16397, 4}, {225, 148, 461, 149},
      {300, 61, 611, 40}, {300, 61, 500, 62},  {8193, 3, 16396, 3},
  };
  for (const auto& c : cases) {
    ExpectAllAccessAgrees(RandomSurface(random, c.width, c.height), c.w, c.h);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
