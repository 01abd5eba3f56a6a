#include <gtest/gtest.h>

#include <cstdint>

#include "picture/picture.h"

// Under AddressSanitizer an impossible allocation must fail the way it does
// without it, by returning null, so the plane's own report is what is seen.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// The exit status a fatal error leaves: Windows keeps the whole condition
// code, POSIX systems its low byte.
testing::ExitedWithCode EndsWith(const FatalError& error) {
#ifdef _WIN32
  return testing::ExitedWithCode(static_cast<int>(error.conditionCode));
#else
  return testing::ExitedWithCode(static_cast<int>(error.conditionCode & 0xFF));
#endif
}

TEST(ChannelPlane, FirstIndexVariesFastest) {
  ChannelPlane plane{};
  AllocatePlane(plane, 225, 148);
  EXPECT_EQ(ElementIndex(plane, 1, 1), 0u);
  EXPECT_EQ(ElementIndex(plane, 2, 1), 1u);
  EXPECT_EQ(ElementIndex(plane, 1, 2), 225u);
  EXPECT_EQ(ElementIndex(plane, 225, 148), 225u * 148u - 1u);
  EXPECT_EQ(&Element(plane, 2, 1), &Element(plane, 1, 1) + 1);
  ReleasePlane(plane);
  EXPECT_FALSE(plane.allocated);
}

TEST(ChannelPlane, ZeroAndNegativeExtentsGiveAnEmptyAllocatedPlane) {
  const struct {
    std::int32_t w, h, width, height;
  } cases[] = {{0, 5, 0, 5}, {5, 0, 5, 0}, {-3, 4, 0, 4}, {4, -3, 4, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    ChannelPlane plane{};
    AllocatePlane(plane, c.w, c.h);
    EXPECT_TRUE(plane.allocated);
    EXPECT_EQ(plane.elements, nullptr);
    EXPECT_EQ(plane.width, c.width);
    EXPECT_EQ(plane.height, c.height);
    ReleasePlane(plane);
    EXPECT_FALSE(plane.allocated);
  }
}

TEST(ChannelPlane, OneByOneHoldsOneElement) {
  ChannelPlane plane{};
  AllocatePlane(plane, 1, 1);
  Element(plane, 1, 1) = -255;
  EXPECT_EQ(Element(std::as_const(plane), 1, 1), -255);
  ReleasePlane(plane);
}

// A fatal error reports its number and text and ends the process with its
// condition code.
TEST(PlaneErrorsDeathTest, AllocatingTwiceIsFatal) {
  ChannelPlane plane{};
  AllocatePlane(plane, 2, 2);
  EXPECT_EXIT(AllocatePlane(plane, 2, 2), EndsWith(ALREADY_ALLOCATED),
              "151: allocatable array is already allocated");
  ReleasePlane(plane);
}

TEST(PlaneErrorsDeathTest, ReleasingAnUnallocatedPlaneIsFatal) {
  ChannelPlane plane{};
  EXPECT_EXIT(ReleasePlane(plane), EndsWith(NOT_ALLOCATED),
              "153: allocatable array or pointer is not allocated");
}

// 2 x (2^31 - 1)^2 bytes: more than any allocator gives, and more than a
// 32-bit size can count.
TEST(PlaneErrorsDeathTest, StorageThatCannotBeHadIsFatal) {
  ChannelPlane plane{};
  EXPECT_EXIT(AllocatePlane(plane, INT32_MAX, INT32_MAX), EndsWith(INSUFFICIENT_MEMORY),
              "41: insufficient virtual memory");
}

#if SIZE_MAX == UINT32_MAX
// Where size_t has 32 bits, 2 x 65536 x 32768 bytes wrap to exactly 0 and
// 2 x 65537 x 32768 to 64 KiB: counted unchecked, they would give a plane
// without storage or one far too small for its extents.
TEST(PlaneErrorsDeathTest, StorageWhoseSizeWrapsIsFatal) {
  const struct { std::int32_t w, h; } cases[] = {{65536, 32768}, {65537, 32768}, {32768, 65537}};
  for (const auto& c : cases) {
    ChannelPlane plane{};
    EXPECT_EXIT(AllocatePlane(plane, c.w, c.h), EndsWith(INSUFFICIENT_MEMORY),
                "41: insufficient virtual memory")
        << c.w << " x " << c.h;
  }
}
#endif

}  // namespace
