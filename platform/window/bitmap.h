// Bitmaps from the executable's resources, and painting one into a window
// at its own size from the top-left corner (the rest keeps the window's
// black background).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win32.h"

// The decoded picture behind an HBITMAP: rows top-down, 4 bytes a pixel
// in B, G, R, X order.
struct BitmapPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The BITMAP resource `id`; null when it is missing or not a bitmap we
// read (uncompressed 24 or 32 bits a pixel). Bitmaps live until the
// process ends.
HBITMAP LoadBitmapA(HINSTANCE instance, UINT id);
const BitmapPixels* BitmapData(HBITMAP bitmap);

// Copies `bitmap` to (0, 0) of `window`'s client area, clipped to it.
// A null bitmap copies nothing.
void PaintBitmap(HWND window, HBITMAP bitmap);
// The same, stretched (bilinear) over the whole client area.
void PaintBitmapToFit(HWND window, HBITMAP bitmap);
// `picture` resampled to width x height, bilinear between pixel centres.
BitmapPixels ResampleBitmap(const BitmapPixels& picture, int width, int height);
