// A picture of the desktop, taken from the X display's root window before
// any saver window is mapped, so the aquarium can swim over it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A copy of the screen, rows top-down. On a true-colour screen (any depth
// above 8 bits) 4 bytes a pixel in B, G, R, X order (the layout of a
// 32-bit device bitmap); on an 8-bit (colour-mapped) screen one byte a
// pixel, an index into `colourTable`. `bitsPerPixel` is the screen's.
struct DesktopBitmap {
  int width = 0;
  int height = 0;
  int planes = 1;
  int bitsPerPixel = 32;
  std::vector<std::uint8_t> pixels;  // width * height * (4, or 1 at 8 bits and below)
  // At 8 bits and below: the screen's colour map, up to 256 entries of
  // B, G, R, 0; empty otherwise.
  std::vector<std::uint8_t> colourTable;
};

// Bytes a pixel of `pixels` takes.
inline int DesktopBytesPerPixel(const DesktopBitmap& bitmap) { return bitmap.bitsPerPixel <= 8 ? 1 : 4; }

// Copies the primary monitor's part of the screen (XRandR's primary, or
// the first Xinerama head), as the system copies its primary display
// alone. Null when there is no X display or the copy
// fails; the saver then has no desktop picture.
std::unique_ptr<DesktopBitmap> CaptureDesktop();
