// Reading the pictures the window layer shows: a .bmp file, and the first
// image of an .ico file. Both hold a device-independent bitmap; only the
// uncompressed 24- and 32-bit kinds are read, and anything that does not
// fit its own sizes is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win32.h"
#include "platform/window/bitmap.h"

bool ReadBmpFile(const std::uint8_t* data, std::size_t size, BitmapPixels& picture);
// Also fills the alpha of each pixel into the fourth byte (32-bit icons
// carry it; 24-bit ones are opaque).
bool ReadIconImage(const std::uint8_t* data, std::size_t size, BitmapPixels& picture);

// The picture of resource `id` of type 2 (a bitmap) or 3 (an icon),
// decoded once and kept for the whole process; null when it is missing or
// unreadable.
const BitmapPixels* LoadResourcePicture(UINT resourceType, UINT id);
