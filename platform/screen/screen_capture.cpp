#include "platform/screen/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The position of a channel's lowest set bit and its width, for turning an
// image of any true-colour visual into 8-bit channels.
struct ChannelShift {
  int shift = 0;
  int bits = 0;
};

ChannelShift ShiftOf(unsigned long mask) {
  ChannelShift c;
  if (mask == 0) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

std::uint8_t Expand(unsigned long pixel, ChannelShift c) {
  if (c.bits == 0) return 0;
  unsigned long v = (pixel >> c.shift) & ((1ul << c.bits) - 1);
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  return static_cast<std::uint8_t>((v * 255) / ((1ul << c.bits) - 1));
}

}  // namespace

std::unique_ptr<DesktopBitmap> CaptureDesktop() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;

  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  XWindowAttributes attributes{};
  std::unique_ptr<DesktopBitmap> result;
  if (XGetWindowAttributes(display, root, &attributes)) {
    // The smaller of the screen's size and the root window's, as a display
    // whose two reports disagree must not be read past its edge.
    int width = std::min(DisplayWidth(display, screen), attributes.width);
    int height = std::min(DisplayHeight(display, screen), attributes.height);
    XImage* image = width > 0 && height > 0
                        ? XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap)
                        : nullptr;
    if (image) {
      ChannelShift red = ShiftOf(image->red_mask);
      ChannelShift green = ShiftOf(image->green_mask);
      ChannelShift blue = ShiftOf(image->blue_mask);
      result = std::make_unique<DesktopBitmap>();
      result->width = width;
      result->height = height;
      result->pixels.resize(static_cast<std::size_t>(width) * height * 4);
      std::uint8_t* out = result->pixels.data();
      bool directBgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
      for (int y = 0; directBgrx && y < height; ++y) {
        // The common 24-bit visual already is B, G, R, X in memory.
        const char* row = image->data + static_cast<std::size_t>(y) * image->bytes_per_line;
        std::copy(row, row + static_cast<std::size_t>(width) * 4, out);
        for (int x = 0; x < width; ++x) out[x * 4 + 3] = 0;
        out += static_cast<std::size_t>(width) * 4;
      }
      for (int y = 0; !directBgrx && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          unsigned long pixel = XGetPixel(image, x, y);
          *out++ = Expand(pixel, blue);
          *out++ = Expand(pixel, green);
          *out++ = Expand(pixel, red);
          *out++ = 0;
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return result;
}
