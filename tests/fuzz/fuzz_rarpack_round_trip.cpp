// Arbitrary bytes through rarpack's packer and back through the decoder:
// they must come back unchanged, alone and as the second entry of a solid
// stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/rar/rar20_unpacker.h"
#include "tools/rarpack/rar20_packer.h"

namespace {

void Check(rarpack::Rar20Packer& packer, rar::Rar20Unpacker& unpacker, std::vector<BYTE>& window,
           const std::uint8_t* data, std::size_t size, bool continues) {
  const std::vector<std::uint8_t> packed = packer.Pack(data, static_cast<std::uint32_t>(size), continues);
  ResourceBlob blob{packed.data(), static_cast<DWORD>(packed.size()), 0};
  rar::PackedInput input(blob, blob.size);
  std::vector<BYTE> output(size);
  DWORD written = 0;
  unpacker.Unpack({&input, static_cast<DWORD>(size), window.data(), output.data(), &written}, continues);
  if (written != size || (size > 0 && std::memcmp(output.data(), data, size) != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One packer for all runs: every input starts a fresh stream, and its
  // matches never reach back into earlier inputs, so runs stay
  // independent without paying for the match finder's tables each time.
  static rarpack::Rar20Packer packer([] {
    rarpack::PackSettings settings;
    settings.solid = true;
    settings.segmentSize = 4096;  // small inputs still meet several segments
    return settings;
  }());
  static std::vector<BYTE> window(rar::kWindowSize);
  rar::Rar20Unpacker unpacker;
  const std::size_t half = size / 2;
  Check(packer, unpacker, window, data, half, false);
  Check(packer, unpacker, window, data + half, size - half, true);
  return 0;
}
