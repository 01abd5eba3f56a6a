/*
 * Checks MemorySurface's rules for pixels and blocks outside its extents, and the direct memory it
 * offers for blocks. Each block test runs twice on the same numbered surface: once through
 * MemorySurface's own block access, once through a PixelByPixelSurface wrapping it, so both paths
 * must follow the single-pixel rules. Expected contents are built from Original and Inside, not
 * from the surface itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"

namespace {

constexpr std::int32_t WIDTH = 5;
constexpr std::int32_t HEIGHT = 4;

// Every pixel differs, so a block shifted by one or with swapped axes reads
// wrong numbers.
ColourWord Original(std::int32_t x, std::int32_t y) {
  // x + 10 * y is at most 34 here and differs for every pixel, so red alone identifies a pixel;
  // green and blue repeat x and y.
  return PackRgb(x + 10 * y, 100 + x, 200 + y);
}

// The bounds rule the surface must keep, applied independently of it.
bool Inside(std::int32_t x, std::int32_t y) { return x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT; }

MemorySurface NumberedSurface() {
  MemorySurface surface(WIDTH, HEIGHT, 0);
  for (std::int32_t y = 0; y < HEIGHT; ++y)
    for (std::int32_t x = 0; x < WIDTH; ++x)
      surface.Write(x, y, Original(x, y));
  return surface;
}

TEST(MemorySurface, PixelsOutsideReadInvalidAndIgnoreWrites) {
  MemorySurface surface = NumberedSurface();
  // A snapshot so that writes outside can be shown to change nothing.
  const std::vector<ColourWord> before = surface.Pixels();
  const struct {
    std::int32_t x, y;
  } outside[] = {{-1, 0},  {0, -1},         {WIDTH, 0},     {0, HEIGHT},
                 {-1, -1}, {WIDTH, HEIGHT}, {INT32_MIN, 0}, {0, INT32_MAX}};
  // INT32_MIN and INT32_MAX coordinates must also count as outside.
  for (const auto& p : outside) {
    EXPECT_EQ(surface.Read(p.x, p.y), INVALID_COLOUR) << p.x << ", " << p.y;
    surface.Write(p.x, p.y, 0x00ABCDEFu);
  }
  EXPECT_EQ(surface.Pixels(), before);
  // The in-bounds corner still reads its own number, so the comparison above is not passing on a
  // surface that lost its pixels.
  EXPECT_EQ(surface.Read(WIDTH - 1, HEIGHT - 1), Original(WIDTH - 1, HEIGHT - 1));
}

TEST(MemorySurface, EmptySurfaceReadsInvalidEverywhere) {
  // A zero or a negative width both give a surface of width 0 with no pixels at all.
  for (const std::int32_t extent : {0, -3}) {
    MemorySurface surface(extent, 2, 0);
    EXPECT_EQ(surface.Width(), 0);
    EXPECT_EQ(surface.Read(0, 0), INVALID_COLOUR);
    surface.Write(0, 0, 1);
    EXPECT_TRUE(surface.Pixels().empty());
  }
}

// Blocks inside, on and across every edge and corner, around the surface
// and wholly outside it.
struct Block {
  std::int32_t x, y, width, height;
};

// The last two blocks sit at the ends of the 32-bit range, so a bounds test that adds position and
// extent in 32 bits would go wrong there.
constexpr Block BLOCKS[] = {
    {0, 0, WIDTH, HEIGHT},
    {1, 1, 2, 2},
    {-2, 1, 3, 2},
    {WIDTH - 1, 1, 3, 2},
    {1, -2, 2, 3},
    {1, HEIGHT - 1, 2, 3},
    {-1, -1, 2, 2},
    {WIDTH - 1, -1, 2, 2},
    {-1, HEIGHT - 1, 2, 2},
    {WIDTH - 1, HEIGHT - 1, 3, 3},
    {-2, -2, WIDTH + 4, HEIGHT + 4},
    {WIDTH, 0, 2, 2},
    {0, HEIGHT, 2, 2},
    {-3, -3, 2, 2},
    {INT32_MAX - 1, 0, 2, 1},
    {INT32_MIN, 0, 3, 1},
};

std::string Describe(const Block& block, bool pixelByPixel) {
  return std::to_string(block.width) + " x " + std::to_string(block.height) + " at " +
         std::to_string(block.x) + ", " + std::to_string(block.y) +
         (pixelByPixel ? ", pixel by pixel" : ", block access");
}

// Whether the block is read by MemorySurface's own block access or by the
// pixel-by-pixel default, the outside rules are those of single pixels.
TEST(BlockAccess, ReadsInvalidOutsideTheSurface) {
  for (const Block& block : BLOCKS) {
    for (const bool pixelByPixel : {false, true}) {
      MemorySurface memory = NumberedSurface();
      PixelByPixelSurface pixels(memory);
      PixelSurface& surface = pixelByPixel ? static_cast<PixelSurface&>(pixels) : memory;
      // Zero-filled, so an outside pixel that ReadBlock left unwritten would read 0 rather than
      // INVALID_COLOUR.
      std::vector<ColourWord> buffer(static_cast<std::size_t>(block.width * block.height), 0);
      surface.ReadBlock(block.x, block.y, block.width, block.height, buffer.data());
      std::vector<ColourWord> expected;
      // Coordinates run in 64 bits so position plus extent cannot overflow; a column that does not
      // fit 32 bits (x != px) counts as outside.
      for (std::int64_t y = block.y; y < std::int64_t{block.y} + block.height; ++y)
        for (std::int64_t x = block.x; x < std::int64_t{block.x} + block.width; ++x) {
          const auto px = static_cast<std::int32_t>(x);
          const auto py = static_cast<std::int32_t>(y);
          expected.push_back(x == px && Inside(px, py) ? Original(px, py) : INVALID_COLOUR);
        }
      EXPECT_EQ(buffer, expected) << Describe(block, pixelByPixel);
    }
  }
}

TEST(BlockAccess, WritesOnlyThePartInsideTheSurface) {
  for (const Block& block : BLOCKS) {
    for (const bool pixelByPixel : {false, true}) {
      MemorySurface memory = NumberedSurface();
      PixelByPixelSurface pixels(memory);
      PixelSurface& surface = pixelByPixel ? static_cast<PixelSurface&>(pixels) : memory;
      std::vector<ColourWord> buffer;
      // Each value is distinct, and its top channel byte 0xF0 differs from every Original's blue
      // of 200 to 203, so a misplaced or stray write shows.
      for (std::int32_t k = 0; k < block.width * block.height; ++k)
        buffer.push_back(0x00F00000u + static_cast<ColourWord>(k));
      surface.WriteBlock(block.x, block.y, block.width, block.height, buffer.data());
      std::vector<ColourWord> expected = NumberedSurface().Pixels();
      for (std::int32_t y = 0; y < HEIGHT; ++y)
        for (std::int32_t x = 0; x < WIDTH; ++x) {
          // In 64 bits, since x - block.x overflows 32 bits for the block at INT32_MIN.
          const std::int64_t column = std::int64_t{x} - block.x;
          const std::int64_t row = std::int64_t{y} - block.y;
          if (column >= 0 && column < block.width && row >= 0 && row < block.height)
            expected[static_cast<std::size_t>(y * WIDTH + x)] =
                buffer[static_cast<std::size_t>(row * block.width + column)];
        }
      // The backing memory is compared, so the pixel-by-pixel path is judged by what actually
      // reached the surface.
      EXPECT_EQ(memory.Pixels(), expected) << Describe(block, pixelByPixel);
    }
  }
}

// An empty or negative block touches neither the buffer nor the surface.
TEST(BlockAccess, EmptyBlocksTouchNothing) {
  // Zero or negative width or height, each with the other extent positive.
  const Block empty[] = {{0, 0, 0, 2}, {0, 0, 2, 0}, {1, 1, -1, 2}, {1, 1, 2, -1}};
  for (const Block& block : empty) {
    for (const bool pixelByPixel : {false, true}) {
      MemorySurface memory = NumberedSurface();
      PixelByPixelSurface pixels(memory);
      PixelSurface& surface = pixelByPixel ? static_cast<PixelSurface&>(pixels) : memory;
      // A marker fill, so any write by ReadBlock into the buffer would show.
      std::vector<ColourWord> buffer(4, 0x12345678u);
      surface.ReadBlock(block.x, block.y, block.width, block.height, buffer.data());
      EXPECT_EQ(buffer, std::vector<ColourWord>(4, 0x12345678u)) << Describe(block, pixelByPixel);
      surface.WriteBlock(block.x, block.y, block.width, block.height, buffer.data());
      EXPECT_EQ(memory.Pixels(), NumberedSurface().Pixels()) << Describe(block, pixelByPixel);
    }
  }
}

// The passes work in place only where every pixel of the block is the
// surface's own; anything else must go through block access, which clips.
TEST(BlockMemory, IsOfferedOnlyForBlocksWhollyInsideTheSurface) {
  for (const Block& block : BLOCKS) {
    MemorySurface memory = NumberedSurface();
    const PixelMemory pixels = memory.BlockMemory(block.x, block.y, block.width, block.height);
    // Every listed block has positive extents, so its first and last pixels being inside means the
    // whole block is.
    const bool inside =
        Inside(block.x, block.y) && Inside(block.x + block.width - 1, block.y + block.height - 1);
    ASSERT_EQ(pixels.first != nullptr, inside) << Describe(block, false);
    if (!inside) continue;
    for (std::int32_t row = 0; row < block.height; ++row)
      for (std::int32_t column = 0; column < block.width; ++column)
        EXPECT_EQ(pixels.first[row * pixels.rowStride + column],
                  Original(block.x + column, block.y + row))
            << Describe(block, false) << " at " << column << ", " << row;
    // Writing through the pointer and reading it back shows it addresses the surface's own
    // storage.
    pixels.first[0] = 0x00123456u;
    EXPECT_EQ(memory.Read(block.x, block.y), 0x00123456u) << Describe(block, false);
  }
  MemorySurface memory = NumberedSurface();
  // Empty and negative blocks get no memory.
  EXPECT_EQ(memory.BlockMemory(0, 0, 0, 1).first, nullptr);
  EXPECT_EQ(memory.BlockMemory(0, 0, 1, -1).first, nullptr);
  PixelByPixelSurface pixelByPixel(memory);
  // The wrapper offers no memory even for the whole surface, so through it every block goes
  // through block access.
  EXPECT_EQ(pixelByPixel.BlockMemory(0, 0, WIDTH, HEIGHT).first, nullptr);
}

}  // namespace
