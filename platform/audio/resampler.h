// Rate conversion of interleaved stereo float frames by linear
// interpolation, fed in pieces: a stream's decoder hands over whatever it
// decoded and the mixer takes as many output frames as it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A whole stereo sound converted at once with a windowed-sinc filter (for
// samples, converted when they are loaded): nothing above the lower of the
// two rates' halves comes through, so an 8 kHz sample brings no images of
// itself above 4 kHz. Beyond its ends the sound is taken as silent. The
// result has round(frames * toRate / fromRate) frames.
std::vector<float> ResampleWhole(const std::vector<float>& stereo, std::uint32_t fromRate, std::uint32_t toRate);

class LinearResampler {
 public:
  void Configure(std::uint32_t fromRate, std::uint32_t toRate);
  // Forgets the frames seen so far (a channel restarted from its beginning).
  void Reset();
  bool Converts() const { return step_ != kOne; }

  // Reads input frames from in (inFrames of them) and writes at most
  // outCapacity frames to out. Returns the frames written; *consumed is how
  // many input frames were used up. The last input frame of a source is
  // held back as the left end of the next interpolation.
  std::size_t Process(const float* in, std::size_t inFrames, std::size_t* consumed, float* out,
                      std::size_t outCapacity);

 private:
  static constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
  std::uint64_t step_ = kOne;  // input frames per output frame, 32.32 fixed point
  std::uint64_t phase_ = 0;    // position after previous_, 32.32
  float previous_[2] = {0, 0};
  bool primed_ = false;
};
