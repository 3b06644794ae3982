// The tank's bubbling: a stream of small air bubbles, each a short whistle
// that rises in pitch as it dies away (the ring of a bubble leaving the
// stone), over the low murmur of moving water. Everything is laid on a
// loop, so the sound repeats without a seam.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/sound/sounds.h"

namespace mediagen {

Stereo MakeBubbling() {
  const std::size_t n = kBubbleFrames;
  const double rate = kBubbleRate;
  Stereo out;
  out.samples.assign(n * 2, 0.0f);
  Rng rng(476);

  // Bubbles: Poisson-like arrivals, clustered a little as from a stone.
  double t = 0;
  const double seconds = n / rate;
  while (t < seconds) {
    t += -std::log(1 - rng.Unit() * 0.999) / 38.0;
    double f0 = 450 + 1800 * std::pow(rng.Unit(), 1.8f);
    double rise = 0.6 + rng.Unit() * 1.4;  // relative pitch rise per second of decay
    double tau = 0.006 + 0.025 * rng.Unit() * (900 / f0);
    double amp = 0.08 + 0.22 * rng.Unit();
    float pan = rng.Range(-0.8f, 0.8f);
    float gl = std::sqrt(0.5f * (1 - pan)), gr = std::sqrt(0.5f * (1 + pan));
    std::size_t start = static_cast<std::size_t>(t * rate);
    std::size_t len = static_cast<std::size_t>(tau * 6 * rate) + 1;
    double phase = 0;
    for (std::size_t i = 0; i < len; ++i) {
      double s = i / rate;
      double f = f0 * (1 + rise * s / (tau * 6));
      phase += 6.283185307179586 * f / rate;
      double env = std::exp(-s / tau) * std::min(1.0, s * rate / 4);
      float v = static_cast<float>(std::sin(phase) * env * amp);
      std::size_t at = (start + i) % n;
      out.samples[2 * at] += v * gl;
      out.samples[2 * at + 1] += v * gr;
    }
  }

  // The murmur: noise smoothed to a low rumble, run twice round the loop
  // so the filter has settled into its loop by the second time.
  std::vector<float> noise(n * 2);
  for (float& v : noise) v = rng.Range(-1, 1);
  for (int ch = 0; ch < 2; ++ch) {
    double a = 0, b = 0;
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < n; ++i) {
        a += (noise[2 * i + ch] - a) * 0.08;
        b += (a - b) * 0.08;
        if (round == 1) out.samples[2 * i + ch] += static_cast<float>(b * 0.9);
      }
    }
  }
  float peak = 0;
  for (float v : out.samples) peak = std::max(peak, std::abs(v));
  for (float& v : out.samples) v *= 0.6f / peak;
  return out;
}

}  // namespace mediagen
