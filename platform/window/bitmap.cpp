/*
 * Hands out decoded resource pictures as opaque bitmap handles and paints them into X windows,
 * either at their own size or resampled to the window. Both paint functions look the window up in
 * the window table first and do nothing for an unknown window or one that has an SDL window.
 * Painting only reads the cached picture; a stretched copy is made anew for each call.
 */
#include "platform/window/bitmap.h"

#include <algorithm>

#include "platform/window/dib_image.h"
#include "platform/window/window_table.h"
#include "platform/window/x11_display.h"

// The handle points into the picture cache, which keeps ownership, so it must not be freed. The
// const dropped here is put back by BitmapData.
HBITMAP LoadBitmapA(HINSTANCE, UINT id) { return const_cast<BitmapPixels*>(LoadResourcePicture(2, id)); }

// An unchecked cast: apart from null, only handles from LoadBitmapA are valid here.
const BitmapPixels* BitmapData(HBITMAP bitmap) { return static_cast<const BitmapPixels*>(bitmap); }

BitmapPixels ResampleBitmap(const BitmapPixels& picture, int width, int height) {
  BitmapPixels out;
  out.width = width > 0 ? width : 0;
  out.height = height > 0 ? height : 0;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  // Without source pixels the result stays all zero; going on would index outside the empty
  // picture.
  if (picture.width <= 0 || picture.height <= 0) return out;
  const auto at = [&picture](int x, int y, int c) {
    return static_cast<float>(picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4 + c]);
  };
  for (int y = 0; y < out.height; ++y) {
    // Maps the centre of an output row to a source position. The clamp keeps the outer rows from
    // reaching beyond the picture's edge.
    const float sy = std::clamp((y + 0.5f) * picture.height / out.height - 0.5f, 0.0f, picture.height - 1.0f);
    const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, picture.height - 1);
    const float fy = sy - y0;
    for (int x = 0; x < out.width; ++x) {
      // Widening 2 pixels to 4 gives positions -0.25, 0.25, 0.75 and 1.25, clamped to 0 and 1 at
      // the ends; source values 0 and 100 become 0, 25, 75 and 100.
      const float sx = std::clamp((x + 0.5f) * picture.width / out.width - 0.5f, 0.0f, picture.width - 1.0f);
      const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, picture.width - 1);
      const float fx = sx - x0;
      std::uint8_t* p = &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4];
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
        const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
        // Blends the two rows; the added 0.5 makes the cast round to nearest instead of cutting
        // off.
        p[c] = static_cast<std::uint8_t>(top + (bottom - top) * fy + 0.5f);
      }
    }
  }
  return out;
}

void PaintBitmapToFit(HWND window, HBITMAP bitmap) {
  const BitmapPixels* picture = BitmapData(bitmap);
  const window_table::WindowRecord* record = window_table::Find(window);
  int width = 0, height = 0;
  // The size is asked for last, so only for a window that is in the table and has no SDL window.
  if (picture == nullptr || record == nullptr || record->sdlWindow != nullptr ||
      !x11::GetWindowSize(window, width, height)) {
    return;
  }
  x11::PutPicture(window, ResampleBitmap(*picture, width, height));
}

void PaintBitmap(HWND window, HBITMAP bitmap) {
  const BitmapPixels* picture = BitmapData(bitmap);
  if (picture == nullptr) return;
  const window_table::WindowRecord* record = window_table::Find(window);
  // Only the preview paints a picture, and it is an X child window.
  if (record == nullptr || record->sdlWindow != nullptr) return;
  x11::PutPicture(window, *picture);
}
