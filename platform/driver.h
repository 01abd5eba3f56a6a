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
// A key pressed, then released, while window has the keyboard focus: the
// queue delivers WM_KEYDOWN and WM_KEYUP to it, and TranslateMessage adds
// the key's character. The stand-in keeps no focus of its own: the host says
// which window has it (on Windows the button takes it when clicked).
void PressKey(HWND window, WORD virtualKey);
void ReleaseKey(HWND window, WORD virtualKey);
// Another program sends a message to the main window. It arrives inside the
// GetMessageA in which the program waits, as Windows delivers a message sent
// from another thread.
LRESULT SendFromOutside(UINT message, WPARAM wParam, LPARAM lParam);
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

// The record: every platform call but GetPixel and SetPixelV, every message
// the stand-in hands to a window procedure (the program's, or its own for a
// control), what each returned, the program's own storage (what its code
// takes from malloc or operator new; the stand-in's own and a script step's
// do not count), and the injected failure, in order. It is also a tree, and
// each entry says where in it it lies: which call or message it happens
// inside (`parent`), and for a return, which call or message returns
// (`closes`). A window procedure's entries are what its handler did; a
// call's are the messages it sent, the calls the stand-in made itself, a
// script step's calls. A call returns in the record when anything was
// recorded inside it, and always where the program waits for the user
// (GetMessageA, MessageBoxA).
struct Entry {
  enum class Kind {
    kCall,     // a platform call
    kMessage,  // a message reaching a window procedure
    kReturn,   // a call or a window procedure returning
    kStorage,  // the program takes a block of its own storage
    kRelease,  // the program gives a block of its own storage back
    kFailure,  // the injected failure, inside the call it hits
  };
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  Kind kind = Kind::kCall;
  // Entries are numbered from 0 in the process, across ClearRecord.
  std::size_t number = 0;
  // The call or message it happens inside; NONE in WinMain's own code.
  std::size_t parent = NONE;
  // A return: the call or message that returns.
  std::size_t closes = NONE;
  // A call: its Win32 name, and the library that exports it (USER32, GDI32,
  // KERNEL32). A return: the name of the call, or the class of the window
  // whose procedure returns. A failure: the call that fails, or "storage".
  std::string name;
  const char* library = nullptr;
  // A message, and the one that DispatchMessageA or DefWindowProcA passes
  // on: the window, its class, whether its procedure is the program's, and
  // the message. RegisterClassA and CreateWindowExA name a class too.
  std::uintptr_t window = 0;
  std::string className;
  bool programProcedure = false;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // A call's one number that a reader names: ShowWindow's command, an exit
  // code, a stock object's or a capability's index, a message box's type.
  std::optional<long long> argument;
  // What else of a call's arguments matters, as it reads ("225x148", "INK",
  // a message box's caption and text).
  std::string details;
  // A return: the result, and whether it is a handle.
  long long result = 0;
  bool handle = false;
  // Storage: the block, counting the program's blocks from 1.
  int block = 0;

  // The entry in one line, its place in the tree left out, numbers decimal
  // but for a handle: "CreateWindowExA MinimalApp", "DispatchMessageA 274"
  // (a call that passes a message on names it), "MinimalApp gets 273 1
  // 65539", "CreateWindowExA returns 0x10003", "storage 1", "release storage
  // 1", "(fails)".
  std::string Text() const;
};
// The entries since the process started or the record was last cleared.
const std::vector<Entry>& Record();
void ClearRecord();
// Runs after each entry is recorded, before what it records goes on: before
// a call does its work, before a message reaches its window procedure. A
// host that shows the record as it grows, or lets a reader step through the
// run, does it here. It must make no platform call.
void OnRecord(std::function<void(const Entry& entry)> hook);
// The number the next entry will have, and the call or message the program
// now runs inside (Entry::NONE in WinMain's own code): where what it does
// next will show.
std::size_t NextEntryNumber();
std::size_t OpenEntry();
// From now on nothing is recorded, nor is any storage the program's: for a
// test or a tool that reads the record once WinMain has returned.
void StopRecording();
// Which block of the program's own storage p is, or 0.
int StorageBlock(const void* p);

// Windows, device contexts and GDI objects alive, stock objects excluded.
std::size_t LiveObjects();

}  // namespace standin
