#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "tests/reference_passes.h"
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

// Where two surfaces first differ, as "(x, y) is BBGGRR, not BBGGRR", the
// pixel as `made` has it, then as `expected` has it; empty where they agree.
std::string FirstDifference(const MemorySurface& made, const MemorySurface& expected) {
  if (made.Width() != expected.Width() || made.Height() != expected.Height()) return "sizes differ";
  for (std::int32_t k = 0; k < made.Width() * made.Height(); ++k) {
    const ColourWord found = made.Pixels()[static_cast<std::size_t>(k)];
    const ColourWord wanted = expected.Pixels()[static_cast<std::size_t>(k)];
    if (found == wanted) continue;
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d) is %06X, not %06X", k % made.Width(),
                  k / made.Width(), found, wanted);
    return text;
  }
  return "";
}

// Of the copy, only the first two pixels of its first row differ from the
// grey: the samples (1, 1) and (2, 1), white and black. The others come from
// the grey around the picture's last column and row.
constexpr std::int32_t W = WORKED_EXAMPLE_W;
constexpr std::int32_t H = WORKED_EXAMPLE_H;
constexpr std::int32_t COPY_LEFT = 1 + W + COPY_GAP;

TEST(WorkedExample, CaptureCopiesOneColumnAndOneRowIn) {
  MemorySurface surface = WorkedExampleSurface();
  MemorySurface expected = WorkedExampleSurface();
  expected.Write(COPY_LEFT, 1, PackRgb(255, 255, 255));
  expected.Write(COPY_LEFT + 1, 1, PackRgb(0, 0, 0));
  Planes planes(W, H);
  CapturePass(surface, planes.red, planes.green, planes.blue, W, H);
  EXPECT_EQ(FirstDifference(surface, expected), "");
  EXPECT_EQ(Element(planes.red, 1, 1), 255);
  EXPECT_EQ(Element(planes.red, W, H), 100);
}

// Only the samples with a lower-right neighbour inside the sampled area are
// embossed: white and black, each against the grey.
TEST(WorkedExample, EmbossWritesOnlyPixelsWithANeighbourAndIsRepeatable) {
  MemorySurface surface = WorkedExampleSurface();
  Planes planes(W, H);
  CapturePass(surface, planes.red, planes.green, planes.blue, W, H);
  MemorySurface expected = surface;
  expected.Write(COPY_LEFT, 1, PackRgb(255, 255, 255));
  expected.Write(COPY_LEFT + 1, 1, PackRgb(28, 28, 28));
  EmbossPass(surface, planes.red, planes.green, planes.blue, W, H);
  EXPECT_EQ(FirstDifference(surface, expected), "") << "one emboss";
  EmbossPass(surface, planes.red, planes.green, planes.blue, W, H);
  EXPECT_EQ(FirstDifference(surface, expected), "") << "two embosses";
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

// Runs the passes three ways on copies of one surface: through the fast
// block access, through pixel access only, and by the reference
// (tests/reference_passes.h).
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
  ASSERT_EQ(FirstDifference(block, reference), "") << "capture, block access";
  ASSERT_EQ(FirstDifference(pixelMemory, reference), "") << "capture, pixel access";
  ASSERT_EQ(PlaneValues(blockPlanes.red), ReferenceValues(referencePlanes.red));
  ASSERT_EQ(PlaneValues(blockPlanes.green), ReferenceValues(referencePlanes.green));
  ASSERT_EQ(PlaneValues(blockPlanes.blue), ReferenceValues(referencePlanes.blue));
  ASSERT_EQ(PlaneValues(pixelPlanes.red), ReferenceValues(referencePlanes.red));
  ASSERT_EQ(PlaneValues(pixelPlanes.green), ReferenceValues(referencePlanes.green));
  ASSERT_EQ(PlaneValues(pixelPlanes.blue), ReferenceValues(referencePlanes.blue));

  EmbossPass(block, blockPlanes.red, blockPlanes.green, blockPlanes.blue, w, h);
  EmbossPass(pixels, pixelPlanes.red, pixelPlanes.green, pixelPlanes.blue, w, h);
  ReferenceEmboss(reference, referencePlanes);
  ASSERT_EQ(FirstDifference(block, reference), "") << "emboss, block access";
  ASSERT_EQ(FirstDifference(pixelMemory, reference), "") << "emboss, pixel access";
}

// Any 32-bit word, so red also takes its negative values.
MemorySurface RandomSurface(Random& random, std::int32_t width, std::int32_t height) {
  MemorySurface surface(width, height, 0);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      surface.Write(x, y, random.Next());
  return surface;
}

// The width of a surface that holds a w-pixel picture's copy exactly.
constexpr std::int32_t CopyEnd(std::int32_t w) { return 2 * w + COPY_GAP + 1; }

// Surfaces from empty to a little more than the copy needs (CopyEnd(w) by
// h + 1): the copy is clipped on narrow ones, and the picture's last column
// and row are read as INVALID_COLOUR on small ones.
TEST(PassEquivalence, BlockAndPixelAccessMatchTheReferenceOnRandomSurfaces) {
  Random random{20240611};
  for (int round = 0; round < 400; ++round) {
    const std::int32_t w = round < 40 ? round % 4 : random.Below(40);
    const std::int32_t h = round < 40 ? round / 4 % 4 : random.Below(30);
    const std::int32_t width = random.Below(CopyEnd(w) + 3);
    const std::int32_t height = random.Below(h + 4);
    ExpectAllAccessAgrees(RandomSurface(random, width, height), w, h);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Sizes that cross the passes' own boundaries (STRIP_PIXELS): many strips
// with a short last one, rows longer than a strip, and a picture the size of
// the program's; and surfaces whose bottom or right edge cuts the copy in the
// middle of a strip, where the passes must turn from working in place to
// block access. The sizes are built from the strip size and the gap, so
// that each case stays what its name says.
TEST(PassEquivalence, BlockAndPixelAccessMatchTheReferenceAcrossStrips) {
  Random random{7};
  // Pictures 300 pixels wide have many strips; 2.5 strips of rows end in a
  // short one.
  constexpr std::int32_t w = 300;
  constexpr std::int32_t rowsPerStrip = STRIP_PIXELS / w;
  constexpr std::int32_t h = 2 * rowsPerStrip + rowsPerStrip / 2;
  static_assert(rowsPerStrip > 2 && h % rowsPerStrip != 0);
  constexpr std::int32_t longRow = STRIP_PIXELS + 1;
  const struct {
    const char* what;
    std::int32_t w, h, width, height;
  } cases[] = {
      {"many strips, a short last one", w, h, CopyEnd(w), h + 1},
      {"rows longer than a strip", longRow, 3, CopyEnd(longRow), 4},
      {"the program's picture", INK_WIDTH, INK_HEIGHT, CopyEnd(INK_WIDTH), INK_HEIGHT + 1},
      {"the bottom edge in the second strip", w, h, CopyEnd(w), rowsPerStrip + rowsPerStrip / 2},
      {"the right edge in the copy's middle", w, h, CopyEnd(w) - w / 2, h + 1},
      {"rows longer than a strip, the copy's last column and row cut", longRow, 3,
       CopyEnd(longRow) - 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAllAccessAgrees(RandomSurface(random, c.width, c.height), c.w, c.h);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
