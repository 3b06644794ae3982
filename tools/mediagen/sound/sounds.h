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
// The loudest samples. The saver plays streams at 40 and samples at 120
// of 255, and its audio library makes that up at full output volume (x6):
// there the music peaks at about -2.6 dBFS and the bubbling at -17 dBFS,
// so that the two together stay under -1 dBFS.
constexpr float kMusicPeak = 0.78f;
constexpr float kBubblePeak = 4.9f / 127;  // six steps of the 8-bit file, dither and carried rounding included
constexpr float kBubbleRms = 0.0145f;      // -36.8 dBFS
constexpr int kBubbleRate = 8100;
constexpr std::size_t kBubbleFrames = 39694;  // about 4.9 s

// The first track plays once (a little over two minutes); the second,
// about as long, loops without a seam, and the first ends on the second's
// last samples so that it runs into it just as the loop runs into itself.
struct MusicTracks {
  Stereo intro, loop;
};
MusicTracks ComposeMusic();
// Bubbling, 8100 Hz stereo, exactly kBubbleFrames long and seamless when
// repeated.
Stereo MakeBubbling();

// Ogg Vorbis at 44.1 kHz stereo; the same samples give the same bytes.
std::vector<std::uint8_t> EncodeVorbis(const Stereo& music, float quality, int serial);
// RIFF WAVE, PCM 8-bit stereo.
std::vector<std::uint8_t> EncodeWav8(const Stereo& sound, int rate);

bool WriteSounds(const Output& out);

}  // namespace mediagen
