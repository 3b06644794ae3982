#include "platform/window/bitmap.h"

#include "platform/window/dib_image.h"
#include "platform/window/window_table.h"
#include "platform/window/x11_display.h"

HBITMAP LoadBitmapA(HINSTANCE, UINT id) {
  return const_cast<BitmapPixels*>(LoadResourcePicture(2, id));
}

const BitmapPixels* BitmapData(HBITMAP bitmap) { return static_cast<const BitmapPixels*>(bitmap); }

void PaintBitmap(HWND window, HBITMAP bitmap) {
  const BitmapPixels* picture = BitmapData(bitmap);
  if (picture == nullptr) return;
  const window_table::WindowRecord* record = window_table::Find(window);
  // Only the preview paints a picture, and it is an X child window.
  if (record == nullptr || record->sdlWindow != nullptr) return;
  x11::PutPicture(window, *picture);
}
