// Arbitrary blobs as media archives: extraction must never read or write
// out of bounds, leak, or hang, whatever the blob holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "media/media_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResourceBlob blob{data, static_cast<DWORD>(size), 0};
  // The names the seed archives hold: a text, a sound in a folder, the folder.
  for (const char* name : {"a.txt", "f/b.raw", "f"}) {
    BYTE* out = nullptr;
    DWORD outSize = 0;
    if (ExtractFile(&out, &outSize, name, blob) == 1) {
      // Touch every byte handed out, so the sanitizers see the whole buffer.
      volatile BYTE sink = 0;
      for (DWORD i = 0; i < outSize; ++i) sink = sink ^ out[i];
    }
    std::free(out);
  }
  return 0;
}
