// What the program relies on from Win32, checked the same way against the
// platform itself (under Wine, or on Windows) and against the stand-in: pixel
// access at and beyond a bitmap's edge, fills and block copies, the format of
// a compatible bitmap and what a monochrome one holds, a DIB section's memory
// against single pixels and GdiFlush, the frame the main window gets,
// WM_CREATE inside CreateWindowExA, and the erase and paint that
// InvalidateRect brings. What only Wine does, and the stand-in copies, is
// checked only where Wine or the stand-in is the platform under test.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "window/layout.h"

namespace {

constexpr const char* CLASS_NAME = "ContractTest";
constexpr COLORREF WHITE = 0x00FFFFFF;
constexpr int WIDTH = 5;
constexpr int HEIGHT = 4;

std::vector<std::string> events;
COLORREF erasedPixel = CLR_INVALID;

// Every pixel differs in every channel, so a swapped axis or channel shows.
COLORREF Pattern(int x, int y) {
  return static_cast<COLORREF>((10 + x) | (20 * y + 1) << 8 | (x + 10 * y + 2) << 16);
}

LRESULT CALLBACK ContractWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      events.push_back("WM_CREATE");
      return 0;
    case WM_ERASEBKGND:
      events.push_back("WM_ERASEBKGND");
      break;
    case WM_PAINT: {
      events.push_back("WM_PAINT");
      PAINTSTRUCT paint;
      HDC hdc = BeginPaint(hwnd, &paint);
      events.push_back("BeginPaint returned");
      erasedPixel = GetPixel(hdc, 10, 10);
      EndPaint(hwnd, &paint);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The platform under test: the stand-in, Wine (whose ntdll exports
// wine_get_version), or Windows itself.
enum class Platform { kStandIn, kWine, kWindows };

Platform PlatformUnderTest() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const bool wine = ntdll != NULL && GetProcAddress(ntdll, "wine_get_version") != NULL;
  return wine ? Platform::kWine : Platform::kWindows;
#else
  return Platform::kStandIn;
#endif
}

// GDI may batch a BitBlt into or out of a DIB section until GdiFlush, and
// what a platform shows before the flush differs: the stand-in always
// batches it, so a program that touches the memory too early shows; Wine runs
// every call at once; Windows batches as it chooses, so either is right there.
enum class DibBlits { kWaitForGdiFlush, kRunAtOnce, kEitherWay };

DibBlits HowDibBlitsRun() {
  switch (PlatformUnderTest()) {
    case Platform::kStandIn:
      return DibBlits::kWaitForGdiFlush;
    case Platform::kWine:
      return DibBlits::kRunAtOnce;
    case Platform::kWindows:
      break;
  }
  return DibBlits::kEitherWay;
}

std::string RectText(const RECT& r) {
  std::ostringstream text;
  text << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
  return text.str();
}

// Bits a pixel of the display, which a bitmap compatible with it takes.
int DisplayBitsPerPixel() {
  HDC hdcScreen = GetDC(NULL);
  const int bits = GetDeviceCaps(hdcScreen, BITSPIXEL);
  ReleaseDC(NULL, hdcScreen);
  return bits;
}

// Expects what the platform shows: waiting where blits through a DIB section
// wait for GdiFlush, atOnce where they run at once, either of the two where
// they may do either.
void ExpectAsDibBlitsRun(COLORREF shown, COLORREF waiting, COLORREF atOnce, const char* what) {
  switch (HowDibBlitsRun()) {
    case DibBlits::kWaitForGdiFlush:
      EXPECT_EQ(shown, waiting) << what;
      break;
    case DibBlits::kRunAtOnce:
      EXPECT_EQ(shown, atOnce) << what;
      break;
    case DibBlits::kEitherWay:
      EXPECT_TRUE(shown == waiting || shown == atOnce) << what;
      break;
  }
}

COLORREF ColourOf(RGBQUAD pixel) {
  return static_cast<COLORREF>(pixel.rgbRed | pixel.rgbGreen << 8 | pixel.rgbBlue << 16);
}

void Pump() {
  MSG message;
  while (GetMessageA(&message, NULL, 0, 0) > 0)
    DispatchMessageA(&message);
}

// A window of the main window's size and styles and a memory context holding
// a WIDTH x HEIGHT bitmap compatible with it, filled with Pattern.
class ContractTest : public testing::Test {
 protected:
  // Once for the process: the suites derived from this one share the class.
  static void SetUpTestSuite() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ContractWndProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = CLASS_NAME;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    registered = true;
  }

  void SetUp() override {
    events.clear();
    hwnd = CreateWindowExA(MAIN_WINDOW_EX_STYLE, CLASS_NAME, "Contract", MAIN_WINDOW_STYLE, 0, 0,
                           MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, NULL, NULL, NULL, NULL);
    events.push_back("CreateWindowExA returned");
    ASSERT_NE(hwnd, nullptr);
    HDC hdcWindow = GetDC(hwnd);
    hdc = CreateCompatibleDC(hdcWindow);
    hbm = CreateCompatibleBitmap(hdcWindow, WIDTH, HEIGHT);
    ReleaseDC(hwnd, hdcWindow);
    SelectObject(hdc, hbm);
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x)
        SetPixelV(hdc, x, y, Pattern(x, y));
  }

  void TearDown() override { DefWindowProcA(hwnd, WM_CLOSE, 0, 0); }

  // A top-down 32-bit DIB section of WIDTH x HEIGHT in a context of its own;
  // its memory starts black.
  struct DibSection {
    HDC hdc;
    HBITMAP hbm;
    RGBQUAD* pixels;
  };

  DibSection CreateDibSection() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP hbmDib = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC hdcDib = CreateCompatibleDC(hdc);
    SelectObject(hdcDib, hbmDib);
    return {hdcDib, hbmDib, static_cast<RGBQUAD*>(bits)};
  }

  static void DeleteDibSection(const DibSection& dib) {
    DeleteDC(dib.hdc);
    DeleteObject(dib.hbm);
  }

  void ExpectPattern(const std::string& why) {
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x)
        EXPECT_EQ(GetPixel(hdc, x, y), Pattern(x, y)) << why << " at (" << x << ", " << y << ")";
  }

  HWND hwnd = NULL;
  HDC hdc = NULL;
  HBITMAP hbm = NULL;
};

// The tests below that compare colours need a display that holds every
// colour as it was written, 8 bits a channel: 24 or 32 bits a pixel.
class ColourContractTest : public ContractTest {
 protected:
  void SetUp() override {
    ContractTest::SetUp();
    if (HasFatalFailure()) return;
    const int bits = DisplayBitsPerPixel();
    if (bits < 24)
      GTEST_SKIP() << "needs a display of 24 or 32 bits a pixel, and this one has " << bits;
  }
};

// The client area is what the frame that AdjustWindowRectEx gives for the
// main window's styles leaves of its size, whatever the platform's frame.
TEST_F(ContractTest, TheClientAreaIsWhatTheFrameOfTheStylesLeaves) {
  RECT client;
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  const RECT expected = MainWindowClientRect();
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
}

// Wine's own frames, which the stand-in copies: for the main window's styles,
// and for the styles a change would likely reach for. A change of the main window's styles that
// changes Wine's frame fails here, under Wine, until the stand-in (FrameFor in platform/user.cpp)
// and this table give the new frame. Windows draws its own frames, so there the test is skipped.
TEST(WineFrameTest, AdjustWindowRectExGivesWinesFrames) {
  if (PlatformUnderTest() == Platform::kWindows)
    GTEST_SKIP() << "pins Wine's frame metrics, which the stand-in copies; Windows has its own";
  const struct {
    const char* what;
    DWORD style;
    BOOL menu;
    DWORD exStyle;
    RECT adjusted;
  } cases[] = {
      {"the main window", MAIN_WINDOW_STYLE, FALSE, MAIN_WINDOW_EX_STYLE, {-3, -22, 3, 3}},
      {"a caption", WS_CAPTION, FALSE, 0, {-3, -22, 3, 3}},
      {"a caption and a menu", WS_CAPTION, TRUE, 0, {-3, -41, 3, 3}},
      {"a caption and a sizing frame", WS_CAPTION | WS_THICKFRAME, FALSE, 0, {-4, -23, 4, 4}},
      {"a sizing frame alone", WS_THICKFRAME, FALSE, 0, {-3, -3, 3, 3}},
      {"a dialog frame alone", WS_DLGFRAME, FALSE, 0, {-3, -3, 3, 3}},
      {"a plain border", WS_BORDER, FALSE, 0, {-1, -1, 1, 1}},
      {"a child without a border", WS_CHILD | WS_VISIBLE, FALSE, 0, {0, 0, 0, 0}},
  };
  // A rectangle away from the origin: the frame is added to where it lies.
  const RECT client{10, 20, 110, 70};
  for (const auto& c : cases) {
    RECT rect = client;
    ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle)) << c.what;
    const RECT frame{rect.left - client.left, rect.top - client.top, rect.right - client.right,
                     rect.bottom - client.bottom};
    EXPECT_TRUE(frame.left == c.adjusted.left && frame.top == c.adjusted.top &&
                frame.right == c.adjusted.right && frame.bottom == c.adjusted.bottom)
        << c.what << ": AdjustWindowRectEx gives " << RectText(frame) << ", and Wine's frame is "
        << RectText(c.adjusted)
        << " as this table and the stand-in (FrameFor in platform/user.cpp) "
        << "hold it; where Wine's frame changed, both learn the new one";
  }
}

TEST_F(ContractTest, WmCreateArrivesInsideCreateWindowExA) {
  EXPECT_EQ(events, (std::vector<std::string>{"WM_CREATE", "CreateWindowExA returned"}));
}

TEST_F(ColourContractTest, OutsideTheBitmapReadsInvalidAndWritesNothing) {
  const POINT outside[] = {{-1, 0}, {0, -1}, {WIDTH, 0}, {0, HEIGHT}, {WIDTH, HEIGHT}, {-1, -1}};
  for (const POINT& point : outside) {
    EXPECT_EQ(GetPixel(hdc, point.x, point.y), CLR_INVALID) << point.x << ", " << point.y;
    SetPixelV(hdc, point.x, point.y, 0x00123456);
  }
  ExpectPattern("after writes outside");
}

// The program writes only words with a clear high byte; the others are here
// to pin down what the stand-in does with them.
TEST_F(ColourContractTest, SetPixelVStoresTheColourOfAnRgbWord) {
  const struct {
    COLORREF written;
    COLORREF read;
  } cases[] = {{0x00123456, 0x00123456},
               {0x00FFFFFF, 0x00FFFFFF},
               {0x02123456, 0x00123456},
               {0x01123456, 0x00000000},
               {0xFF123456, 0x00000000}};
  for (const auto& c : cases) {
    SetPixelV(hdc, 2, 1, c.written);
    EXPECT_EQ(GetPixel(hdc, 2, 1), c.read) << std::hex << c.written;
  }
}

// Right and bottom edges are exclusive; what lies outside the bitmap is cut.
// The colour is the one the program fills its canvas with.
TEST_F(ColourContractTest, FillRectFillsTheRectangleWithinTheBitmap) {
  HBRUSH brush = CreateSolidBrush(CANVAS_BACKGROUND);
  const RECT area{-2, -2, 2, 3};
  FillRect(hdc, &area, brush);
  DeleteObject(brush);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      EXPECT_EQ(GetPixel(hdc, x, y), x < 2 && y < 3 ? CANVAS_BACKGROUND : Pattern(x, y))
          << x << ", " << y;
}

// Source pixels beyond the source bitmap are not copied: the target keeps
// what it had there.
TEST_F(ColourContractTest, BitBltCopiesTheSourcePixelsThatExist) {
  HDC hdcTarget = CreateCompatibleDC(hdc);
  HBITMAP hbmTarget = CreateCompatibleBitmap(hdc, WIDTH, HEIGHT);
  SelectObject(hdcTarget, hbmTarget);
  HBRUSH brush = CreateSolidBrush(0x00ABCDEF);
  const RECT all{0, 0, WIDTH, HEIGHT};
  FillRect(hdcTarget, &all, brush);
  DeleteObject(brush);
  BitBlt(hdcTarget, 1, 1, WIDTH, HEIGHT, hdc, 2, 1, SRCCOPY);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const int sourceX = x - 1 + 2;
      const int sourceY = y - 1 + 1;
      const bool copied = x >= 1 && y >= 1 && sourceX < WIDTH && sourceY < HEIGHT;
      EXPECT_EQ(GetPixel(hdcTarget, x, y), copied ? Pattern(sourceX, sourceY) : 0x00ABCDEF)
          << x << ", " << y;
    }
}

// A bitmap compatible with a window's context, or the screen's, has the
// display's format (32 bits a pixel in the stand-in, and under Wine on a
// screen of 24 or 32); one compatible with a memory context has the format of
// the bitmap selected in it, so 1 bit a pixel for a fresh context, whose
// bitmap is 1 x 1 monochrome.
TEST_F(ContractTest, CompatibleBitmapsTakeTheFormatOfTheirContext) {
  const auto displayBits = static_cast<WORD>(DisplayBitsPerPixel());
  HDC hdcScreen = GetDC(NULL);
  HDC hdcWindow = GetDC(hwnd);
  HDC hdcFresh = CreateCompatibleDC(hdcWindow);
  const struct {
    const char* what;
    HDC hdcLike;
    WORD bitsPixel;
  } cases[] = {{"the screen's context", hdcScreen, displayBits},
               {"the window's context", hdcWindow, displayBits},
               {"a memory context holding a display bitmap", hdc, displayBits},
               {"a fresh memory context", hdcFresh, 1}};
  for (const auto& c : cases) {
    HBITMAP made = CreateCompatibleBitmap(c.hdcLike, 3, 2);
    BITMAP info{};
    EXPECT_NE(GetObjectA(made, sizeof info, &info), 0) << c.what;
    EXPECT_EQ(info.bmBitsPixel, c.bitsPixel) << c.what;
    EXPECT_EQ(info.bmWidth, 3) << c.what;
    EXPECT_EQ(info.bmHeight, 2) << c.what;
    DeleteObject(made);
  }
  DeleteDC(hdcFresh);
  ReleaseDC(hwnd, hdcWindow);
  ReleaseDC(NULL, hdcScreen);
}

// A monochrome bitmap holds black and white. A colour written to it becomes
// the nearer of the two: white when red + green + blue is 383 or more. A
// block copy from a colour bitmap keeps white, the source's background
// colour, and makes every other colour black, however light. Copied to a
// colour bitmap, its black and white stay black and white.
TEST_F(ColourContractTest, MonochromeBitmapsHoldBlackAndWhite) {
  HDC hdcMono = CreateCompatibleDC(hdc);
  HBITMAP hbmMono = CreateCompatibleBitmap(hdcMono, WIDTH, HEIGHT);
  SelectObject(hdcMono, hbmMono);
  constexpr COLORREF BLACK = 0x00000000;
  const struct {
    COLORREF colour;
    COLORREF written;
    COLORREF copied;
  } cases[] = {{BLACK, BLACK, BLACK},      {WHITE, WHITE, WHITE},      {0x00646464, BLACK, BLACK},
               {0x00C0C0C0, WHITE, BLACK}, {0x00FEFEFE, WHITE, BLACK}, {0x000000FF, BLACK, BLACK},
               {0x0000FFFF, WHITE, BLACK}, {0x00FF8000, WHITE, BLACK}, {0x007F7F80, BLACK, BLACK},
               {0x007F8080, WHITE, BLACK}};
  for (const auto& c : cases) {
    SetPixelV(hdcMono, 0, 0, c.colour);
    EXPECT_EQ(GetPixel(hdcMono, 0, 0), c.written) << std::hex << c.colour << " written";
    SetPixelV(hdc, 1, 0, c.colour);
    BitBlt(hdcMono, 1, 0, 1, 1, hdc, 1, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(hdcMono, 1, 0), c.copied) << std::hex << c.colour << " copied";
    BitBlt(hdc, 2, 0, 2, 1, hdcMono, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(hdc, 2, 0), c.written) << std::hex << c.colour << " written, back";
    EXPECT_EQ(GetPixel(hdc, 3, 0), c.copied) << std::hex << c.colour << " copied, back";
  }
  for (const COLORREF colour : {BLACK, WHITE}) {
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, WIDTH, HEIGHT};
    FillRect(hdcMono, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(GetPixel(hdcMono, WIDTH - 1, HEIGHT - 1), colour) << std::hex << colour << " filled";
  }
  DeleteDC(hdcMono);
  DeleteObject(hbmMono);
}

// What BitBlt brings into a DIB section is in its memory after GdiFlush, row
// after row, and what is written there after the flush goes out with the
// next blit.
TEST_F(ColourContractTest, DibSectionMemoryHoldsTheBlittedPixels) {
  const DibSection dib = CreateDibSection();
  ASSERT_NE(dib.pixels, nullptr);
  BitBlt(dib.hdc, 0, 0, WIDTH, HEIGHT, hdc, 0, 0, SRCCOPY);
  GdiFlush();
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      EXPECT_EQ(ColourOf(dib.pixels[y * WIDTH + x]), Pattern(x, y)) << x << ", " << y;
  dib.pixels[1 * WIDTH + 3] = RGBQUAD{1, 2, 3, 0};
  BitBlt(hdc, 0, 0, WIDTH, HEIGHT, dib.hdc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(hdc, 3, 1), 0x00010203u);
  EXPECT_EQ(GetPixel(hdc, 2, 1), Pattern(2, 1));
  DeleteDibSection(dib);
}

// Before GdiFlush a blit into a DIB section may not have reached its memory,
// and a blit out of it may not have read it yet: it reads the memory when it
// runs, so what was written after it may go out instead.
TEST_F(ColourContractTest, BlitsThroughADibSectionMayWaitForGdiFlush) {
  const DibSection dib = CreateDibSection();
  ASSERT_NE(dib.pixels, nullptr);
  RGBQUAD& pixel = dib.pixels[1 * WIDTH + 3];
  BitBlt(dib.hdc, 0, 0, WIDTH, HEIGHT, hdc, 0, 0, SRCCOPY);
  ExpectAsDibBlitsRun(ColourOf(pixel), 0x00000000, Pattern(3, 1), "in, before GdiFlush");
  GdiFlush();
  EXPECT_EQ(ColourOf(pixel), Pattern(3, 1)) << "in, after GdiFlush";

  pixel = RGBQUAD{1, 2, 3, 0};
  BitBlt(hdc, 0, 0, WIDTH, HEIGHT, dib.hdc, 0, 0, SRCCOPY);
  pixel = RGBQUAD{4, 5, 6, 0};
  GdiFlush();
  ExpectAsDibBlitsRun(GetPixel(hdc, 3, 1), 0x00040506, 0x00010203, "out");
  EXPECT_EQ(GetPixel(hdc, 2, 1), Pattern(2, 1));
  DeleteDibSection(dib);
}

// The erase comes from BeginPaint, inside WM_PAINT, with the class's brush.
TEST_F(ContractTest, InvalidateRectWithEraseErasesThenPaints) {
  ShowWindow(hwnd, SW_SHOWNORMAL);
  Pump();
  HDC hdcWindow = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(0x00336699);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdcWindow, &client, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, hdcWindow);
  events.clear();
  InvalidateRect(hwnd, NULL, -1);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"WM_PAINT", "WM_ERASEBKGND", "BeginPaint returned"}));
  EXPECT_EQ(erasedPixel, WHITE);
}

}  // namespace
