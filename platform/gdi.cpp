// GDI32 as the program uses it: memory device contexts, bitmaps, brushes,
// block copies and single pixels. The display holds 32 bits a pixel, as a
// true-colour one does; a bitmap has either that format or 1 bit a pixel
// (monochrome, black and white), as a memory context's first bitmap has.
//
// GDI may batch drawing calls, and Windows documents that a program must call
// GdiFlush before it touches the memory of a DIB section (a bitmap whose
// pixels the program addresses directly) that a call may still be drawing
// into or reading from. Wine never batches; the stand-in batches every BitBlt
// into or out of a DIB section's context that does not fail and copies
// something, so that touching the memory too early shows: see the batch below.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "platform/internal.h"

// The INK bitmap as the resource compiler stores it: the bitmap file without
// its 14-byte file header. Generated from resources/ink.bmp.
extern const unsigned char INK_RESOURCE[];
extern const std::size_t INK_RESOURCE_SIZE;

namespace standin {
namespace {

struct GdiObject {
  enum class Kind { kBitmap, kBrush };
  explicit GdiObject(Kind objectKind) : kind(objectKind) {}

  Kind kind;
  bool stock = false;
  // Bitmaps.
  PixelRows rows;
  WORD bitsPixel = 32;
  bool dibSection = false;  // its pixels are the caller's memory
  HDC selectedInto = nullptr;
  // Brushes.
  COLORREF colour = 0;
};

struct Dc {
  bool display = false;   // a window's or the screen's context, not a memory context
  HWND window = nullptr;  // the window a display context draws on; null for the screen
  RECT clip{};            // window contexts: the part of the client they may touch
  HGDIOBJ bitmap = nullptr;
};

constexpr WORD DISPLAY_BITS = 32;
constexpr DibWord BLACK = 0x000000;
constexpr DibWord WHITE = 0xFFFFFF;

// The colour a monochrome bitmap stores for c: of black and white, the one
// nearer to it (by the sum of squared channel differences, as Wine matches
// a colour to a palette), which is white when red + green + blue >= 383.
DibWord NearestMonochrome(COLORREF c) {
  const std::uint32_t sum = (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF);
  return 2 * sum > 3 * 255 ? WHITE : BLACK;
}

// Handles are counters, never reused, so a stale handle finds nothing.
std::uintptr_t lastHandle = 0x1000;
std::map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
std::map<std::uintptr_t, std::unique_ptr<Dc>> contexts;

template <typename Handle>
Handle NewHandle() {
  return reinterpret_cast<Handle>(lastHandle += 4);
}

std::uintptr_t Key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

GdiObject* ObjectOf(HGDIOBJ handle) {
  const auto found = objects.find(Key(handle));
  return found == objects.end() ? nullptr : found->second.get();
}

Dc* DcOf(HDC hdc) {
  const auto found = contexts.find(Key(hdc));
  return found == contexts.end() ? nullptr : found->second.get();
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  const auto handle = NewHandle<HGDIOBJ>();
  objects.emplace(Key(handle), std::move(object));
  return handle;
}

std::unique_ptr<GdiObject> NewBitmap(int width, int height, WORD bitsPixel) {
  auto bitmap = std::make_unique<GdiObject>(GdiObject::Kind::kBitmap);
  bitmap->rows.width = std::max(width, 0);
  bitmap->rows.height = std::max(height, 0);
  bitmap->rows.pixels.assign(
      static_cast<std::size_t>(bitmap->rows.width) * static_cast<std::size_t>(bitmap->rows.height),
      0);
  bitmap->bitsPixel = bitsPixel;
  return bitmap;
}

// A memory context starts with a 1 x 1 monochrome bitmap selected, black.
HGDIOBJ DefaultBitmap() {
  static const HGDIOBJ handle = [] {
    auto bitmap = NewBitmap(1, 1, 1);
    bitmap->stock = true;
    return AddObject(std::move(bitmap));
  }();
  return handle;
}

HGDIOBJ WhiteBrush() {
  static const HGDIOBJ handle = [] {
    auto brush = std::make_unique<GdiObject>(GdiObject::Kind::kBrush);
    brush->stock = true;
    brush->colour = 0x00FFFFFF;
    return AddObject(std::move(brush));
  }();
  return handle;
}

std::uint32_t ReadLittleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | bytes[i];
  return value;
}

// A 24-bit BI_RGB DIB (header, no colour table, rows padded to 4 bytes) as a
// device bitmap; NULL for anything else.
HBITMAP DecodeDib(const unsigned char* dib, std::size_t size) {
  if (size < 40) return nullptr;
  const std::uint32_t headerSize = ReadLittleEndian(dib, 4);
  const auto width = static_cast<std::int32_t>(ReadLittleEndian(dib + 4, 4));
  const auto height = static_cast<std::int32_t>(ReadLittleEndian(dib + 8, 4));
  const std::uint32_t bitCount = ReadLittleEndian(dib + 14, 2);
  const std::uint32_t compression = ReadLittleEndian(dib + 16, 4);
  if (headerSize < 40 || bitCount != 24 || compression != BI_RGB || width <= 0 || height == 0)
    return nullptr;
  const int rowCount = height < 0 ? -height : height;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (size < headerSize + stride * static_cast<std::size_t>(rowCount)) return nullptr;
  auto bitmap = NewBitmap(width, rowCount, 32);
  for (int y = 0; y < rowCount; ++y) {
    const int stored = height > 0 ? rowCount - 1 - y : y;
    const unsigned char* source = dib + headerSize + stride * static_cast<std::size_t>(stored);
    for (int x = 0; x < width; ++x, source += 3)
      *bitmap->rows.At(x, y) = ReadLittleEndian(source, 3);
  }
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

}  // namespace

DrawTarget TargetOf(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (dc == nullptr) return {};
  if (!dc->display) {
    GdiObject* bitmap = ObjectOf(dc->bitmap);
    return {&bitmap->rows, {0, 0, bitmap->rows.width, bitmap->rows.height}, bitmap->bitsPixel == 1};
  }
  PixelRows* rows = ClientRowsOf(dc->window);
  if (rows == nullptr) return {};
  return {rows,
          {std::max(dc->clip.left, 0), std::max(dc->clip.top, 0),
           std::min(dc->clip.right, rows->width), std::min(dc->clip.bottom, rows->height)}};
}

namespace {

// GDI's batch. A BitBlt into or out of a DIB section's context waits here,
// and reads its source only when it runs, so a program that writes the
// section's memory before GdiFlush sends out what it wrote later. Windows
// documents that GdiFlush runs the batch, and so does a GDI call that returns
// no Boolean. Here GdiFlush and the calls that begin with RunBatch run it
// (not GetDeviceCaps, which touches no pixels); every other call runs at
// once, and first runs the batch if a waiting blit touches pixels it reads,
// writes or deletes (RunBatchIfItTouches), to keep the order.
// docs/testing.md says which call does which.
struct Blit {
  HDC hdc;
  int x;
  int y;
  int cx;
  int cy;
  HDC hdcSrc;
  int x1;
  int y1;
};

std::vector<Blit> batch;

bool HoldsDibSection(HDC hdc) {
  const Dc* dc = DcOf(hdc);
  const GdiObject* bitmap = dc == nullptr ? nullptr : ObjectOf(dc->bitmap);
  return bitmap != nullptr && bitmap->dibSection;
}

void CopyPixels(const Blit& blit) {
  DrawTarget target = TargetOf(blit.hdc);
  DrawTarget source = TargetOf(blit.hdcSrc);
  // Colour to monochrome: what has the source context's background colour
  // (white; the program never changes it) becomes white, all else black.
  // Monochrome to colour: black and white are the target context's text and
  // background colours, black and white again.
  const bool toMonochrome = target.monochrome && !source.monochrome;
  // Read everything first: source and target may be the same pixels. What
  // lies outside the source is not copied.
  std::vector<const DibWord*> read(static_cast<std::size_t>(blit.cx) *
                                   static_cast<std::size_t>(blit.cy));
  std::vector<DibWord> copied(read.size());
  for (int row = 0; row < blit.cy; ++row)
    for (int column = 0; column < blit.cx; ++column) {
      const std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(blit.cx) +
                            static_cast<std::size_t>(column);
      read[k] = source.At(blit.x1 + column, blit.y1 + row);
      if (read[k] != nullptr) copied[k] = *read[k];
    }
  for (int row = 0; row < blit.cy; ++row)
    for (int column = 0; column < blit.cx; ++column) {
      const std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(blit.cx) +
                            static_cast<std::size_t>(column);
      DibWord* pixel = target.At(blit.x + column, blit.y + row);
      if (pixel != nullptr && read[k] != nullptr)
        *pixel = toMonochrome && copied[k] != WHITE ? BLACK : copied[k];
    }
}

void RunBatch() {
  for (const Blit& blit : batch)
    CopyPixels(blit);
  batch.clear();
}

void RunBatchIfItTouches(const PixelRows* rows) {
  for (const Blit& blit : batch)
    if (TargetOf(blit.hdc).rows == rows || TargetOf(blit.hdcSrc).rows == rows) {
      RunBatch();
      return;
    }
}

}  // namespace

HDC CreateWindowDc(HWND hwnd, const RECT& clip) {
  const auto hdc = NewHandle<HDC>();
  contexts.emplace(Key(hdc), std::make_unique<Dc>(Dc{true, hwnd, clip, nullptr}));
  return hdc;
}

void FreeWindowDc(HDC hdc) {
  const Dc* dc = DcOf(hdc);
  if (dc == nullptr || !dc->display) return;
  RunBatchIfItTouches(TargetOf(hdc).rows);
  contexts.erase(Key(hdc));
}

std::size_t LiveGdiObjects() {
  return contexts.size() + static_cast<std::size_t>(std::count_if(
                               objects.begin(), objects.end(),
                               [](const auto& entry) { return !entry.second->stock; }));
}

}  // namespace standin

using namespace standin;

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  const StandInCode standIn;
  Recorded call(CallEntry(USER32, "LoadBitmapA",
                          {.details = IS_INTRESOURCE(lpBitmapName) ? "#" : lpBitmapName}));
  if (hInstance != ModuleInstance() || IS_INTRESOURCE(lpBitmapName) ||
      !SameNameIgnoringCase(lpBitmapName, "INK") || Fails(Failure::kMissingPicture))
    return call.Returns(HBITMAP{nullptr});
  return call.Returns(DecodeDib(INK_RESOURCE, INK_RESOURCE_SIZE));
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "GetObjectA"));
  RunBatch();
  const GdiObject* object = ObjectOf(h);
  if (object == nullptr || object->kind != GdiObject::Kind::kBitmap || pv == nullptr) return 0;
  BITMAP info{};
  info.bmWidth = object->rows.width;
  info.bmHeight = object->rows.height;
  // Device bitmap rows are padded to 16 bits, DIB rows to 32.
  const int rowBits = object->rows.width * object->bitsPixel;
  info.bmWidthBytes = object->dibSection ? (rowBits + 31) / 32 * 4 : (rowBits + 15) / 16 * 2;
  info.bmPlanes = 1;
  info.bmBitsPixel = object->bitsPixel;
  info.bmBits = object->dibSection ? const_cast<DibWord*>(object->rows.pixels.data()) : nullptr;
  const std::size_t size = std::min(static_cast<std::size_t>(std::max(c, 0)), sizeof info);
  std::memcpy(pv, &info, size);
  return static_cast<int>(size);
}

HGDIOBJ WINAPI GetStockObject(int i) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "GetStockObject", {.argument = i}));
  RunBatch();
  return i == WHITE_BRUSH ? WhiteBrush() : nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "GetCurrentObject"));
  RunBatch();
  const Dc* dc = DcOf(hdc);
  if (dc == nullptr || type != OBJ_BITMAP) return nullptr;
  return dc->bitmap;
}

HDC WINAPI CreateCompatibleDC(HDC) {
  const StandInCode standIn;
  Recorded call(CallEntry(GDI32, "CreateCompatibleDC"));
  RunBatch();
  if (Fails(Failure::kCreateCompatibleDC)) return call.Returns(HDC{nullptr});
  const auto hdc = NewHandle<HDC>();
  contexts.emplace(Key(hdc), std::make_unique<Dc>(Dc{false, nullptr, {}, DefaultBitmap()}));
  return hdc;
}

// The context and the bitmap selected in it are deleted apart; the bitmap is
// free to be selected elsewhere again.
BOOL WINAPI DeleteDC(HDC hdc) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "DeleteDC"));
  const Dc* dc = DcOf(hdc);
  if (dc == nullptr || dc->display) return FALSE;
  RunBatchIfItTouches(TargetOf(hdc).rows);
  if (GdiObject* bitmap = ObjectOf(dc->bitmap); bitmap != nullptr) bitmap->selectedInto = nullptr;
  contexts.erase(Key(hdc));
  return TRUE;
}

// Compatible with a memory context means of the format of the bitmap
// selected in it (monochrome for a fresh one); with a window's or the
// screen's, of the display's.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "CreateCompatibleBitmap",
                                {.details = std::to_string(cx) + "x" + std::to_string(cy)}));
  RunBatch();
  const Dc* dc = DcOf(hdc);
  if (dc == nullptr) return nullptr;
  const WORD bitsPixel = dc->display ? DISPLAY_BITS : ObjectOf(dc->bitmap)->bitsPixel;
  return static_cast<HBITMAP>(AddObject(NewBitmap(cx, cy, bitsPixel)));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, void*,
                                DWORD) {
  const StandInCode standIn;
  Recorded call(CallEntry(GDI32, "CreateDIBSection"));
  RunBatch();
  if (ppvBits != nullptr) *ppvBits = nullptr;
  if (Fails(Failure::kCreateDIBSection) || pbmi == nullptr || usage != DIB_RGB_COLORS ||
      pbmi->bmiHeader.biBitCount != 32 || pbmi->bmiHeader.biCompression != BI_RGB ||
      pbmi->bmiHeader.biWidth <= 0 || pbmi->bmiHeader.biHeight == 0)
    return call.Returns(HBITMAP{nullptr});
  const LONG height = pbmi->bmiHeader.biHeight;
  auto bitmap = NewBitmap(pbmi->bmiHeader.biWidth, height < 0 ? -height : height, 32);
  bitmap->rows.bottomUp = height > 0;
  bitmap->dibSection = true;
  if (ppvBits != nullptr) *ppvBits = bitmap->rows.pixels.data();
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  const StandInCode standIn;
  Recorded call(CallEntry(GDI32, "SelectObject"));
  RunBatch();
  Dc* dc = DcOf(hdc);
  GdiObject* object = ObjectOf(h);
  // Only bitmaps are selected by the program, and only into memory contexts;
  // a bitmap is in at most one context at a time.
  if (Fails(Failure::kSelectObject) || dc == nullptr || dc->display || object == nullptr ||
      object->kind != GdiObject::Kind::kBitmap ||
      (object->selectedInto != nullptr && object->selectedInto != hdc))
    return call.Returns(HGDIOBJ{nullptr});
  const HGDIOBJ previous = dc->bitmap;
  if (GdiObject* old = ObjectOf(previous); old != nullptr) old->selectedInto = nullptr;
  if (!object->stock) object->selectedInto = hdc;
  dc->bitmap = h;
  return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "DeleteObject"));
  const GdiObject* object = ObjectOf(ho);
  if (object == nullptr) return FALSE;
  if (object->stock) return TRUE;
  // Every bitmap a waiting blit uses is selected, and stays so until the
  // batch has run: none can be deleted before.
  if (object->selectedInto != nullptr) return FALSE;
  objects.erase(Key(ho));
  return TRUE;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "CreateSolidBrush"));
  RunBatch();
  auto brush = std::make_unique<GdiObject>(GdiObject::Kind::kBrush);
  brush->colour = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  const StandInCode standIn;
  const Recorded call(CallEntry(USER32, "FillRect"));
  RunBatch();
  const GdiObject* brush = ObjectOf(hbr);
  DrawTarget target = TargetOf(hDC);
  if (brush == nullptr || brush->kind != GdiObject::Kind::kBrush || target.rows == nullptr ||
      lprc == nullptr)
    return 0;
  // Win32 dithers a colour other than black or white on a monochrome
  // bitmap; the stand-in takes the nearer of the two.
  const DibWord fill = target.monochrome ? NearestMonochrome(brush->colour) : ToDib(brush->colour);
  for (int y = std::max(lprc->top, target.clip.top); y < std::min(lprc->bottom, target.clip.bottom);
       ++y)
    for (int x = std::max(lprc->left, target.clip.left);
         x < std::min(lprc->right, target.clip.right); ++x)
      if (DibWord* pixel = target.At(x, y)) *pixel = fill;
  return 1;
}

// A BitBlt that is batched, or told to fail, still checks its contexts at
// once: only the copy waits.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  const StandInCode standIn;
  Recorded call(
      CallEntry(GDI32, "BitBlt", {.details = std::to_string(cx) + "x" + std::to_string(cy)}));
  const DrawTarget target = TargetOf(hdc);
  const DrawTarget source = TargetOf(hdcSrc);
  if (Fails(Failure::kBitBlt) || rop != SRCCOPY || target.rows == nullptr || source.rows == nullptr)
    return call.Returns(FALSE);
  if (cx <= 0 || cy <= 0) return TRUE;
  const Blit blit{hdc, x, y, cx, cy, hdcSrc, x1, y1};
  if (HoldsDibSection(hdc) || HoldsDibSection(hdcSrc)) {
    batch.push_back(blit);
    return TRUE;
  }
  RunBatchIfItTouches(target.rows);
  RunBatchIfItTouches(source.rows);
  CopyPixels(blit);
  return TRUE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  const StandInCode standIn;
  RunBatch();
  const DibWord* pixel = TargetOf(hdc).At(x, y);
  return pixel == nullptr ? CLR_INVALID : ToColour(*pixel);
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  const StandInCode standIn;
  DrawTarget target = TargetOf(hdc);
  RunBatchIfItTouches(target.rows);
  DibWord* pixel = target.At(x, y);
  if (pixel == nullptr) return FALSE;
  // A colour word with a high byte other than 0 or 2 (an explicit RGB or a
  // palette-relative one) names a palette entry; on a true-colour bitmap
  // Wine draws those black.
  const DWORD kind = color >> 24;
  const COLORREF drawn = kind == 0 || kind == 2 ? color & 0x00FFFFFF : 0;
  *pixel = target.monochrome ? NearestMonochrome(drawn) : ToDib(drawn);
  return TRUE;
}

// A failed flush drops the batch. Windows says only that not every batched
// call succeeded, never which, so a program can count on none of them having
// drawn, and the stand-in draws none: a fall-back that redoes less than all
// of them shows.
BOOL WINAPI GdiFlush(void) {
  const StandInCode standIn;
  Recorded call(CallEntry(GDI32, "GdiFlush"));
  if (Fails(Failure::kGdiFlush)) {
    batch.clear();
    return call.Returns(FALSE);
  }
  RunBatch();
  return TRUE;
}

// Every context answers for the display, as under Wine: a memory context
// too, whatever bitmap it holds.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
  const StandInCode standIn;
  const Recorded call(CallEntry(GDI32, "GetDeviceCaps", {.argument = index}));
  if (DcOf(hdc) == nullptr) return 0;
  return index == BITSPIXEL ? DISPLAY_BITS : 0;
}
