// Where the loading screen's picture comes from: the notification archive
// embedded in the executable. Kept apart from the drawing so that tests of
// the drawing need no embedded media.
#include "graphics/loading_screen.h"

#include "graphics/vertex_buffer_pool.h"
#include "media/media_archive.h"

#include <cstdlib>

namespace {

// The archive of the notification pictures and the clock glyphs. Its
// entries are not encrypted; the text only has to be the same everywhere.
constexpr UINT kNotificationArchive = 452;
constexpr const char* kNotificationArchivePassword = "Oceloft notification media";

}  // namespace

HRESULT ShowLoadingScreen(IDirect3DDevice8* device, int& overlayQuad, UINT& flipParity, LogFile* log) {
  ResourceBlob blob;
  LoadResourceBlob(blob, kNotificationArchive);
  BYTE* picture = nullptr;
  DWORD size = 0;
  ExtractFile(&picture, &size, "Notification\\Loader.jpg", blob, kNotificationArchivePassword);
  const HRESULT result = DrawLoadingScreen(device, picture, size, overlayQuad, flipParity, log, g_vertexBufferPool);
  std::free(picture);
  return result;
}
