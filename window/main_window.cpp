// The main window: one handler per message, then the procedure that
// dispatches to them.
#include "window/app_state.h"
#include "window/canvas_surface.h"

namespace {

LRESULT OnCreate(HWND hwnd) {
  BuildCanvas(hwnd);
  const std::int32_t w = appState.pictureInfo.bmWidth;
  const std::int32_t h = appState.pictureInfo.bmHeight;
  const RECT button = ButtonRect(h);
  appState.hwndButton = CreateWindowExA(
      0, "button", "Emboss image", WS_CHILD | WS_VISIBLE, button.left, button.top,
      button.right - button.left, button.bottom - button.top, hwnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(BUTTON_ID_EMBOSS)), appState.hInst, NULL);
  AllocatePlane(appState.redPlane, w, h);
  AllocatePlane(appState.greenPlane, w, h);
  AllocatePlane(appState.bluePlane, w, h);
  CanvasSurface canvas(appState.hdcCanvas);
  CapturePass(canvas, appState.redPlane, appState.greenPlane, appState.bluePlane, w, h);
  return 0;
}

// Only the control identifier counts: any notification from the button
// embosses. Commands from elsewhere are consumed, and so is one that comes
// after WM_DESTROY released the planes, when there is nothing left to emboss
// from: another program may send WM_DESTROY to the window, which then still
// exists, and a command after it.
LRESULT OnCommand(HWND hwnd, WPARAM wParam) {
  if (LowWord(wParam) != BUTTON_ID_EMBOSS || !appState.redPlane.allocated ||
      !appState.greenPlane.allocated || !appState.bluePlane.allocated)
    return 0;
  CanvasSurface canvas(appState.hdcCanvas);
  EmbossPass(canvas, appState.redPlane, appState.greenPlane, appState.bluePlane,
             appState.pictureInfo.bmWidth, appState.pictureInfo.bmHeight);
  // An erase flag with all bits set: the background goes first, then the
  // next paint brings the canvas back.
  InvalidateRect(hwnd, NULL, -1);
  return 0;
}

LRESULT OnPaint(HWND hwnd) {
  PresentCanvas(hwnd);
  return 0;
}

// The canvas outlives the window; only the planes go. Another program may
// send WM_DESTROY again before the quit message ends the loop: planes already
// released are left alone, since releasing one twice is a fatal error.
LRESULT OnDestroy() {
  if (appState.redPlane.allocated) ReleasePlane(appState.redPlane);
  if (appState.greenPlane.allocated) ReleasePlane(appState.greenPlane);
  if (appState.bluePlane.allocated) ReleasePlane(appState.bluePlane);
  PostQuitMessage(0);
  return 0;
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_COMMAND:
      return OnCommand(hwnd, wParam);
    case WM_PAINT:
      return OnPaint(hwnd);
    case WM_DESTROY:
      return OnDestroy();
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
