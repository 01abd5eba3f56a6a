// How much block access to the canvas saves over GetPixel and SetPixelV one
// pixel at a time, for the passes on a real canvas: a bitmap compatible with
// the screen, laid out as the program lays it out. Google Benchmark is not
// built for Windows, so this times with std::chrono and prints a table; it
// fails if the two ways leave different pixels.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "picture/memory_surface.h"
#include "window/app_state.h"
#include "window/canvas_surface.h"

namespace {

struct Canvas {
  HDC hdc;
  std::int32_t width;
  std::int32_t height;
};

// A random picture of w x h at the corner, background elsewhere, with room
// for the copy.
Canvas CreateCanvas(std::int32_t w, std::int32_t h, const std::vector<ColourWord>& picture) {
  Canvas canvas{NULL, 2 * w + COPY_GAP + 1, h + 1};
  HDC hdcScreen = GetDC(NULL);
  canvas.hdc = CreateCompatibleDC(hdcScreen);
  SelectObject(canvas.hdc, CreateCompatibleBitmap(hdcScreen, canvas.width, canvas.height));
  ReleaseDC(NULL, hdcScreen);
  std::vector<ColourWord> pixels(static_cast<std::size_t>(canvas.width * canvas.height),
                                 CANVAS_BACKGROUND);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      pixels[static_cast<std::size_t>(x + y * canvas.width)] =
          picture[static_cast<std::size_t>(x + y * w)];
  CanvasSurface(canvas.hdc).WriteBlock(0, 0, canvas.width, canvas.height, pixels.data());
  return canvas;
}

void DeleteCanvas(const Canvas& canvas) {
  HGDIOBJ bitmap = GetCurrentObject(canvas.hdc, OBJ_BITMAP);
  DeleteDC(canvas.hdc);
  DeleteObject(bitmap);
}

std::vector<ColourWord> PixelsOf(const Canvas& canvas) {
  std::vector<ColourWord> pixels(static_cast<std::size_t>(canvas.width * canvas.height));
  CanvasSurface(canvas.hdc).ReadBlock(0, 0, canvas.width, canvas.height, pixels.data());
  return pixels;
}

struct Planes {
  ChannelPlane red;
  ChannelPlane green;
  ChannelPlane blue;
};

// The fastest of the runs made in at least a quarter of a second (at least
// one run): the machine is shared, and the fastest run is the one least
// disturbed.
template <typename Run>
double FastestMilliseconds(Run run) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double fastest = 0;
  do {
    const Clock::time_point runStart = Clock::now();
    run();
    const std::chrono::duration<double, std::milli> took = Clock::now() - runStart;
    if (fastest == 0 || took.count() < fastest) fastest = took.count();
  } while (Clock::now() - start < std::chrono::milliseconds(250));
  return fastest;
}

bool Compare(std::int32_t w, std::int32_t h) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(w * 7919 + h));
  std::uniform_int_distribution<std::int32_t> channel(0, 255);
  std::vector<ColourWord> picture(static_cast<std::size_t>(w * h));
  for (ColourWord& c : picture)
    c = PackRgb(channel(random), channel(random), channel(random));

  const Canvas blockCanvas = CreateCanvas(w, h, picture);
  const Canvas pixelCanvas = CreateCanvas(w, h, picture);
  CanvasSurface block(blockCanvas.hdc);
  CanvasSurface canvasForPixels(pixelCanvas.hdc);
  PixelByPixelSurface pixel(canvasForPixels);
  Planes blockPlanes{};
  Planes pixelPlanes{};
  for (Planes* planes : {&blockPlanes, &pixelPlanes})
    for (ChannelPlane* plane : {&planes->red, &planes->green, &planes->blue})
      AllocatePlane(*plane, w, h);

  const double captureBlock = FastestMilliseconds(
      [&] { CapturePass(block, blockPlanes.red, blockPlanes.green, blockPlanes.blue, w, h); });
  const double capturePixel = FastestMilliseconds(
      [&] { CapturePass(pixel, pixelPlanes.red, pixelPlanes.green, pixelPlanes.blue, w, h); });
  const bool captureIdentical = PixelsOf(blockCanvas) == PixelsOf(pixelCanvas);
  const double embossBlock = FastestMilliseconds(
      [&] { EmbossPass(block, blockPlanes.red, blockPlanes.green, blockPlanes.blue, w, h); });
  const double embossPixel = FastestMilliseconds(
      [&] { EmbossPass(pixel, pixelPlanes.red, pixelPlanes.green, pixelPlanes.blue, w, h); });
  const bool embossIdentical = PixelsOf(blockCanvas) == PixelsOf(pixelCanvas);

  std::printf("%4d x %-4d  capture  %12.3f  %12.3f  %8.1fx  %s\n", w, h, capturePixel, captureBlock,
              capturePixel / captureBlock, captureIdentical ? "yes" : "NO");
  std::printf("%4d x %-4d  emboss   %12.3f  %12.3f  %8.1fx  %s\n", w, h, embossPixel, embossBlock,
              embossPixel / embossBlock, embossIdentical ? "yes" : "NO");

  for (Planes* planes : {&blockPlanes, &pixelPlanes})
    for (ChannelPlane* plane : {&planes->red, &planes->green, &planes->blue})
      ReleasePlane(*plane);
  DeleteCanvas(blockCanvas);
  DeleteCanvas(pixelCanvas);
  return captureIdentical && embossIdentical;
}

}  // namespace

int main() {
  std::printf("%-11s  %-7s  %12s  %12s  %9s  %s\n", "picture", "pass", "pixel ms", "block ms",
              "speed-up", "identical");
  bool identical = Compare(225, 148);
  identical = Compare(1920, 1080) && identical;
  return identical ? 0 : 1;
}
