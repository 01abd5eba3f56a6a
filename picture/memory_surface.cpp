/*
 * Keeps the pixels in one vector, row after row of width_ words. Single-pixel access checks bounds
 * through Inside. Block access clips the rectangle with Clip and memcpys each clipped row run; on
 * read the rest of the buffer is filled with INVALID_COLOUR, and on write it is skipped.
 * BlockMemory gives a direct pointer only for a rectangle wholly inside.
 */
#include "picture/memory_surface.h"

#include <algorithm>
#include <cstring>

namespace {

// The part of the span [first, first + count) that lies within [0, limit),
// as offsets into the span: 0 <= begin <= end <= count, empty when begin ==
// end. Worked out in 64 bits, so no rectangle can overflow; clamped to the
// span, the offsets fit its 32-bit count.
struct Span {
  std::int32_t begin;
  std::int32_t end;
};

Span Clip(std::int32_t first, std::int32_t count, std::int32_t limit) {
  const std::int64_t end =
      std::clamp<std::int64_t>(std::int64_t{limit} - first, 0, std::max<std::int64_t>(count, 0));
  const std::int64_t begin = std::clamp<std::int64_t>(-std::int64_t{first}, 0, end);
  return {static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end)};
}

}  // namespace

// Negative extents become 0, giving an empty surface on which every Read yields INVALID_COLOUR and
// every write is dropped.
MemorySurface::MemorySurface(std::int32_t width, std::int32_t height, ColourWord fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

bool MemorySurface::Inside(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

ColourWord* MemorySurface::RowAt(std::int32_t x, std::int32_t y) {
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

ColourWord MemorySurface::Read(std::int32_t x, std::int32_t y) {
  return Inside(x, y) ? *RowAt(x, y) : INVALID_COLOUR;
}

void MemorySurface::Write(std::int32_t x, std::int32_t y, ColourWord c) {
  if (Inside(x, y)) *RowAt(x, y) = c;
}

void MemorySurface::ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, ColourWord* buffer) {
  if (width <= 0 || height <= 0) return;
  const Span columns = Clip(x, width, width_);
  const Span rows = Clip(y, height, height_);
  for (std::int32_t row = 0; row < height; ++row, buffer += width) {
    // Rows above or below the surface, and rows whose columns all lie outside it, read entirely as
    // INVALID_COLOUR.
    if (row < rows.begin || row >= rows.end || columns.begin == columns.end) {
      std::fill_n(buffer, width, INVALID_COLOUR);
      continue;
    }
    std::fill(buffer, buffer + columns.begin, INVALID_COLOUR);
    std::memcpy(buffer + columns.begin, RowAt(x + columns.begin, y + row),
                static_cast<std::size_t>(columns.end - columns.begin) * sizeof(ColourWord));
    std::fill(buffer + columns.end, buffer + width, INVALID_COLOUR);
  }
}

void MemorySurface::WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, const ColourWord* buffer) {
  if (width <= 0 || height <= 0) return;
  const Span columns = Clip(x, width, width_);
  const Span rows = Clip(y, height, height_);
  if (columns.begin == columns.end) return;
  // The caller's buffer keeps its full width per row, so the source skips the clipped-off columns
  // at the start of each row.
  for (std::int32_t row = rows.begin; row < rows.end; ++row)
    std::memcpy(RowAt(x + columns.begin, y + row),
                buffer + static_cast<std::ptrdiff_t>(row) * width + columns.begin,
                static_cast<std::size_t>(columns.end - columns.begin) * sizeof(ColourWord));
}

PixelMemory MemorySurface::BlockMemory(std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height) {
  const Span columns = Clip(x, width, width_);
  const Span rows = Clip(y, height, height_);
  // A null pointer tells the passes to go through ReadBlock and WriteBlock instead; the stride
  // returned is the surface width, not the rectangle's.
  const bool inside = width > 0 && height > 0 && columns.begin == 0 && columns.end == width &&
                      rows.begin == 0 && rows.end == height;
  if (!inside) return {nullptr, 0};
  return {RowAt(x, y), width_};
}
