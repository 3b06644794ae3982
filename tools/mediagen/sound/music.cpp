// The two music tracks, written out as scores: a theme, its variation, a
// contrasting middle, and the theme's return, over a soft pad, a bass and
// a harp arpeggio. The first track (D major, 4/4) plays once and ends on
// the very bars that end the second (G major, 3/4), which loops: so the
// first track runs into the second exactly as the second runs into itself.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/sound/synth.h"

namespace mediagen {

namespace {

struct Chord {
  int root = 38;           // MIDI pitch of the root, bass register
  std::vector<int> tones;  // intervals above the root
};

// "Gmaj7", "F#m7", "Em9", "Asus4", "D7", "C6", "Dadd9", "Em", "G".
Chord ParseChord(const std::string& name) {
  static const int kPitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A ... G
  int pc = kPitchClass[name[0] - 'A'];
  std::size_t at = 1;
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) pc += name[at++] == '#' ? 1 : -1;
  pc = (pc + 12) % 12;
  const std::string quality = name.substr(at);
  Chord c;
  c.root = 36 + pc < 38 ? 48 + pc : 36 + pc;
  if (quality == "maj7") c.tones = {0, 4, 7, 11};
  else if (quality == "m7") c.tones = {0, 3, 7, 10};
  else if (quality == "m9") c.tones = {0, 3, 7, 14};
  else if (quality == "m") c.tones = {0, 3, 7};
  else if (quality == "7") c.tones = {0, 4, 7, 10};
  else if (quality == "sus4") c.tones = {0, 5, 7};
  else if (quality == "add9") c.tones = {0, 4, 7, 14};
  else if (quality == "6") c.tones = {0, 4, 7, 9};
  else c.tones = {0, 4, 7};
  return c;
}

struct ScoreNote {
  double beat, beats;  // onset from the start of the section, length
  int pitch;
};

// "f#5 2 e5 1 d5 1 | a5 3 r 1 | ...": pitch names with their octave and
// lengths in beats, "r" a rest, "|" the start of the next bar.
std::vector<ScoreNote> ParseMelody(const std::string& text, int beatsPerBar) {
  static const int kPitchClass[7] = {9, 11, 0, 2, 4, 5, 7};
  std::vector<ScoreNote> notes;
  double beat = 0;
  int bar = 0;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  for (skip(); i < text.size(); skip()) {
    if (text[i] == '|') {
      beat = ++bar * beatsPerBar;
      ++i;
      continue;
    }
    int pitch = -1;
    if (text[i] == 'r') {
      ++i;
    } else {
      int pc = kPitchClass[text[i++] - 'a'];
      if (text[i] == '#' || text[i] == 'b') pc += text[i++] == '#' ? 1 : -1;
      pitch = 12 * (text[i++] - '0' + 1) + pc;
    }
    skip();
    char* end = nullptr;
    const double beats = std::strtod(text.c_str() + i, &end);
    i = static_cast<std::size_t>(end - text.c_str());
    if (pitch >= 0) notes.push_back({beat, beats, pitch});
    beat += beats;
  }
  return notes;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

struct Section {
  const char* chords;  // a chord a bar; "Am7,D7" shares a bar
  const char* melody;  // "" for none
  Instrument lead = Instrument::Bell;
  float leadVelocity = 0.22f;
  int leadOctave = 0;
  bool doubled = false;  // the flute an octave below the lead, softly
  float harp = 0.12f;    // 0: no arpeggio
  float pad = 0.5f;
};

struct Piece {
  double bpm;
  int beatsPerBar;
  std::vector<Section> sections;
  unsigned seed;
};

struct Score {
  std::vector<Note> notes;
  double seconds = 0;
  double lastSectionStart = 0;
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

Score Compose(const Piece& piece) {
  Rng rng(piece.seed);
  Score score;
  const double beat = 60.0 / piece.bpm;
  const double bar = beat * piece.beatsPerBar;
  const int eighths = 2 * piece.beatsPerBar;
  std::vector<int> voicing;
  double t = 0;
  for (const Section& s : piece.sections) {
    score.lastSectionStart = t;
    const std::vector<std::string> bars = Words(s.chords);
    for (std::size_t b = 0; b < bars.size(); ++b) {
      const double t0 = t + b * bar;
      std::vector<Chord> chords;
      for (std::size_t from = 0, comma; from <= bars[b].size(); from = comma + 1) {
        comma = bars[b].find(',', from);
        if (comma == std::string::npos) comma = bars[b].size();
        chords.push_back(ParseChord(bars[b].substr(from, comma - from)));
      }
      const double span = bar / chords.size();
      for (std::size_t k = 0; k < chords.size(); ++k) {
        const Chord& c = chords[k];
        const double c0 = t0 + k * span;
        voicing = Voice(c, voicing);
        for (std::size_t v = 0; v < voicing.size(); ++v)
          score.notes.push_back({c0, span * 1.02, voicing[v], s.pad, Instrument::Pad,
                                 -0.5f + static_cast<float>(v) / std::max<std::size_t>(1, voicing.size() - 1)});
        // Bass: the root, and in a whole bar of four the fifth or the root
        // again halfway.
        if (chords.size() == 1 && piece.beatsPerBar == 4) {
          score.notes.push_back({c0, beat * 2, c.root, 0.3f, Instrument::Bass, 0});
          int second = rng.Unit() < 0.5f ? c.root + 7 : c.root;
          score.notes.push_back({c0 + beat * 2, beat * 2, second, 0.24f, Instrument::Bass, 0});
        } else {
          score.notes.push_back({c0, span * 0.95, c.root, 0.3f, Instrument::Bass, 0});
        }
      }
      // Harp: a rising and falling arpeggio in eighths, a few left out.
      if (s.harp > 0) {
        for (int e = 0; e < eighths; ++e) {
          if (e > 0 && rng.Unit() < 0.15f) continue;
          const Chord& c = chords[std::min<std::size_t>(chords.size() - 1, e * chords.size() / eighths)];
          std::vector<int> arp;
          for (int tone : c.tones) arp.push_back(c.root + 24 + tone);
          arp.push_back(c.root + 36);
          const int step = e <= eighths / 2 ? e : eighths - e;
          const int p = arp[std::min<std::size_t>(step, arp.size() - 1)];
          const float pan = 0.5f * std::sin(e * 0.8f + static_cast<float>(b));
          score.notes.push_back(
              {t0 + e * beat / 2, beat / 2, p, s.harp * (e % 2 == 0 ? 1.0f : 0.75f), Instrument::Harp, pan});
        }
      }
    }
    for (const ScoreNote& n : ParseMelody(s.melody, piece.beatsPerBar)) {
      const bool strong = std::fmod(n.beat, piece.beatsPerBar) == 0;
      const double legato = s.lead == Instrument::Flute ? 1.0 : 0.95;
      const float velocity = s.leadVelocity * (strong ? 1.1f : 1.0f);
      const int pitch = n.pitch + 12 * s.leadOctave;
      const float pan = 0.15f * std::sin(static_cast<float>(n.beat) * 0.4f);
      score.notes.push_back({t + n.beat * beat, n.beats * beat * legato, pitch, velocity, s.lead, pan});
      if (s.doubled)
        score.notes.push_back({t + n.beat * beat, n.beats * beat, pitch - 12, 0.09f, Instrument::Flute, -pan});
    }
    t += bars.size() * bar;
  }
  score.seconds = t;
  return score;
}

// The second track, the loop: G major in three, 76 beats a minute.
Piece LoopPiece() {
  Piece p{76, 3, {}, 468};
  const char* a =
      "d5 2 b4 1 | g5 2 f#5 1 | e5 1.5 d5 .5 c5 1 | a4 3 | b4 2 d5 1 | g5 1 a5 1 b5 1 | c6 1.5 b5 .5 a5 1 | f#5 3";
  const char* a2 =
      "d5 1 e5 .5 d5 .5 b4 1 | g5 1.5 a5 .5 f#5 1 | e5 .5 f#5 .5 e5 1 c5 1 | a4 2 b4 .5 c5 .5 | "
      "d5 1 b4 1 d5 1 | g5 1 b5 1 a5 .5 g5 .5 | e5 1 c6 1 f#5 1 | g5 3";
  const char* b = "b4 2 e5 1 | d5 2 b4 1 | c5 2 e5 1 | d5 3 | c5 2 a4 1 | b4 2 g4 1 | e4 1 g4 1 c5 1 | a4 2 f#4 1";
  const char* chordsA = "G Em7 Cmaj7 D G Em7 Am7 D";
  const char* chordsA2 = "G Em7 Cmaj7 D G Em7 Am7,D7 G";
  const char* chordsB = "Em Bm C G Am7 Em7 C D";
  p.sections = {
      {"Gmaj7 Cmaj7 Gmaj7 D", "", Instrument::Bell, 0, 0, false, 0.12f, 0.5f},
      {chordsA, a, Instrument::Bell, 0.22f},
      {chordsA2, a2, Instrument::Flute, 0.15f},
      {chordsB, b, Instrument::Flute, 0.16f, 0, false, 0.08f, 0.55f},
      {chordsB, b, Instrument::Bell, 0.18f, 1, false, 0.1f},
      {chordsA, a, Instrument::Bell, 0.22f},
      {chordsA2, a2, Instrument::Bell, 0.2f, 0, true},
      {"Cmaj7 D7", "e5 1.5 d5 1.5 | a4 3", Instrument::Bell, 0.16f, 0, false, 0.1f},
  };
  return p;
}

// The first track: D major in four, 70 beats a minute.
Piece IntroPiece() {
  Piece p{70, 4, {}, 475};
  const char* a =
      "f#5 2 e5 1 d5 1 | a5 3 f#5 1 | g5 1.5 f#5 .5 e5 1 d5 1 | e5 4 | f#5 2 e5 1 d5 1 | b5 2 a5 1 f#5 1 | "
      "g5 1 f#5 1 e5 1 c#5 1 | d5 4";
  const char* a2 =
      "f#5 1 a5 .5 f#5 .5 e5 1 d5 1 | a5 2 b5 .5 a5 .5 f#5 1 | g5 1 b5 .5 a5 .5 g5 1 f#5 .5 e5 .5 | "
      "e5 2 c#5 1 e5 1 | f#5 1 a5 .5 f#5 .5 e5 1 d5 1 | b5 1.5 c#6 .5 d6 1 b5 1 | a5 1 f#5 1 g5 .5 f#5 .5 e5 1 | d5 3 "
      "r 1";
  const char* b =
      "b4 2 d5 1 f#5 1 | e5 3 c#5 1 | d5 2 b4 1 g4 1 | f#4 4 | b4 2 d5 1 g5 1 | a5 3 f#5 1 | "
      "g5 2 f#5 1 e5 1 | e5 3 c#5 1";
  const char* chordsA = "Dmaj7 Bm7 Gmaj7 A Dmaj7 Bm7 Em7,A7 D";
  p.sections = {
      {"Dmaj7 Bm7", "", Instrument::Bell, 0, 0, false, 0.1f, 0.5f},
      {chordsA, a, Instrument::Bell, 0.22f},
      {chordsA, a2, Instrument::Flute, 0.15f},
      {"Gmaj7 F#m7 Em7 Bm7 Gmaj7 F#m7 Em7 Asus4,A", b, Instrument::Flute, 0.16f, 0, false, 0.08f, 0.55f},
      {chordsA, a, Instrument::Bell, 0.22f, 0, true},
  };
  return p;
}

Stereo Render(const std::vector<Note>& notes, double seconds, bool loop) {
  Synth synth(static_cast<std::size_t>(std::lround(seconds * kMusicRate)), loop);
  for (const Note& n : notes) synth.Play(n);
  synth.Reverb(0.32f);
  return synth.Take();
}

float Peak(const Stereo& s) {
  float peak = 0;
  for (float v : s.samples) peak = std::max(peak, std::abs(v));
  return peak;
}

}  // namespace

MusicTracks ComposeMusic() {
  const Score loopScore = Compose(LoopPiece());
  Score introScore = Compose(IntroPiece());
  // The first track ends with the loop's last section, note for note.
  const double codaSeconds = loopScore.seconds - loopScore.lastSectionStart;
  for (const Note& n : loopScore.notes) {
    if (n.start < loopScore.lastSectionStart) continue;
    Note shifted = n;
    shifted.start = introScore.seconds + (n.start - loopScore.lastSectionStart);
    introScore.notes.push_back(shifted);
  }
  auto loopJob = std::async(std::launch::async, [&] { return Render(loopScore.notes, loopScore.seconds, true); });
  MusicTracks tracks;
  tracks.intro = Render(introScore.notes, introScore.seconds + codaSeconds, false);
  tracks.loop = loopJob.get();

  // Crossfade the first track into the loop's own rendering of that last
  // section over its first bar, so that the first track's last samples are
  // the loop's last samples.
  const std::size_t coda = static_cast<std::size_t>(std::lround(codaSeconds * kMusicRate));
  const std::size_t fade = static_cast<std::size_t>(std::lround(3 * 60.0 / LoopPiece().bpm * kMusicRate));
  const std::size_t introFrom = tracks.intro.frames() - coda, loopFrom = tracks.loop.frames() - coda;
  for (std::size_t j = 0; j < coda; ++j) {
    const float w = static_cast<float>(std::min(1.0, static_cast<double>(j) / fade));
    const float g = w * w * (3 - 2 * w);
    for (int ch = 0; ch < 2; ++ch) {
      float& to = tracks.intro.samples[2 * (introFrom + j) + ch];
      to = to * (1 - g) + tracks.loop.samples[2 * (loopFrom + j) + ch] * g;
    }
  }
  // The first track fades in from silence.
  const std::size_t fadeIn = static_cast<std::size_t>(2.5 * kMusicRate);
  for (std::size_t i = 0; i < fadeIn; ++i) {
    const float x = static_cast<float>(i) / fadeIn, g = x * x * (3 - 2 * x);
    tracks.intro.samples[2 * i] *= g;
    tracks.intro.samples[2 * i + 1] *= g;
  }
  // One gain for both, so that their loudness matches and the join stays
  // exact: the louder peak at kMusicPeak.
  const float gain = kMusicPeak / std::max(Peak(tracks.intro), Peak(tracks.loop));
  for (Stereo* s : {&tracks.intro, &tracks.loop})
    for (float& v : s->samples) v *= gain;
  return tracks;
}

}  // namespace mediagen
