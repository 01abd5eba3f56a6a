// What a test does to the program running on the stand-in: script what a
// user does, read what the window shows, make one platform call fail, and
// read back the calls made in order. Each process runs the program once:
// every window, object and failure lives until the process ends.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// The failures a test can inject; one at a time, each hits one call.
enum class Failure {
  kNone,
  kRegisterClass,       // RegisterClassA returns 0
  kCreateMainWindow,    // CreateWindowExA of a top-level window returns NULL
  kGetMessage,          // GetMessageA returns -1
  kMissingPicture,      // the INK resource is not in the module
  kStorage,             // a block of the program's own storage cannot be had
  kCreateCompatibleDC,  // CreateCompatibleDC returns NULL
  kCreateDIBSection,    // CreateDIBSection returns NULL
  kSelectObject,        // SelectObject returns NULL and selects nothing
  kBitBlt,              // BitBlt returns FALSE and copies nothing
  kGdiFlush,            // GdiFlush returns FALSE
};
// The failure hits the call-th call that matches it, counted from now.
void InjectFailure(Failure failure, int call = 1);

// The program's steps, run one at a time whenever it waits for input with
// nothing to dispatch and nothing to paint. When the steps run out the user
// closes the main window; with no window left the process ends with
// SCRIPT_ENDED, since the program would wait for ever.
using Step = std::function<void()>;
void SetScript(std::vector<Step> steps);
inline constexpr int SCRIPT_ENDED = 98;

// Runs when the program calls ExitProcess, before the process ends, with the
// exit code whole (a POSIX exit status keeps only its low byte).
void OnExitProcess(std::function<void(UINT exitCode)> hook);

// Runs while the program's message box is shown: the user then presses OK.
// Without it the box is only recorded and written to standard error.
void OnMessageBox(
    std::function<void(const std::string& caption, const std::string& text, UINT type)> hook);

// A process runs the program once (AppState is zero only once), so a test or
// a tool that needs a run of its own makes it in a child process. `body` runs
// there, writes what it reports to `out`, the write end of a pipe, and ends
// the child. The parent gets what the child wrote and how it ended, as
// waitpid's status; nothing where no pipe or process could be made.
struct ChildRun {
  std::string output;
  int status;
};
std::optional<ChildRun> RunInOwnProcess(const std::function<void(int out)>& body);
// Writes all of text to out, taking no storage; ends the process where it
// cannot, since what it reports would be lost.
void WriteAll(int out, std::string_view text);

// The instance handle the start-up hands to WinMain.
HINSTANCE ModuleInstance();

// What a user does to the main window, the first top-level window still
// there. Points are in its client coordinates.
HWND MainWindow();
void ClickAt(int x, int y);
void CloseMainWindow();
void MaximiseMainWindow();
void RestoreMainWindow();
// Another window covers part of the client area, then goes away again.
void Cover(const RECT& area);
void Uncover();

// What a window shows in its client area, children included, row by row.
struct ClientPixels {
  int width;
  int height;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};
ClientPixels ReadClientPixels(HWND hwnd);
bool IsShown(HWND hwnd);
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND hwnd);
// A window's child windows, in the order they were made.
std::vector<HWND> Children(HWND hwnd);
// The name of a window's class, as it was registered.
std::string ClassName(HWND hwnd);
// A window's text: a main window's caption, a control's label.
std::string WindowText(HWND hwnd);
// The screen, in its own coordinates: a maximised window's client area fills
// it below the caption.
RECT ScreenRect();

// Stand-in colours: what lies under a window before it paints, and what
// covers it. Neither is a colour the program draws.
inline constexpr COLORREF DESKTOP_COLOUR = 0x00804000;
inline constexpr COLORREF COVER_COLOUR = 0x000080FF;
// How the stand-in's button draws its face.
inline constexpr COLORREF BUTTON_FACE = 0x00F0F0F0;

// Every platform call but GetPixel and SetPixelV, in order, as its name and
// the details that matter (a class name, a message number, a storage block).
// The program's own storage, what its code takes from malloc or operator new
// (the stand-in's own and a script step's do not count), shows as
// "storage N" and "release storage N", N counting blocks from 1; an injected
// failure shows as "(fails)".
//
// The record is also a tree. Each message the stand-in hands to the
// program's window procedure shows as "CLASS gets MESSAGE WPARAM LPARAM"
// (CLASS is the window's class, the numbers decimal), and its return as
// "CLASS returns RESULT": what lies between is what the handler did. A call
// inside which anything else is recorded (a message to the program, a call
// the stand-in makes itself, a script step) is closed by "NAME returns
// RESULT", handles in hexadecimal, and what lies between happened inside it;
// a call with nothing inside it has no such entry. GetMessageA's result,
// which ends the message loop or not, is always recorded.
const std::vector<std::string>& Calls();
void ClearCalls();
// The library that exports a call (USER32, GDI32, KERNEL32), by the call's
// name, the first word of its entries; null for a name of which no call has
// been recorded in this process. Takes no storage.
const char* LibraryOf(std::string_view name);
// Which block of the program's own storage p is, or 0.
int StorageBlock(const void* p);

// Windows, device contexts and GDI objects alive, stock objects excluded.
std::size_t LiveObjects();

}  // namespace standin
