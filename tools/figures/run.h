// The run. WinMain runs once, in this process, on the platform stand-in, and
// a script plays the user: it looks at the window as it opens, maximises it
// and looks again, then clicks the button and reads the canvas once more.
// Every fact of the program the figures show comes from what it reads: the
// canvas and its size, the client area, each child window's class, text and
// rectangle, the class's background, the screen. The picture core then
// replays the passes on a surface in memory, which the strips and channels
// figures need, and the replay must come out as the program's canvas did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"
#include "tools/figures/tool.h"

namespace figures {

// The picture as the bitmap file holds it: a 14-byte file header, the 40-byte
// BITMAPINFOHEADER, then 24-bit rows, bottom row first, each blue, green, red
// and padded to 4 bytes.
struct Picture {
  std::int32_t w;
  std::int32_t h;
  std::vector<ColourWord> pixels;
};

Picture ReadBitmap(const std::string& path);

// A child window: its class, its text and its rectangle in the client area.
struct Child {
  std::string className;
  std::string text;
  Rect rect;
};

// The window at one moment: what its client area shows, children included,
// and its visible children.
struct View {
  MemorySurface client{0, 0, 0};
  std::vector<Child> children;
};

struct Program {
  std::int32_t w = 0;
  std::int32_t h = 0;
  ColourWord background = 0;              // the canvas's
  MemorySurface canvas{0, 0, 0};          // after creation
  MemorySurface embossedCanvas{0, 0, 0};  // after one click
  ChannelPlane red{};                     // as the replay fills them
  ChannelPlane green{};
  ChannelPlane blue{};
  View opened{};
  View maximised{};
  ColourWord classBackground = 0;  // what the class's brush paints
  Rect screen{};
};

// The canvas as the program builds it, before the capture: the background,
// and the picture at (0, 0).
MemorySurface CreatedCanvas(const Program& program, const Picture& picture);

// Runs the program on the picture and checks that the window shows what the
// figures draw and that the core's replay comes out as its canvas did.
Program RecordRun(const Picture& picture);

}  // namespace figures
