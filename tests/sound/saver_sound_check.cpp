// Measures what the saver played (SDL's disk driver: raw 16-bit stereo at
// 44.1 kHz) and checks it against what the aquarium's sound is meant to
// be. Run by saver_sound_e2e.sh on the real program's output:
//
//   saver_sound_check levels MUSIC.raw EFFECT.raw
//       music alone against the effect alone, at the same settings: the
//       music at least 6 dB louder, and louder in every octave band from
//       250 Hz to 4 kHz
//   saver_sound_check peak MIX.raw
//       everything at MusicVolume 100: the peak between -3 and -1 dBFS,
//       no sample at the 16-bit limit
//   saver_sound_check end OUTPUT.raw
//       a whole run, to the saver's end: the sound stops without a step
//   saver_sound_check seams OUTPUT.raw PERIOD_MIN PERIOD_MAX
//       one looping sound (with or without a first part played once): no
//       step at its start out of silence, at the end of the first part, or
//       at any repeat of the loop larger than the steps the sound itself
//       makes within 10 ms around it
//
// Each prints its figures and exits 1 when a check fails.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100;
constexpr double kFullScale = 32768;

struct Pcm {
  std::vector<std::int16_t> samples;  // interleaved stereo
  std::size_t frames() const { return samples.size() / 2; }
  int At(std::size_t frame, int channel) const { return samples[2 * frame + channel]; }
};

Pcm Read(const char* path) {
  Pcm pcm;
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  pcm.samples.resize(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)) / 4 * 2);
  in.read(reinterpret_cast<char*>(pcm.samples.data()), static_cast<std::streamsize>(pcm.samples.size() * 2));
  return pcm;
}

// The frames from the first one that is not silent.
std::size_t FirstSound(const Pcm& pcm) {
  for (std::size_t i = 0; i < pcm.frames(); ++i)
    if (pcm.At(i, 0) != 0 || pcm.At(i, 1) != 0) return i;
  return pcm.frames();
}

double Db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

double RmsDbfs(const Pcm& pcm, std::size_t from) {
  double sum = 0;
  for (std::size_t i = 2 * from; i < pcm.samples.size(); ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
  return Db(std::sqrt(sum / std::max<std::size_t>(1, pcm.samples.size() - 2 * from)) / kFullScale);
}

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= turn) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// The RMS level (both channels) in each octave band centred on `centres`,
// in dBFS, from Hann-windowed blocks.
std::vector<double> OctaveBands(const Pcm& pcm, std::size_t from, const std::vector<double>& centres) {
  constexpr std::size_t kBlock = 8192;
  std::vector<double> power(centres.size(), 0), window(kBlock);
  double windowPower = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * i / kBlock);
    windowPower += window[i] * window[i];
  }
  std::size_t blocks = 0;
  std::vector<std::complex<double>> a(kBlock);
  for (std::size_t start = from; start + kBlock <= pcm.frames(); start += kBlock) {
    for (int ch = 0; ch < 2; ++ch) {
      for (std::size_t i = 0; i < kBlock; ++i) a[i] = pcm.At(start + i, ch) / kFullScale * window[i];
      Fft(a);
      for (std::size_t b = 0; b < centres.size(); ++b) {
        const double lo = centres[b] / std::sqrt(2.0), hi = centres[b] * std::sqrt(2.0);
        for (std::size_t k = 1; k < kBlock / 2; ++k) {
          const double f = k * kRate / kBlock;
          if (f >= lo && f < hi) power[b] += std::norm(a[k]);
        }
      }
    }
    ++blocks;
  }
  std::vector<double> db;
  // Parseval: the mean square of a band is twice its bins' power (the
  // negative frequencies) over the block's window power.
  const double scale = 2 / (windowPower * kBlock * 2 * std::max<std::size_t>(1, blocks));
  for (double p : power) db.push_back(10 * std::log10(std::max(p * scale, 1e-30)));
  return db;
}

int Levels(const Pcm& music, const Pcm& effect) {
  const std::size_t m0 = FirstSound(music), e0 = FirstSound(effect);
  if (m0 == music.frames() || e0 == effect.frames()) {
    std::printf("FAIL: %s is silent\n", m0 == music.frames() ? "the music" : "the effect");
    return 1;
  }
  const double m = RmsDbfs(music, m0), e = RmsDbfs(effect, e0);
  std::printf("RMS: music alone %.1f dBFS, effect alone %.1f dBFS, music %.1f dB above the effect\n", m, e, m - e);
  int failures = 0;
  if (m - e < 6) {
    std::printf("FAIL: the music is less than 6 dB above the effect\n");
    ++failures;
  }
  const std::vector<double> centres = {125, 250, 500, 1000, 2000, 4000, 8000};
  const std::vector<double> mb = OctaveBands(music, m0, centres), eb = OctaveBands(effect, e0, centres);
  std::printf("octave band   music    effect   (dBFS)  difference (dB)\n");
  for (std::size_t b = 0; b < centres.size(); ++b) {
    const bool checked = centres[b] >= 250 && centres[b] <= 4000;
    std::printf("%8.0f Hz  %6.1f   %6.1f           %+6.1f%s\n", centres[b], mb[b], eb[b], mb[b] - eb[b],
                checked ? "" : "  (not checked)");
    if (checked && mb[b] <= eb[b]) {
      std::printf("FAIL: the effect is louder than the music around %.0f Hz\n", centres[b]);
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

int Peak(const Pcm& mix) {
  int peak = 0;
  std::size_t limit = 0;
  for (std::int16_t v : mix.samples) {
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    if (v == 32767 || v == -32768) ++limit;
  }
  const double db = Db(peak / kFullScale);
  std::printf("peak %d (%.2f dBFS) over %.1f s; %zu samples at the 16-bit limit; RMS %.1f dBFS\n", peak, db,
              mix.frames() / kRate, limit, RmsDbfs(mix, FirstSound(mix)));
  int failures = 0;
  if (db < -3 || db > -1) {
    std::printf("FAIL: the peak is not between -3 and -1 dBFS\n");
    ++failures;
  }
  if (limit > 0) {
    std::printf("FAIL: the output clipped\n");
    ++failures;
  }
  return failures ? 1 : 0;
}

int MaxStep(const Pcm& pcm, std::size_t from, std::size_t to) {
  int step = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, pcm.frames()); ++i)
    for (int ch = 0; ch < 2; ++ch) step = std::max(step, std::abs(pcm.At(i, ch) - pcm.At(i - 1, ch)));
  return step;
}

// A join at `at`: the steps within 8 frames of it against the largest
// step the sound makes between 8 frames and 10 ms away from it (only after
// it when the sound starts there out of silence).
bool SeamIsClean(const Pcm& pcm, std::size_t at, bool fromSilence, const char* what) {
  const std::size_t near = 8, wide = 441;
  const int seam = MaxStep(pcm, at >= near ? at - near : 0, at + near + 1);
  int local = MaxStep(pcm, at + near + 1, at + wide);
  if (!fromSilence) local = std::max(local, MaxStep(pcm, at >= wide ? at - wide : 0, at >= near ? at - near : 0));
  const bool clean = seam <= local;
  std::printf("%-34s frame %9zu: step %5d, around it up to %5d%s\n", what, at, seam, local, clean ? "" : "  FAIL");
  return clean;
}

// Whether the sound repeats itself exactly with `period` frames for 0.1 s
// from `at`.
bool Repeats(const Pcm& pcm, std::size_t at, std::size_t period) {
  const std::size_t n = 4410;
  if (at + period + n > pcm.frames()) return false;
  return std::equal(pcm.samples.begin() + static_cast<std::ptrdiff_t>(2 * at),
                    pcm.samples.begin() + static_cast<std::ptrdiff_t>(2 * (at + n)),
                    pcm.samples.begin() + static_cast<std::ptrdiff_t>(2 * (at + period)));
}

int Seams(const Pcm& pcm, std::size_t periodMin, std::size_t periodMax) {
  const std::size_t start = FirstSound(pcm);
  if (start == pcm.frames()) {
    std::printf("FAIL: silent\n");
    return 1;
  }
  // The loop's period: the sound repeats itself exactly near the end of
  // what was captured.
  const std::size_t probe = pcm.frames() - periodMax - 8820;
  std::size_t period = 0;
  for (std::size_t p = periodMin; p <= periodMax && period == 0; ++p)
    if (Repeats(pcm, probe, p)) period = p;
  if (period == 0) {
    std::printf("FAIL: no exact repeat with a period of %zu to %zu frames\n", periodMin, periodMax);
    return 1;
  }
  // Where the loop first began: the earliest frame from which the sound
  // repeats (found a second at a time, then to the frame).
  std::size_t loopStart = probe;
  while (loopStart >= start + 44100 && Repeats(pcm, loopStart - 44100, period)) loopStart -= 44100;
  while (loopStart > start && pcm.At(loopStart - 1, 0) == pcm.At(loopStart - 1 + period, 0) &&
         pcm.At(loopStart - 1, 1) == pcm.At(loopStart - 1 + period, 1))
    --loopStart;
  std::printf("sound from frame %zu; loop of %zu frames (%.3f s) from frame %zu (%.3f s in)\n", start, period,
              period / kRate, loopStart, (loopStart - start) / kRate);
  bool clean = SeamIsClean(pcm, start, true, "start out of silence");
  if (loopStart > start + 441) clean = SeamIsClean(pcm, loopStart, false, "first part into the loop") && clean;
  int repeats = 0;
  for (std::size_t at = loopStart + period; at + 441 < pcm.frames(); at += period, ++repeats)
    clean = SeamIsClean(pcm, at, false, "loop into itself") && clean;
  if (repeats == 0) {
    std::printf("FAIL: the capture holds no repeat of the loop\n");
    return 1;
  }
  return clean ? 0 : 1;
}

int End(const Pcm& pcm) {
  std::size_t last = pcm.frames();
  while (last > 0 && pcm.At(last - 1, 0) == 0 && pcm.At(last - 1, 1) == 0) --last;
  if (last == 0) {
    std::printf("FAIL: silent\n");
    return 1;
  }
  --last;  // the last frame with sound; silence follows
  const int final = std::max(std::abs(pcm.At(last, 0)), std::abs(pcm.At(last, 1)));
  const int before = MaxStep(pcm, last >= 441 ? last - 441 : 0, last + 1);
  const bool clean = final <= before;
  std::printf(
      "the sound ends at frame %zu (%.3f s in), %.3f s before the capture ends: last value %d, steps up to %d "
      "in the 10 ms before%s\n",
      last, last / kRate, (pcm.frames() - last - 1) / kRate, final, before, clean ? "" : "  FAIL");
  return clean ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "levels" && argc == 4) return Levels(Read(argv[2]), Read(argv[3]));
  if (what == "peak" && argc == 3) return Peak(Read(argv[2]));
  if (what == "end" && argc == 3) return End(Read(argv[2]));
  if (what == "seams" && argc == 5)
    return Seams(Read(argv[2]), std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[4], nullptr, 10));
  std::fprintf(stderr,
               "usage: %s levels MUSIC.raw EFFECT.raw | peak MIX.raw | end OUTPUT.raw | seams OUTPUT.raw PERIOD_MIN "
               "PERIOD_MAX\n",
               argv[0]);
  return 2;
}
