// The program's entry: register the class, create and show the main window,
// run the message loop.
#include <cstdio>
#include <cstring>

#include "window/app_state.h"

namespace {

// A fatal run-time error of the picture core: shown with a stop icon, then
// the process ends with the error's condition code.
void ShowFatalError(const FatalError& error) {
  char text[128];
  std::snprintf(text, sizeof text, "Error %d: %s", error.number, error.text);
  MessageBoxA(NULL, text, "Run-time error", MB_ICONSTOP);
  ExitProcess(error.conditionCode);
}

// The text, its terminating zero byte, then blanks to the end.
void FillTextBuffer(char (&buffer)[100], const char* text) {
  std::memset(buffer, ' ', sizeof buffer);
  std::strcpy(buffer, text);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  InstallFatalReport(ShowFatalError);
  appState.hInst = hInstance;
  FillTextBuffer(appState.classNameBuffer, "MinimalApp");
  FillTextBuffer(appState.titleBuffer, "Embossed Image Sample. (QPX 6.1)");

  appState.windowClass.style = CS_HREDRAW | CS_VREDRAW;
  appState.windowClass.lpfnWndProc = MainWndProc;
  appState.windowClass.cbClsExtra = 0;
  appState.windowClass.cbWndExtra = 0;
  appState.windowClass.hInstance = appState.hInst;
  appState.windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  appState.windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  appState.windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  appState.windowClass.lpszMenuName = NULL;
  appState.windowClass.lpszClassName = appState.classNameBuffer;
  if (RegisterClassA(&appState.windowClass) == 0) {
    MessageBoxA(NULL, "Error - can't register window class...\rProgram terminated", "Error",
                MB_ICONHAND);
    return 1;
  }

  HWND hwnd = CreateWindowExA(MAIN_WINDOW_EX_STYLE, appState.classNameBuffer, appState.titleBuffer,
                              MAIN_WINDOW_STYLE, 0, 0, MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, NULL,
                              NULL, appState.hInst, NULL);
  if (hwnd == NULL) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);

  // Run the message loop until the quit message, or until it fails.
  BOOL result;
  while ((result = GetMessageA(&appState.message, NULL, 0, 0)) != 0) {
    if (result == -1) return 1;
    TranslateMessage(&appState.message);
    DispatchMessageA(&appState.message);
  }
  return 0;
}
