// Small sounds made in code for the audio tests, and the few measurements
// the tests make on what was played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// A sine tone, encoded as Ogg Vorbis (libvorbisenc) at the given rate.
std::vector<std::uint8_t> OggTone(double frequency, double seconds, int rate = 44100, int channels = 2,
                                  double amplitude = 0.8);

// A RIFF WAV file of a sine tone, PCM 8-bit (unsigned) or 16-bit.
std::vector<std::uint8_t> WavTone(double frequency, double seconds, int rate, int channels, int bits,
                                  double amplitude = 0.8);

// A plain PCM WAV file around raw sample bytes (a "fmt " chunk of 16
// bytes at offset 12, the "data" chunk header at offset 36).
std::vector<std::uint8_t> Wav(int rate, int channels, int bits, const std::vector<std::uint8_t>& samples);

// Left channel of interleaved stereo 16-bit frames [first, first + count).
std::vector<float> Left(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count);

// Tone frequency of a window, from its zero crossings.
double Frequency(const std::vector<float>& samples, int rate = 44100);
double Rms(const std::vector<float>& samples);
// The index of the first frame whose left value exceeds threshold, or
// stereo.size() / 2 when none does.
std::size_t FirstSound(const std::vector<std::int16_t>& stereo, int threshold = 200);
// The longest run of frames in [first, last) whose left value stays within
// threshold: a gap in the sound.
std::size_t LongestQuiet(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t last,
                         int threshold = 200);

// Sends the audio output of this process to file (SDL's disk driver), as
// fast as it can be mixed.
void CaptureOutput(const std::string& file);

// Interleaved 16-bit samples of a raw output file.
std::vector<std::int16_t> ReadPcm(const std::string& path);

// Waits until the output file holds at least `frames` stereo frames from
// its first audible one on; false when a minute (a deadline for a loaded
// machine) passes first.
bool WaitForSound(const std::string& path, std::size_t frames);

// A private temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  // Names of the entries in the folder that start with prefix.
  std::vector<std::string> Entries(const std::string& prefix = "") const;

 private:
  std::string path_;
};

}  // namespace fixtures
