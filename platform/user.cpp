// USER32 as the program uses it: window classes, windows with client areas,
// the message queue, painting, default handling, the predefined button and
// the message box. Headless: each window's client area is a pixel buffer.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/internal.h"

namespace standin {
namespace {

// Frame metrics as Wine draws them: AdjustWindowRectEx, window creation and
// maximising all work from these, and the contract test's WineFrameTest holds
// them to Wine's own. A dialog or sizing frame has an outer edge on each
// side; a sizing frame adds a border to drag, and a dialog frame or a plain
// border an inner border. A caption takes room above the client area, and a
// menu bar more. The screen is the one that cmake/wine-run gives Wine.
constexpr LONG OUTER_EDGE = 2;
constexpr LONG SIZING_BORDER = 1;
constexpr LONG INNER_BORDER = 1;
constexpr LONG CAPTION = 19;
constexpr LONG MENU_BAR = 19;
constexpr LONG SCREEN_WIDTH = 1024;
constexpr LONG SCREEN_HEIGHT = 768;

struct WindowClass {
  std::string name;
  WNDPROC proc;
  UINT style;
  HBRUSH background;
  bool predefined;  // the stand-in's own, not the program's
};

struct Window {
  const WindowClass* windowClass = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  INT_PTR id = 0;
  std::string text;  // its caption, or a control's label
  RECT rect{};       // in the parent's client coordinates, or the screen's
  bool visible = false;
  bool maximised = false;
  bool menuBar = false;  // a top-level window created with a menu
  PixelRows client;
  bool invalid = false;
  bool erase = false;
  RECT update{};
  bool pressed = false;  // buttons
};

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

std::vector<std::unique_ptr<WindowClass>>& Classes() {
  static std::vector<std::unique_ptr<WindowClass>> classes = [] {
    std::vector<std::unique_ptr<WindowClass>> predefined;
    predefined.push_back(
        std::make_unique<WindowClass>(WindowClass{"button", ButtonProc, 0, nullptr, true}));
    return predefined;
  }();
  return classes;
}

// Odd handle values: GDI's are even.
std::uintptr_t lastWindow = 0x10001;
std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
// A vector, not a deque: its memory settles once the longest queue is seen.
std::vector<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
bool closedForScript = false;
RECT covered{};
std::function<void(const std::string&, const std::string&, UINT)> messageBoxHook;

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

Window* WindowOf(HWND hwnd) {
  const auto found = windows.find(Key(hwnd));
  return found == windows.end() ? nullptr : found->second.get();
}

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

const WindowClass* FindClass(const char* name) {
  for (const auto& windowClass : Classes())
    if (SameNameIgnoringCase(windowClass->name, name)) return windowClass.get();
  return nullptr;
}

// The frame of a window of these styles: how far each edge of the window
// lies beyond its client area.
RECT FrameFor(DWORD style, DWORD exStyle, bool menuBar) {
  const bool dialogFrame = (style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0;
  const bool sizingFrame = (style & WS_THICKFRAME) != 0;
  LONG side = 0;
  if (dialogFrame || sizingFrame) side += OUTER_EDGE;
  if (sizingFrame) side += SIZING_BORDER;
  if (dialogFrame || (style & WS_BORDER) != 0) side += INNER_BORDER;
  LONG top = side;
  if ((style & WS_CAPTION) == WS_CAPTION) top += CAPTION;
  if (menuBar) top += MENU_BAR;
  return {side, top, side, side};
}

RECT FrameOf(const Window& window) {
  return FrameFor(window.style, window.exStyle, window.menuBar);
}

void ResizeClient(Window& window, LONG width, LONG height) {
  PixelRows resized{std::max(width, 0), std::max(height, 0), false, {}};
  resized.pixels.assign(
      static_cast<std::size_t>(resized.width) * static_cast<std::size_t>(resized.height),
      ToDib(DESKTOP_COLOUR));
  for (int y = 0; y < std::min(resized.height, window.client.height); ++y)
    for (int x = 0; x < std::min(resized.width, window.client.width); ++x)
      *resized.At(x, y) = *window.client.At(x, y);
  window.client = std::move(resized);
}

// The client area is what the frame leaves of the window's rectangle.
void ClientSizeFromRect(Window& window, const RECT& rect) {
  const RECT frame = FrameOf(window);
  ResizeClient(window, rect.right - rect.left - frame.left - frame.right,
               rect.bottom - rect.top - frame.top - frame.bottom);
}

// Maximised, a window's frame lies just off the screen on every side, and
// its caption and menu bar on it: the client area fills the screen below
// them.
RECT MaximisedRect(const Window& window) {
  const RECT frame = FrameOf(window);
  return {-frame.left, -frame.bottom, SCREEN_WIDTH + frame.right, SCREEN_HEIGHT + frame.bottom};
}

void Invalidate(Window& window, const RECT& area, bool erase) {
  const RECT clipped{std::max(area.left, 0), std::max(area.top, 0),
                     std::min(area.right, window.client.width),
                     std::min(area.bottom, window.client.height)};
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
  if (window.invalid) {
    window.update = {std::min(window.update.left, clipped.left),
                     std::min(window.update.top, clipped.top),
                     std::max(window.update.right, clipped.right),
                     std::max(window.update.bottom, clipped.bottom)};
  } else {
    window.update = clipped;
  }
  window.invalid = true;
  window.erase = window.erase || erase;
}

void InvalidateAll(Window& window) {
  Invalidate(window, {0, 0, window.client.width, window.client.height}, true);
}

// A message to hwnd as the record keeps it: that a window procedure gets,
// or that a call passes on.
Entry MessageEntry(Entry entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  entry.window = Key(hwnd);
  if (const Window* window = WindowOf(hwnd)) {
    entry.className = window->windowClass->name;
    entry.programProcedure = !window->windowClass->predefined;
  }
  entry.message = message;
  entry.wParam = wParam;
  entry.lParam = lParam;
  return entry;
}

// Each window procedure is recorded as it gets each message and as it
// returns, so the record shows what its handler did: the program's, and the
// stand-in's own for a control.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* window = WindowOf(hwnd);
  if (window == nullptr) return 0;
  // The window may be gone when its procedure returns; its class is not.
  const WindowClass& windowClass = *window->windowClass;
  Entry entry;
  entry.kind = Entry::Kind::kMessage;
  Recorded recorded(MessageEntry(std::move(entry), hwnd, message, wParam, lParam));
  if (windowClass.predefined)
    return recorded.AlwaysReturns(windowClass.proc(hwnd, message, wParam, lParam));
  LRESULT result;
  {
    const ProgramCode program;
    result = windowClass.proc(hwnd, message, wParam, lParam);
  }
  return recorded.AlwaysReturns(result);
}

bool Shown(const Window& window) {
  if (!window.visible) return false;
  const Window* parent = WindowOf(window.parent);
  return window.parent == nullptr || (parent != nullptr && Shown(*parent));
}

// The parent hears of its destruction first, then its children.
void Destroy(HWND hwnd) {
  Recorded call(CallEntry(USER32, "DestroyWindow"));
  Send(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  for (const auto& [key, window] : windows)
    if (window->parent == hwnd) children.push_back(reinterpret_cast<HWND>(key));
  for (HWND child : children)
    Destroy(child);
  windows.erase(Key(hwnd));
  call.Returns(TRUE);
}

void Place(HWND hwnd, int command) {
  Window& window = *WindowOf(hwnd);
  window.visible = true;
  const bool maximise = command == SW_MAXIMIZE;
  if (maximise != window.maximised) {
    window.maximised = maximise;
    ClientSizeFromRect(window, maximise ? MaximisedRect(window) : window.rect);
    Send(hwnd, WM_SIZE, maximise ? SIZE_MAXIMIZED : SIZE_RESTORED,
         MAKELPARAM(window.client.width, window.client.height));
  }
  InvalidateAll(window);
}

// The button tells its parent it was clicked.
void Clicked(HWND hwnd, const Window& button) {
  Send(button.parent, WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED),
       reinterpret_cast<LPARAM>(hwnd));
}

// A press and release of the mouse inside the button clicks it, and so does
// Space, as Wine shows: its WM_KEYUP sends the WM_COMMAND. Enter does
// nothing here: only a dialog box's manager (IsDialogMessage) turns it into
// a click of the default button.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window& button = *WindowOf(hwnd);
  switch (message) {
    case WM_LBUTTONDOWN:
      button.pressed = true;
      return 0;
    case WM_LBUTTONUP: {
      const bool click = button.pressed;
      button.pressed = false;
      const int x = static_cast<std::int16_t>(LOWORD(lParam));
      const int y = static_cast<std::int16_t>(HIWORD(lParam));
      if (click && button.client.At(x, y) != nullptr) Clicked(hwnd, button);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam != VK_SPACE) break;
      button.pressed = true;
      return 0;
    case WM_KEYUP: {
      if (wParam != VK_SPACE) break;
      const bool click = button.pressed;
      button.pressed = false;
      if (click) Clicked(hwnd, button);
      return 0;
    }
    case WM_PAINT:
      // Drawn here rather than through GDI, so the calls the program makes
      // are the only ones recorded.
      std::fill(button.client.pixels.begin(), button.client.pixels.end(), ToDib(BUTTON_FACE));
      button.invalid = false;
      button.erase = false;
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND FirstPaintPending() {
  for (const auto& [key, window] : windows)
    if (window->invalid && Shown(*window)) return reinterpret_cast<HWND>(key);
  return nullptr;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  queue.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
}

// WM_KEYDOWN's and WM_KEYUP's lParam: a repeat count of 1 and the key's scan
// code; a release also has bit 30 (the key was down) and bit 31 (it is
// being released) set.
LPARAM KeyParameter(WORD virtualKey, bool released) {
  DWORD scanCode = 0;
#define SCAN_CODE(name, value, code) \
  if (virtualKey == (value)) scanCode = (code);
  STANDIN_VIRTUAL_KEYS(SCAN_CODE)
#undef SCAN_CODE
  const DWORD releasedBits = released ? 0xC0000000 : 0;
  return static_cast<LPARAM>(1 | scanCode << 16 | releasedBits);
}

}  // namespace

PixelRows* ClientRowsOf(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  return window == nullptr ? nullptr : &window->client;
}

std::size_t LiveWindows() { return windows.size(); }

HWND MainWindow() {
  for (const auto& [key, window] : windows)
    if (window->parent == nullptr) return reinterpret_cast<HWND>(key);
  return nullptr;
}

void ClickAt(int x, int y) {
  HWND target = MainWindow();
  POINT point{x, y};
  for (const auto& [key, window] : windows) {
    const RECT& r = window->rect;
    if (window->parent == MainWindow() && Shown(*window) && x >= r.left && x < r.right &&
        y >= r.top && y < r.bottom) {
      target = reinterpret_cast<HWND>(key);
      point = {x - r.left, y - r.top};
    }
  }
  Post(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  Post(target, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

void PressKey(HWND window, WORD virtualKey) {
  Post(window, WM_KEYDOWN, virtualKey, KeyParameter(virtualKey, false));
}

void ReleaseKey(HWND window, WORD virtualKey) {
  Post(window, WM_KEYUP, virtualKey, KeyParameter(virtualKey, true));
}

LRESULT SendFromOutside(UINT message, WPARAM wParam, LPARAM lParam) {
  return Send(MainWindow(), message, wParam, lParam);
}

void CloseMainWindow() { Post(MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }
void MaximiseMainWindow() { Post(MainWindow(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); }
void RestoreMainWindow() { Post(MainWindow(), WM_SYSCOMMAND, SC_RESTORE, 0); }

void Cover(const RECT& area) {
  covered = area;
  for (const auto& [key, window] : windows) {
    if (key != Key(MainWindow()) && window->parent != MainWindow()) continue;
    const LONG left = window->parent == nullptr ? 0 : window->rect.left;
    const LONG top = window->parent == nullptr ? 0 : window->rect.top;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x)
        if (DibWord* pixel = window->client.At(x - left, y - top)) *pixel = ToDib(COVER_COLOUR);
  }
}

void Uncover() {
  for (const auto& [key, window] : windows) {
    if (key != Key(MainWindow()) && window->parent != MainWindow()) continue;
    const LONG left = window->parent == nullptr ? 0 : window->rect.left;
    const LONG top = window->parent == nullptr ? 0 : window->rect.top;
    Invalidate(*window,
               {covered.left - left, covered.top - top, covered.right - left, covered.bottom - top},
               true);
  }
}

ClientPixels ReadClientPixels(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  if (window == nullptr) return {0, 0, {}};
  ClientPixels shown{window->client.width, window->client.height, {}};
  for (const DibWord pixel : window->client.pixels)
    shown.pixels.push_back(ToColour(pixel));
  for (const auto& [key, child] : windows) {
    if (child->parent != hwnd || !child->visible) continue;
    const ClientPixels inner = ReadClientPixels(reinterpret_cast<HWND>(key));
    for (int y = 0; y < inner.height; ++y)
      for (int x = 0; x < inner.width; ++x) {
        const int outerX = x + child->rect.left;
        const int outerY = y + child->rect.top;
        if (outerX >= 0 && outerY >= 0 && outerX < shown.width && outerY < shown.height)
          shown.pixels[static_cast<std::size_t>(outerY) * static_cast<std::size_t>(shown.width) +
                       static_cast<std::size_t>(outerX)] = inner.At(x, y);
      }
  }
  return shown;
}

bool IsShown(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  return window != nullptr && Shown(*window);
}

RECT ChildRect(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  return window == nullptr ? RECT{} : window->rect;
}

// The map's keys grow with each window made.
std::vector<HWND> Children(HWND hwnd) {
  std::vector<HWND> children;
  for (const auto& [key, window] : windows)
    if (window->parent == hwnd) children.push_back(reinterpret_cast<HWND>(key));
  return children;
}

std::string ClassName(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  return window == nullptr ? std::string() : window->windowClass->name;
}

std::string WindowText(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  return window == nullptr ? std::string() : window->text;
}

RECT ScreenRect() { return {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}; }

void OnMessageBox(
    std::function<void(const std::string& caption, const std::string& text, UINT type)> hook) {
  messageBoxHook = std::move(hook);
}

}  // namespace standin

using namespace standin;

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  const StandInCode standIn;
  Recorded call(
      CallEntry(USER32, "RegisterClassA",
                {.className = lpWndClass != nullptr && lpWndClass->lpszClassName != nullptr
                                  ? lpWndClass->lpszClassName
                                  : ""}));
  if (Fails(Failure::kRegisterClass) || lpWndClass == nullptr ||
      lpWndClass->lpszClassName == nullptr || lpWndClass->lpfnWndProc == nullptr ||
      FindClass(lpWndClass->lpszClassName) != nullptr)
    return call.Returns(ATOM{0});
  Classes().push_back(std::make_unique<WindowClass>(
      WindowClass{lpWndClass->lpszClassName, lpWndClass->lpfnWndProc, lpWndClass->style,
                  lpWndClass->hbrBackground, false}));
  return static_cast<ATOM>(0xC000 + Classes().size());
}

// The creation record is not modelled: WM_CREATE carries 0 in lParam.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE, LPVOID) {
  const StandInCode standIn;
  Recorded call(CallEntry(USER32, "CreateWindowExA",
                          {.className = lpClassName != nullptr ? lpClassName : ""}));
  const WindowClass* windowClass = lpClassName == nullptr ? nullptr : FindClass(lpClassName);
  const bool child = (dwStyle & WS_CHILD) != 0;
  if (windowClass == nullptr || (child && WindowOf(hWndParent) == nullptr) ||
      (hWndParent == nullptr && Fails(Failure::kCreateMainWindow)))
    return call.Returns(HWND{nullptr});
  auto window = std::make_unique<Window>();
  window->windowClass = windowClass;
  window->style = dwStyle;
  window->exStyle = dwExStyle;
  window->parent = hWndParent;
  window->id = child ? reinterpret_cast<INT_PTR>(hMenu) : 0;
  window->text = lpWindowName != nullptr ? lpWindowName : "";
  window->menuBar = !child && hMenu != nullptr;
  window->rect = {X, Y, X + nWidth, Y + nHeight};
  ClientSizeFromRect(*window, window->rect);
  if ((dwStyle & WS_VISIBLE) != 0) {
    window->visible = true;
    InvalidateAll(*window);
  }
  const auto hwnd = reinterpret_cast<HWND>(lastWindow += 2);
  windows.emplace(Key(hwnd), std::move(window));
  if (Send(hwnd, WM_CREATE, 0, 0) == -1) {
    Destroy(hwnd);
    return call.Returns(HWND{nullptr});
  }
  return call.Returns(hwnd);
}

BOOL WINAPI AdjustWindowRectEx(RECT* lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "AdjustWindowRectEx"));
  if (lpRect == nullptr) return FALSE;
  const RECT frame = FrameFor(dwStyle, dwExStyle, bMenu != FALSE);
  *lpRect = {lpRect->left - frame.left, lpRect->top - frame.top, lpRect->right + frame.right,
             lpRect->bottom + frame.bottom};
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  const StandInCode standIn;
  Recorded call(CallEntry(USER32, "ShowWindow", {.argument = nCmdShow}));
  const Window* window = WindowOf(hWnd);
  if (window == nullptr) return FALSE;
  const BOOL wasVisible = window->visible;
  Place(hWnd, nCmdShow);
  return call.Returns(wasVisible);
}

namespace {

// Posted messages come first, then the quit message, then painting; with
// none of them the program would wait for the user, whose next step the
// script gives.
BOOL NextMessage(MSG* lpMsg) {
  if (Fails(Failure::kGetMessage)) return -1;
  for (;;) {
    if (!queue.empty()) {
      *lpMsg = queue.front();
      queue.erase(queue.begin());
      return TRUE;
    }
    if (quitPosted) {
      quitPosted = false;
      *lpMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, 0, {0, 0}};
      return FALSE;
    }
    if (HWND hwnd = FirstPaintPending()) {
      *lpMsg = MSG{hwnd, WM_PAINT, 0, 0, 0, {0, 0}};
      return TRUE;
    }
    if (RunNextStep()) continue;
    if (MainWindow() != nullptr && !closedForScript) {
      closedForScript = true;
      CloseMainWindow();
      continue;
    }
    std::fprintf(stderr, "stand-in: the program waits for input and the script has ended\n");
    std::fflush(stderr);
    std::exit(SCRIPT_ENDED);
  }
}

}  // namespace

// Its result, which decides whether the message loop goes on, is always
// recorded.
BOOL WINAPI GetMessageA(MSG* lpMsg, HWND, UINT, UINT) {
  const StandInCode standIn;
  Recorded call(CallEntry(USER32, "GetMessageA"));
  return call.AlwaysReturns(NextMessage(lpMsg));
}

// A key that types a character puts WM_CHAR with it first in the queue: the
// system hands out posted messages before the input the user makes. The
// result says whether the message was a key's, whatever it typed.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "TranslateMessage"));
  if (lpMsg->message == WM_KEYDOWN) {
    bool types = false;
#define TYPES(name, value, scanCode) types = types || lpMsg->wParam == (value);
    STANDIN_VIRTUAL_KEYS(TYPES)
#undef TYPES
    if (types)
      queue.insert(queue.begin(),
                   MSG{lpMsg->hwnd, WM_CHAR, lpMsg->wParam, lpMsg->lParam, 0, {0, 0}});
  }
  return lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_KEYUP;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  const StandInCode standIn;
  Recorded call(MessageEntry(CallEntry(USER32, "DispatchMessageA"), lpMsg->hwnd, lpMsg->message,
                             lpMsg->wParam, lpMsg->lParam));
  return call.Returns(Send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam));
}

namespace {

LRESULT DefaultHandling(HWND hWnd, UINT Msg, WPARAM wParam) {
  Window* window = WindowOf(hWnd);
  if (window == nullptr) return 0;
  switch (Msg) {
    case WM_ERASEBKGND: {
      if (window->windowClass->background == nullptr) return 0;
      const RECT all{0, 0, window->client.width, window->client.height};
      FillRect(reinterpret_cast<HDC>(wParam), &all, window->windowClass->background);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(hWnd, &paint);
      EndPaint(hWnd, &paint);
      return 0;
    }
    case WM_CLOSE:
      Destroy(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          return Send(hWnd, WM_CLOSE, 0, 0);
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          return 0;
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const StandInCode standIn;
  Recorded call(MessageEntry(CallEntry(USER32, "DefWindowProcA"), hWnd, Msg, wParam, lParam));
  return call.Returns(DefaultHandling(hWnd, Msg, wParam));
}

void WINAPI PostQuitMessage(int nExitCode) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "PostQuitMessage", {.argument = nExitCode}));
  quitPosted = true;
  quitCode = nExitCode;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "InvalidateRect"));
  Window* window = WindowOf(hWnd);
  if (window == nullptr) return FALSE;
  Invalidate(*window,
             lpRect != nullptr ? *lpRect : RECT{0, 0, window->client.width, window->client.height},
             bErase != FALSE);
  return TRUE;
}

// The background is erased here, through WM_ERASEBKGND with the painting
// context, as Wine does after InvalidateRect; Wine erases the first paint's
// background inside ShowWindow instead, which the stand-in leaves to here.
// The context draws only on the part that needed painting.
HDC WINAPI BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  const StandInCode standIn;
  Recorded call(CallEntry(USER32, "BeginPaint"));
  Window* window = WindowOf(hWnd);
  if (window == nullptr) return nullptr;
  const RECT update = window->invalid ? window->update : RECT{};
  const bool erase = window->erase;
  window->invalid = false;
  window->erase = false;
  const HDC hdc = CreateWindowDc(hWnd, update);
  *lpPaint = PAINTSTRUCT{hdc, FALSE, update, FALSE, FALSE, {}};
  if (erase) lpPaint->fErase = Send(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
  return call.Returns(hdc);
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "EndPaint"));
  FreeWindowDc(lpPaint->hdc);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, RECT* lpRect) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "GetClientRect"));
  const Window* window = WindowOf(hWnd);
  if (window == nullptr) return FALSE;
  *lpRect = RECT{0, 0, window->client.width, window->client.height};
  return TRUE;
}

// A child window's identifier, the HMENU it was created with; 0 for a
// top-level window or none.
int WINAPI GetDlgCtrlID(HWND hWnd) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "GetDlgCtrlID"));
  const Window* window = WindowOf(hWnd);
  return window == nullptr ? 0 : static_cast<int>(window->id);
}

HDC WINAPI GetDC(HWND hWnd) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "GetDC"));
  // The screen's context: it draws nothing, but bitmaps made compatible with
  // it have the display's format.
  if (hWnd == nullptr) return CreateWindowDc(nullptr, {});
  const Window* window = WindowOf(hWnd);
  if (window == nullptr) return nullptr;
  return CreateWindowDc(hWnd, {0, 0, window->client.width, window->client.height});
}

int WINAPI ReleaseDC(HWND, HDC hDC) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "ReleaseDC"));
  FreeWindowDc(hDC);
  return 1;
}

// The system's application icon and arrow cursor, as tokens.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "LoadIconA"));
  return hInstance == nullptr && lpIconName == IDI_APPLICATION ? reinterpret_cast<HICON>(0x10)
                                                               : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "LoadCursorA"));
  return hInstance == nullptr && lpCursorName == IDC_ARROW ? reinterpret_cast<HCURSOR>(0x20)
                                                           : nullptr;
}

// Recorded and written to standard error; shown only to a host that asked to
// show it (OnMessageBox). The user presses OK.
int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const StandInCode standIn;
  const std::string caption = lpCaption != nullptr ? lpCaption : "";
  const std::string text = lpText != nullptr ? lpText : "";
  Recorded call(
      CallEntry(USER32, "MessageBoxA", {.argument = uType, .details = caption + ": " + text}));
  std::fprintf(stderr, "MessageBoxA %u %s: %s\n", uType, caption.c_str(), text.c_str());
  if (messageBoxHook) messageBoxHook(caption, text, uType);
  return call.AlwaysReturns(IDOK);
}
