// One entry of a media archive handed over as a malloc'd buffer: the shape
// in which the scene, the models and the overlay take their files.
#pragma once

#include "media/media_archive.h"

#include <cstddef>

// The media archives the executable carries.
constexpr UINT kInterfaceArchive = 452;  // clock glyphs and the loading picture
constexpr UINT kSceneArchive = 453;      // paths, map, meshes, animations, textures

// Extracts `name` from the archive in `blob`: true with *data (free it
// with std::free) and *size, or false with both cleared. The archives hold
// no encrypted entries, so no password is given.
inline bool FetchMediaEntry(ResourceBlob& blob, const char* name, void** data, std::size_t* size) {
  BYTE* bytes = nullptr;
  DWORD count = 0;
  const bool found = ExtractFile(&bytes, &count, name, blob, nullptr) == 1;
  *data = bytes;
  *size = count;
  return found;
}
