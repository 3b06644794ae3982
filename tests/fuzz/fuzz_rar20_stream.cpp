// Arbitrary bytes as one compressed stream, fed straight to the decoder:
// the first byte picks a solid continuation and the next three the
// unpacked size, so that the fuzzer reaches decoder states without first
// getting archive headers right.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/rar/rar20_unpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const bool solid = (data[0] & 1) != 0;
  // Up to 2 MiB, enough to go round the window.
  const DWORD unpacked = static_cast<DWORD>(data[1] | data[2] << 8 | (data[3] & 0x1F) << 16);
  ResourceBlob blob{data + 4, static_cast<DWORD>(size - 4), 0};
  rar::PackedInput input(blob, blob.size);
  std::vector<BYTE> window(rar::kWindowSize);
  std::vector<BYTE> output(unpacked);
  DWORD written = 0;
  rar::Rar20Unpacker unpacker;
  unpacker.Unpack({&input, unpacked, window.data(), output.data(), &written}, solid);
  // A second entry continuing the stream, as in a solid archive.
  blob.position = 0;
  rar::PackedInput again(blob, blob.size);
  written = 0;
  unpacker.Unpack({&again, unpacked, window.data(), output.data(), &written}, true);
  return 0;
}
