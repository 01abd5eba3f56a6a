#include "tools/figures/as_drawn.h"

namespace figures {

namespace {

std::string IndexText(const char* index, std::int32_t by) {
  if (by == 0) return index;
  return index + std::string(by > 0 ? " + " : " - ") + std::to_string(Magnitude(by));
}

}  // namespace

std::string RuleDifference() {
  return "d = P(i, j) - P(" + IndexText("i", NEIGHBOUR.di) + ", " + IndexText("j", NEIGHBOUR.dj) +
         ")";
}

std::string RuleNeighbour() {
  const std::string below = NEIGHBOUR.dj > 0 ? "lower" : NEIGHBOUR.dj < 0 ? "upper" : "";
  const std::string beside = NEIGHBOUR.di > 0 ? "right" : NEIGHBOUR.di < 0 ? "left" : "";
  return "the " + below + (below.empty() || beside.empty() ? "" : "-") + beside + " neighbour";
}

namespace {

// Fails, naming the first pixel that differs, where the core made `made`
// and the figures draw `drawn`.
void CheckSame(const MemorySurface& made, MemorySurface drawn, const std::string& what,
               const std::string& pass, const std::string& update) {
  for (std::int32_t y = 0; y < drawn.Height(); ++y)
    for (std::int32_t x = 0; x < drawn.Width(); ++x) {
      const ColourWord expected = drawn.Read(x, y);
      const ColourWord found = made.Pixels()[static_cast<std::size_t>(y * drawn.Width() + x)];
      if (found != expected)
        Fail(what + ": after " + pass + ", pixel (" + std::to_string(x) + ", " + std::to_string(y) +
             ") is " + RgbText(found) + " where the figures draw " + RgbText(expected) + "; " +
             update);
    }
}

}  // namespace

void CheckAsDrawn(MemorySurface before, const MemorySurface& captured,
                  const MemorySurface& embossed, std::int32_t w, std::int32_t h,
                  const std::string& what) {
  const Rect sampled = SampledArea(w, h);
  const Rect copy = CopyArea(w, h);
  const Rect embossedArea = EmbossedArea(w, h);
  const auto sample = [&](std::int32_t i, std::int32_t j) {
    return before.Read(sampled.x + i - 1, sampled.y + j - 1);
  };
  MemorySurface drawn = before;
  for (std::int32_t j = 1; j <= h; ++j)
    for (std::int32_t i = 1; i <= w; ++i) {
      const ColourWord c = sample(i, j);
      drawn.Write(copy.x + i - 1, copy.y + j - 1, PackRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
  CheckSame(captured, drawn, what, "CapturePass",
            "the figures draw sample (i, j) from (i, j) and its copy at (i + w + COPY_GAP, j): "
            "update SampledArea and CopyArea in tools/figures/as_drawn.h to where CapturePass "
            "copies now");
  for (std::int32_t y = embossedArea.y; y < embossedArea.y + embossedArea.height; ++y)
    for (std::int32_t x = embossedArea.x; x < embossedArea.x + embossedArea.width; ++x) {
      const std::int32_t i = x - copy.x + 1;
      const std::int32_t j = y - copy.y + 1;
      const ColourWord here = sample(i, j);
      const ColourWord neighbour = sample(i + NEIGHBOUR.di, j + NEIGHBOUR.dj);
      drawn.Write(x, y,
                  PackRgb(EmbossedValue(RedOf(here) - RedOf(neighbour)),
                          EmbossedValue(GreenOf(here) - GreenOf(neighbour)),
                          EmbossedValue(BlueOf(here) - BlueOf(neighbour))));
    }
  CheckSame(embossed, drawn, what, "EmbossPass",
            "the figures emboss against " + RuleNeighbour() + ", " + RULE_VALUE + " with " +
                RuleDifference() +
                ", drawn over the copy: update NEIGHBOUR, EmbossedValue or RULE_VALUE in "
                "tools/figures/as_drawn.h to the rule EmbossPass has now");
}

namespace {

// A colour word whose red, as RedOf reads it, is `red` in -255..255. A
// negative red comes from a word with bit 31 set: the word is read as a
// negative integer and red keeps its sign, so 0x80000000 | (256 + red)
// gives red (INVALID_COLOUR, all bits set, gives -1).
constexpr ColourWord WordWithRed(std::int32_t red) {
  if (red >= 0) return PackRgb(red, 0, 0);
  return 0x80000000u | static_cast<ColourWord>(256 + red);
}

constexpr bool EveryRedReadsBack() {
  for (std::int32_t red = -255; red <= 255; ++red)
    if (RedOf(WordWithRed(red)) != red) return false;
  return true;
}
static_assert(EveryRedReadsBack());

}  // namespace

// A 2 x 2 picture has one embossed pixel. The channel is red: green and blue
// hold 0..255 and so give d in -255..255 only, while red is read from the
// word as a signed value in -255..255 and gives every d the rule can meet.
// Both reds, d / 2 and d / 2 - d, stay in -255..255.
std::int32_t EmbossedChannel(std::int32_t d) {
  const std::int32_t here = d / 2;
  const std::int32_t neighbour = here - d;
  const Rect sampled = SampledArea(2, 2);
  const Rect copy = CopyArea(2, 2);
  const Rect embossed = EmbossedArea(2, 2);
  MemorySurface surface(copy.x + copy.width, copy.y + copy.height, 0);
  // The sample drawn at the embossed pixel, and its neighbour.
  const std::int32_t x = sampled.x + embossed.x - copy.x;
  const std::int32_t y = sampled.y + embossed.y - copy.y;
  surface.Write(x, y, WordWithRed(here));
  surface.Write(x + NEIGHBOUR.di, y + NEIGHBOUR.dj, WordWithRed(neighbour));
  const MemorySurface before = surface;
  ChannelPlane red{}, green{}, blue{};
  AllocatePlane(red, 2, 2);
  AllocatePlane(green, 2, 2);
  AllocatePlane(blue, 2, 2);
  CapturePass(surface, red, green, blue, 2, 2);
  const MemorySurface captured = surface;
  EmbossPass(surface, red, green, blue, 2, 2);
  ReleasePlane(red);
  ReleasePlane(green);
  ReleasePlane(blue);
  CheckAsDrawn(before, captured, surface, 2, 2,
               "the rule figure's 2 x 2 picture for d = " + std::to_string(d));
  return RedOf(surface.Read(embossed.x, embossed.y));
}

}  // namespace figures
