// The start-up of the program in a web page (web/), in place of startup.cpp:
// the browser's host for the stand-in, beside its driver. It runs WinMain as
// the start-up does, and plays the reader through the driver's script: its one
// step shows the page what the window shows, waits for the reader's next
// action in the page, plays it as the system delivers it (ClickAt, PressKey,
// CloseMainWindow), and puts itself back as the next step. Each entry of the
// record goes to the page as it is made, and the program pauses there while
// the reader steps through it. The page draws the frame, the caption and the
// button, and shows the record; the program's code is the one every other
// build runs.
//
// The program waits inside GetMessageA (and inside MessageBoxA, and wherever
// the reader pauses it), but a page must return to the browser before its
// next event can come. Asyncify lets the waiting call unwind the program's
// stack to the browser, and rewinds it when the reader acts, on the page's
// own thread. A worker could block for real, in Atomics.wait, but only on a
// SharedArrayBuffer, which a page has only when its server sends the
// cross-origin isolation headers (COOP and COEP); GitHub Pages sends none of
// a site's choosing.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/messages.h"

// What the page does for the host, in platform/browser_library.js.
extern "C" {
void standin_name_value(const char* list, int value, const char* name, const char* className);
void standin_failure_choice(int choice, const char* key, const char* label);
int standin_chosen_failure();
int standin_entry(int number, int kind, int parent, int closes, const char* name,
                  const char* library, std::uintptr_t window, const char* className,
                  int programProcedure, UINT message, WPARAM wParam, LPARAM lParam, int hasArgument,
                  double argument, const char* details, double result, int handle, int block);
void standin_pause();
void standin_window(const char* caption, const std::uint8_t* rgba, int width, int height);
void standin_no_window();
void standin_child(std::uintptr_t handle, const char* className, const char* text, int left,
                   int top, int right, int bottom);
int standin_next_action(int* first, int* second);
void standin_message_box(const char* caption, const char* text, const char* icon);
void standin_exit(unsigned int code);
}

namespace {

// The kinds of the reader's actions, as web/page.js numbers them.
constexpr int CLICK = 1;
constexpr int CLOSE = 2;
constexpr int KEY_DOWN = 3;
constexpr int KEY_UP = 4;

// The failures a reader can make happen in a fresh run: a key that names
// each in the page's address, and the words the page shows, which are those
// of the guide's table of failures (the browser test holds them to it).
// The first block of the program's storage is the red plane.
struct FailureChoice {
  standin::Failure failure;
  const char* key;
  const char* label;
};
constexpr FailureChoice FAILURE_CHOICES[] = {
    {standin::Failure::kStorage, "storage", "the memory for a plane cannot be had"},
    {standin::Failure::kRegisterClass, "register-class", "the window class cannot be registered"},
    {standin::Failure::kMissingPicture, "missing-picture", "the picture cannot be loaded"},
    {standin::Failure::kCreateMainWindow, "create-main-window",
     "the main window cannot be created"},
    {standin::Failure::kGetMessage, "get-message", "GetMessageA fails, returning -1"},
    {standin::Failure::kCreateDIBSection, "block-copy", "a step of the block copies fails"},
};

// The names the page gives messages and the values they carry, from the
// stand-in's one list of them.
void PublishNames() {
#define MESSAGE(name, value) standin_name_value("message", value, #name, nullptr);
#define SYSTEM_COMMAND(name, value) standin_name_value("systemCommand", value, #name, nullptr);
#define SHOW_COMMAND(name, value) standin_name_value("showCommand", value, #name, nullptr);
#define NOTIFICATION(name, value, className) \
  standin_name_value("notification", value, #name, className);
#define KEY(name, value, scanCode) standin_name_value("virtualKey", value, #name, nullptr);
  STANDIN_WINDOW_MESSAGES(MESSAGE)
  STANDIN_SYSTEM_COMMANDS(SYSTEM_COMMAND)
  STANDIN_SHOW_COMMANDS(SHOW_COMMAND)
  STANDIN_NOTIFICATIONS(NOTIFICATION)
  STANDIN_VIRTUAL_KEYS(KEY)
#undef MESSAGE
#undef SYSTEM_COMMAND
#undef SHOW_COMMAND
#undef NOTIFICATION
#undef KEY
}

// The main window's client area, children included, as the page's canvas
// takes it: bytes red, green, blue, alpha.
void PublishWindow() {
  const HWND window = standin::MainWindow();
  if (window == nullptr || !standin::IsShown(window)) {
    standin_no_window();
    return;
  }
  const standin::ClientPixels shown = standin::ReadClientPixels(window);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(4 * shown.pixels.size());
  for (const COLORREF pixel : shown.pixels) {
    rgba.push_back(GetRValue(pixel));
    rgba.push_back(GetGValue(pixel));
    rgba.push_back(GetBValue(pixel));
    rgba.push_back(0xFF);
  }
  standin_window(standin::WindowText(window).c_str(), rgba.data(), shown.width, shown.height);
  for (const HWND child : standin::Children(window)) {
    if (!standin::IsShown(child)) continue;
    const RECT rect = standin::ChildRect(child);
    standin_child(reinterpret_cast<std::uintptr_t>(child), standin::ClassName(child).c_str(),
                  standin::WindowText(child).c_str(), rect.left, rect.top, rect.right, rect.bottom);
  }
}

// Each entry goes to the page as it is made, its kind as its place in
// Entry::Kind (browser_library.js names them in that order). Where the
// reader steps through the run the program pauses before the entry goes on,
// showing the window as it is then.
void PublishEntry(const standin::Entry& entry) {
  const auto index = [](std::size_t number) {
    return number == standin::Entry::NONE ? -1 : static_cast<int>(number);
  };
  if (standin_entry(index(entry.number), static_cast<int>(entry.kind), index(entry.parent),
                    index(entry.closes), entry.name.c_str(), entry.library, entry.window,
                    entry.className.c_str(), entry.programProcedure ? 1 : 0, entry.message,
                    entry.wParam, entry.lParam, entry.argument ? 1 : 0,
                    static_cast<double>(entry.argument.value_or(0)), entry.details.c_str(),
                    static_cast<double>(entry.result), entry.handle ? 1 : 0, entry.block) == 0)
    return;
  PublishWindow();
  standin_pause();
}

// The one step of the script: show, wait, act, and come again. The page
// keeps the record, so the stand-in's copy is let go at each wait.
void PlayTheReader() {
  standin::ClearRecord();
  PublishWindow();
  int first = 0;
  int second = 0;
  switch (standin_next_action(&first, &second)) {
    case CLICK:
      standin::ClickAt(first, second);
      break;
    case CLOSE:
      standin::CloseMainWindow();
      break;
    case KEY_DOWN:
      standin::PressKey(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(first)),
                        static_cast<WORD>(second));
      break;
    case KEY_UP:
      standin::ReleaseKey(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(first)),
                          static_cast<WORD>(second));
      break;
  }
  standin::SetScript({PlayTheReader});
}

void ShowMessageBox(const std::string& caption, const std::string& text, UINT type) {
  PublishWindow();
  standin_message_box(caption.c_str(), text.c_str(),
                      (type & MB_ICONMASK) == MB_ICONHAND ? "stop" : "");
}

// After WinMain has returned, or inside ExitProcess. What the host takes here
// is not the program's storage.
void ReportExit(UINT exitCode) {
  const standin::StandInCode standIn;
  standin_exit(exitCode);
}

}  // namespace

int main() {
  PublishNames();
  for (std::size_t i = 0; i < std::size(FAILURE_CHOICES); ++i)
    standin_failure_choice(static_cast<int>(i), FAILURE_CHOICES[i].key, FAILURE_CHOICES[i].label);
  const int chosen = standin_chosen_failure();
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < std::size(FAILURE_CHOICES))
    standin::InjectFailure(FAILURE_CHOICES[chosen].failure);
  standin::OnRecord(PublishEntry);
  standin::SetScript({PlayTheReader});
  standin::OnMessageBox(ShowMessageBox);
  standin::OnExitProcess(ReportExit);
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  standin::StopRecording();
  ReportExit(static_cast<UINT>(result));
  return result;
}
