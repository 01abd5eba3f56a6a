// The canvas as the passes see it: a pixel surface over a memory device
// context.
#pragma once

#include <windows.h>

#include "picture/picture.h"

// Read and Write are GetPixel and SetPixelV on the context. Block access
// copies the block with BitBlt through a 32-bit device-independent bitmap when
// the context's bitmap holds 24 or 32 bits a pixel, where that copy is exact;
// with fewer bits the colours GetPixel and SetPixelV report are the platform's
// rounding, so block access goes pixel by pixel. So it does for a block
// whenever a step of the block copy fails: the pixels are the same either
// way. Words written have bits 24-31 clear, as every word the program
// writes has.
class CanvasSurface final : public PixelSurface {
 public:
  explicit CanvasSurface(HDC hdc);

  ColourWord Read(std::int32_t x, std::int32_t y) override;
  void Write(std::int32_t x, std::int32_t y, ColourWord c) override;
  void ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 ColourWord* buffer) override;
  void WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  const ColourWord* buffer) override;

 private:
  HDC hdc_;
  std::int32_t width_;
  std::int32_t height_;
  bool trueColour_;
};
