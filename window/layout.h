// The main window's layout: its size and styles, where the button sits, and
// the canvas's colour. The program, its tests and the tools that draw its
// figures all read them from here.
#pragma once

#include <windows.h>

#include <cstdint>

#include "picture/picture.h"

// The main window's size, frame included. Its client area is what the
// system's frame leaves of it, so code that needs that size asks the system
// (GetClientRect, AdjustWindowRectEx) rather than assuming a frame.
inline constexpr int MAIN_WINDOW_WIDTH = 480;
inline constexpr int MAIN_WINDOW_HEIGHT = 210;

// A captioned window with minimise and maximise boxes but no sizing border;
// it does not paint over its button.
inline constexpr DWORD MAIN_WINDOW_STYLE =
    WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD MAIN_WINDOW_EX_STYLE = WS_EX_DLGMODALFRAME;

// The client area the system's frame leaves of the main window: what
// GetClientRect gives once the window is made. The frame is the system's
// (Windows draws a taller caption than Wine), so the system is asked for it.
// The program itself asks GetClientRect; this is for its tests and tools,
// which need the size before or without the window.
inline RECT MainWindowClientRect() {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, MAIN_WINDOW_STYLE, FALSE, MAIN_WINDOW_EX_STYLE);
  return {0, 0, MAIN_WINDOW_WIDTH - (frame.right - frame.left),
          MAIN_WINDOW_HEIGHT - (frame.bottom - frame.top)};
}

// The button, in client coordinates: BUTTON_GAP below the picture, whose
// height is known only once the picture is loaded.
inline constexpr std::int32_t BUTTON_LEFT = 170;
inline constexpr std::int32_t BUTTON_GAP = 5;
inline constexpr std::int32_t BUTTON_WIDTH = 140;
inline constexpr std::int32_t BUTTON_HEIGHT = 27;

constexpr RECT ButtonRect(std::int32_t pictureHeight) {
  return {BUTTON_LEFT, pictureHeight + BUTTON_GAP, BUTTON_LEFT + BUTTON_WIDTH,
          pictureHeight + BUTTON_GAP + BUTTON_HEIGHT};
}

// What the canvas shows where neither the picture nor its copy is.
inline constexpr ColourWord CANVAS_BACKGROUND = PackRgb(100, 100, 100);
