#include "tools/figures/run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/driver.h"
#include "tools/figures/as_drawn.h"
#include "window/app_state.h"

namespace figures {

Picture ReadBitmap(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as no bytes and fails the size check below as no BMP file.
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') Fail(path + " is no BMP file");
  // Fields are little-endian; read32 assembles unsigned bytes and casts at the end, so a height
  // stored negative comes out negative.
  const auto read16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  const auto read32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) |
                                     static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  };
  Picture picture{read32(18), read32(22), {}};
  // The bit count sits at offset 28; a top-down bitmap's negative height is refused here with the
  // rest.
  if (read16(28) != 24 || picture.w <= 0 || picture.h <= 0) Fail(path + " is not 24-bit bottom-up");
  const std::size_t offset = static_cast<std::size_t>(read32(10));
  // Rows are padded to 4 bytes: w = 5 takes 15 bytes, rounded up to (15 + 3) / 4 * 4 = 18.
  const std::size_t stride = (static_cast<std::size_t>(picture.w) * 3 + 3) / 4 * 4;
  if (bytes.size() < offset + stride * static_cast<std::size_t>(picture.h))
    Fail(path + " is cut short");
  for (std::int32_t y = 0; y < picture.h; ++y) {
    // The file's first row is the picture's bottom one, so picture row y is file row h - 1 - y.
    const std::size_t row = offset + stride * static_cast<std::size_t>(picture.h - 1 - y);
    for (std::int32_t x = 0; x < picture.w; ++x) {
      const std::size_t at = row + 3 * static_cast<std::size_t>(x);
      // Each pixel is stored blue, green, red, hence the reversed byte order here.
      picture.pixels.push_back(PackRgb(bytes[at + 2], bytes[at + 1], bytes[at]));
    }
  }
  return picture;
}

namespace {

// RECT's right and bottom are exclusive, so their differences are the width and height.
Rect ToRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// What a window shows. A COLORREF and a colour word share one layout,
// 0x00BBGGRR, so the stand-in's pixels go in as they are.
View Look(HWND hwnd) {
  const standin::ClientPixels shown = standin::ReadClientPixels(hwnd);
  View view{MemorySurface(shown.width, shown.height, 0), {}};
  for (std::int32_t y = 0; y < shown.height; ++y)
    for (std::int32_t x = 0; x < shown.width; ++x)
      view.client.Write(x, y, shown.At(x, y));
  // Hidden children are left out, so CheckShows expects canvas or background pixels where they
  // lie.
  for (HWND child : standin::Children(hwnd))
    if (standin::IsShown(child))
      view.children.push_back({standin::ClassName(child), standin::WindowText(child),
                               ToRect(standin::ChildRect(child))});
  return view;
}

// The program's canvas, through its own memory context.
MemorySurface ReadCanvas() {
  BITMAP bitmap{};
  // GetObjectA returns 0 when the canvas context holds no bitmap it can describe.
  if (GetObjectA(GetCurrentObject(appState.hdcCanvas, OBJ_BITMAP), static_cast<int>(sizeof bitmap),
                 &bitmap) == 0)
    Fail("the program holds no canvas");
  MemorySurface canvas(bitmap.bmWidth, bitmap.bmHeight, 0);
  for (std::int32_t y = 0; y < canvas.Height(); ++y)
    for (std::int32_t x = 0; x < canvas.Width(); ++x)
      canvas.Write(x, y, GetPixel(appState.hdcCanvas, x, y));
  return canvas;
}

// What a brush paints, found by painting one pixel with it.
ColourWord BrushColour(HBRUSH brush) {
  // A 1 x 1 bitmap is selected into a memory context, and the context's first object is put back
  // before the bitmap is deleted, as GDI wants no object deleted while selected.
  HDC screen = GetDC(NULL);
  HDC hdc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
  ReleaseDC(NULL, screen);
  HGDIOBJ original = SelectObject(hdc, bitmap);
  const RECT pixel{0, 0, 1, 1};
  // FillRect returns 0 when it fails, and the pixel is then not trusted as the brush's colour.
  const bool painted = ::FillRect(hdc, &pixel, brush) != 0;
  const COLORREF colour = GetPixel(hdc, 0, 0);
  SelectObject(hdc, original);
  DeleteObject(bitmap);
  DeleteDC(hdc);
  if (!painted) Fail("the window class's background brush paints nothing");
  return colour;
}

// The figures draw a client area as the canvas at (0, 0), the class's
// background beyond it and the children on top: fails where the window shows
// anything else, or a child lies off the canvas.
void CheckShows(View& view, MemorySurface& canvas, ColourWord beyond, const std::string& when) {
  const Rect onCanvas{0, 0, canvas.Width(), canvas.Height()};
  for (const Child& child : view.children)
    if (child.rect.x < 0 || child.rect.y < 0 || child.rect.x + child.rect.width > canvas.Width() ||
        child.rect.y + child.rect.height > canvas.Height())
      Fail(when + ": the " + child.className +
           " lies off the canvas, where the figures cannot "
           "show it");
  for (std::int32_t y = 0; y < view.client.Height(); ++y)
    for (std::int32_t x = 0; x < view.client.Width(); ++x) {
      // Pixels under a visible child are not checked, since the children are drawn over the
      // canvas.
      if (std::any_of(view.children.begin(), view.children.end(),
                      [&](const Child& child) { return Covers(child.rect, x, y); }))
        continue;
      // Inside the canvas the client must match it; beyond it, in a larger client area, it must
      // show `beyond`.
      const ColourWord expected = Covers(onCanvas, x, y) ? canvas.Read(x, y) : beyond;
      if (view.client.Read(x, y) != expected)
        Fail(when + ": the client area shows " + RgbText(view.client.Read(x, y)) + " at (" +
             std::to_string(x) + ", " + std::to_string(y) + "), where the figures draw " +
             RgbText(expected));
    }
}

}  // namespace

MemorySurface CreatedCanvas(const Program& program, const Picture& picture) {
  // Filled with the background first, then the picture's rows written at (0, 0) as one w x h
  // block.
  MemorySurface canvas(program.canvas.Width(), program.canvas.Height(), program.background);
  canvas.WriteBlock(0, 0, picture.w, picture.h, picture.pixels.data());
  return canvas;
}

Program RecordRun(const Picture& picture) {
  Program program{.w = picture.w, .h = picture.h};
  const auto clickTheButton = [] {
    const RECT button = standin::ChildRect(appState.hwndButton);
    // The click lands on the button's centre, each coordinate halved with integer division.
    standin::ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  };
  // The steps run in this order: look and read the canvas as the window opens, maximise, look
  // again and read the brush and screen, click, read the canvas once more.
  standin::SetScript({[&] {
                        program.opened = Look(standin::MainWindow());
                        program.canvas = ReadCanvas();
                      },
                      standin::MaximiseMainWindow,
                      [&] {
                        program.maximised = Look(standin::MainWindow());
                        program.classBackground = BrushColour(appState.windowClass.hbrBackground);
                        program.screen = ToRect(standin::ScreenRect());
                      },
                      clickTheButton, [&] { program.embossedCanvas = ReadCanvas(); }});
  standin::OnExitProcess(
      [](UINT) { std::fprintf(stderr, "make_figures: the program ended in ExitProcess\n"); });
  // WinMain takes a writable char pointer, so the empty command line is a writable array.
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  if (result != 0) Fail("WinMain returned " + std::to_string(result));

  MemorySurface& canvas = program.canvas;
  // Checked first, because the opened view is held to the canvas pixel for pixel and the canvas
  // figure draws the canvas as the client area.
  if (canvas.Width() != program.opened.client.Width() ||
      canvas.Height() != program.opened.client.Height())
    Fail("the canvas is not the size of the client area, as the canvas figure says");
  // The background is the canvas's last pixel, beyond the picture and the
  // copy: were it not, the replay below would not come out as the canvas.
  program.background = canvas.Read(canvas.Width() - 1, canvas.Height() - 1);
  CheckShows(program.opened, canvas, program.background, "as the window opens");
  CheckShows(program.maximised, canvas, program.classBackground, "maximised");

  // Kept unchanged for CheckAsDrawn, which is given the canvas as created, after the capture and
  // after the emboss.
  const MemorySurface created = CreatedCanvas(program, picture);
  MemorySurface replay = created;
  AllocatePlane(program.red, picture.w, picture.h);
  AllocatePlane(program.green, picture.w, picture.h);
  AllocatePlane(program.blue, picture.w, picture.h);
  // The planes filled here are the ones the channels figure shows.
  CapturePass(replay, program.red, program.green, program.blue, picture.w, picture.h);
  if (!Same(replay, canvas))
    Fail("the capture replayed on the picture at (0, 0) on " + RgbText(program.background) +
         " differs from the program's canvas: update CreatedCanvas, which builds the canvas as "
         "the figures draw it");
  // Kept before the emboss writes over replay, as the middle stage for CheckAsDrawn.
  const MemorySurface captured = replay;
  EmbossPass(replay, program.red, program.green, program.blue, picture.w, picture.h);
  if (!Same(replay, program.embossedCanvas))
    Fail("the emboss replayed differs from the program's canvas after a click");
  CheckAsDrawn(created, captured, replay, picture.w, picture.h, "the program's canvas");
  return program;
}

}  // namespace figures
