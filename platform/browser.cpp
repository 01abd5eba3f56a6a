// The start-up of the program in a web page (web/), in place of startup.cpp:
// the browser's host for the stand-in, beside its driver. It runs WinMain as
// the start-up does, and plays the reader through the driver's script: its one
// step shows the page what the window shows and what the record gained since
// the last step, waits for the reader's next action in the page, plays it as
// the system delivers it (ClickAt, CloseMainWindow), and puts itself back as
// the next step. The page draws the frame, the caption and the button, and
// shows the record; the program's code is the one every other build runs.
//
// The program waits inside GetMessageA (and inside MessageBoxA), but a page
// must return to the browser before its next event can come. Asyncify lets
// the waiting call unwind the program's stack to the browser, and rewinds it
// when the reader acts, on the page's own thread. A worker could block for
// real, in Atomics.wait, but only on a SharedArrayBuffer, which a page has
// only when its server sends the cross-origin isolation headers (COOP and
// COEP). GitHub Pages sends no headers of a site's choosing; a service worker
// could add them, but only from a page's second load on.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal.h"
#include "platform/messages.h"

// What the page does for the host: Module.host, which the page hands to the
// module it makes for each run (web/page.js).
EM_JS(void, JsNameValue, (const char* list, int value, const char* name, const char* className), {
  Module.host.nameValue(UTF8ToString(list), value, UTF8ToString(name),
                        className ? UTF8ToString(className) : null);
});
EM_JS(void, JsFailureChoice, (int choice, const char* key, const char* label),
      { Module.host.failureChoice(choice, UTF8ToString(key), UTF8ToString(label)); });
EM_JS(int, JsChosenFailure, (), { return Module.host.chosenFailure(); });
EM_JS(void, JsEntry, (const char* entry, const char* library),
      { Module.host.entry(UTF8ToString(entry), library ? UTF8ToString(library) : null); });
EM_JS(void, JsWindow, (const char* caption, const std::uint8_t* rgba, int width, int height), {
  Module.host.window(UTF8ToString(caption), HEAPU8.slice(rgba, rgba + 4 * width * height), width,
                     height);
});
EM_JS(void, JsNoWindow, (), { Module.host.noWindow(); });
EM_JS(void, JsChild,
      (LPARAM handle, const char* className, const char* text, int left, int top, int right,
       int bottom),
      {
        Module.host.child(handle, UTF8ToString(className), UTF8ToString(text), left, top, right,
                          bottom);
      });
// The reader's next action: its kind, and for a click the point in client
// coordinates.
EM_ASYNC_JS(int, JsNextAction, (int* x, int* y), {
  const action = await Module.host.nextAction();
  HEAP32[x >> 2] = action.x;
  HEAP32[y >> 2] = action.y;
  return action.kind;
});
EM_ASYNC_JS(void, JsMessageBox, (const char* caption, const char* text, const char* icon), {
  await Module.host.messageBox(UTF8ToString(caption), UTF8ToString(text), UTF8ToString(icon));
});
// JavaScript gets the code as a signed number: >>> 0 gives it back whole.
EM_JS(void, JsExit, (unsigned int code), { Module.host.exit(code >>> 0); });

namespace {

// The kinds of JsNextAction, as web/page.js numbers them.
constexpr int CLICK = 1;
constexpr int CLOSE = 2;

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
#define MESSAGE(name, value) JsNameValue("message", value, #name, nullptr);
#define SYSTEM_COMMAND(name, value) JsNameValue("systemCommand", value, #name, nullptr);
#define SHOW_COMMAND(name, value) JsNameValue("showCommand", value, #name, nullptr);
#define NOTIFICATION(name, value, className) JsNameValue("notification", value, #name, className);
  STANDIN_WINDOW_MESSAGES(MESSAGE)
  STANDIN_SYSTEM_COMMANDS(SYSTEM_COMMAND)
  STANDIN_SHOW_COMMANDS(SHOW_COMMAND)
  STANDIN_NOTIFICATIONS(NOTIFICATION)
#undef MESSAGE
#undef SYSTEM_COMMAND
#undef SHOW_COMMAND
#undef NOTIFICATION
}

// How much of the record the page has.
std::size_t entriesShown = 0;

void PublishRecord() {
  const std::vector<std::string>& calls = standin::Calls();
  for (; entriesShown < calls.size(); ++entriesShown) {
    const std::string& entry = calls[entriesShown];
    JsEntry(entry.c_str(), standin::LibraryOf(std::string_view(entry).substr(0, entry.find(' '))));
  }
}

// The main window's client area, children included, as the page's canvas
// takes it: bytes red, green, blue, alpha.
void PublishWindow() {
  const HWND window = standin::MainWindow();
  if (window == nullptr || !standin::IsShown(window)) {
    JsNoWindow();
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
  JsWindow(standin::WindowText(window).c_str(), rgba.data(), shown.width, shown.height);
  for (const HWND child : standin::Children(window)) {
    if (!standin::IsShown(child)) continue;
    const RECT rect = standin::ChildRect(child);
    JsChild(reinterpret_cast<LPARAM>(child), standin::ClassName(child).c_str(),
            standin::WindowText(child).c_str(), rect.left, rect.top, rect.right, rect.bottom);
  }
}

// The one step of the script: show, wait, act, and come again.
void PlayTheReader() {
  PublishRecord();
  PublishWindow();
  int x = 0;
  int y = 0;
  switch (JsNextAction(&x, &y)) {
    case CLICK:
      standin::ClickAt(x, y);
      break;
    case CLOSE:
      standin::CloseMainWindow();
      break;
  }
  standin::SetScript({PlayTheReader});
}

void ShowMessageBox(const std::string& caption, const std::string& text, UINT type) {
  PublishRecord();
  PublishWindow();
  JsMessageBox(caption.c_str(), text.c_str(), (type & MB_ICONMASK) == MB_ICONHAND ? "stop" : "");
}

// After WinMain has returned, or inside ExitProcess. What the host takes here
// is not the program's storage.
void ReportExit(UINT exitCode) {
  const standin::StandInCode standIn;
  PublishRecord();
  JsExit(exitCode);
}

}  // namespace

int main() {
  PublishNames();
  for (std::size_t i = 0; i < std::size(FAILURE_CHOICES); ++i)
    JsFailureChoice(static_cast<int>(i), FAILURE_CHOICES[i].key, FAILURE_CHOICES[i].label);
  const int chosen = JsChosenFailure();
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < std::size(FAILURE_CHOICES))
    standin::InjectFailure(FAILURE_CHOICES[chosen].failure);
  standin::SetScript({PlayTheReader});
  standin::OnMessageBox(ShowMessageBox);
  standin::OnExitProcess(ReportExit);
  char commandLine[] = "";
  const int result = WinMain(standin::ModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
  ReportExit(static_cast<UINT>(result));
  return result;
}
