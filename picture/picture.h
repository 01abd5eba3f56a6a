// The portable picture core: colour words, channel planes, the pixel surface
// and the pixel passes. Standard C++ only; nothing here knows of windows.
#pragma once

#include <cstddef>
#include <cstdint>

// A colour word has the layout 0x00BBGGRR: red in bits 0-7, green in bits
// 8-15, blue in bits 16-23. Every word the program writes has bits 24-31 clear.
using ColourWord = std::uint32_t;

// What a read outside a surface yields: all 32 bits set.
inline constexpr ColourWord INVALID_COLOUR = 0xFFFFFFFFu;

// One channel of one sampled pixel: red in -255..255, green and blue in 0..255.
using ChannelValue = std::int16_t;

// Only the low byte of each argument counts; nothing is clamped.
constexpr ColourWord PackRgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return static_cast<ColourWord>(red & 255) | static_cast<ColourWord>(green & 255) << 8 |
         static_cast<ColourWord>(blue & 255) << 16;
}

// The word is read as a signed integer and red is its remainder modulo 256
// with the sign of the word (truncating division): a word with bit 31 set,
// such as INVALID_COLOUR, gives a red in -255..0.
constexpr ChannelValue RedOf(ColourWord c) {
  return static_cast<ChannelValue>(static_cast<std::int32_t>(c) % 256);
}

constexpr ChannelValue GreenOf(ColourWord c) { return static_cast<ChannelValue>(c >> 8 & 255); }

constexpr ChannelValue BlueOf(ColourWord c) { return static_cast<ChannelValue>(c >> 16 & 255); }

// Changes its argument in place: above 255 becomes 255, then below 0 becomes 0.
constexpr void ClampToByte(std::int32_t& v) {
  if (v > 255) v = 255;
  if (v < 0) v = 0;
}

// One colour channel of the sampled picture, indexed (i, j) from (1, 1) to
// (width, height), i being the surface column and j the row. Stored with i
// varying fastest, so each row of the plane is one run of memory, as each row
// of a surface is.
// A zero-initialised plane is unallocated.
struct ChannelPlane {
  ChannelValue* elements;
  std::int32_t width;
  std::int32_t height;
  bool allocated;
};

// The one place that knows the storage order.
constexpr std::size_t ElementIndex(const ChannelPlane& plane, std::int32_t i, std::int32_t j) {
  return static_cast<std::size_t>(i - 1) +
         static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(plane.width);
}

inline ChannelValue& Element(ChannelPlane& plane, std::int32_t i, std::int32_t j) {
  return plane.elements[ElementIndex(plane, i, j)];
}

inline const ChannelValue& Element(const ChannelPlane& plane, std::int32_t i, std::int32_t j) {
  return plane.elements[ElementIndex(plane, i, j)];
}

// Negative extents count as 0; a zero extent gives an allocated plane without
// storage. Elements are left uninitialised. Every error is fatal.
void AllocatePlane(ChannelPlane& plane, std::int32_t w, std::int32_t h);
void ReleasePlane(ChannelPlane& plane);

// A fatal run-time error: its number is the low 16 bits of its condition code.
struct FatalError {
  std::int32_t number;
  const char* text;
  std::uint32_t conditionCode;
};

inline constexpr FatalError INSUFFICIENT_MEMORY{41, "insufficient virtual memory", 0xC0000029u};
inline constexpr FatalError ALREADY_ALLOCATED{151, "allocatable array is already allocated",
                                              0xC0000097u};
inline constexpr FatalError NOT_ALLOCATED{153, "allocatable array or pointer is not allocated",
                                          0xC0000099u};

// Shows a fatal error and ends the process with its condition code; it must
// not return. The windowed program installs one that shows a message box.
using FatalReport = void (*)(const FatalError& error);

// Without a report installed, the number and text go to standard error and
// the process exits with the condition code (where the system keeps only 8
// bits of an exit status, its low byte).
void InstallFatalReport(FatalReport report);
[[noreturn]] void RaiseFatal(const FatalError& error);

// Pixel (x + column, y + row) of a rectangle held in memory is
// first[row * rowStride + column].
struct PixelMemory {
  ColourWord* first;
  std::ptrdiff_t rowStride;
};

// What the passes need of a drawing surface. Coordinates are pixels from the
// top-left corner. A read outside the surface gives INVALID_COLOUR, a write
// outside it is ignored, and a write is visible to every later read.
class PixelSurface {
 public:
  virtual ~PixelSurface() = default;

  virtual ColourWord Read(std::int32_t x, std::int32_t y) = 0;
  virtual void Write(std::int32_t x, std::int32_t y, ColourWord c) = 0;

  // Block access over the rectangle of width x height pixels at (x, y), with
  // the same outside rules; the buffer holds the rectangle row by row. These
  // go pixel by pixel; a surface with fast memory access overrides them with
  // the same results.
  virtual void ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         ColourWord* buffer);
  virtual void WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          const ColourWord* buffer);

  // For a surface that keeps its pixels in memory: where the rectangle's
  // pixels lie, when all of them lie inside the surface, so the passes can
  // work on them in place instead of copying them through a buffer. By
  // default, and for a rectangle not wholly inside, first is null.
  virtual PixelMemory BlockMemory(std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height);
};

// The copy of surface pixel (x, y) is drawn at (x + w + COPY_GAP, y).
inline constexpr std::int32_t COPY_GAP = 10;

// The passes go down the picture in strips of rows: as many whole rows as
// fill a buffer of this many pixels, or, for a row longer than that, pieces
// of a row. A buffer of a first-level cache's size stays in the cache
// between the surface's block access and the row loops, and a surface with
// costly block access is still asked only once a strip.
inline constexpr std::int32_t STRIP_PIXELS =
    static_cast<std::int32_t>(32 * 1024 / sizeof(ColourWord));

// Samples surface columns 1..w and rows 1..h (one column and one row in from
// the picture's corner) into the three planes and draws their copy.
void CapturePass(PixelSurface& surface, ChannelPlane& red, ChannelPlane& green, ChannelPlane& blue,
                 std::int32_t w, std::int32_t h);

// Draws the embossed picture over the copy, reading only the planes.
void EmbossPass(PixelSurface& surface, const ChannelPlane& red, const ChannelPlane& green,
                const ChannelPlane& blue, std::int32_t w, std::int32_t h);
