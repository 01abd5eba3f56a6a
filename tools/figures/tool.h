// What every room of the figure tool shares: how it stops, a rectangle, and
// how its messages and figures name a colour.
#pragma once

#include <cstdint>
#include <string>

#include "picture/memory_surface.h"
#include "picture/picture.h"

namespace figures {

// Prints the message and ends the tool with exit status 1.
[[noreturn]] void Fail(const std::string& what);

struct Rect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

bool Covers(const Rect& rect, std::int32_t x, std::int32_t y);

std::string RgbText(ColourWord c);

// A colour as the figures' texts name it.
std::string ColourName(ColourWord c);

bool Same(const MemorySurface& a, const MemorySurface& b);

}  // namespace figures
