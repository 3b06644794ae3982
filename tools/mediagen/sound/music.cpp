// The two music tracks, composed here: a slow chord progression carried by
// a soft pad and a bass, a harp arpeggio, and a gentle bell melody made of
// two-bar phrases that answer one another.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/sound/synth.h"

namespace mediagen {

namespace {

struct Chord {
  int root;                 // MIDI pitch of the root, bass register
  std::vector<int> tones;  // intervals above the root
};

Chord Maj7(int r) { return {r, {0, 4, 7, 11}}; }
Chord Min7(int r) { return {r, {0, 3, 7, 10}}; }
Chord Add9(int r) { return {r, {0, 4, 7, 14}}; }
Chord Sus4(int r) { return {r, {0, 5, 7, 10}}; }
Chord Six(int r) { return {r, {0, 4, 7, 9}}; }
Chord Min9(int r) { return {r, {0, 3, 7, 14}}; }

struct Piece {
  std::vector<Chord> bars;
  std::vector<int> scale;  // pitch classes of the melody's scale
  double seconds;          // total length
  int beatsPerBar = 4;
  unsigned seed;
  bool loop;
  int melodyFrom = 0, melodyTo = 0;  // bars that carry the melody
};

// The chord tones nearest to the previous voicing, in the pad's register.
std::vector<int> Voice(const Chord& c, const std::vector<int>& previous) {
  std::vector<int> voicing;
  for (std::size_t i = 0; i < c.tones.size(); ++i) {
    int pc = (c.root + c.tones[i]) % 12;
    int target = previous.empty() ? 57 + 4 * static_cast<int>(i) : previous[std::min(i, previous.size() - 1)];
    int best = pc + 48;
    for (int p = pc + 36; p <= 84; p += 12)
      if (std::abs(p - target) < std::abs(best - target)) best = p;
    voicing.push_back(std::clamp(best, 52, 72));
  }
  std::sort(voicing.begin(), voicing.end());
  return voicing;
}

bool InChord(int pitch, const Chord& c) {
  for (int t : c.tones)
    if ((pitch - c.root - t) % 12 == 0) return true;
  return false;
}

// Rhythms of one bar of melody: onsets and lengths in beats.
const std::vector<std::vector<std::pair<double, double>>> kRhythms = {
    {{0, 1.5}, {1.5, 0.5}, {2, 2}},
    {{0, 1}, {1, 1}, {2, 1.5}, {3.5, 0.5}},
    {{0, 3}, {3, 1}},
    {{0.5, 1.5}, {2, 1}, {3, 1}},
    {{0, 2}, {2, 2}},
    {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
    {{0, 4}},
};

std::vector<Note> Compose(const Piece& piece) {
  Rng rng(piece.seed);
  std::vector<Note> notes;
  const double bar = piece.seconds / piece.bars.size();
  const double beat = bar / piece.beatsPerBar;
  std::vector<int> voicing;
  int melody = 76;
  std::vector<std::pair<int, int>> phrase;  // rhythm and contour of the last phrase, to echo it
  for (std::size_t b = 0; b < piece.bars.size(); ++b) {
    const Chord& c = piece.bars[b];
    double t0 = b * bar;
    voicing = Voice(c, voicing);
    for (std::size_t v = 0; v < voicing.size(); ++v)
      notes.push_back({t0, bar * 1.02, voicing[v], 0.5f, Instrument::Pad, -0.5f + static_cast<float>(v) / 3});
    // Bass: the root, and the fifth or the root again halfway.
    notes.push_back({t0, beat * 2, c.root, 0.3f, Instrument::Bass, 0});
    int second = rng.Unit() < 0.5f ? c.root + 7 : c.root;
    notes.push_back({t0 + beat * 2, beat * 2, second, 0.24f, Instrument::Bass, 0});
    // Harp: a rising and falling arpeggio in eighths, a few notes left out.
    std::vector<int> arp;
    for (int t : c.tones) arp.push_back(c.root + 24 + t);
    arp.push_back(c.root + 36);
    const int shape[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int e = 0; e < 8; ++e) {
      if (rng.Unit() < 0.18f) continue;
      int p = arp[std::min<std::size_t>(shape[e], arp.size() - 1)];
      float pan = 0.5f * std::sin(e * 0.8f + b);
      notes.push_back({t0 + e * beat / 2, beat / 2, p, 0.12f + 0.04f * (e % 2 == 0), Instrument::Harp, pan});
    }
    // Melody: two-bar phrases; every second phrase echoes the rhythm of the
    // one before it with a new ending.
    if (static_cast<int>(b) < piece.melodyFrom || static_cast<int>(b) >= piece.melodyTo) continue;
    bool answer = ((b - piece.melodyFrom) / 2) % 2 == 1;
    int rhythm = answer && (b % 2 == 0) && !phrase.empty() ? phrase[0].first : rng.Below(static_cast<int>(kRhythms.size()));
    if ((b - piece.melodyFrom) % 2 == 0) phrase.clear();
    if (phrase.size() < 2) phrase.push_back({rhythm, melody});
    const auto& pattern = kRhythms[rhythm];
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      double on = pattern[k].first;
      bool strong = on == 0 || on == 2;
      // Move by step most of the time, land on chord tones on strong beats,
      // and keep to the singing range.
      int step = rng.Below(5) - 2;
      if (melody > 81) step = -std::abs(step) - 1;
      if (melody < 70) step = std::abs(step) + 1;
      int candidate = melody + step;
      for (int tries = 0; tries < 12; ++tries) {
        bool inScale = std::find(piece.scale.begin(), piece.scale.end(), ((candidate % 12) + 12) % 12) != piece.scale.end();
        if (inScale && (!strong || InChord(candidate, c))) break;
        candidate += step >= 0 ? 1 : -1;
      }
      melody = candidate;
      float pan = 0.15f * std::sin(static_cast<float>(b));
      notes.push_back({t0 + on * beat, pattern[k].second * beat * 0.95, melody, 0.2f + 0.05f * strong, Instrument::Bell, pan});
    }
  }
  return notes;
}

Stereo Render(const Piece& piece, double fadeIn, double fadeOut) {
  std::size_t frames = static_cast<std::size_t>(std::lround(piece.seconds * kMusicRate));
  Synth synth(frames, piece.loop);
  for (const Note& n : Compose(piece)) synth.Play(n);
  synth.Reverb(0.32f);
  if (!piece.loop) synth.Fade(fadeIn, fadeOut);
  // Well under full scale, so that the encoder's ripple cannot clip.
  synth.Normalize(0.7f);
  return synth.Take();
}

// The major scale without its fourth, which clashes with the chords'
// thirds, moved to `key`.
std::vector<int> MelodyScale(int key) {
  std::vector<int> scale;
  for (int pc : {0, 2, 4, 7, 9, 11}) scale.push_back((pc + key) % 12);
  return scale;
}

}  // namespace

Stereo ComposeIntro() {
  // D major, sixteen bars: it opens on the pad alone and the melody enters
  // in the third bar.
  Piece p;
  p.bars = {Maj7(38), Min7(47 - 12), Maj7(43), Sus4(45), Maj7(38), Min7(42), Maj7(43), Six(45),
            Min7(47 - 12), Maj7(43), Add9(38), Min7(40), Maj7(43), Sus4(45), Add9(38), Add9(38)};
  p.scale = MelodyScale(2);
  p.seconds = kIntroSeconds;
  p.seed = 475;
  p.loop = false;
  p.melodyFrom = 2;
  p.melodyTo = 15;
  return Render(p, 4.0, 6.0);
}

Stereo ComposeLoop() {
  // G major, twelve bars, round and round.
  Piece p;
  p.bars = {Maj7(43), Min9(40), Maj7(36 + 12), Six(38), Maj7(43), Min7(47 - 12),
            Maj7(36 + 12), Sus4(38), Min7(40), Maj7(36 + 12), Min7(45), Add9(38)};
  p.scale = MelodyScale(7);
  p.seconds = kLoopSeconds;
  p.seed = 468;
  p.loop = true;
  p.melodyFrom = 0;
  p.melodyTo = 12;
  return Render(p, 0, 0);
}

}  // namespace mediagen
