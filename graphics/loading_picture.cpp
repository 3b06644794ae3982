// Where the loading screen's picture comes from: the interface archive
// embedded in the executable. Kept apart from the drawing so that tests of
// the drawing need no embedded media.
#include "graphics/loading_screen.h"

#include "graphics/vertex_buffer_pool.h"
#include "media/media_entry.h"
#include "media/media_names.h"

#include <cstdlib>

HRESULT ShowLoadingScreen(IDirect3DDevice8* device, int& overlayQuad, UINT& flipParity, LogFile* log,
                          const std::function<void()>& shown) {
  ResourceBlob blob;
  LoadResourceBlob(blob, kInterfaceArchive);
  void* picture = nullptr;
  std::size_t size = 0;
  FetchMediaEntry(blob, media_names::kLoadingPicture, &picture, &size);
  const HRESULT result = DrawLoadingScreen(device, picture, static_cast<UINT>(size), overlayQuad, flipParity, log,
                                           g_vertexBufferPool, shown);
  std::free(picture);
  return result;
}
