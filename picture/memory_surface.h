// A pixel surface held in memory, row by row: the surface of the tests and
// benchmarks, and the model of fast block access.
#pragma once

#include <vector>

#include "picture/picture.h"

class MemorySurface final : public PixelSurface {
 public:
  MemorySurface(std::int32_t width, std::int32_t height, ColourWord fill);

  ColourWord Read(std::int32_t x, std::int32_t y) override;
  void Write(std::int32_t x, std::int32_t y, ColourWord c) override;
  void ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 ColourWord* buffer) override;
  void WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  const ColourWord* buffer) override;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const std::vector<ColourWord>& Pixels() const { return pixels_; }

 private:
  bool Inside(std::int32_t x, std::int32_t y) const;
  ColourWord* RowAt(std::int32_t x, std::int32_t y);

  std::int32_t width_;
  std::int32_t height_;
  std::vector<ColourWord> pixels_;
};
