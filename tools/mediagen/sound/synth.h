// A small synthesizer for the music: notes of a few soft instruments
// rendered into a stereo buffer, and a room reverb. With `wrap` a buffer
// is a loop: a note that rings past its end goes on at its start.
//
// Every instrument is a sum of sines well below half the sample rate (no
// aliasing, no DC); partials run as rotating phasors and envelopes as
// per-sample factors, so a note costs a few multiplications a sample.
#pragma once

#include <vector>

#include "tools/mediagen/sound/sounds.h"

namespace mediagen {

enum class Instrument {
  Pad,    // three detuned voices, slow swell, long release
  Bass,   // round, a soft attack
  Bell,   // a struck bar: bright at first, mellowing as it rings
  Harp,   // plucked, short
  Flute,  // sustained, a breath of vibrato
};

struct Note {
  double start = 0, length = 0;  // seconds
  int pitch = 60;                // MIDI number
  float velocity = 1;
  Instrument instrument = Instrument::Pad;
  float pan = 0;  // -1 left ... 1 right
};

class Synth {
 public:
  Synth(std::size_t frames, bool wrap);
  void Play(const Note& note);
  // The room: a few damped echoes blended in at `wet`.
  void Reverb(float wet);
  const Stereo& Result() const { return out_; }
  Stereo Take() { return std::move(out_); }

 private:
  void Add(std::size_t frame, float left, float right);
  Stereo out_;
  bool wrap_;
};

}  // namespace mediagen
