// A window's own child windows, in the order the system lists them, for the
// tests that run the program against Win32 (under Wine or on Windows).
#pragma once

#include <windows.h>

#include <vector>

inline BOOL CALLBACK CollectChildWindow(HWND child, LPARAM lParam) {
  auto* found = reinterpret_cast<std::vector<HWND>*>(lParam);
  // No exception may unwind through USER32's frames.
  try {
    found->push_back(child);
  } catch (...) {
    found->clear();
    return FALSE;
  }
  return TRUE;
}

// EnumChildWindows lists the children's own children too, which lie inside
// them: those are left out.
inline std::vector<HWND> ChildWindowsOf(HWND hwnd) {
  std::vector<HWND> all;
  EnumChildWindows(hwnd, CollectChildWindow, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> children;
  for (HWND child : all)
    if (GetParent(child) == hwnd) children.push_back(child);
  return children;
}
