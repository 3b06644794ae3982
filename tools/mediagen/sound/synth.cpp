#include "tools/mediagen/sound/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mediagen {

namespace {

constexpr double kTwoPiD = 6.283185307179586;

double Frequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// One period of a soft, warm wave (few partials, falling off fast), read
// with linear interpolation.
class WaveTable {
 public:
  explicit WaveTable(int partials, float falloff) {
    for (std::size_t i = 0; i < kSize; ++i) {
      double t = static_cast<double>(i) / kSize, v = 0;
      for (int n = 1; n <= partials; ++n) v += std::sin(kTwoPiD * n * t + 0.3 * n) / std::pow(n, falloff);
      table_[i] = static_cast<float>(v);
    }
    float peak = 0;
    for (float v : table_) peak = std::max(peak, std::abs(v));
    for (float& v : table_) v /= peak;
  }
  float At(double phase) const {
    double p = (phase - std::floor(phase)) * kSize;
    std::size_t i = static_cast<std::size_t>(p);
    float f = static_cast<float>(p - i);
    return table_[i % kSize] * (1 - f) + table_[(i + 1) % kSize] * f;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::array<float, kSize> table_{};
};

const WaveTable& PadWave() {
  static const WaveTable w(9, 1.7f);
  return w;
}

}  // namespace

Synth::Synth(std::size_t frames, bool wrap) : wrap_(wrap) { out_.samples.assign(frames * 2, 0.0f); }

void Synth::Add(std::size_t frame, float left, float right) {
  std::size_t n = out_.frames();
  if (frame >= n) {
    if (!wrap_) return;
    frame %= n;
  }
  out_.samples[2 * frame] += left;
  out_.samples[2 * frame + 1] += right;
}

void Synth::Play(const Note& note) {
  const double rate = kMusicRate;
  const double f = Frequency(note.pitch);
  const std::size_t start = static_cast<std::size_t>(note.start * rate);
  float gl = std::sqrt(0.5f * (1 - note.pan)), gr = std::sqrt(0.5f * (1 + note.pan));
  switch (note.instrument) {
    case Instrument::Pad: {
      // Three slightly detuned voices with a slow swell and a long release.
      const double attack = 1.4, release = 2.2;
      const double total = note.length + release;
      const std::size_t n = static_cast<std::size_t>(total * rate);
      const double detune[3] = {-0.0045, 0.0, 0.0052};
      const float spread[3] = {-0.35f, 0.0f, 0.35f};
      for (int v = 0; v < 3; ++v) {
        double phase = 0.17 * v, step = f * (1 + detune[v]) / rate;
        float vl = std::sqrt(0.5f * (1 - std::clamp(note.pan + spread[v], -1.0f, 1.0f)));
        float vr = std::sqrt(0.5f * (1 + std::clamp(note.pan + spread[v], -1.0f, 1.0f)));
        for (std::size_t i = 0; i < n; ++i) {
          double t = i / rate;
          double env = std::min(1.0, t / attack);
          env = env * env * (3 - 2 * env);
          if (t > note.length) env *= std::exp(-(t - note.length) / (release / 4));
          double shimmer = 1 + 0.08 * std::sin(kTwoPiD * (0.21 + 0.05 * v) * t + v);
          float s = static_cast<float>(PadWave().At(phase) * env * shimmer * note.velocity * 0.33);
          Add(start + i, s * vl, s * vr);
          phase += step;
        }
      }
      break;
    }
    case Instrument::Bass: {
      const double release = 0.5;
      const std::size_t n = static_cast<std::size_t>((note.length + release) * rate);
      for (std::size_t i = 0; i < n; ++i) {
        double t = i / rate;
        double env = std::min(1.0, t / 0.04) * (0.6 + 0.4 * std::exp(-t / 0.6));
        if (t > note.length) env *= std::exp(-(t - note.length) / (release / 5));
        double w = kTwoPiD * f * t;
        double s = std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w);
        float v = static_cast<float>(s * env * note.velocity);
        Add(start + i, v * gl, v * gr);
      }
      break;
    }
    case Instrument::Bell: {
      // A soft electric-piano bell: a sine whose brightness (the depth of
      // its frequency modulation) fades as the note rings.
      const double tau = 1.6;
      const std::size_t n = static_cast<std::size_t>((note.length + 2.5) * rate);
      for (std::size_t i = 0; i < n; ++i) {
        double t = i / rate;
        double env = std::min(1.0, t / 0.006) * std::exp(-t / tau);
        if (t > note.length) env *= std::exp(-(t - note.length) / 0.5);
        double index = 1.4 * std::exp(-t / 0.35) + 0.15;
        double s = std::sin(kTwoPiD * f * t + index * std::sin(kTwoPiD * 2 * f * t));
        s += 0.12 * std::sin(kTwoPiD * 4.01 * f * t) * std::exp(-t / 0.25);
        float v = static_cast<float>(s * env * note.velocity);
        Add(start + i, v * gl, v * gr);
      }
      break;
    }
    case Instrument::Harp: {
      const std::size_t n = static_cast<std::size_t>((note.length + 1.8) * rate);
      for (std::size_t i = 0; i < n; ++i) {
        double t = i / rate;
        double s = 0;
        for (int k = 1; k <= 5; ++k) s += std::sin(kTwoPiD * k * f * t) * std::exp(-t * (1.2 + 1.4 * k)) / (k * k);
        s *= std::min(1.0, t / 0.003);
        float v = static_cast<float>(s * note.velocity);
        Add(start + i, v * gl, v * gr);
      }
      break;
    }
  }
}

void Synth::Reverb(float wet) {
  // Parallel damped comb filters into series all-pass filters, per channel
  // with slightly different lengths for width. A loop is run twice round so
  // that the echoes of its end fall on its start.
  const int combs[4] = {1557, 1617, 1491, 1422}, allpasses[2] = {556, 441};
  const std::size_t n = out_.frames();
  const int rounds = wrap_ ? 2 : 1;
  std::vector<float> result(out_.samples.size());
  for (int ch = 0; ch < 2; ++ch) {
    int spread = ch * 23;
    std::vector<std::vector<float>> comb(4), ap(2);
    std::vector<float> lowpass(4, 0);
    std::vector<std::size_t> ci(4, 0), ai(2, 0);
    for (int k = 0; k < 4; ++k) comb[k].assign(combs[k] + spread, 0);
    for (int k = 0; k < 2; ++k) ap[k].assign(allpasses[k] + spread, 0);
    for (int r = 0; r < rounds; ++r) {
      for (std::size_t i = 0; i < n; ++i) {
        float in = out_.samples[2 * i + ch] * 0.3f, sum = 0;
        for (int k = 0; k < 4; ++k) {
          float y = comb[k][ci[k]];
          lowpass[k] = y * 0.7f + lowpass[k] * 0.3f;
          comb[k][ci[k]] = in + lowpass[k] * 0.86f;
          ci[k] = (ci[k] + 1) % comb[k].size();
          sum += y;
        }
        for (int k = 0; k < 2; ++k) {
          float b = ap[k][ai[k]];
          float y = -sum + b;
          ap[k][ai[k]] = sum + b * 0.5f;
          ai[k] = (ai[k] + 1) % ap[k].size();
          sum = y;
        }
        if (r == rounds - 1) result[2 * i + ch] = out_.samples[2 * i + ch] * (1 - wet) + sum * wet;
      }
    }
  }
  out_.samples = std::move(result);
}

void Synth::Normalize(float peak) {
  float loudest = 0;
  for (float s : out_.samples) loudest = std::max(loudest, std::abs(s));
  if (loudest <= 0) return;
  for (float& s : out_.samples) s *= peak / loudest;
}

void Synth::Fade(double inSeconds, double outSeconds) {
  const std::size_t n = out_.frames();
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kMusicRate, left = static_cast<double>(n - i) / kMusicRate;
    double g = std::min({1.0, t / inSeconds, left / outSeconds});
    g = g * g * (3 - 2 * g);
    out_.samples[2 * i] *= static_cast<float>(g);
    out_.samples[2 * i + 1] *= static_cast<float>(g);
  }
}

}  // namespace mediagen
