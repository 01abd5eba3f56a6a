// The main window procedure under Win32: what creation leaves on the canvas
// and in the button, what commands do, and what destruction releases.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/child_windows.h"
#include "tests/expected_canvas.h"
#include "tests/no_control.h"
#include "window/app_state.h"

namespace {

constexpr const char* TEST_CLASS = "MainWindowTest";

// A context's pixels, row by row, as GetPixel reports them.
std::vector<ColourWord> PixelsOf(HDC hdc, LONG width, LONG height) {
  std::vector<ColourWord> pixels;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      pixels.push_back(GetPixel(hdc, x, y));
  return pixels;
}

std::vector<ColourWord> CanvasPixels() {
  return PixelsOf(appState.hdcCanvas, appState.clientRect.right, appState.clientRect.bottom);
}

// The picture as the program loaded it.
std::vector<ColourWord> PicturePixels() {
  return PixelsOf(appState.hdcPicture, appState.pictureInfo.bmWidth, appState.pictureInfo.bmHeight);
}

// The canvas the program must hold, from the picture it loaded.
std::vector<ColourWord> ExpectedPixels(bool embossed) {
  return ExpectedCanvas(PicturePixels(), appState.pictureInfo.bmWidth,
                        appState.pictureInfo.bmHeight, appState.clientRect.right,
                        appState.clientRect.bottom, embossed)
      .Pixels();
}

// Fails at the first pixel of the canvas that differs from `expected`.
void ExpectCanvas(const std::vector<ColourWord>& expected) {
  const std::vector<ColourWord> shown = CanvasPixels();
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t k = 0; k < shown.size(); ++k)
    ASSERT_EQ(shown[k], expected[k])
        << "pixel (" << k % static_cast<std::size_t>(appState.clientRect.right) << ", "
        << k / static_cast<std::size_t>(appState.clientRect.right) << ")";
}

// The main window as the program creates it, hidden, with the test program's
// own copy of the picture.
class MainWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    appState.hInst = GetModuleHandleA(NULL);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = appState.hInst;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = TEST_CLASS;
    RegisterClassA(&windowClass);
  }

  void SetUp() override {
    hwnd = CreateWindowExA(MAIN_WINDOW_EX_STYLE, TEST_CLASS, "Main window under test",
                           MAIN_WINDOW_STYLE, 0, 0, MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, NULL,
                           NULL, appState.hInst, NULL);
    ASSERT_NE(hwnd, nullptr);
    w = appState.pictureInfo.bmWidth;
    h = appState.pictureInfo.bmHeight;
  }

  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    MSG quit;
    while (PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  HWND hwnd = NULL;
  std::int32_t w = 0;
  std::int32_t h = 0;
};

// The tests below compare the canvas with colours they compute, so they need
// a display that holds every colour as it was written, 8 bits a channel: the
// canvas is compatible with the display, and one of 16 bits a pixel rounds
// the colours it holds.
class MainWindowColourTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    HDC hdcScreen = GetDC(NULL);
    const int bits = GetDeviceCaps(hdcScreen, BITSPIXEL);
    ReleaseDC(NULL, hdcScreen);
    if (bits < 24)
      GTEST_SKIP() << "needs a display of 24 or 32 bits a pixel, and this one has " << bits;
  }
};

TEST_F(MainWindowColourTest, CreationDrawsThePictureAndItsCopy) {
  ASSERT_EQ(w, INK_WIDTH);
  ASSERT_EQ(h, INK_HEIGHT);
  ExpectCanvas(ExpectedPixels(false));
}

TEST_F(MainWindowTest, CreationMakesTheButtonAndThePlanes) {
  char caption[32] = "";
  GetWindowTextA(appState.hwndButton, caption, sizeof caption);
  EXPECT_STREQ(caption, "Emboss image");
  EXPECT_EQ(GetDlgCtrlID(appState.hwndButton), BUTTON_ID_EMBOSS);
  RECT button;
  GetWindowRect(appState.hwndButton, &button);
  MapWindowPoints(NULL, hwnd, reinterpret_cast<POINT*>(&button), 2);
  const RECT expected = ButtonRect(h);
  EXPECT_EQ(button.left, expected.left);
  EXPECT_EQ(button.top, expected.top);
  EXPECT_EQ(button.right, expected.right);
  EXPECT_EQ(button.bottom, expected.bottom);
  EXPECT_TRUE(appState.redPlane.allocated && appState.greenPlane.allocated &&
              appState.bluePlane.allocated);
}

// The client area is what the system's frame leaves of the window, and the
// canvas is as large as it.
TEST_F(MainWindowTest, TheCanvasHasTheClientAreasSize) {
  RECT client;
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  const RECT expected = MainWindowClientRect();
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
  EXPECT_EQ(appState.clientRect.right, client.right);
  EXPECT_EQ(appState.clientRect.bottom, client.bottom);
  BITMAP canvas{};
  ASSERT_NE(GetObjectA(GetCurrentObject(appState.hdcCanvas, OBJ_BITMAP),
                       static_cast<int>(sizeof canvas), &canvas),
            0);
  EXPECT_EQ(canvas.bmWidth, client.right);
  EXPECT_EQ(canvas.bmHeight, client.bottom);
}

// GetObjectA fills the whole BITMAP the program keeps: 24 bytes in a 32-bit
// program, 32 in a 64-bit one, whose bits pointer is 8 bytes and aligned.
TEST_F(MainWindowTest, GetObjectFillsTheWholePictureRecord) {
  constexpr int RECORD_BYTES = sizeof(void*) == 4 ? 24 : 32;
  static_assert(sizeof(BITMAP) == RECORD_BYTES);
  BITMAP info{};
  EXPECT_EQ(GetObjectA(appState.hbmPicture, RECORD_BYTES, &info), RECORD_BYTES);
  EXPECT_EQ(info.bmWidth, INK_WIDTH);
  EXPECT_EQ(info.bmHeight, INK_HEIGHT);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(appState.pictureInfo.bmWidthBytes, info.bmWidthBytes);
  EXPECT_EQ(appState.pictureInfo.bmBitsPixel, info.bmBitsPixel);
}

TEST_F(MainWindowColourTest, CommandFromTheButtonEmbossesTheCopyWhateverTheNotification) {
  const std::vector<ColourWord> embossed = ExpectedPixels(true);
  for (WORD notification : {WORD{BN_CLICKED}, WORD{1}, WORD{0xFFFF}}) {
    SCOPED_TRACE(notification);
    EXPECT_EQ(SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(BUTTON_ID_EMBOSS, notification), 0), 0);
    ExpectCanvas(embossed);
  }
}

// Only the low word names the control: a command from no control, also with
// the button's identifier where the notification goes, changes nothing.
TEST_F(MainWindowTest, CommandsFromNoControlChangeNothing) {
  const WORD none = NoControlsIdentifier(ChildWindowsOf(hwnd));
  const std::vector<ColourWord> before = CanvasPixels();
  for (WPARAM wParam : {MAKEWPARAM(none, BN_CLICKED), MAKEWPARAM(none, 0xFFFF),
                        MAKEWPARAM(none, BUTTON_ID_EMBOSS)}) {
    EXPECT_EQ(SendMessageA(hwnd, WM_COMMAND, wParam, 0), 0) << wParam;
    EXPECT_EQ(CanvasPixels(), before) << wParam;
  }
}

TEST_F(MainWindowTest, DestructionReleasesThePlanesAndPostsQuit) {
  DestroyWindow(hwnd);
  EXPECT_FALSE(appState.redPlane.allocated);
  EXPECT_FALSE(appState.greenPlane.allocated);
  EXPECT_FALSE(appState.bluePlane.allocated);
  MSG quit;
  ASSERT_TRUE(PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
}

}  // namespace
