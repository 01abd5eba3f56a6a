// The passes as the figures draw them. The figures mark where the sampled
// area, the copy and the embossed pixels lie, and the rule figure says
// against which neighbour a pixel is embossed and how. That is what the tool
// assumes of the picture core, written down here once; CheckAsDrawn holds
// the core's passes to it on every surface the figures show (first the worked
// example the core's tests use), and the tool stops, naming what no longer
// holds, before it draws a figure the core does not bear out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "tools/figures/tool.h"

namespace figures {

// Sample (i, j), for i in 1..w and j in 1..h, is surface pixel (i, j).
constexpr Rect SampledArea(std::int32_t w, std::int32_t h) { return {1, 1, w, h}; }
// The copy of sample (i, j) lies at (i + w + COPY_GAP, j).
constexpr Rect CopyArea(std::int32_t w, std::int32_t h) { return {1 + w + COPY_GAP, 1, w, h}; }
// The neighbour a sample is embossed against: sample (i + di, j + dj).
struct Neighbour {
  std::int32_t di;
  std::int32_t dj;
};
constexpr Neighbour NEIGHBOUR{1, 1};
constexpr std::int32_t Magnitude(std::int32_t v) { return v < 0 ? -v : v; }
// The rule figure's 2 x 2 pictures have one embossed pixel only for a
// neighbour next to the sample.
static_assert(Magnitude(NEIGHBOUR.di) <= 1 && Magnitude(NEIGHBOUR.dj) <= 1 &&
              (NEIGHBOUR.di != 0 || NEIGHBOUR.dj != 0));
// Each sample that has that neighbour is embossed against it and drawn over
// its own copy.
constexpr Rect EmbossedArea(std::int32_t w, std::int32_t h) {
  const Rect copy = CopyArea(w, h);
  return {copy.x + std::max(0, -NEIGHBOUR.di), copy.y + std::max(0, -NEIGHBOUR.dj),
          w - Magnitude(NEIGHBOUR.di), h - Magnitude(NEIGHBOUR.dj)};
}
// What one channel becomes when it is d above its neighbour's.
constexpr std::int32_t EmbossedValue(std::int32_t d) {
  const std::int32_t shifted = d + 128;
  return std::min(shifted < 0 ? -shifted : shifted, 255);
}
// The rule figure shades and marks the values of d where this changes
// course: it holds 255 up to -383, falls to 0 at -128, rises to 255 at 127
// and holds there.
static_assert(EmbossedValue(-384) == 255 && EmbossedValue(-383) == 255 &&
                  EmbossedValue(-382) == 254 && EmbossedValue(-129) == 1 &&
                  EmbossedValue(-128) == 0 && EmbossedValue(126) == 254 &&
                  EmbossedValue(127) == 255 && EmbossedValue(128) == 255,
              "EmbossRuleFigure's bands, ticks and points no longer fit EmbossedValue");
// The rule in the figures' words: the value, then the difference and the
// neighbour, both written from NEIGHBOUR.
constexpr const char* RULE_VALUE = "min(255, |d + 128|)";

// "d = P(i, j) - P(i + 1, j + 1)", written from NEIGHBOUR.
std::string RuleDifference();

// "the lower-right neighbour", written from NEIGHBOUR.
std::string RuleNeighbour();

// Holds what the core's passes made of `before`, a surface with a w x h
// picture at its corner, after the capture and after one emboss, to what
// the figures draw.
void CheckAsDrawn(MemorySurface before, const MemorySurface& captured,
                  const MemorySurface& embossed, std::int32_t w, std::int32_t h,
                  const std::string& what);

// What EmbossPass makes of a channel whose neighbour is d lower, for d in
// -510..510, on a 2 x 2 picture held to what the figures draw.
std::int32_t EmbossedChannel(std::int32_t d);

}  // namespace figures
