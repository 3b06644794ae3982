// Ogg Vorbis streams are decoded while they play: opening any bytes and
// reading them to their end (converted to the device's rate, restarted
// once) must stay in bounds.
#include <cstddef>
#include <cstdint>

#include "platform/audio/sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const std::uint32_t rate : {44100u, 8000u}) {
    auto source = VorbisStreamSource::Open(data, size, rate);
    if (!source) return 0;
    float buffer[512 * 2];
    for (int pass = 0; pass < 2; ++pass) {
      // Bounded, so that a stream of endless silence cannot hold the fuzzer.
      for (int reads = 0; reads < 2000 && source->Read(buffer, 512) == 512; ++reads) {
      }
      source->Rewind();
    }
  }
  return 0;
}
