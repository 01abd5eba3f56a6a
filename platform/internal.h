// The stand-in's own records, shared by its sources and seen by nothing else.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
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

// What of a call's arguments its entry keeps (Entry in driver.h says each).
struct CallDetails {
  std::string className = {};
  std::optional<long long> argument = {};
  std::string details = {};
};
Entry CallEntry(const char* library, const char* name, CallDetails details = {});

// An entry of the record that stays open while the call or the window
// procedure it records runs: what is recorded meanwhile happens inside it.
class Recorded {
 public:
  explicit Recorded(Entry entry);
  ~Recorded();
  Recorded(const Recorded&) = delete;
  Recorded& operator=(const Recorded&) = delete;

  // Its entry's number (Entry::NONE when nothing is recorded), and the name
  // its return has: the call's, or the class of the window that gets the
  // message.
  std::size_t Number() const { return number_; }
  const std::string& Name() const { return name_; }

  // The result closes the entry in the record when anything was recorded
  // inside it, so that a reader can tell what happened within the call from
  // what came after it.
  template <typename Result>
  Result Returns(Result result) {
    Close(AsNumber(result), std::is_pointer_v<Result>, false);
    return result;
  }
  // Where the program waits for the user, the result is always recorded.
  template <typename Result>
  Result AlwaysReturns(Result result) {
    Close(AsNumber(result), std::is_pointer_v<Result>, true);
    return result;
  }

 private:
  template <typename Result>
  static long long AsNumber(Result result) {
    if constexpr (std::is_pointer_v<Result>)
      return static_cast<long long>(reinterpret_cast<std::uintptr_t>(result));
    else
      return static_cast<long long>(result);
  }
  void Close(long long result, bool handle, bool always);

  std::size_t number_;
  std::string name_;
  bool open_ = true;
};
// An entry with nothing inside: storage, its release, a failure.
void RecordLeaf(Entry entry);
bool Fails(Failure failure);
// Runs the next scripted step; false when there is none left.
bool RunNextStep();

}  // namespace standin
