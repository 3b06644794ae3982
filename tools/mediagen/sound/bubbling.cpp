// The tank's bubbling: a stream of small air bubbles, each a short, low
// whistle that rises a little in pitch as it dies away (the ring of a
// bubble leaving the stone), over a faint murmur of moving water.
// Everything is laid on a loop, so the sound repeats without a seam, and
// the loop is turned so that it begins where both channels pass through
// zero with no bubble ringing: it also starts out of silence without a
// step.
//
// It is mastered quiet. The saver plays samples three times as loud as
// streams (120 and 40 of 255), and the bubbling is meant as a bed under the
// music: it sits about 10 dB under it.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/sound/sounds.h"

namespace mediagen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Frames at which no bubble rings.
std::vector<bool> Quiet(std::size_t n, const std::vector<std::pair<std::size_t, std::size_t>>& bubbles) {
  std::vector<bool> quiet(n, true);
  for (auto [start, len] : bubbles)
    for (std::size_t i = 0; i < len; ++i) quiet[(start + i) % n] = false;
  return quiet;
}

// Holds every sample within `peak` by a gain that moves smoothly: the
// smallest gain needed anywhere within 5 ms, averaged over 5 ms either
// side, which is never more than the gain any frame in that window needs.
// The loop is treated as a ring.
void Limit(Stereo& sound, float peak) {
  const std::size_t n = sound.frames();
  const std::size_t w = 40;
  std::vector<float> need(n), held(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float m = std::max(std::abs(sound.samples[2 * i]), std::abs(sound.samples[2 * i + 1]));
    need[i] = m > peak ? peak / m : 1.0f;
  }
  for (std::size_t i = 0; i < n; ++i) {
    float g = 1;
    for (std::size_t k = 0; k <= 2 * w; ++k) g = std::min(g, need[(i + n + k - w) % n]);
    held[i] = g;
  }
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (std::size_t k = 0; k <= 2 * w; ++k) sum += held[(i + n + k - w) % n];
    const float g = static_cast<float>(sum / (2 * w + 1));
    sound.samples[2 * i] *= g;
    sound.samples[2 * i + 1] *= g;
  }
}

}  // namespace

Stereo MakeBubbling() {
  const std::size_t n = kBubbleFrames;
  const double rate = kBubbleRate;
  Stereo out;
  out.samples.assign(n * 2, 0.0f);
  Rng rng(476);

  // Bubbles: Poisson-like arrivals, two dozen a second. Their pitch stays
  // below 2.5 kHz, well inside the 4,050 Hz the file can hold.
  std::vector<std::pair<std::size_t, std::size_t>> rung;
  double t = 0;
  const double seconds = n / rate;
  while (t < seconds) {
    t += -std::log(1 - rng.Unit() * 0.999) / 24.0;
    const double f0 = 280 + 900 * std::pow(rng.Unit(), 1.6f);
    const double rise = 0.3 + rng.Unit() * 0.6;  // relative pitch rise over the bubble's life
    const double tau = 0.008 + 0.02 * rng.Unit() * (600 / f0);
    const double amp = 0.5 + 0.5 * rng.Unit();
    const float pan = rng.Range(-0.7f, 0.7f);
    const float gl = std::sqrt(0.5f * (1 - pan)), gr = std::sqrt(0.5f * (1 + pan));
    const std::size_t start = static_cast<std::size_t>(t * rate);
    const std::size_t len = static_cast<std::size_t>(tau * 6 * rate) + 1;
    rung.push_back({start, len});
    double phase = 0;
    for (std::size_t i = 0; i < len; ++i) {
      const double s = i / rate;
      const double f = std::min(2500.0, f0 * (1 + rise * s / (tau * 6)));
      phase += kTwoPi * f / rate;
      // A 0.5 ms rise, the ring's decay, and a fade over the last sixth.
      const double env = std::exp(-s / tau) * std::min(1.0, s * rate / 4) * std::min(1.0, 6.0 * (len - i) / len);
      const float v = static_cast<float>(std::sin(phase) * env * amp);
      const std::size_t at = (start + i) % n;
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
        if (round == 1) out.samples[2 * i + ch] += static_cast<float>(b * 1.6);
      }
    }
  }

  // The level: the loudness of kBubbleRms, with the few loudest moments
  // (bubbles that happen to ring together) held down to kBubblePeak.
  double power = 0;
  for (float v : out.samples) power += static_cast<double>(v) * v;
  const float gain = kBubbleRms / static_cast<float>(std::sqrt(power / out.samples.size()));
  for (float& v : out.samples) v *= gain;
  Limit(out, kBubblePeak);

  // Where the loop begins: a frame with no bubble ringing whose two values
  // (and their neighbours) are nearest to zero.
  const std::vector<bool> quiet = Quiet(n, rung);
  std::size_t best = 0;
  float bestScore = 1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    if (!quiet[i]) continue;
    const std::size_t before = (i + n - 1) % n;
    const float score = std::abs(out.samples[2 * i]) + std::abs(out.samples[2 * i + 1]) +
                        0.5f * (std::abs(out.samples[2 * before]) + std::abs(out.samples[2 * before + 1]));
    if (score < bestScore) bestScore = score, best = i;
  }
  std::rotate(out.samples.begin(), out.samples.begin() + static_cast<std::ptrdiff_t>(2 * best), out.samples.end());
  return out;
}

}  // namespace mediagen
