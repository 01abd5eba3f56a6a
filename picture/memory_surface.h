// Pixel surfaces held in memory, for the tests and benchmarks: one with fast
// block access, and a view of it that offers pixel access only.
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
  PixelMemory BlockMemory(std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override;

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

// Another surface seen through pixel access alone, as the canvas offers it:
// its block access is the pixel-by-pixel default of PixelSurface. The passes
// must give the same pixels through it as through the fast block access.
class PixelByPixelSurface final : public PixelSurface {
 public:
  explicit PixelByPixelSurface(PixelSurface& pixels) : pixels_(pixels) {}

  ColourWord Read(std::int32_t x, std::int32_t y) override { return pixels_.Read(x, y); }
  void Write(std::int32_t x, std::int32_t y, ColourWord c) override { pixels_.Write(x, y, c); }

 private:
  PixelSurface& pixels_;
};
