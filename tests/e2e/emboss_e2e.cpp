// Drives the real program from outside, as a user would: starts emboss.exe,
// finds its window, reads what is on the screen, clicks the button and closes
// the window, and holds every pixel to what the reference passes
// (tests/reference_passes.h) make of the program's own "INK" picture.
//
//   emboss_e2e [--screenshots FOLDER] PATH\TO\emboss.exe
//
// With --screenshots it also saves the whole window, as it opens and after
// the click, into FOLDER as first-paint.bmp and embossed.bmp: the README's
// screenshots are these, taken in this run, once the client area has been
// checked, so they show what the test saw.
//
// It needs a desktop it can read and click: an unlocked interactive session,
// a display of 24 or 32 bits a pixel (at 16 the colours are quantised) at
// 100% scaling, nothing over the window, and the foreground for it. Where one
// is missing, it says which in one line and ends with EMBOSS_CANNOT_RUN_HERE,
// which ctest reports as skipped: a pixel it cannot see or a click that lands
// elsewhere is no fault of the program.
//
// What it knows of the window, its size, styles and the button's place, it
// reads from the program's window/layout.h; what the system makes of them,
// the frame and the client area, it asks the system.
#include <windows.h>
// After windows.h, which it needs.
#include <shellscalingapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "resources/resource.h"
#include "tests/checks.h"
#include "tests/child_windows.h"
#include "tests/expected_canvas.h"
#include "tests/no_control.h"
#include "window/layout.h"

namespace {

constexpr const char* CLASS_NAME = "MinimalApp";
constexpr const char* TITLE = "Embossed Image Sample. (QPX 6.1)";

// The child windows the program makes, by class and text. The test leaves
// each out of the canvas comparison; a child it does not find here fails the
// run, since the test cannot know whether it shows what it should.
struct KnownChild {
  const char* className;
  const char* text;
};
constexpr KnownChild BUTTON = {"Button", "Emboss image"};
constexpr KnownChild KNOWN_CHILDREN[] = {BUTTON};

// The longest class name or window text the test reads, with its zero.
constexpr int TEXT_SIZE = 256;

// Long enough for a cold Wine start; every wait ends as soon as its condition holds.
constexpr DWORD WINDOW_TIMEOUT_MS = 15000;
constexpr DWORD PAINT_TIMEOUT_MS = 5000;
constexpr DWORD EXIT_TIMEOUT_MS = 5000;
// Windows may hand the foreground to a new window a moment after it shows.
constexpr DWORD FOREGROUND_TIMEOUT_MS = 2000;
// How long the screen must stay as it is to count as settled, and how long a
// step that must change nothing is watched.
constexpr DWORD SETTLE_MS = 150;
constexpr DWORD UNCHANGED_WATCH_MS = 400;
constexpr DWORD POLL_MS = 20;

std::string Format(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

[[noreturn]] void Abort(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::printf("FAILED  ");
  std::vprintf(format, arguments);
  std::printf("\n");
  std::fflush(stdout);
  va_end(arguments);
  std::exit(1);
}

// Ends the run as skipped, saying which of the desktop's preconditions is
// missing. In CI (CI set, as GitHub Actions sets it on every runner) it
// fails instead: there no one would see that the program was never clicked.
[[noreturn]] void Skip(const std::string& missing) {
  if (std::getenv("CI") != nullptr) Abort("in CI the test must run, but %s", missing.c_str());
  std::printf("SKIPPED not run here: %s\n", missing.c_str());
  std::fflush(stdout);
  std::exit(EMBOSS_CANNOT_RUN_HERE);
}

void Step(const char* title) {
  std::printf("-- %s\n", title);
  std::fflush(stdout);
}

// Milliseconds since `start`, a GetTickCount value: the unsigned difference
// stays right when the count wraps, every 49.7 days.
DWORD Since(DWORD start) { return GetTickCount() - start; }

std::string ClassOf(HWND hwnd) {
  char text[TEXT_SIZE] = "";
  GetClassNameA(hwnd, text, TEXT_SIZE);
  return text;
}

std::string TextOf(HWND hwnd) {
  char text[TEXT_SIZE] = "";
  GetWindowTextA(hwnd, text, TEXT_SIZE);
  return text;
}

// A function that not every Windows has, from the module that exports it;
// nullptr where it is not. Called through the type the header declares it
// with, the one GetProcAddress cannot know.
template <typename Function>
Function LoadFunction(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// One rectangle of pixels as colour words, row by row.
struct Pixels {
  int width;
  int height;
  std::vector<ColourWord> words;
};

bool operator==(const Pixels& a, const Pixels& b) {
  return a.width == b.width && a.height == b.height && a.words == b.words;
}

// The "INK" bitmap as stored in the program: a 24-bit BI_RGB DIB without file
// header. Read from the resource data itself, not through GDI, so the
// expected pixels owe nothing to the conversions the program relies on.
Pixels LoadPicture(const char* programPath) {
  HMODULE module = LoadLibraryExA(programPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) Abort("cannot open %s for its resources", programPath);
  HRSRC found = FindResourceA(module, PICTURE_RESOURCE, MAKEINTRESOURCEA(2));
  if (found == nullptr) Abort("%s carries no bitmap \"%s\"", programPath, PICTURE_RESOURCE);
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  BITMAPINFOHEADER header;
  if (data == nullptr || size < sizeof header) Abort("the \"INK\" resource is empty");
  std::memcpy(&header, data, sizeof header);
  if (header.biSize != sizeof header || header.biBitCount != 24 || header.biCompression != BI_RGB ||
      header.biWidth <= 0 || header.biHeight == 0) {
    Abort("the \"INK\" resource is not a plain 24-bit bitmap");
  }
  Pixels picture{header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight, {}};
  const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
  if (size < sizeof header + rowBytes * static_cast<std::size_t>(picture.height)) {
    Abort("the \"INK\" resource is shorter than its header says");
  }
  picture.words.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // A positive height stores the rows bottom-up.
    const int storedRow = header.biHeight > 0 ? picture.height - 1 - y : y;
    const unsigned char* row =
        data + sizeof header + rowBytes * static_cast<std::size_t>(storedRow);
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* pixel = row + 3 * x;
      picture.words[static_cast<std::size_t>(y) * picture.width + x] =
          PackRgb(pixel[2], pixel[1], pixel[0]);
    }
  }
  FreeLibrary(module);
  return picture;
}

// What the client area must show: the grey canvas with the picture at (0, 0)
// and its copy after the capture; the embossed copy once `emboss` is set.
Pixels ExpectedClient(const Pixels& picture, int width, int height, bool emboss) {
  return {
      width, height,
      ExpectedCanvas(picture.words, picture.width, picture.height, width, height, emboss).Pixels()};
}

// A rectangle of what `hdcSource` shows, from (left, top).
Pixels ReadPixels(HDC hdcSource, int left, int top, int width, int height) {
  Pixels shown{width, height, {}};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, like Pixels
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC hdcMemory = CreateCompatibleDC(hdcSource);
  HBITMAP hbmCopy = CreateDIBSection(hdcSource, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(hdcMemory, hbmCopy);
  BitBlt(hdcMemory, 0, 0, width, height, hdcSource, left, top, SRCCOPY);
  GdiFlush();
  // A 32-bit DIB holds 0x00RRGGBB; a colour word is 0x00BBGGRR.
  const auto* dib = static_cast<const DWORD*>(bits);
  shown.words.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t k = 0; k < shown.words.size(); ++k) {
    shown.words[k] = PackRgb(static_cast<int>(dib[k] >> 16), static_cast<int>(dib[k] >> 8),
                             static_cast<int>(dib[k]));
  }
  SelectObject(hdcMemory, previous);
  DeleteObject(hbmCopy);
  DeleteDC(hdcMemory);
  return shown;
}

// What is on the screen in the window's client area. Read through the
// window's own device context: PrintWindow gives black under Wine.
Pixels ReadClient(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  HDC hdcWindow = GetDC(hwnd);
  Pixels shown = ReadPixels(hdcWindow, 0, 0, client.right, client.bottom);
  ReleaseDC(hwnd, hdcWindow);
  return shown;
}

// The whole window as the screen shows it, frame and caption included.
Pixels ReadWindow(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  HDC hdcScreen = GetDC(nullptr);
  Pixels shown =
      ReadPixels(hdcScreen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  ReleaseDC(nullptr, hdcScreen);
  return shown;
}

// One child window of the program, as the system shows it.
struct Child {
  HWND hwnd;
  std::string className;
  std::string text;
  RECT rect;  // in the client area
  bool visible;
};

bool Is(const Child& child, const KnownChild& known) {
  // Class names are compared without case, as the system compares them.
  return lstrcmpiA(child.className.c_str(), known.className) == 0 && child.text == known.text;
}

// The window's own child windows, with what the test needs of each.
std::vector<Child> ChildrenOf(HWND hwnd) {
  std::vector<Child> children;
  for (HWND child : ChildWindowsOf(hwnd)) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&rect), 2);
    children.push_back(
        {child, ClassOf(child), TextOf(child), rect, IsWindowVisible(child) != FALSE});
  }
  return children;
}

// The child the test knows as `known`, nullptr if the window has none.
const Child* Find(const std::vector<Child>& children, const KnownChild& known) {
  for (const Child& child : children) {
    if (Is(child, known)) return &child;
  }
  return nullptr;
}

// Where the canvas does not show: under the visible child windows.
std::vector<RECT> Covered(const std::vector<Child>& children) {
  std::vector<RECT> covered;
  for (const Child& child : children) {
    if (child.visible) covered.push_back(child.rect);
  }
  return covered;
}

bool InRect(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool InAny(const std::vector<RECT>& rects, int x, int y) {
  for (const RECT& rect : rects) {
    if (InRect(rect, x, y)) return true;
  }
  return false;
}

// Pixels outside the child windows that differ; the first of them is reported.
struct Difference {
  int count;
  int x;
  int y;
  ColourWord expected;
  ColourWord shown;
};

Difference Compare(const Pixels& expected, const Pixels& shown, const std::vector<RECT>& covered) {
  Difference difference{};
  if (expected.width != shown.width || expected.height != shown.height) {
    difference.count = -1;
    return difference;
  }
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (InAny(covered, x, y)) continue;
      const std::size_t k = static_cast<std::size_t>(y) * shown.width + x;
      if (expected.words[k] == shown.words[k]) continue;
      if (difference.count == 0) difference = {0, x, y, expected.words[k], shown.words[k]};
      ++difference.count;
    }
  }
  return difference;
}

// Polls the screen until it shows `expected` and keeps showing it for a moment
// (a paint in progress can show a part of it), or until the timeout; returns
// the last difference.
Difference WaitForClient(HWND hwnd, const Pixels& expected, const std::vector<RECT>& covered) {
  const DWORD start = GetTickCount();
  bool matching = false;
  DWORD matchingSince = 0;
  for (;;) {
    const Difference difference = Compare(expected, ReadClient(hwnd), covered);
    if (difference.count != 0) {
      matching = false;
    } else if (!matching) {
      matching = true;
      matchingSince = GetTickCount();
    } else if (Since(matchingSince) >= SETTLE_MS) {
      return difference;
    }
    if (Since(start) > PAINT_TIMEOUT_MS) return difference;
    Sleep(POLL_MS);
  }
}

// Watches the screen for a while after a step that must change nothing.
Difference WatchClientUnchanged(HWND hwnd, const Pixels& expected,
                                const std::vector<RECT>& covered) {
  const DWORD start = GetTickCount();
  do {
    const Difference difference = Compare(expected, ReadClient(hwnd), covered);
    if (difference.count != 0) return difference;
    Sleep(POLL_MS);
  } while (Since(start) < UNCHANGED_WATCH_MS);
  return {};
}

void CheckClient(const Difference& difference, const char* what) {
  if (difference.count == -1) {
    Check(false, "%s: the client area changed size", what);
  } else if (difference.count == 0) {
    Check(true, "%s: every client pixel outside the child windows as expected", what);
  } else {
    Check(false, "%s: %d pixels differ; first at (%d, %d): expected 0x%08lX, shown 0x%08lX", what,
          difference.count, difference.x, difference.y,
          static_cast<unsigned long>(difference.expected),
          static_cast<unsigned long>(difference.shown));
  }
}

// Writes `pixels` as a 24-bit BMP file, rows bottom-up as the format stores them.
void WriteBmp(const Pixels& pixels, const std::string& fileName) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = pixels.width;
  header.biHeight = pixels.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const std::size_t rowBytes = (static_cast<std::size_t>(pixels.width) * 3 + 3) / 4 * 4;
  std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    unsigned char* row = rows.data() + rowBytes * static_cast<std::size_t>(pixels.height - 1 - y);
    for (int x = 0; x < pixels.width; ++x) {
      const ColourWord word = pixels.words[static_cast<std::size_t>(y) * pixels.width + x];
      row[3 * x] = static_cast<unsigned char>(BlueOf(word));
      row[3 * x + 1] = static_cast<unsigned char>(GreenOf(word));
      row[3 * x + 2] = static_cast<unsigned char>(RedOf(word));
    }
  }
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  // A window's pixels are far fewer than the 4 GB a BMP can hold.
  file.bfSize = file.bfOffBits + static_cast<DWORD>(rows.size());
  std::FILE* out = std::fopen(fileName.c_str(), "wb");
  if (out == nullptr) Abort("cannot write %s", fileName.c_str());
  const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                       std::fwrite(&header, sizeof header, 1, out) == 1 &&
                       std::fwrite(rows.data(), rows.size(), 1, out) == 1;
  if (std::fclose(out) != 0 || !written) Abort("cannot write %s", fileName.c_str());
}

// Saves the whole window into `folder` once it has stopped changing: the
// client area has been checked by then, but the button, the caption and the
// frame may still be being drawn. Nothing is saved without a folder.
void SaveScreenshot(HWND hwnd, const char* folder, const char* name) {
  if (folder == nullptr) return;
  const DWORD start = GetTickCount();
  Pixels last = ReadWindow(hwnd);
  DWORD stableSince = GetTickCount();
  while (Since(stableSince) < SETTLE_MS) {
    if (Since(start) > PAINT_TIMEOUT_MS) {
      Abort("the window did not settle within %lu ms", PAINT_TIMEOUT_MS);
    }
    Sleep(POLL_MS);
    Pixels shown = ReadWindow(hwnd);
    if (!(shown == last)) {
      last = std::move(shown);
      stableSince = GetTickCount();
    }
  }
  const std::string fileName = std::string(folder) + "/" + name;
  WriteBmp(last, fileName);
  std::printf("saved   %s\n", fileName.c_str());
  std::fflush(stdout);
}

// What the desktop lacks of what the test needs, the first thing found, in a
// line; nothing where it lacks nothing. Those of the whole session come
// first; those of the program's window once it is there.

// An interactive session whose desktop takes input: not a service's window
// station, not locked, no screen saver over it.
std::string WhatTheSessionLacks() {
  USEROBJECTFLAGS flags{};
  if (!GetUserObjectInformationA(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                 nullptr) ||
      (flags.dwFlags & WSF_VISIBLE) == 0) {
    return "no interactive session: this window station has no screen, as in a service";
  }
  // A locked session takes input on the secure desktop, which no program can open.
  HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (input == nullptr) {
    return Format(
        "the session is locked: the desktop that takes input cannot be opened (error %lu)",
        GetLastError());
  }
  char inputName[TEXT_SIZE] = "";
  char ownName[TEXT_SIZE] = "";
  GetUserObjectInformationA(input, UOI_NAME, inputName, sizeof inputName, nullptr);
  CloseDesktop(input);
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, ownName,
                            sizeof ownName, nullptr);
  if (std::strcmp(inputName, ownName) != 0) {
    return Format("the session is locked: input goes to the desktop \"%s\", not to \"%s\"",
                  inputName, ownName);
  }
  BOOL screenSaverRunning = FALSE;
  if (SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &screenSaverRunning, 0) &&
      screenSaverRunning) {
    return "a screen saver is running";
  }
  return {};
}

std::string WhatTheDisplayDepthLacks() {
  HDC hdcScreen = GetDC(nullptr);
  const int bits = GetDeviceCaps(hdcScreen, BITSPIXEL) * GetDeviceCaps(hdcScreen, PLANES);
  ReleaseDC(nullptr, hdcScreen);
  if (bits == 24 || bits == 32) return {};
  return Format("the display has %d bits a pixel; the colours compared need 24 or 32", bits);
}

// The dots per inch of the monitor that shows the window, 96 at 100%. A
// program that does not say it handles scaling, as neither this one nor
// emboss.exe does, is told 96 and its window is scaled behind its back; so
// the test asks as a program that does.
UINT DisplayDpi(HWND hwnd) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  // Windows 10 1607 and later: one scale a monitor, read for this thread only.
  const auto setThreadAwareness =
      LoadFunction<decltype(&SetThreadDpiAwarenessContext)>(user32, "SetThreadDpiAwarenessContext");
  HMODULE shcore = LoadLibraryA("shcore.dll");
  const auto getDpiForMonitor =
      LoadFunction<decltype(&GetDpiForMonitor)>(shcore, "GetDpiForMonitor");
  UINT dpi = 0;
  if (setThreadAwareness != nullptr && getDpiForMonitor != nullptr) {
    const DPI_AWARENESS_CONTEXT previous =
        setThreadAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    UINT dpiY = 0;
    if (FAILED(getDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST),
                                MDT_EFFECTIVE_DPI, &dpi, &dpiY))) {
      dpi = 0;
    }
    setThreadAwareness(previous);
  }
  if (shcore != nullptr) FreeLibrary(shcore);
  if (dpi != 0) return dpi;
  // Before that, one scale for the whole screen, which Windows Vista to 8.1
  // tell only a process that handles scaling, and Windows XP every process.
  const auto setProcessAware =
      LoadFunction<decltype(&SetProcessDPIAware)>(user32, "SetProcessDPIAware");
  if (setProcessAware != nullptr) setProcessAware();
  HDC hdcScreen = GetDC(nullptr);
  const int logPixels = GetDeviceCaps(hdcScreen, LOGPIXELSX);
  ReleaseDC(nullptr, hdcScreen);
  return logPixels > 0 ? static_cast<UINT>(logPixels) : 0;
}

std::string WhatTheScalingLacks(HWND hwnd) {
  const UINT dpi = DisplayDpi(hwnd);
  if (dpi == USER_DEFAULT_SCREEN_DPI) return {};
  return Format(
      "the display is scaled to %u%% (%u dpi); the pixel sizes compared are those of 100%%",
      dpi * 100 / USER_DEFAULT_SCREEN_DPI, dpi);
}

// Windows gives the foreground only to the program the user is using or one
// it started, and may give it to a new window a moment after it shows.
bool TakeForeground(HWND hwnd) {
  const DWORD start = GetTickCount();
  do {
    SetForegroundWindow(hwnd);
    if (GetForegroundWindow() == hwnd) return true;
    Sleep(POLL_MS);
  } while (Since(start) < FOREGROUND_TIMEOUT_MS);
  return false;
}

std::string WhatTheForegroundLacks(HWND hwnd) {
  if (TakeForeground(hwnd)) return {};
  HWND foreground = GetForegroundWindow();
  return Format(
      "the program's window cannot take the foreground, which stays with class \"%s\" text \"%s\"",
      ClassOf(foreground).c_str(), TextOf(foreground).c_str());
}

// Another window over the program's hides what the test reads and takes its
// clicks: looked for at the client area's corners and each child's centre.
std::string WhatIsOver(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  std::vector<POINT> points = {
      {0, 0}, {client.right - 1, 0}, {0, client.bottom - 1}, {client.right - 1, client.bottom - 1}};
  for (const Child& child : ChildrenOf(hwnd)) {
    if (child.visible) {
      points.push_back(
          {(child.rect.left + child.rect.right) / 2, (child.rect.top + child.rect.bottom) / 2});
    }
  }
  for (POINT point : points) {
    const POINT inClient = point;
    ClientToScreen(hwnd, &point);
    HWND there = WindowFromPoint(point);
    if (there != nullptr && GetAncestor(there, GA_ROOT) == hwnd) continue;
    return Format(
        "another window is over the program's at (%ld, %ld) of its client area: class "
        "\"%s\" text \"%s\"",
        inClient.x, inClient.y, ClassOf(there).c_str(), TextOf(there).c_str());
  }
  return {};
}

struct Program {
  PROCESS_INFORMATION process;
  HWND hwnd;
};

void Stop(Program& program) {
  TerminateProcess(program.process.hProcess, 1);
  WaitForSingleObject(program.process.hProcess, EXIT_TIMEOUT_MS);
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

// Skips the run, the program stopped first, if the desktop lacks what the
// window needs.
void SkipIfTheWindowLacks(Program& program) {
  std::string missing = WhatTheScalingLacks(program.hwnd);
  if (missing.empty()) missing = WhatTheForegroundLacks(program.hwnd);
  if (missing.empty()) missing = WhatIsOver(program.hwnd);
  if (missing.empty()) return;
  Stop(program);
  Skip(missing);
}

struct FindContext {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND hwnd, LPARAM lParam) {
  auto* context = reinterpret_cast<FindContext*>(lParam);
  char className[TEXT_SIZE];
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != context->processId || !IsWindowVisible(hwnd)) return TRUE;
  if (GetClassNameA(hwnd, className, TEXT_SIZE) == 0) return TRUE;
  if (std::strcmp(className, CLASS_NAME) != 0) return TRUE;
  context->found = hwnd;
  return FALSE;
}

// The visible "MinimalApp" window of the given process.
HWND WaitForWindow(DWORD processId) {
  const DWORD start = GetTickCount();
  do {
    FindContext context{processId, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&context));
    if (context.found != nullptr) return context.found;
    Sleep(POLL_MS);
  } while (Since(start) < WINDOW_TIMEOUT_MS);
  return nullptr;
}

// Starts the program and waits for its window; skips the run where the
// desktop lacks what the window needs.
Program Start(const char* programPath, const char* arguments) {
  std::string commandLine = std::string("\"") + programPath + "\"";
  if (arguments != nullptr) commandLine += std::string(" ") + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  Program program{};
  if (!CreateProcessA(programPath, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &program.process)) {
    Abort("cannot start %s (error %lu)", programPath, GetLastError());
  }
  program.hwnd = WaitForWindow(program.process.dwProcessId);
  if (program.hwnd == nullptr) {
    Stop(program);
    Abort("no visible \"%s\" window within %lu ms", CLASS_NAME, WINDOW_TIMEOUT_MS);
  }
  SkipIfTheWindowLacks(program);
  return program;
}

// A 32-bit program on a 64-bit system runs under WoW64; a 64-bit program, or
// any program on a 32-bit system, runs natively.
void CheckProcessBitness(const char* programPath, HANDLE process) {
  DWORD binaryType = 0;
  if (!GetBinaryTypeA(programPath, &binaryType)) Abort("%s is not a Windows program", programPath);
  const bool program32 = binaryType == SCS_32BIT_BINARY;
  SYSTEM_INFO system;
  GetNativeSystemInfo(&system);
  const bool system64 = system.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_INTEL;
  BOOL wow64 = FALSE;
  IsWow64Process(process, &wow64);
  Check((wow64 != FALSE) == (program32 && system64), "a %s program, run %s on a %s system",
        program32 ? "32-bit" : "64-bit", wow64 ? "under WoW64" : "natively",
        system64 ? "64-bit" : "32-bit");
}

void CheckWindow(HWND hwnd) {
  Check(ClassOf(hwnd) == CLASS_NAME, "window class \"%s\"", ClassOf(hwnd).c_str());
  Check(TextOf(hwnd) == TITLE, "title \"%s\"", TextOf(hwnd).c_str());
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  Check(
      rect.left == 0 && rect.top == 0 && width == MAIN_WINDOW_WIDTH && height == MAIN_WINDOW_HEIGHT,
      "window %ldx%ld at (%ld, %ld)", width, height, rect.left, rect.top);
  // Styles are bits: GetWindowLongA returns them as a LONG.
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  // Every overlapped window gets WS_CLIPSIBLINGS from the system.
  Check((style & ~DWORD{WS_CLIPSIBLINGS}) == (MAIN_WINDOW_STYLE | WS_VISIBLE),
        "style 0x%08lX: caption, system menu, minimise and maximise boxes, clips its children, "
        "visible, no sizing border",
        style);
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  // WS_EX_WINDOWEDGE comes with the caption.
  Check((exStyle & ~DWORD{WS_EX_WINDOWEDGE}) == MAIN_WINDOW_EX_STYLE,
        "extended style 0x%08lX: the dialog frame", exStyle);
  // The frame is the system's own for these styles: Windows draws a taller
  // caption than Wine.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, GetMenu(hwnd) != nullptr, exStyle);
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  Check(client.right == width - (frame.right - frame.left) &&
            client.bottom == height - (frame.bottom - frame.top) &&
            origin.x == rect.left - frame.left && origin.y == rect.top - frame.top,
        "client area %ldx%ld at (%ld, %ld) in the window, what the system's frame leaves of it",
        client.right, client.bottom, origin.x - rect.left, origin.y - rect.top);
}

// Each child must be one the test knows; a new control is taught to it in
// KNOWN_CHILDREN, and given checks of its own if it does something.
void CheckChildrenKnown(const std::vector<Child>& children) {
  int known = 0;
  int unknown = 0;
  for (const Child& child : children) {
    bool isKnown = false;
    for (const KnownChild& each : KNOWN_CHILDREN)
      isKnown = isKnown || Is(child, each);
    if (isKnown) {
      ++known;
      continue;
    }
    ++unknown;
    Check(false,
          "a child window the test does not know: class \"%s\" text \"%s\"; teach "
          "tests/e2e/emboss_e2e.cpp what it is (KNOWN_CHILDREN)",
          child.className.c_str(), child.text.c_str());
  }
  if (unknown == 0) Check(true, "%d child window(s), each one the test knows", known);
}

void CheckButton(HWND button, const RECT& rect, std::int32_t pictureHeight) {
  Check(GetDlgCtrlID(button) == BUTTON_ID_EMBOSS, "button identifier %d", GetDlgCtrlID(button));
  const RECT expected = ButtonRect(pictureHeight);
  Check(EqualRect(&rect, &expected) != FALSE, "button %ldx%ld at (%ld, %ld) in the client area",
        rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
  Check((style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE) &&
            (style & BS_TYPEMASK) == BS_PUSHBUTTON,
        "button style 0x%08lX: a visible child push button", style);
}

// A real click: the cursor moves to the button's centre and the left button
// goes down and up, through the system's input queue. Skipped, the program
// stopped first, where the click would not reach the button.
void ClickButton(Program& program, HWND button) {
  RECT rect;
  GetWindowRect(button, &rect);
  const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  std::string missing = WhatTheForegroundLacks(program.hwnd);
  POINT cursor{};
  if (missing.empty() && (!SetCursorPos(centre.x, centre.y) || !GetCursorPos(&cursor) ||
                          cursor.x != centre.x || cursor.y != centre.y)) {
    missing = "the cursor cannot be moved to the button";
  }
  INPUT inputs[2]{};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  if (missing.empty() && SendInput(2, inputs, sizeof inputs[0]) != 2) {
    missing = Format("the system takes no input from the test (error %lu)", GetLastError());
  }
  if (missing.empty()) return;
  Stop(program);
  Skip(missing);
}

void CheckClosesWithZero(Program& program, UINT message, WPARAM wParam, const char* how) {
  PostMessageA(program.hwnd, message, wParam, 0);
  const DWORD waited = WaitForSingleObject(program.process.hProcess, EXIT_TIMEOUT_MS);
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(program.process.hProcess, &exitCode);
  if (waited != WAIT_OBJECT_0) TerminateProcess(program.process.hProcess, 1);
  Check(waited == WAIT_OBJECT_0 && exitCode == 0, "%s ends the process with exit code %lu", how,
        exitCode);
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

// The end-to-end test; with a screenshot folder, it saves the window there
// as it opens and after the click.
int RunEndToEnd(const char* programPath, const char* screenshotFolder) {
  std::string missing = WhatTheSessionLacks();
  if (missing.empty()) missing = WhatTheDisplayDepthLacks();
  if (!missing.empty()) Skip(missing);
  const Pixels picture = LoadPicture(programPath);
  Check(picture.width == INK_WIDTH && picture.height == INK_HEIGHT,
        "the \"INK\" picture is %dx%d, as resources/ink.bmp", picture.width, picture.height);

  Step("a fresh start");
  Program program = Start(programPath, nullptr);
  CheckProcessBitness(programPath, program.process.hProcess);
  CheckWindow(program.hwnd);
  const std::vector<Child> children = ChildrenOf(program.hwnd);
  CheckChildrenKnown(children);
  const Child* button = Find(children, BUTTON);
  if (button == nullptr) {
    Stop(program);
    Abort("the window has no \"%s\" button", BUTTON.text);
  }
  CheckButton(button->hwnd, button->rect, picture.height);
  RECT client;
  GetClientRect(program.hwnd, &client);
  const Pixels captured = ExpectedClient(picture, client.right, client.bottom, false);
  const Pixels embossed = ExpectedClient(picture, client.right, client.bottom, true);
  const std::vector<RECT> covered = Covered(children);
  CheckClient(WaitForClient(program.hwnd, captured, covered),
              "first paint: grey canvas, the picture, its copy");
  SaveScreenshot(program.hwnd, screenshotFolder, "first-paint.bmp");

  // Commands come from controls by their identifier; this one is no control's.
  SendMessageA(program.hwnd, WM_COMMAND,
               MAKEWPARAM(NoControlsIdentifier(ChildWindowsOf(program.hwnd)), BN_CLICKED), 0);
  CheckClient(WatchClientUnchanged(program.hwnd, captured, covered),
              "WM_COMMAND with no control's identifier changes nothing");

  ClickButton(program, button->hwnd);
  CheckClient(WaitForClient(program.hwnd, embossed, covered), "a click embosses the copy");
  SaveScreenshot(program.hwnd, screenshotFolder, "embossed.bmp");
  // A click erases the client area to white before the canvas comes back, so
  // a second click may show white for a moment: what counts is where it
  // settles.
  ClickButton(program, button->hwnd);
  CheckClient(WaitForClient(program.hwnd, embossed, covered),
              "a second click leaves the window as the first did");
  CheckClosesWithZero(program, WM_CLOSE, 0, "WM_CLOSE");

  Step("a start with arguments, embossed by a command of another notification code");
  program = Start(programPath, "--junk /x 42 ink.bmp \"two words\"");
  const std::vector<RECT> coveredAgain = Covered(ChildrenOf(program.hwnd));
  CheckClient(WaitForClient(program.hwnd, captured, coveredAgain),
              "command-line arguments change nothing: same first paint");
  PostMessageA(program.hwnd, WM_COMMAND, MAKEWPARAM(BUTTON_ID_EMBOSS, 5), 0);
  CheckClient(WaitForClient(program.hwnd, embossed, coveredAgain),
              "WM_COMMAND with the button's identifier and notification code 5 embosses");
  CheckClosesWithZero(program, WM_SYSCOMMAND, SC_CLOSE, "SC_CLOSE");

  return Summary();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return RunEndToEnd(argv[1], nullptr);
  if (argc == 4 && std::string(argv[1]) == "--screenshots") return RunEndToEnd(argv[3], argv[2]);
  std::fprintf(stderr, "usage: emboss_e2e [--screenshots FOLDER] PATH\\TO\\emboss.exe\n");
  return 2;
}
