// The window messages of the stand-in, and the values that travel with them
// or with ShowWindow, each listed once under Win32's name and with its value.
// platform/windows.h defines the constants from these lists, and the tool
// that draws the guide's message diagram (tools/make_message_diagram.cpp)
// names what it records by them. A message the stand-in sends or the program
// handles is added here, and the diagram names it from then on.
//
// Each list is an X-macro: X(NAME, VALUE), or for a notification
// X(NAME, VALUE, CLASS), CLASS being the window class of the controls that
// send it (notification codes are numbered per class), and for a key
// X(NAME, VALUE, SCAN_CODE).
#pragma once

#define STANDIN_WINDOW_MESSAGES(X) \
  X(WM_CREATE, 0x0001)             \
  X(WM_DESTROY, 0x0002)            \
  X(WM_SIZE, 0x0005)               \
  X(WM_PAINT, 0x000F)              \
  X(WM_CLOSE, 0x0010)              \
  X(WM_QUIT, 0x0012)               \
  X(WM_ERASEBKGND, 0x0014)         \
  X(WM_COMMAND, 0x0111)            \
  X(WM_KEYDOWN, 0x0100)            \
  X(WM_KEYUP, 0x0101)              \
  X(WM_CHAR, 0x0102)               \
  X(WM_SYSCOMMAND, 0x0112)         \
  X(WM_LBUTTONDOWN, 0x0201)        \
  X(WM_LBUTTONUP, 0x0202)

// WM_SYSCOMMAND's wParam, whose low four bits the system uses itself.
#define STANDIN_SYSTEM_COMMANDS(X) \
  X(SC_MAXIMIZE, 0xF030)           \
  X(SC_CLOSE, 0xF060)              \
  X(SC_RESTORE, 0xF120)

// The high word of the wParam of a WM_COMMAND that a control sends.
#define STANDIN_NOTIFICATIONS(X) X(BN_CLICKED, 0, "button")

// The keys the stand-in knows, as WM_KEYDOWN's wParam gives them, each with
// its keyboard scan code, which lParam carries. Each types its own code as a
// character: Space a space, Enter a carriage return.
#define STANDIN_VIRTUAL_KEYS(X) \
  X(VK_RETURN, 0x0D, 0x1C)      \
  X(VK_SPACE, 0x20, 0x39)

// ShowWindow's nCmdShow.
#define STANDIN_SHOW_COMMANDS(X) \
  X(SW_SHOWNORMAL, 1)            \
  X(SW_MAXIMIZE, 3)              \
  X(SW_RESTORE, 9)
