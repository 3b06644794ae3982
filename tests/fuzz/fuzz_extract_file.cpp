// Arbitrary blobs as media archives: extraction must never read or write
// out of bounds, leak, or hang, whatever the blob holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "media/media_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResourceBlob blob{data, static_cast<DWORD>(size), 0};
  // One of the names the seed archives hold (a text, a sound in a folder,
  // the folder), picked by the input's length: one extraction a run, each
  // with its own 1 MiB window, keeps the runs short.
  static const char* const kNames[] = {"a.txt", "f/b.raw", "f"};
  BYTE* out = nullptr;
  DWORD outSize = 0;
  if (ExtractFile(&out, &outSize, kNames[size % 3], blob) == 1) {
    // Touch every byte handed out, so the sanitizers see the whole buffer.
    volatile BYTE sink = 0;
    for (DWORD i = 0; i < outSize; ++i) sink = sink ^ out[i];
  }
  std::free(out);
  return 0;
}
