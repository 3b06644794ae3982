// A picture of the desktop, taken from the X display's root window before
// any saver window is mapped, so the aquarium can swim over it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A true-colour copy of the screen: rows top-down, 4 bytes a pixel in
// B, G, R, X order (the layout of a 32-bit device bitmap).
struct DesktopBitmap {
  int width = 0;
  int height = 0;
  int planes = 1;
  int bitsPerPixel = 32;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Copies the primary screen. Null when there is no X display or the copy
// fails; the saver then has no desktop picture.
std::unique_ptr<DesktopBitmap> CaptureDesktop();
