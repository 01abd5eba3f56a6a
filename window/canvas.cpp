// The off-screen canvas: built once when the main window is created, drawn on
// by the passes, copied to the window on every paint.
#include <algorithm>
#include <cstddef>

#include "window/app_state.h"
#include "window/canvas_surface.h"

void BuildCanvas(HWND hwnd) {
  GetClientRect(hwnd, &appState.clientRect);
  appState.hbmPicture = LoadBitmapA(appState.hInst, PICTURE_RESOURCE);
  appState.hdcWindow = GetDC(hwnd);
  appState.hdcCanvas = CreateCompatibleDC(appState.hdcWindow);
  appState.hdcPicture = CreateCompatibleDC(appState.hdcWindow);
  // Compatible with the window, so the canvas holds the display's colours.
  HBITMAP hbmCanvas = CreateCompatibleBitmap(appState.hdcWindow, appState.clientRect.right,
                                             appState.clientRect.bottom);
  ReleaseDC(hwnd, appState.hdcWindow);
  SelectObject(appState.hdcCanvas, hbmCanvas);

  HBRUSH brush = CreateSolidBrush(CANVAS_BACKGROUND);
  FillRect(appState.hdcCanvas, &appState.clientRect, brush);
  DeleteObject(brush);

  GetObjectA(appState.hbmPicture, static_cast<int>(sizeof appState.pictureInfo),
             &appState.pictureInfo);
  SelectObject(appState.hdcPicture, appState.hbmPicture);
  BitBlt(appState.hdcCanvas, 0, 0, appState.pictureInfo.bmWidth, appState.pictureInfo.bmHeight,
         appState.hdcPicture, 0, 0, SRCCOPY);
}

void PresentCanvas(HWND hwnd) {
  appState.hdcWindow = BeginPaint(hwnd, &appState.paintInfo);
  BitBlt(appState.hdcWindow, 0, 0, appState.clientRect.right, appState.clientRect.bottom,
         appState.hdcCanvas, 0, 0, SRCCOPY);
  EndPaint(hwnd, &appState.paintInfo);
}

namespace {

// The part of a requested block that lies on the canvas, in canvas
// coordinates. The far edges are found in 64 bits, so no block overflows.
struct Overlap {
  std::int32_t left;
  std::int32_t top;
  std::int32_t width;
  std::int32_t height;
};

Overlap OverlapWithCanvas(std::int32_t canvasWidth, std::int32_t canvasHeight, std::int32_t x,
                          std::int32_t y, std::int32_t width, std::int32_t height) {
  const std::int32_t left = std::max(x, 0);
  const std::int32_t top = std::max(y, 0);
  const auto right =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + width, canvasWidth));
  const auto bottom =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + height, canvasHeight));
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The go-between for block copies: a top-down 32-bit device-independent
// bitmap selected into its own memory context, its pixels 32-bit words row after
// row. Kept for the life of the process, as the canvas is, and only ever
// grown: the passes copy many strips, and fresh bitmap memory costs far more
// to touch the first time than the copy itself.
//
// GDI may batch a BitBlt into or out of it, so the program touches its memory
// only after GdiFlush. Each block access flushes right after its BitBlt, so
// no blit through the bitmap is still waiting when the access reads what it
// brought in, or when a later one writes the memory or replaces the bitmap;
// and a failed blit shows while the block's pixels are at hand to go pixel by
// pixel.
struct BlockBitmap {
  HDC hdc;
  HBITMAP hbm;
  DWORD* pixels;
  std::int32_t width;
  std::int32_t height;
};

BlockBitmap blockBitmap{};

// Makes the block bitmap at least width x height; false if it cannot. Any
// step may fail: then what this call made is deleted again, and the block
// bitmap stays what it was, whole, or none.
bool ReserveBlockBitmap(HDC hdcLike, std::int32_t width, std::int32_t height) {
  if (blockBitmap.hbm != NULL && width <= blockBitmap.width && height <= blockBitmap.height)
    return true;
  width = std::max(width, blockBitmap.width);
  height = std::max(height, blockBitmap.height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = static_cast<DWORD>(sizeof info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HBITMAP hbm = CreateDIBSection(hdcLike, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (hbm == NULL) return false;
  HDC hdc = blockBitmap.hdc != NULL ? blockBitmap.hdc : CreateCompatibleDC(hdcLike);
  if (hdc == NULL || SelectObject(hdc, hbm) == NULL) {
    if (hdc != NULL && hdc != blockBitmap.hdc) DeleteDC(hdc);
    DeleteObject(hbm);
    return false;
  }
  if (blockBitmap.hbm != NULL) DeleteObject(blockBitmap.hbm);
  blockBitmap = {hdc, hbm, static_cast<DWORD*>(bits), width, height};
  return true;
}

// A 32-bit DIB pixel read as a 32-bit word is 0x00RRGGBB (its bytes are blue,
// green, red, unused); a colour word is 0x00BBGGRR. Either becomes the other
// by swapping its lowest and third bytes, which leaves bits 24-31 clear.
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t word) {
  return (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
}

std::size_t Offset(std::int32_t column, std::int32_t row, std::int32_t width) {
  return static_cast<std::size_t>(column) +
         static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
}

}  // namespace

CanvasSurface::CanvasSurface(HDC hdc) : hdc_(hdc) {
  BITMAP bitmapInfo{};
  GetObjectA(GetCurrentObject(hdc, OBJ_BITMAP), static_cast<int>(sizeof bitmapInfo), &bitmapInfo);
  width_ = bitmapInfo.bmWidth;
  height_ = bitmapInfo.bmHeight;
  trueColour_ = bitmapInfo.bmBitsPixel == 24 || bitmapInfo.bmBitsPixel == 32;
}

ColourWord CanvasSurface::Read(std::int32_t x, std::int32_t y) { return GetPixel(hdc_, x, y); }

void CanvasSurface::Write(std::int32_t x, std::int32_t y, ColourWord c) {
  SetPixelV(hdc_, x, y, c);
}

void CanvasSurface::ReadBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, ColourWord* buffer) {
  const Overlap overlap = OverlapWithCanvas(width_, height_, x, y, width, height);
  if (!trueColour_ || overlap.width == 0 || overlap.height == 0 ||
      !ReserveBlockBitmap(hdc_, overlap.width, overlap.height) ||
      !BitBlt(blockBitmap.hdc, 0, 0, overlap.width, overlap.height, hdc_, overlap.left, overlap.top,
              SRCCOPY) ||
      !GdiFlush()) {
    PixelSurface::ReadBlock(x, y, width, height, buffer);
    return;
  }
  std::fill_n(buffer, Offset(0, height, width), INVALID_COLOUR);
  for (std::int32_t row = 0; row < overlap.height; ++row) {
    const DWORD* source = blockBitmap.pixels + Offset(0, row, blockBitmap.width);
    ColourWord* target = buffer + Offset(overlap.left - x, overlap.top - y + row, width);
    for (std::int32_t column = 0; column < overlap.width; ++column)
      target[column] = SwapRedAndBlue(source[column]);
  }
}

void CanvasSurface::WriteBlock(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, const ColourWord* buffer) {
  const Overlap overlap = OverlapWithCanvas(width_, height_, x, y, width, height);
  if (!trueColour_ || overlap.width == 0 || overlap.height == 0 ||
      !ReserveBlockBitmap(hdc_, overlap.width, overlap.height)) {
    PixelSurface::WriteBlock(x, y, width, height, buffer);
    return;
  }
  for (std::int32_t row = 0; row < overlap.height; ++row) {
    const ColourWord* source = buffer + Offset(overlap.left - x, overlap.top - y + row, width);
    DWORD* target = blockBitmap.pixels + Offset(0, row, blockBitmap.width);
    for (std::int32_t column = 0; column < overlap.width; ++column)
      target[column] = SwapRedAndBlue(source[column]);
  }
  if (!BitBlt(hdc_, overlap.left, overlap.top, overlap.width, overlap.height, blockBitmap.hdc, 0, 0,
              SRCCOPY) ||
      !GdiFlush())
    PixelSurface::WriteBlock(x, y, width, height, buffer);
}
