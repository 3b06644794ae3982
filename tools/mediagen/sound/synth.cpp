#include "tools/mediagen/sound/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace mediagen {

namespace {

constexpr double kTwoPiD = 6.283185307179586;

double Frequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// sin(2 pi f t) one sample after another, by turning a unit phasor.
class Phasor {
 public:
  explicit Phasor(double cyclesPerSample)
      : turnRe_(std::cos(kTwoPiD * cyclesPerSample)), turnIm_(std::sin(kTwoPiD * cyclesPerSample)) {}
  double Next() {
    const double v = im_;
    const double re = re_ * turnRe_ - im_ * turnIm_;
    im_ = im_ * turnRe_ + re_ * turnIm_;
    re_ = re;
    return v;
  }

 private:
  double re_ = 1, im_ = 0, turnRe_, turnIm_;
};

// One period of a soft wave made of a few partials, read with linear
// interpolation: for the voices whose pitch moves (detuning, vibrato).
class WaveTable {
 public:
  WaveTable(std::initializer_list<double> amplitudes) {
    for (std::size_t i = 0; i < kSize; ++i) {
      double t = static_cast<double>(i) / kSize, v = 0;
      int n = 1;
      for (double a : amplitudes) v += a * std::sin(kTwoPiD * n * t + 0.3 * n), ++n;
      table_[i] = static_cast<float>(v);
    }
    table_[kSize] = table_[0];
    float peak = 0;
    for (float v : table_) peak = std::max(peak, std::abs(v));
    for (float& v : table_) v /= peak;
  }
  // phase: a whole period is 2^32.
  float At(std::uint32_t phase) const {
    const std::uint32_t i = phase >> 20;
    const float f = static_cast<float>(phase & 0xFFFFF) * (1.0f / 1048576.0f);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::array<float, kSize + 1> table_{};  // the last entry repeats the first
};

const WaveTable& PadWave() {
  // Nine partials falling off as n^-1.7: warm, and below 5 kHz for every
  // pad note.
  static const WaveTable w{1.0, 0.308, 0.154, 0.095, 0.065, 0.048, 0.037, 0.029, 0.024};
  return w;
}

const WaveTable& FluteWave() {
  static const WaveTable w{1.0, 0.22, 0.08, 0.03};
  return w;
}

// A partial of a struck or plucked note: frequency ratio, amplitude, and
// the time its amplitude takes to fall to 1/e (0: it holds).
struct Partial {
  double ratio, amplitude, decay;
};

// A note's loudness: a smooth rise over `attack`, full while the note is
// held, an exponential release after it (time constant `release`), and a
// 40 ms taper to nothing at the last frame, so that no note ever stops
// with a step however long its tail.
class Envelope {
 public:
  Envelope(double attack, double length, double release, std::size_t frames)
      : attackFrames_(static_cast<std::size_t>(attack * kMusicRate)),
        lengthFrames_(static_cast<std::size_t>(length * kMusicRate)),
        taperFrames_(static_cast<std::size_t>(0.04 * kMusicRate)),
        frames_(frames),
        releaseFall_(std::exp(-1 / (release * kMusicRate))) {}
  double Next() {
    double e = released_;
    if (i_ < attackFrames_) {
      const double x = static_cast<double>(i_) / attackFrames_;
      e *= x * x * (3 - 2 * x);
    }
    if (i_ >= lengthFrames_) released_ *= releaseFall_;
    if (i_ + taperFrames_ > frames_) e *= static_cast<double>(frames_ - i_) / taperFrames_;
    ++i_;
    return e;
  }

 private:
  std::size_t attackFrames_, lengthFrames_, taperFrames_, frames_, i_ = 0;
  double releaseFall_, released_ = 1;
};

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
  const float gl = std::sqrt(0.5f * (1 - note.pan)), gr = std::sqrt(0.5f * (1 + note.pan));
  auto additive = [&](const std::vector<Partial>& partials, double attack, double release, double tail) {
    const std::size_t n = static_cast<std::size_t>((note.length + tail) * rate);
    // The partials that ring longest first, so that those that have died
    // away can be left out from the end of the list.
    std::vector<Partial> sorted(partials);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Partial& a, const Partial& b) {
      return (a.decay == 0 ? 1e9 : a.decay) > (b.decay == 0 ? 1e9 : b.decay);
    });
    std::vector<Phasor> osc;
    std::vector<double> level, fall;
    for (const Partial& p : sorted) {
      if (p.ratio * f > 0.45 * rate / 2) continue;  // keep far from half the rate
      osc.emplace_back(p.ratio * f / rate);
      level.push_back(p.amplitude * note.velocity);
      fall.push_back(p.decay > 0 ? std::exp(-1 / (p.decay * rate)) : 1.0);
    }
    const double inaudible = 1e-5 * note.velocity;
    std::size_t active = osc.size();
    Envelope env(attack, note.length, release, n);
    for (std::size_t i = 0; i < n; ++i) {
      double s = 0;
      for (std::size_t k = 0; k < active; ++k) {
        s += osc[k].Next() * level[k];
        level[k] *= fall[k];
      }
      while (active > 0 && level[active - 1] < inaudible) --active;
      const float v = static_cast<float>(s * env.Next());
      Add(start + i, v * gl, v * gr);
    }
  };
  switch (note.instrument) {
    case Instrument::Pad: {
      // Three slightly detuned voices spread across the stereo field, with
      // a slow swell, a shimmer, and a long release.
      const double release = 2.2;
      const std::size_t n = static_cast<std::size_t>((note.length + release) * rate);
      const double detune[3] = {-0.0045, 0.0, 0.0052};
      const float spread[3] = {-0.35f, 0.0f, 0.35f};
      std::uint32_t phase[3], step[3];
      float vl[3], vr[3];
      for (int v = 0; v < 3; ++v) {
        phase[v] = static_cast<std::uint32_t>(0.17 * v * 4294967296.0);
        step[v] = static_cast<std::uint32_t>(std::lround(f * (1 + detune[v]) / rate * 4294967296.0));
        const float pan = std::clamp(note.pan + spread[v], -1.0f, 1.0f);
        vl[v] = std::sqrt(0.5f * (1 - pan)) * note.velocity * 0.33f;
        vr[v] = std::sqrt(0.5f * (1 + pan)) * note.velocity * 0.33f;
      }
      Phasor shimmer(0.23 / rate);
      Envelope env(1.4, note.length, release / 4, n);
      const WaveTable& wave = PadWave();
      for (std::size_t i = 0; i < n; ++i) {
        const double e = env.Next();
        const double sh = 0.08 * shimmer.Next();
        float l = 0, r = 0;
        for (int v = 0; v < 3; ++v) {
          const float s = wave.At(phase[v]) * static_cast<float>(e * (1 + (v == 1 ? -sh : sh)));
          l += s * vl[v];
          r += s * vr[v];
          phase[v] += step[v];
        }
        Add(start + i, l, r);
      }
      break;
    }
    case Instrument::Bass:
      additive({{1, 0.75, 0}, {1, 0.25, 0.6}, {2, 0.22, 0.8}, {3, 0.06, 0.5}}, 0.04, 0.12, 0.6);
      break;
    case Instrument::Bell:
      additive({{1, 1.0, 2.2}, {2, 0.38, 0.8}, {3, 0.18, 0.5}, {4.2, 0.13, 0.32}, {5.4, 0.08, 0.22}, {6.8, 0.04, 0.14}},
               0.004, 0.5, 2.5);
      break;
    case Instrument::Harp: {
      std::vector<Partial> partials;
      for (int k = 1; k <= 6; ++k) partials.push_back({double(k), 1.0 / (k * k), 1 / (1.2 + 1.4 * k)});
      additive(partials, 0.003, 0.6, 1.8);
      break;
    }
    case Instrument::Flute: {
      // A gentle breath in, and a vibrato that grows after the attack.
      const double release = 0.25;
      const std::size_t n = static_cast<std::size_t>((note.length + 4 * release) * rate);
      Phasor vibrato(5.1 / rate);
      Envelope env(0.12, note.length, release, n);
      const std::size_t vibratoFrom = static_cast<std::size_t>(0.25 * rate),
                        vibratoRamp = static_cast<std::size_t>(0.6 * rate);
      const double step = f / rate * 4294967296.0;
      double phase = 0;
      const WaveTable& wave = FluteWave();
      for (std::size_t i = 0; i < n; ++i) {
        const double x = i < vibratoFrom ? 0.0 : std::min(1.0, static_cast<double>(i - vibratoFrom) / vibratoRamp);
        const double depth = 0.0035 * x * x * (3 - 2 * x);
        phase += step * (1 + depth * vibrato.Next());
        if (phase >= 4294967296.0) phase -= 4294967296.0;
        const float v = static_cast<float>(wave.At(static_cast<std::uint32_t>(phase)) * env.Next() * note.velocity);
        Add(start + i, v * gl, v * gr);
      }
      break;
    }
  }
}

void Synth::Reverb(float wet) {
  // Two networks of eight parallel damped comb filters into four series
  // all-pass filters, with slightly different lengths, both fed with the
  // middle of the two channels. Both channels get the average of the two
  // networks and a little of their difference: a room rings at some
  // frequencies more than at others, and a held chord sent through two
  // separate rooms would come out louder on one side than on the other.
  // A loop is run twice round so that the echoes of its end fall on its
  // start.
  constexpr int kCombs = 8, kAllpasses = 4;
  const int combs[kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617},
            allpasses[kAllpasses] = {556, 441, 341, 225};
  const std::size_t n = out_.frames();
  const int rounds = wrap_ ? 2 : 1;
  std::vector<float> wetOut[2];
  for (int net = 0; net < 2; ++net) {
    const int spread = net * 23;
    std::vector<std::vector<float>> comb(kCombs), ap(kAllpasses);
    std::vector<float> lowpass(kCombs, 0);
    std::vector<std::size_t> ci(kCombs, 0), ai(kAllpasses, 0);
    for (int k = 0; k < kCombs; ++k) comb[k].assign(combs[k] + spread, 0);
    for (int k = 0; k < kAllpasses; ++k) ap[k].assign(allpasses[k] + spread, 0);
    std::vector<float>& result = wetOut[net];
    result.resize(n);
    for (int r = 0; r < rounds; ++r) {
      for (std::size_t i = 0; i < n; ++i) {
        float in = (out_.samples[2 * i] + out_.samples[2 * i + 1]) * 0.075f, sum = 0;
        for (int k = 0; k < kCombs; ++k) {
          float y = comb[k][ci[k]];
          lowpass[k] = y * 0.7f + lowpass[k] * 0.3f;
          comb[k][ci[k]] = in + lowpass[k] * 0.84f;
          if (++ci[k] == comb[k].size()) ci[k] = 0;
          sum += y;
        }
        for (int k = 0; k < kAllpasses; ++k) {
          float b = ap[k][ai[k]];
          float y = -sum + b;
          ap[k][ai[k]] = sum + b * 0.5f;
          if (++ai[k] == ap[k].size()) ai[k] = 0;
          sum = y;
        }
        result[i] = sum;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float mid = 0.5f * (wetOut[0][i] + wetOut[1][i]), side = 0.15f * (wetOut[0][i] - wetOut[1][i]);
    out_.samples[2 * i] = out_.samples[2 * i] * (1 - wet) + (mid + side) * wet;
    out_.samples[2 * i + 1] = out_.samples[2 * i + 1] * (1 - wet) + (mid - side) * wet;
  }
}

}  // namespace mediagen
