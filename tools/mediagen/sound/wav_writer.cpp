#include <algorithm>
#include <cmath>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/sound/sounds.h"

namespace mediagen {

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav8(const Stereo& sound, int rate) {
  const unsigned dataSize = static_cast<unsigned>(sound.samples.size());
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize);
  Tag(out, "RIFF");
  Put32(out, 36 + dataSize);
  Tag(out, "WAVE");
  Tag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);
  Put32(out, static_cast<unsigned>(rate));
  Put32(out, static_cast<unsigned>(rate) * 2);
  Put16(out, 2);  // bytes per frame
  Put16(out, 8);
  Tag(out, "data");
  Put32(out, dataSize);
  // Eight bits are coarse: a little triangular dither keeps quiet passages
  // from turning into a buzz, and each channel's rounding error is carried
  // into its next sample (noise shaped as 1 + z^-1), which moves the
  // rounding noise away from the top of the band, where the music is
  // thinnest, down to where the music is strong.
  Rng rng(476);
  float carried[2] = {0, 0};
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const float dither = (rng.Unit() - rng.Unit()) * 0.5f;
    const float wanted = sound.samples[i] * 127.0f + carried[i % 2];
    const float v = std::clamp(std::round(wanted + dither), -128.0f, 127.0f);
    carried[i % 2] = std::clamp(v - wanted, -1.0f, 1.0f);
    out.push_back(static_cast<std::uint8_t>(static_cast<int>(v) + 128));
  }
  return out;
}

}  // namespace mediagen
