/*
 * Checks the colour word helpers: packing three channels into a word, splitting a word back into
 * signed channels, and clamping a channel to 0..255 in place.
 */
#include <gtest/gtest.h>

#include "picture/picture.h"

namespace {

TEST(PackRgb, KeepsOnlyTheLowByteOfEachChannel) {
  EXPECT_EQ(PackRgb(100, 100, 100), 0x00646464u);
  // Out-of-range channels keep only their low byte: -1, 256 and 511 give 255, 0 and 255, so the
  // top byte stays clear; red takes the lowest byte, as 10, 20, 30 giving 0x1E140A shows.
  EXPECT_EQ(PackRgb(-1, 256, 511), 0x00FF00FFu);
  EXPECT_EQ(PackRgb(10, 20, 30), 0x001E140Au);
}

struct SplitCase {
  ColourWord c;
  int red, green, blue;
};

class ChannelExtraction : public testing::TestWithParam<SplitCase> {};

// When bit 31 is set, red comes out negative, as the cases 0xFF0000FF (red -1) and 0x80000001 (red
// -255) show.
TEST_P(ChannelExtraction, ReadsTheWordAsSigned) {
  const SplitCase& split = GetParam();
  EXPECT_EQ(RedOf(split.c), split.red);
  EXPECT_EQ(GreenOf(split.c), split.green);
  EXPECT_EQ(BlueOf(split.c), split.blue);
  // The copy of any pixel is its word with the top byte cleared.
  EXPECT_EQ(PackRgb(RedOf(split.c), GreenOf(split.c), BlueOf(split.c)), split.c & 0x00FFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ChannelExtraction,
    testing::Values(SplitCase{0x00FFFFFF, 255, 255, 255}, SplitCase{INVALID_COLOUR, -1, 255, 255},
                    SplitCase{0xFF0000FF, -1, 0, 0}, SplitCase{0x80000000, 0, 0, 0},
                    SplitCase{0x80000001, -255, 0, 0}, SplitCase{0x00123456, 0x56, 0x34, 0x12},
                    SplitCase{0xFFABCD00, 0, 0xCD, 0xAB}));

TEST(ClampToByte, ClampsInPlace) {
  const struct {
    std::int32_t in, out;
  } cases[] = {{383, 255}, {-5, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {-1, 0}};
  for (const auto& c : cases) {
    std::int32_t v = c.in;
    ClampToByte(v);
    EXPECT_EQ(v, c.out) << "from " << c.in;
  }
}

}  // namespace
