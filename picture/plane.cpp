#include <cstdlib>
#include <limits>

#include "picture/picture.h"

namespace {

// Writes the bytes of a w x h plane into `bytes`; returns false, writing
// nothing, when that count does not fit in a size_t: a size that cannot be
// represented cannot be obtained either.
bool StorageBytes(std::int32_t w, std::int32_t h, std::size_t& bytes) {
  const std::size_t limit = std::numeric_limits<std::size_t>::max();
  const auto width = static_cast<std::size_t>(w);
  const auto height = static_cast<std::size_t>(h);
  if (width != 0 && height > limit / sizeof(ChannelValue) / width) return false;
  bytes = sizeof(ChannelValue) * width * height;
  return true;
}

}  // namespace

void AllocatePlane(ChannelPlane& plane, std::int32_t w, std::int32_t h) {
  if (plane.allocated) RaiseFatal(ALREADY_ALLOCATED);
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  std::size_t bytes = 0;
  if (!StorageBytes(w, h, bytes)) RaiseFatal(INSUFFICIENT_MEMORY);
  ChannelValue* elements = nullptr;
  if (bytes != 0) {
    elements = static_cast<ChannelValue*>(std::malloc(bytes));
    if (elements == nullptr) RaiseFatal(INSUFFICIENT_MEMORY);
  }
  plane = ChannelPlane{elements, w, h, true};
}

void ReleasePlane(ChannelPlane& plane) {
  if (!plane.allocated) RaiseFatal(NOT_ALLOCATED);
  std::free(plane.elements);
  plane = ChannelPlane{};
}
