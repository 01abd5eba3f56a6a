// The stand-in's own records, shared by its sources and seen by nothing else.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/driver.h"

namespace standin {

// Pixels are kept as a 32-bit DIB keeps them: bytes blue, green, red, unused,
// so that a DIB section's memory is the bitmap itself.
using DibWord = std::uint32_t;
constexpr DibWord ToDib(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
constexpr COLORREF ToColour(DibWord d) {
  return (d & 0xFF) << 16 | (d & 0xFF00) | (d >> 16 & 0xFF);
}

// Rows of pixels with their own size; bottom-up for a DIB with positive
// height.
struct PixelRows {
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  std::vector<DibWord> pixels;

  DibWord* At(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    const int row = bottomUp ? height - 1 - y : y;
    return &pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

// Where a device context draws: the pixels, the part of them it may touch,
// and whether they are a monochrome bitmap's, which holds only black and
// white.
struct DrawTarget {
  PixelRows* rows = nullptr;
  RECT clip{};
  bool monochrome = false;
  DibWord* At(int x, int y) {
    if (rows == nullptr || x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom)
      return nullptr;
    return rows->At(x, y);
  }
};

// GDI (gdi.cpp).
DrawTarget TargetOf(HDC hdc);
// A window's context, or the screen's for a null window.
HDC CreateWindowDc(HWND hwnd, const RECT& clip);
void FreeWindowDc(HDC hdc);
std::size_t LiveGdiObjects();

// USER (user.cpp).
PixelRows* ClientRowsOf(HWND hwnd);
std::size_t LiveWindows();

// The seam (driver.cpp).
// Every platform call holds one while it runs: what the stand-in allocates
// then is not the program's storage.
class StandInCode {
 public:
  StandInCode();
  ~StandInCode();
  StandInCode(const StandInCode&) = delete;
  StandInCode& operator=(const StandInCode&) = delete;
};
// Held while the stand-in calls the program back (its window procedure):
// the program's code runs again.
class ProgramCode {
 public:
  ProgramCode();
  ~ProgramCode();
  ProgramCode(const ProgramCode&) = delete;
  ProgramCode& operator=(const ProgramCode&) = delete;

 private:
  int outerDepth_;
};
// The libraries that export the calls the stand-in implements.
inline constexpr char USER32[] = "USER32";
inline constexpr char GDI32[] = "GDI32";
inline constexpr char KERNEL32[] = "KERNEL32";
// The entries of the record, in the forms Calls() describes. A call: its
// Win32 name, then the details that matter, if any; the library that exports
// it is noted for LibraryOf.
void RecordCall(const char* library, const char* name, const std::string& details = {});
// A message the stand-in hands to the window procedure of a class.
void RecordMessage(const std::string& className, UINT message, WPARAM wParam, LPARAM lParam);
// What a call, or the window procedure of a class, returned.
void RecordReturn(const std::string& name, const std::string& result);
// Where the record stands. A call that the stand-in may call the program
// back from, or make calls of its own inside, marks the record once it has
// recorded itself, and records its result only when anything was recorded
// after the mark; a clearing of the record in between drops the result too,
// since the call itself is no longer there.
struct RecordMark {
  std::size_t clearings;
  std::size_t size;
};
RecordMark MarkRecord();
bool RecordedSince(const RecordMark& mark);
bool Fails(Failure failure);
// Runs the next scripted step; false when there is none left.
bool RunNextStep();

}  // namespace standin
