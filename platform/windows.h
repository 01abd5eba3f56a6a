// The stand-in for <windows.h>: only the types, constants and calls the
// program and its tests use, under Win32's names and with its values, for
// builds on systems without Win32. Written from the published API; the
// behaviour behind it is in the stand-in's sources and follows what Wine does.
//
// Sizes follow Windows: LONG and DWORD are 32 bits, and the pointer-sized
// types are as wide as a pointer (64 bits natively, 32 in the browser's
// build), so the program meets the same conversions as there.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
// DWORD and LONG come from fixed-width types because long is 64 bits on LP64 hosts, which would
// change struct layouts and the shifts in the macros below.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef std::intptr_t INT_PTR;
// These follow the pointer width, so on a 64-bit build WPARAM, LPARAM and LRESULT are wider than
// DWORD and LONG, and narrowing them back loses bits.
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

// Handles are opaque tokens.
typedef void* HGDIOBJ;
// Each handle points to its own incomplete struct, so passing an HDC where an HWND is expected
// fails to compile. Every handle still converts implicitly to the void* HGDIOBJ, but a value of
// that type must be cast back.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HBITMAP__* HBITMAP;
typedef struct HBRUSH__* HBRUSH;
typedef struct HINSTANCE__* HINSTANCE;
typedef struct HICON__* HICON;
// HCURSOR names the same struct as HICON, so the two handle types are interchangeable without a
// cast.
typedef struct HICON__* HCURSOR;
typedef struct HMENU__* HMENU;

#define TRUE 1
#define FALSE 0

// With CALLBACK empty this is an ordinary function pointer, and a window procedure must match this
// exact signature to be stored in lpfnWndProc.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

typedef struct tagBITMAPINFOHEADER {
  // With these typedefs the header is 40 bytes (4+4+4+2+2+4+4+4+4+4+4), which is the value
  // sizeof(BITMAPINFOHEADER) gives for biSize.
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Only one palette entry fits in the struct itself, so a table with more entries needs a larger
  // block allocated by the caller and cast to BITMAPINFO.
  RGBQUAD bmiColors[1];
} BITMAPINFO;

// Both macros cast to DWORD first, so on a 64-bit LPARAM only the low 32 bits count:
// LOWORD(0x12345678) is 0x5678 and HIWORD is 0x1234.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD>(l) >> 16) & 0xFFFF))
#define MAKEWPARAM(l, h)                                          \
  (static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(l)) | \
                       static_cast<DWORD>(static_cast<WORD>(h)) << 16))
// Each half is cut to 16 bits, the two are joined in a DWORD, and the result is then
// zero-extended. MAKELPARAM(-1, 2) gives 0x0002FFFF. MAKELPARAM(0, -1) gives 0xFFFF0000, which is
// positive on 64-bit but negative where LPARAM is 32 bits.
#define MAKELPARAM(l, h)                                          \
  (static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(l)) | \
                       static_cast<DWORD>(static_cast<WORD>(h)) << 16))
// The number is cut to 16 bits and stored as the pointer's value, so MAKEINTRESOURCEA(32512) is
// the pointer 0x7F00.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
// A pointer with nothing above its low 16 bits is read as a number, and any pointer value from
// 0x10000 up counts as a name.
#define IS_INTRESOURCE(r) ((reinterpret_cast<UINT_PTR>(r) >> 16) == 0)
// Red lands in the low byte and blue in bits 16-23, so RGB(255, 128, 0) is 0x000080FF and the top
// byte is always zero.
#define RGB(r, g, b)                                                                           \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | static_cast<WORD>(static_cast<BYTE>(g)) << 8 | \
                         static_cast<DWORD>(static_cast<BYTE>(b)) << 16))
#define GetRValue(rgb) (static_cast<BYTE>(rgb))
// Cutting to WORD before shifting drops blue, so GetGValue(0x000080FF) is 0x80. GetBValue shifts
// first and then keeps the low byte of what remains.
#define GetGValue(rgb) (static_cast<BYTE>(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))

// Window messages, system commands, notifications, keys and show commands, from
// their one list in platform/messages.h; as ints, the type Win32's literals
// have.
#include "platform/messages.h"
// Each list entry becomes an inline constexpr int. The notification and key lists carry an extra
// column, the class name or scan code, which these expansions drop. All three helpers are
// undefined right after use so they don't clash with later expansions of the same lists.
#define STANDIN_CONSTANT(name, value) inline constexpr int name = value;
#define STANDIN_NOTIFICATION(name, value, className) inline constexpr int name = value;
#define STANDIN_KEY(name, value, scanCode) inline constexpr int name = value;
STANDIN_WINDOW_MESSAGES(STANDIN_CONSTANT)
STANDIN_SYSTEM_COMMANDS(STANDIN_CONSTANT)
STANDIN_NOTIFICATIONS(STANDIN_NOTIFICATION)
STANDIN_VIRTUAL_KEYS(STANDIN_KEY)
STANDIN_SHOW_COMMANDS(STANDIN_CONSTANT)
#undef STANDIN_CONSTANT
#undef STANDIN_NOTIFICATION
#undef STANDIN_KEY

#define SIZE_RESTORED 0
#define SIZE_MAXIMIZED 2
#define MK_LBUTTON 0x0001

// Class and window styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define WS_MAXIMIZEBOX 0x00010000
#define WS_MINIMIZEBOX 0x00020000
#define WS_THICKFRAME 0x00040000
#define WS_SYSMENU 0x00080000
#define WS_DLGFRAME 0x00400000
#define WS_BORDER 0x00800000
#define WS_CAPTION 0x00C00000
#define WS_CLIPCHILDREN 0x02000000
#define WS_VISIBLE 0x10000000
#define WS_CHILD 0x40000000
#define WS_EX_DLGMODALFRAME 0x00000001

#define MB_OK 0x00000000
#define MB_ICONHAND 0x00000010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONMASK 0x000000F0
#define IDOK 1

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// GDI.
#define WHITE_BRUSH 0
#define OBJ_BITMAP 7
#define SRCCOPY 0x00CC0020
#define CLR_INVALID 0xFFFFFFFF
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define BITSPIXEL 12

extern "C" {

// WinMain is declared with C linkage and no calling-convention word, since WINAPI expands to
// nothing, and the program supplies the definition.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

// Because ExitProcess is marked noreturn, the compiler treats code after a call as unreachable,
// and the caller needs no return value on that path.
[[noreturn]] void WINAPI ExitProcess(UINT uExitCode);

// USER32
ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam);
BOOL WINAPI AdjustWindowRectEx(RECT* lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int nExitCode);
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
HDC WINAPI BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
BOOL WINAPI GetClientRect(HWND hWnd, RECT* lpRect);
int WINAPI GetDlgCtrlID(HWND hWnd);
HDC WINAPI GetDC(HWND hWnd);
int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// GDI32
int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv);
HGDIOBJ WINAPI GetStockObject(int i);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// ppvBits receives the address of the section's pixel memory.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                void* hSection, DWORD offset);
// The object that was selected before comes back as a void* HGDIOBJ and must be cast to its handle
// type before being used as one.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
BOOL WINAPI DeleteObject(HGDIOBJ ho);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// RGB never sets the top byte, so CLR_INVALID (0xFFFFFFFF) cannot equal any colour it builds, and
// a COLORREF from GetPixel can be compared with it directly.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
BOOL WINAPI GdiFlush(void);
int WINAPI GetDeviceCaps(HDC hdc, int index);
}
