// Arbitrary bytes as one compressed stream, fed straight to the decoder:
// the first byte picks how the stream starts and the next two the unpacked
// size, so that the fuzzer reaches decoder states without first getting
// archive headers right. Sizes stay below 4 KiB so that runs are short; a
// stream that starts near the window's end (after a primer that fills all
// but the last few hundred bytes of it) goes round the window anyway.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/rar/rar20_unpacker.h"
#include "tools/rarpack/rar20_packer.h"

namespace {

constexpr std::uint32_t kPrimerSize = rar::kWindowSize - 300;

// The decoder's state after a solid stream's first entry of zeros that
// leaves the unpack position 300 bytes before the window's end.
const rar::Rar20Unpacker& PrimedUnpacker() {
  static const rar::Rar20Unpacker primed = [] {
    rarpack::PackSettings settings;
    settings.solid = true;
    settings.optimalParsing = false;
    settings.tryAudio = false;
    rarpack::Rar20Packer packer(settings);
    const std::vector<std::uint8_t> zeros(kPrimerSize);
    const std::vector<std::uint8_t> packed = packer.Pack(zeros.data(), kPrimerSize, false);
    ResourceBlob blob{packed.data(), static_cast<DWORD>(packed.size()), 0};
    rar::PackedInput input(blob, blob.size);
    std::vector<BYTE> window(rar::kWindowSize);
    rar::Rar20Unpacker unpacker;
    unpacker.Unpack({&input, kPrimerSize, window.data(), nullptr, nullptr}, false);
    return unpacker;
  }();
  return primed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Bit 0: the stream continues a solid one without tables of its own;
  // bit 1: that solid stream is the primer, so the window wraps.
  const bool solid = (data[0] & 1) != 0;
  const bool primed = solid && (data[0] & 2) != 0;
  const DWORD unpacked = static_cast<DWORD>(data[1] | (data[2] & 0x0F) << 8);
  static std::vector<BYTE> window(rar::kWindowSize);
  static std::vector<BYTE> output(0x1000);
  // Every run starts from a fixed state, so that a finding replays alone.
  static const rar::Rar20Unpacker fresh;
  static rar::Rar20Unpacker unpacker;
  if (primed) {
    unpacker = PrimedUnpacker();
    std::memset(window.data(), 0, window.size());  // what the primer wrote
  } else {
    unpacker = fresh;  // below 4 KiB a stream reads only what it wrote
  }
  ResourceBlob blob{data + 3, static_cast<DWORD>(size - 3), 0};
  rar::PackedInput input(blob, blob.size);
  DWORD written = 0;
  unpacker.Unpack({&input, unpacked, window.data(), output.data(), &written}, solid);
  // A second entry continuing the stream, as in a solid archive.
  blob.position = 0;
  rar::PackedInput again(blob, blob.size);
  written = 0;
  unpacker.Unpack({&again, unpacked, window.data(), output.data(), &written}, true);
  return 0;
}
