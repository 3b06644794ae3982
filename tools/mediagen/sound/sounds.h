// The sounds: two music tracks (Ogg Vorbis) and the bubbling of the tank
// (a WAV file), written below sound/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mediagen/core/output.h"

namespace mediagen {

// Stereo 44.1 kHz, interleaved, in -1 .. 1.
struct Stereo {
  std::vector<float> samples;
  std::size_t frames() const { return samples.size() / 2; }
};

constexpr int kMusicRate = 44100;
// The first track plays once; the second loops without a seam.
constexpr double kIntroSeconds = 55.8;
constexpr double kLoopSeconds = 44.7;
constexpr int kBubbleRate = 8100;
constexpr std::size_t kBubbleFrames = 39694;  // about 4.9 s

Stereo ComposeIntro();
Stereo ComposeLoop();
// Bubbling, 8100 Hz stereo, exactly kBubbleFrames long and seamless when
// repeated.
Stereo MakeBubbling();

// Ogg Vorbis at 44.1 kHz stereo; the same samples give the same bytes.
std::vector<std::uint8_t> EncodeVorbis(const Stereo& music, float quality, int serial);
// RIFF WAVE, PCM 8-bit stereo.
std::vector<std::uint8_t> EncodeWav8(const Stereo& sound, int rate);

bool WriteSounds(const Output& out);

}  // namespace mediagen
