// WAV samples come from the executable's resources, but the reader takes
// any bytes: it must stay inside them, and whatever it accepts must convert
// to the device's rate without reading past the frames it reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/sources.h"
#include "platform/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WavInfo info;
  if (!ReadWav(data, size, &info)) return 0;
  const std::size_t bytes = info.frameCount * info.channels * info.bitsPerSample / 8;
  if (info.frames < data || info.frames + bytes > data + size) std::abort();
  // The mixer refuses samples beyond this size before converting them.
  if (ConvertedFrames(info, 44100) > (std::uint64_t{1} << 20)) return 0;
  const std::vector<float> frames = ConvertWav(info, 44100);
  if (frames.size() % 2 != 0 || frames.size() / 2 > ConvertedFrames(info, 44100)) std::abort();
  return 0;
}
