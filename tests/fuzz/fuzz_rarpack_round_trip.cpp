// Arbitrary bytes through rarpack's packer and back through the decoder:
// they must come back unchanged, alone and as the second entry of a solid
// stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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
  // The first byte picks the packer's choices, the rest is packed. The
  // optimal parser costs a few microseconds a byte under the sanitizers,
  // so inputs stay short; segments of 64 bytes (half the choices) still
  // give them several table sets, and the stream's state still crosses
  // from entry to entry.
  if (size < 1) return 0;
  if (size > 301) return -1;
  const std::uint8_t choice = data[0] & 7;
  ++data;
  --size;
  // Packers for all runs, by choice: every input starts a fresh stream
  // whose matches never reach back into earlier inputs, so runs stay
  // independent without paying for the match finder's tables each time.
  // A packer keeps every byte it was fed, so it is renewed now and then.
  static std::unique_ptr<rarpack::Rar20Packer> packers[8];
  static std::size_t fed[8];
  if (!packers[choice] || fed[choice] > (16u << 20)) {
    rarpack::PackSettings settings;
    settings.solid = true;
    settings.segmentSize = (choice & 4) != 0 ? 64 : 4096;
    settings.optimalParsing = (choice & 1) != 0;
    settings.tryAudio = (choice & 2) != 0;
    settings.chainLimit = (choice & 4) != 0 ? 128 : 8;
    packers[choice] = std::make_unique<rarpack::Rar20Packer>(settings);
    fed[choice] = 0;
  }
  fed[choice] += size;
  static std::vector<BYTE> window(rar::kWindowSize);
  rar::Rar20Unpacker unpacker;
  const std::size_t half = size / 2;
  Check(*packers[choice], unpacker, window, data, half, false);
  Check(*packers[choice], unpacker, window, data + half, size - half, true);
  return 0;
}
