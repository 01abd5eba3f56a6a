// The Windows program: its one state record, its constants and its routines.
#pragma once

#include <windows.h>

#include <cstdint>

#include "picture/picture.h"
#include "resources/resource.h"
#include "window/layout.h"

// Everything the program keeps, from process start to process end. Zero at
// start: until the picture is loaded its width and height are 0.
struct AppState {
  HINSTANCE hInst;
  WNDCLASSA windowClass;
  char classNameBuffer[100];
  char titleBuffer[100];
  MSG message;
  RECT clientRect;
  HBITMAP hbmPicture;
  BITMAP pictureInfo;
  HDC hdcWindow;
  HDC hdcCanvas;
  HDC hdcPicture;
  PAINTSTRUCT paintInfo;
  HWND hwndButton;
  ChannelPlane redPlane;
  ChannelPlane greenPlane;
  ChannelPlane bluePlane;
};

extern AppState appState;

// The low 16 bits of v, read as a signed value: the control identifier of a
// WM_COMMAND.
constexpr std::int16_t LowWord(WPARAM v) { return static_cast<std::int16_t>(v & 0xFFFF); }

// Fills the canvas with the background and draws the picture at its top-left
// corner; the canvas has the client area's size at this moment and keeps it.
void BuildCanvas(HWND hwnd);

// Copies the whole canvas to the window, whatever part needs painting.
void PresentCanvas(HWND hwnd);

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
