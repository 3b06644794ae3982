// How a loader takes its files: fetch(entry name, e.g. "Texture\stone2.jpg")
// hands over a malloc'd copy of the file (free it with std::free) and its
// size, or answers false. The scene, the models and the overlay take their
// media this way; FetchMediaEntry (media_entry.h) answers from an archive.
// The scene's map asks from several threads at once (media_prefetch.h).
#pragma once

#include <cstddef>
#include <functional>

using MediaFetch = std::function<bool(const char* entryName, void** data, std::size_t* size)>;
