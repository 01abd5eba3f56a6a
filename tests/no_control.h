// An identifier that no control of a window has, for the tests that send a
// WM_COMMAND from no control: one past the largest that the window's child
// windows, given, have. Asked of the windows themselves, it stays no
// control's whatever controls the program gains.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

inline WORD NoControlsIdentifier(const std::vector<HWND>& children) {
  int largest = 0;
  for (HWND child : children)
    largest = std::max(largest, GetDlgCtrlID(child));
  return static_cast<WORD>(largest + 1);
}
