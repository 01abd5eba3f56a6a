// The page's pixel inspector (web/page.js): where a pixel of the program's
// window came from, in the program's own numbers. It reads what the window
// shows, the picture's size and the channel planes (AppState), and embosses
// with the picture core's own pass: the page computes nothing of the rule.
// The page asks only while the program waits for input, when no handler is
// half done.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "platform/internal.h"
#include "window/app_state.h"

namespace {

struct Channels {
  ChannelValue red;
  ChannelValue green;
  ChannelValue blue;
};

Channels ChannelsOf(ColourWord c) { return {RedOf(c), GreenOf(c), BlueOf(c)}; }

Channels SampledAt(std::int32_t i, std::int32_t j) {
  return {Element(appState.redPlane, i, j), Element(appState.greenPlane, i, j),
          Element(appState.bluePlane, i, j)};
}

// What the emboss pass draws for a sampled pixel against its lower-right
// neighbour: the pass itself, over a 2 x 2 picture that holds the two, so
// the rule stays where it lives (EmbossChannel, in picture/passes.cpp).
ColourWord Embossed(const Channels& here, const Channels& diagonal) {
  ChannelValue elements[3][4] = {};
  ChannelPlane red{elements[0], 2, 2, true};
  ChannelPlane green{elements[1], 2, 2, true};
  ChannelPlane blue{elements[2], 2, 2, true};
  Element(red, 1, 1) = here.red;
  Element(green, 1, 1) = here.green;
  Element(blue, 1, 1) = here.blue;
  Element(red, 2, 2) = diagonal.red;
  Element(green, 2, 2) = diagonal.green;
  Element(blue, 2, 2) = diagonal.blue;
  MemorySurface surface(2 * 2 + COPY_GAP, 2, 0);
  EmbossPass(surface, red, green, blue, 2, 2);
  return surface.Read(1 + 2 + COPY_GAP, 1);
}

// A JSON object, field by field.
class Json {
 public:
  Json& Add(const char* name, const std::string& value) {
    text_ += (text_.size() == 1 ? "\"" : ",\"") + std::string(name) + "\":" + value;
    return *this;
  }
  Json& Add(const char* name, const char* word) {
    return Add(name, "\"" + std::string(word) + "\"");
  }
  Json& Add(const char* name, bool value) {
    return Add(name, std::string(value ? "true" : "false"));
  }
  Json& Add(const char* name, std::int32_t a, std::int32_t b) {
    return Add(name, "[" + std::to_string(a) + "," + std::to_string(b) + "]");
  }
  Json& Add(const char* name, const Channels& c) {
    return Add(name, "[" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                         std::to_string(c.blue) + "]");
  }
  std::string Text() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

// Which of its two values a pixel of the copy shows: the capture's plain
// copy, or the emboss (none for the last sampled column and row).
const char* Showing(ColourWord shown, ColourWord plain, const ColourWord* embossed) {
  const bool isPlain = shown == plain;
  const bool isEmbossed = embossed != nullptr && shown == *embossed;
  return isPlain && isEmbossed ? "either" : isPlain ? "plain" : isEmbossed ? "embossed" : "neither";
}

// The pixel, what the window shows there, which part of the canvas it lies
// in, and for a sampled pixel or its copy, the numbers.
std::string Inspect(std::int32_t x, std::int32_t y) {
  Json json;
  json.Add("x", std::to_string(x)).Add("y", std::to_string(y));
  const HWND window = standin::MainWindow();
  standin::PixelRows* client =
      window != nullptr && standin::IsShown(window) ? standin::ClientRowsOf(window) : nullptr;
  const standin::DibWord* at = client != nullptr ? client->At(x, y) : nullptr;
  if (at == nullptr) return json.Add("part", "outside").Text();
  const ColourWord shown = standin::ToColour(*at);
  json.Add("shown", ChannelsOf(shown));

  // The capture samples columns 1..w and rows 1..h of the canvas, on which
  // the picture lies at columns 0..w - 1 and rows 0..h - 1, and draws the
  // copy of (i, j) at (i + w + COPY_GAP, j).
  const std::int32_t w = appState.pictureInfo.bmWidth;
  const std::int32_t h = appState.pictureInfo.bmHeight;
  const bool inCopy = w > 0 && x > w + COPY_GAP && x <= 2 * w + COPY_GAP && y >= 1 && y <= h;
  const std::int32_t i = inCopy ? x - w - COPY_GAP : x;
  const std::int32_t j = y;
  json.Add("picture", w, h).Add("copyStart", 1 + w + COPY_GAP, 1);
  json.Add("part", inCopy ? "copy" : x < w && y < h ? "picture" : "canvas");
  if (i < 1 || i > w || j < 1 || j > h) return json.Text();
  json.Add("sampled", i, j).Add("copy", i + w + COPY_GAP, j);
  json.Add("sampledBeyondPicture", i == w || j == h);
  if (!appState.redPlane.allocated || !appState.greenPlane.allocated ||
      !appState.bluePlane.allocated)
    return json.Add("planes", false).Text();

  const Channels here = SampledAt(i, j);
  const ColourWord plain = PackRgb(here.red, here.green, here.blue);
  json.Add("planes", true).Add("plain", here);
  // Only a pixel with a lower-right neighbour in the sampled area is
  // embossed: the last sampled column and row keep their plain copy.
  if (i == w || j == h) {
    json.Add("edge", i == w && j == h ? "corner" : i == w ? "right" : "bottom");
    if (inCopy) json.Add("showing", Showing(shown, plain, nullptr));
    return json.Text();
  }
  const Channels diagonal = SampledAt(i + 1, j + 1);
  const ColourWord embossed = Embossed(here, diagonal);
  json.Add("neighbour", i + 1, j + 1).Add("neighbourBeyondPicture", i + 1 == w || j + 1 == h);
  json.Add("diagonal", diagonal)
      .Add("difference", Channels{static_cast<ChannelValue>(here.red - diagonal.red),
                                  static_cast<ChannelValue>(here.green - diagonal.green),
                                  static_cast<ChannelValue>(here.blue - diagonal.blue)})
      .Add("embossed", ChannelsOf(embossed));
  if (inCopy) json.Add("showing", Showing(shown, plain, &embossed));
  return json.Text();
}

}  // namespace

// For the page: what Inspect says of client pixel (x, y), as JSON, kept
// until the next call. Its storage is the stand-in's, not the program's, so
// the record shows none of it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* InspectPixel(int x, int y) {
  const standin::StandInCode standIn;
  static char answer[1024];
  std::snprintf(answer, sizeof answer, "%s", Inspect(x, y).c_str());
  return answer;
}
