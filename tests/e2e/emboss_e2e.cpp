// Drives the real program from outside, as a user would: starts emboss.exe,
// finds its window, reads what is on the screen, clicks the button and closes
// the window, and holds every pixel to what the picture core computes from
// the program's own "INK" picture.
//
//   emboss_e2e [--screenshots FOLDER] PATH\TO\emboss.exe
//
// With --screenshots it also saves the whole window, as it opens and after
// the click, into FOLDER as first-paint.bmp and embossed.bmp: the README's
// screenshots are these, taken in this run, once the client area has been
// checked, so they show what the test saw.
//
// The screen must be 24 bits deep: at 16 bits the colours are quantised.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/checks.h"
#include "tests/expected_canvas.h"

namespace {

constexpr const char* CLASS_NAME = "MinimalApp";
constexpr const char* TITLE = "Embossed Image Sample. (QPX 6.1)";
constexpr const char* BUTTON_TEXT = "Emboss image";
constexpr int BUTTON_ID = 1;
constexpr LONG MAIN_STYLE =
    WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;

// Long enough for a cold Wine start; every wait ends as soon as its condition holds.
constexpr ULONGLONG WINDOW_TIMEOUT_MS = 15000;
constexpr ULONGLONG PAINT_TIMEOUT_MS = 5000;
constexpr ULONGLONG EXIT_TIMEOUT_MS = 5000;
// How long the screen must stay as it is to count as settled, and how long a
// step that must change nothing is watched.
constexpr ULONGLONG SETTLE_MS = 150;
constexpr ULONGLONG UNCHANGED_WATCH_MS = 400;
constexpr DWORD POLL_MS = 20;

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

void Step(const char* title) {
  std::printf("-- %s\n", title);
  std::fflush(stdout);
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
  HRSRC found = FindResourceA(module, "INK", MAKEINTRESOURCEA(2));
  if (found == nullptr) Abort("%s carries no bitmap resource \"INK\"", programPath);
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

RECT ButtonClientRect(HWND hwnd, HWND button) {
  RECT rect;
  GetWindowRect(button, &rect);
  MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool InRect(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Pixels outside the button that differ; the first of them is reported.
struct Difference {
  int count;
  int x;
  int y;
  ColourWord expected;
  ColourWord shown;
};

Difference Compare(const Pixels& expected, const Pixels& shown, const RECT& button) {
  Difference difference{};
  if (expected.width != shown.width || expected.height != shown.height) {
    difference.count = -1;
    return difference;
  }
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (InRect(button, x, y)) continue;
      const std::size_t k = static_cast<std::size_t>(y) * shown.width + x;
      if (expected.words[k] == shown.words[k]) continue;
      if (difference.count == 0) difference = {0, x, y, expected.words[k], shown.words[k]};
      ++difference.count;
    }
  }
  return difference;
}

ULONGLONG Now() { return GetTickCount64(); }

// Polls the screen until it shows `expected` and keeps showing it for a moment
// (a paint in progress can show a part of it), or until the timeout; returns
// the last difference.
Difference WaitForClient(HWND hwnd, const Pixels& expected, const RECT& button) {
  const ULONGLONG deadline = Now() + PAINT_TIMEOUT_MS;
  ULONGLONG matchingSince = 0;
  for (;;) {
    const Difference difference = Compare(expected, ReadClient(hwnd), button);
    if (difference.count != 0) {
      matchingSince = 0;
    } else if (matchingSince == 0) {
      matchingSince = Now();
    } else if (Now() - matchingSince >= SETTLE_MS) {
      return difference;
    }
    if (Now() > deadline) return difference;
    Sleep(POLL_MS);
  }
}

// Watches the screen for a while after a step that must change nothing.
Difference WatchClientUnchanged(HWND hwnd, const Pixels& expected, const RECT& button) {
  const ULONGLONG deadline = Now() + UNCHANGED_WATCH_MS;
  do {
    const Difference difference = Compare(expected, ReadClient(hwnd), button);
    if (difference.count != 0) return difference;
    Sleep(POLL_MS);
  } while (Now() < deadline);
  return {};
}

void CheckClient(const Difference& difference, const char* what) {
  if (difference.count == -1) {
    Check(false, "%s: the client area changed size", what);
  } else if (difference.count == 0) {
    Check(true, "%s: every client pixel outside the button as expected", what);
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
  const ULONGLONG deadline = Now() + PAINT_TIMEOUT_MS;
  Pixels last = ReadWindow(hwnd);
  ULONGLONG stableSince = Now();
  while (Now() - stableSince < SETTLE_MS) {
    if (Now() > deadline) Abort("the window did not settle within %llu ms", PAINT_TIMEOUT_MS);
    Sleep(POLL_MS);
    Pixels shown = ReadWindow(hwnd);
    if (!(shown == last)) {
      last = std::move(shown);
      stableSince = Now();
    }
  }
  const std::string fileName = std::string(folder) + "/" + name;
  WriteBmp(last, fileName);
  std::printf("saved   %s\n", fileName.c_str());
  std::fflush(stdout);
}

struct Program {
  PROCESS_INFORMATION process;
  HWND hwnd;
  HWND button;
};

struct FindContext {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND hwnd, LPARAM lParam) {
  auto* context = reinterpret_cast<FindContext*>(lParam);
  char className[64];
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != context->processId || !IsWindowVisible(hwnd)) return TRUE;
  if (GetClassNameA(hwnd, className, sizeof className) == 0) return TRUE;
  if (std::string(className) != CLASS_NAME) return TRUE;
  context->found = hwnd;
  return FALSE;
}

// The visible "MinimalApp" window of the given process.
HWND WaitForWindow(DWORD processId) {
  const ULONGLONG deadline = Now() + WINDOW_TIMEOUT_MS;
  do {
    FindContext context{processId, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&context));
    if (context.found != nullptr) return context.found;
    Sleep(POLL_MS);
  } while (Now() < deadline);
  return nullptr;
}

// The first child too, so a button with a wrong identifier is still found
// and its identifier reported.
HWND FindButton(HWND hwnd) {
  HWND button = GetDlgItem(hwnd, BUTTON_ID);
  return button != nullptr ? button : GetWindow(hwnd, GW_CHILD);
}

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
    TerminateProcess(program.process.hProcess, 1);
    Abort("no visible \"%s\" window within %llu ms", CLASS_NAME, WINDOW_TIMEOUT_MS);
  }
  program.button = FindButton(program.hwnd);
  if (program.button == nullptr) {
    TerminateProcess(program.process.hProcess, 1);
    Abort("the window has no button");
  }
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
  char text[256];
  GetClassNameA(hwnd, text, sizeof text);
  Check(std::string(text) == CLASS_NAME, "window class \"%s\"", text);
  GetWindowTextA(hwnd, text, sizeof text);
  Check(std::string(text) == TITLE, "title \"%s\"", text);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  Check(rect.left == 0 && rect.top == 0 && rect.right - rect.left == 480 &&
            rect.bottom - rect.top == 210,
        "window %ldx%ld at (%ld, %ld)", rect.right - rect.left, rect.bottom - rect.top, rect.left,
        rect.top);
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  // Every overlapped window gets WS_CLIPSIBLINGS from the system.
  Check((style & ~WS_CLIPSIBLINGS) == MAIN_STYLE,
        "style 0x%08lX: caption, system menu, minimise and maximise boxes, clips its children, "
        "visible, no sizing border",
        static_cast<unsigned long>(style));
  const LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
  // WS_EX_WINDOWEDGE comes with the caption.
  Check((exStyle & ~WS_EX_WINDOWEDGE) == WS_EX_DLGMODALFRAME,
        "extended style 0x%08lX: the dialog frame", static_cast<unsigned long>(exStyle));
}

void CheckButton(HWND hwnd, HWND button) {
  char text[256];
  GetClassNameA(button, text, sizeof text);
  Check(std::string(text) == "Button", "button class \"%s\"", text);
  GetWindowTextA(button, text, sizeof text);
  Check(std::string(text) == BUTTON_TEXT, "button text \"%s\"", text);
  Check(GetDlgCtrlID(button) == BUTTON_ID, "button identifier %d", GetDlgCtrlID(button));
  const RECT rect = ButtonClientRect(hwnd, button);
  Check(rect.left == 170 && rect.top == 153 && rect.right - rect.left == 140 &&
            rect.bottom - rect.top == 27,
        "button %ldx%ld at (%ld, %ld) in the client area", rect.right - rect.left,
        rect.bottom - rect.top, rect.left, rect.top);
  const LONG style = GetWindowLongA(button, GWL_STYLE);
  Check((style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE) &&
            (style & BS_TYPEMASK) == BS_PUSHBUTTON,
        "button style 0x%08lX: a visible child push button", static_cast<unsigned long>(style));
}

// A real click: the cursor moves to the button's centre and the left button
// goes down and up, through the system's input queue.
void ClickButton(HWND hwnd, HWND button) {
  SetForegroundWindow(hwnd);
  RECT rect;
  GetWindowRect(button, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  INPUT inputs[2]{};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof inputs[0]);
}

void CheckClosesWithZero(Program& program, UINT message, WPARAM wParam, const char* how) {
  PostMessageA(program.hwnd, message, wParam, 0);
  const DWORD waited = WaitForSingleObject(program.process.hProcess, EXIT_TIMEOUT_MS);
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(program.process.hProcess, &exitCode);
  if (waited != WAIT_OBJECT_0) TerminateProcess(program.process.hProcess, 1);
  Check(waited == WAIT_OBJECT_0 && exitCode == 0, "%s ends the process with exit code %lu", how,
        static_cast<unsigned long>(exitCode));
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

// The end-to-end test; with a screenshot folder, it saves the window there
// as it opens and after the click.
int RunEndToEnd(const char* programPath, const char* screenshotFolder) {
  const Pixels picture = LoadPicture(programPath);
  Check(picture.width == 225 && picture.height == 148, "the \"INK\" picture is %dx%d",
        picture.width, picture.height);

  Step("a fresh start");
  Program program = Start(programPath, nullptr);
  CheckProcessBitness(programPath, program.process.hProcess);
  CheckWindow(program.hwnd);
  CheckButton(program.hwnd, program.button);
  RECT client;
  GetClientRect(program.hwnd, &client);
  const Pixels captured = ExpectedClient(picture, client.right, client.bottom, false);
  const Pixels embossed = ExpectedClient(picture, client.right, client.bottom, true);
  const RECT button = ButtonClientRect(program.hwnd, program.button);
  CheckClient(WaitForClient(program.hwnd, captured, button),
              "first paint: grey canvas, the picture, its copy");
  SaveScreenshot(program.hwnd, screenshotFolder, "first-paint.bmp");

  SendMessageA(program.hwnd, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), 0);
  CheckClient(WatchClientUnchanged(program.hwnd, captured, button),
              "WM_COMMAND with identifier 2 changes nothing");

  ClickButton(program.hwnd, program.button);
  CheckClient(WaitForClient(program.hwnd, embossed, button), "a click embosses the copy");
  SaveScreenshot(program.hwnd, screenshotFolder, "embossed.bmp");
  // A click erases the client area to white before the canvas comes back, so
  // a second click may show white for a moment: what counts is where it
  // settles.
  ClickButton(program.hwnd, program.button);
  CheckClient(WaitForClient(program.hwnd, embossed, button),
              "a second click leaves the window as the first did");
  CheckClosesWithZero(program, WM_CLOSE, 0, "WM_CLOSE");

  Step("a start with arguments, embossed by a command of another notification code");
  program = Start(programPath, "--junk /x 42 ink.bmp \"two words\"");
  CheckClient(WaitForClient(program.hwnd, captured, button),
              "command-line arguments change nothing: same first paint");
  PostMessageA(program.hwnd, WM_COMMAND, MAKEWPARAM(BUTTON_ID, 5), 0);
  CheckClient(WaitForClient(program.hwnd, embossed, button),
              "WM_COMMAND with identifier 1 and notification code 5 embosses");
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
