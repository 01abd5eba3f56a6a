// What the browser test holds the page to, as JSON on standard output: the
// canvas as it opens and after one click, which ExpectedCanvas gives on the
// program's own picture, read as the program tests read it, at the client
// size the run in the page reports; where the program places its button; and
// the fatal error that a plane the program cannot allocate ends in. Built in
// the browser build, and run under Node.js.
//
//   node expected_canvases.js WIDTH HEIGHT > expected.json
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/expected_canvas.h"
#include "tests/ink_picture.h"

namespace {

void WriteCanvas(const char* name, const std::vector<ColourWord>& pixels) {
  std::printf("\"%s\": [", name);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    std::printf(i == 0 ? "%u" : ",%u", static_cast<unsigned>(pixels[i]));
  std::printf("],\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: expected_canvases WIDTH HEIGHT > expected.json\n");
    return 2;
  }
  const auto width = static_cast<std::int32_t>(std::atoi(argv[1]));
  const auto height = static_cast<std::int32_t>(std::atoi(argv[2]));
  const Picture picture = ReadInk();
  if (picture.pixels.empty()) {
    std::fprintf(stderr, "expected_canvases: cannot read %s\n", INK_BITMAP_FILE);
    return 1;
  }
  std::printf("{\n");
  for (const bool embossed : {false, true})
    WriteCanvas(
        embossed ? "embossed" : "firstPaint",
        ExpectedCanvas(picture.pixels, picture.width, picture.height, width, height, embossed)
            .Pixels());
  const RECT button = ButtonRect(picture.height);
  std::printf("\"button\": {\"left\": %ld, \"top\": %ld, \"right\": %ld, \"bottom\": %ld},\n",
              static_cast<long>(button.left), static_cast<long>(button.top),
              static_cast<long>(button.right), static_cast<long>(button.bottom));
  std::printf("\"planeFailure\": {\"number\": %d, \"text\": \"%s\", \"conditionCode\": %u}\n}\n",
              INSUFFICIENT_MEMORY.number, INSUFFICIENT_MEMORY.text,
              static_cast<unsigned>(INSUFFICIENT_MEMORY.conditionCode));
  return 0;
}
