/*
 * Builds the phrases the guide and README must print verbatim, each with what decides it. The
 * copy's columns come from CopyArea at the program's size. The worked example's sentences come
 * from SampledArea, CopyArea and EmbossedArea at the example's size, one per embossed pixel, each
 * cross-checked against EmbossedValue. The rule's table and bend points come from EmbossedChannel,
 * which runs the real pass. Any mismatch between these sources stops the tool through Fail, naming
 * the file to update.
 */
#include "tools/figures/facts.h"

#include <algorithm>
#include <cstdint>

#include "tools/figures/as_drawn.h"

namespace figures {

namespace {

// "a-b" for a range of columns or rows.
std::string Range(std::int32_t first, std::int32_t count) {
  // Both ends are included: Range(1, 4) gives "1-4".
  return std::to_string(first) + "-" + std::to_string(first + count - 1);
}

// A grey level as the worked example's text names it.
std::string GreyName(ColourWord c) {
  // The sentences name a single grey level, so a colour with unequal channels cannot be phrased.
  if (RedOf(c) != GreenOf(c) || GreenOf(c) != BlueOf(c))
    Fail("the worked example's facts name grey levels, and " + RgbText(c) +
         " is none: update Facts in tools/figures/facts.cpp to name its channels");
  if (RedOf(c) == 255) return "white";
  if (RedOf(c) == 0) return "black";
  return "grey";
}

// Where the neighbour lies, in the words the pages use for it: "lower-right",
// "upper", "left" and the like.
std::string NeighbourPlace() {
  // NEIGHBOUR {1, 1} gives "lower-right"; {0, -1} gives "upper".
  const std::string vertical = NEIGHBOUR.dj > 0 ? "lower" : NEIGHBOUR.dj < 0 ? "upper" : "";
  const std::string horizontal = NEIGHBOUR.di > 0 ? "right" : NEIGHBOUR.di < 0 ? "left" : "";
  if (vertical.empty() || horizontal.empty()) return vertical + horizontal;
  return vertical + "-" + horizontal;
}

}  // namespace

std::vector<Fact> Facts(const WorkedExample& example, const Program& program) {
  const std::string guide = "docs/guide.md";
  const std::string gap = "where the capture draws the copy (COPY_GAP in picture/picture.h)";
  // canvasCopy.x - program.w is 1 + COPY_GAP, so the grey columns run from w to w + COPY_GAP.
  const Rect canvasCopy = CopyArea(program.w, program.h);
  std::vector<Fact> facts{
      {guide,
       "the copy starts at column w + " + std::to_string(canvasCopy.x - program.w) + " and row " +
           std::to_string(canvasCopy.y),
       gap},
      {guide, "the columns w to w + " + std::to_string(canvasCopy.x - 1 - program.w) + " lie grey",
       gap}};

  const std::string worked = "the worked example (tests/worked_example.h) and the passes";
  const std::int32_t w = example.w;
  const std::int32_t h = example.h;
  const Rect sampled = SampledArea(w, h);
  const Rect copy = CopyArea(w, h);
  const Rect embossed = EmbossedArea(w, h);
  facts.push_back(
      {guide, "Take a " + std::to_string(w) + " x " + std::to_string(h) + " picture", worked});
  facts.push_back({guide,
                   "The capture samples columns " + Range(sampled.x, sampled.width) + " and rows " +
                       Range(sampled.y, sampled.height),
                   worked});
  facts.push_back({guide,
                   "draws them " + std::to_string(copy.x - sampled.x) + " columns on, at columns " +
                       Range(copy.x, copy.width),
                   worked});
  for (std::int32_t y = embossed.y; y < embossed.y + embossed.height; ++y)
    for (std::int32_t x = embossed.x; x < embossed.x + embossed.width; ++x) {
      // Canvas (x, y) in the copy maps back to sample (i, j), counted from 1.
      const std::int32_t i = x - copy.x + 1;
      const std::int32_t j = y - copy.y + 1;
      MemorySurface before = example.before;
      const ColourWord here = before.Read(sampled.x + i - 1, sampled.y + j - 1);
      const ColourWord neighbour =
          before.Read(sampled.x + i - 1 + NEIGHBOUR.di, sampled.y + j - 1 + NEIGHBOUR.dj);
      // Only red is worked out, since GreyName has rejected any pixel whose channels differ. White
      // against black gives 383, clamped to 255; black against white gives |-127| = 127.
      const std::int32_t shifted = RedOf(here) - RedOf(neighbour) + 128;
      const std::int32_t folded = Magnitude(shifted);
      std::string phrase = "(";
      phrase += std::to_string(x) + ", " + std::to_string(y) + "), from " + GreyName(here) +
                " against " + GreyName(neighbour) + ": |" + std::to_string(RedOf(here)) + " - " +
                std::to_string(RedOf(neighbour)) + " + 128| = " + std::to_string(folded) +
                (folded > 255 ? ", clamped to 255." : ".");
      // The sentence's own arithmetic is held to EmbossedValue, so a changed rule fails here
      // rather than printing a stale sentence.
      if (EmbossedValue(RedOf(here) - RedOf(neighbour)) != std::min(folded, 255))
        Fail(
            "the worked example's facts no longer follow EmbossedValue: update Facts in "
            "tools/figures/facts.cpp to the rule");
      facts.push_back({guide, phrase, worked});
    }

  // The rule: its formula, its table of cases, and where it bends.
  const std::string rule = "the emboss rule, as EmbossPass applies it (EmbossChannel)";
  facts.push_back({guide, RuleDifference(), rule});
  // Which neighbour, in words: the guide's, and the README's, which the
  // zip's README.txt is held to (tests/docs/check_readme_txt.sh).
  const bool diagonal = NEIGHBOUR.di != 0 && NEIGHBOUR.dj != 0;
  facts.push_back(
      {guide, "from the " + NeighbourPlace() + (diagonal ? " diagonal" : "") + " neighbour", rule});
  facts.push_back({"README.md", "compared with its " + NeighbourPlace() + " neighbour", rule});
  facts.push_back({guide, std::string("result = ") + RULE_VALUE, rule});
  facts.push_back({guide, "Equal neighbours give " + std::to_string(EmbossedChannel(0)), rule});
  std::string ds = "| d |";
  std::string results = "| result |";
  // Appended rather than added to a literal: GCC 12 at -O3 warns of an
  // overlap in the inlined insert of " " + std::string.
  for (const std::int32_t d : {-510, -383, -255, -129, -128, -1, 0, 1, 126, 127, 255, 510}) {
    // Each d fills one cell, and the row beneath gives what the real pass makes of it. The list
    // includes the bend points, so the table shows where the result changes course.
    ds.append(" ").append(std::to_string(d)).append(" |");
    results.append(" ").append(std::to_string(EmbossedChannel(d))).append(" |");
  }
  facts.push_back({guide, ds, rule});
  facts.push_back({guide, results, rule});
  // The d that gives 0, and either side of it the nearest that give 255.
  std::int32_t zero = 0;
  // zero is the last d in -510..510 that gives 0. The walks then step outward from it to the
  // nearest d that gives 255. Under EmbossedValue's rule these are -128, -383 and 127.
  for (std::int32_t d = -510; d <= 510; ++d)
    if (EmbossedChannel(d) == 0) zero = d;
  std::int32_t reflectedTo = zero;
  while (EmbossedChannel(reflectedTo) != 255)
    --reflectedTo;
  std::int32_t clampedFrom = zero;
  while (EmbossedChannel(clampedFrom) != 255)
    ++clampedFrom;
  const std::string low = std::to_string(reflectedTo);
  facts.push_back({guide, "Below d = " + std::to_string(zero) + " the result is reflected", rule});
  facts.push_back({guide, "At d = " + low + " the reflected value reaches 255", rule});
  facts.push_back({guide,
                   "clamped at 255 up to d = " + low + " and from d = " +
                       std::to_string(clampedFrom) + " (shaded orange), reflected between " + low +
                       " and " + std::to_string(zero) + " (shaded blue)",
                   rule});
  return facts;
}

}  // namespace figures
