/*
 * Keeps streams and sample channels alike as voices, looked up by handle, and mixes them into
 * 16-bit stereo. Mix cuts a request into chunks; MixChunk lays down leftover fades, then has
 * Render add the playing voices; Mix applies the output gain last. Sync procedures run in the
 * middle of this and may start, stop, free or create channels, so voices are heap objects reached
 * by index, and freed ones are only marked until the chunk is done. Reset has to size the buffers
 * before the first Mix.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <new>

struct AudioMixer::Sample {
  AudioHandle handle = 0;
  std::vector<float> frames;  // stereo at the device rate
  DWORD maxPlaybacks = 1;
  DWORD flags = 0;
  bool released = false;
};

struct AudioMixer::Voice {
  AudioHandle handle = 0;
  std::unique_ptr<VorbisStreamSource> stream;  // a stream, or
  Sample* sample = nullptr;                    // a channel of this sample
  // Counts stereo frames, not floats: frame p of a sample lies at frames[2p] and frames[2p + 1].
  std::size_t position = 0;                    // sample channels: next frame
  std::uint64_t startedAt = 0;
  bool playing = false;
  bool loop = false;
  bool released = false;
  std::size_t offset = 0;  // frame of the buffer being mixed where this voice goes on
  std::vector<Sync> syncs;
};

// Constructor and destructor are defined here because the vectors of unique_ptr need Voice and
// Sample as complete types.
AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

void AudioMixer::Reset(std::uint32_t deviceRate, std::size_t maxFrames) {
  voices_.clear();
  samples_.clear();
  tail_.clear();
  // A negative gain makes the next Mix start directly at its target, without a ramp. lastHandle_
  // is not reset, so a handle from before the Reset does not match a new channel.
  appliedGain_ = -1;
  rampLeft_ = 0;
  deviceRate_ = deviceRate;
  // At least one frame, since Mix advances by this capacity and would loop forever on zero.
  mix_.assign(std::max<std::size_t>(maxFrames, 1) * 2, 0.0f);
  scratch_.assign(mix_.size(), 0.0f);
  error_ = kAudioOk;
}

// The returned false also serves the functions that return a handle, where it becomes 0.
// Successful calls leave error_ as it was.
bool AudioMixer::Fail(INT code) {
  error_ = code;
  return false;
}

// Streams, samples, channels and syncs draw from this one counter; 0 is skipped when it wraps.
AudioHandle AudioMixer::NewHandle() {
  if (++lastHandle_ == 0) ++lastHandle_;
  return lastHandle_;
}

AudioMixer::Voice* AudioMixer::FindVoice(AudioHandle handle) const {
  if (handle == 0) return nullptr;
  for (const auto& voice : voices_) {
    if (voice->handle == handle && !voice->released) return voice.get();
  }
  return nullptr;
}

AudioMixer::Voice* AudioMixer::FindStream(AudioHandle handle) const {
  Voice* voice = FindVoice(handle);
  return voice != nullptr && voice->stream ? voice : nullptr;
}

AudioMixer::Sample* AudioMixer::FindSample(AudioHandle handle) const {
  if (handle == 0) return nullptr;
  for (const auto& sample : samples_) {
    if (sample->handle == handle && !sample->released) return sample.get();
  }
  return nullptr;
}

// Running out of memory is an answer of the library, never an exception
// through its C interface.
AudioHandle AudioMixer::CreateStream(const std::uint8_t* data, std::size_t size, DWORD flags) try {
  std::unique_ptr<VorbisStreamSource> source = VorbisStreamSource::Open(data, size, deviceRate_);
  if (!source) return Fail(kAudioErrorFormat);
  auto voice = std::make_unique<Voice>();
  voice->handle = NewHandle();
  voice->stream = std::move(source);
  voice->loop = (flags & kAudioFlagLoop) != 0;
  voices_.push_back(std::move(voice));
  return voices_.back()->handle;
} catch (const std::bad_alloc&) {
  return Fail(kAudioErrorMemory);
}

AudioHandle AudioMixer::LoadSample(const std::uint8_t* data, std::size_t size, DWORD maxPlaybacks, DWORD flags) try {
  // With at least one playback allowed, GetSampleChannel has either room for a new channel or a
  // busy one to take over.
  if (maxPlaybacks == 0) return Fail(kAudioErrorParameter);
  WavInfo wav;
  if (!ReadWav(data, size, &wav)) return Fail(kAudioErrorFormat);
  // Checked on the converted length, before ConvertWav allocates it.
  if (ConvertedFrames(wav, deviceRate_) > kMaxSampleFrames) return Fail(kAudioErrorMemory);
  auto sample = std::make_unique<Sample>();
  sample->handle = NewHandle();
  sample->frames = ConvertWav(wav, deviceRate_);
  sample->maxPlaybacks = maxPlaybacks;
  sample->flags = flags;
  samples_.push_back(std::move(sample));
  return samples_.back()->handle;
} catch (const std::bad_alloc&) {
  return Fail(kAudioErrorMemory);
}

// Prefers an idle channel, then a new one while below maxPlaybacks, then the busy one with the
// lowest startedAt. The channel comes back stopped at frame 0; until Play is called on it, it
// counts as idle and a second call can return the same one.
AudioHandle AudioMixer::GetSampleChannel(AudioHandle handle, bool onlyNew) {
  Sample* sample = FindSample(handle);
  if (sample == nullptr) return Fail(kAudioErrorHandle);
  Voice* idle = nullptr;
  Voice* oldest = nullptr;
  DWORD count = 0;
  for (const auto& voice : voices_) {
    if (voice->sample != sample || voice->released) continue;
    ++count;
    if (!voice->playing && idle == nullptr) idle = voice.get();
    if (voice->playing && (oldest == nullptr || voice->startedAt < oldest->startedAt)) oldest = voice.get();
  }
  Voice* chosen = idle;
  if (chosen == nullptr && count < sample->maxPlaybacks) {
    voices_.push_back(std::make_unique<Voice>());
    chosen = voices_.back().get();
    chosen->handle = NewHandle();
    chosen->sample = sample;
  }
  if (chosen == nullptr) {
    if (onlyNew) return Fail(kAudioErrorNotAvailable);
    chosen = oldest;  // every playback is busy: the one heard longest gives way
  }
  chosen->playing = false;
  chosen->position = 0;
  // Returns to the sample's own loop flag, undoing what SetFlags did during an earlier use of the
  // channel.
  chosen->loop = (sample->flags & kAudioFlagLoop) != 0;
  return chosen->handle;
}

bool AudioMixer::StopSample(AudioHandle handle) {
  Sample* sample = FindSample(handle);
  if (sample == nullptr) return Fail(kAudioErrorHandle);
  for (const auto& voice : voices_) {
    if (voice->sample == sample) FadeOut(*voice);
  }
  return true;
}

bool AudioMixer::FreeSample(AudioHandle handle) {
  Sample* sample = FindSample(handle);
  if (sample == nullptr) return Fail(kAudioErrorHandle);
  sample->released = true;
  for (const auto& voice : voices_) {
    if (voice->sample == sample) {
      // The fade has to come before the mark: FadeOut ignores a voice that is already released.
      FadeOut(*voice);
      voice->released = true;
    }
  }
  // Inside a sync procedure MixChunk and Render still hold references to voices, so removal waits
  // for the end of the chunk.
  if (!mixing_) RemoveReleased();
  return true;
}

bool AudioMixer::FreeStream(AudioHandle handle) {
  Voice* voice = FindStream(handle);
  if (voice == nullptr) return Fail(kAudioErrorHandle);
  FadeOut(*voice);
  voice->released = true;
  if (!mixing_) RemoveReleased();
  return true;
}

void AudioMixer::RemoveReleased() {
  std::erase_if(voices_, [](const auto& voice) { return voice->released; });
  std::erase_if(samples_, [](const auto& sample) { return sample->released; });
}

bool AudioMixer::IsActive(AudioHandle handle) const {
  const Voice* voice = FindVoice(handle);
  return voice != nullptr && voice->playing;
}

bool AudioMixer::Play(AudioHandle handle, bool restart) {
  Voice* voice = FindVoice(handle);
  if (voice == nullptr) return Fail(kAudioErrorHandle);
  if (restart) Rewind(*voice);
  voice->playing = true;
  // A restarted voice counts as the newest again when GetSampleChannel looks for the oldest.
  voice->startedAt = ++starts_;
  if (mixing_) voice->offset = cursor_;
  return true;
}

bool AudioMixer::SetFlags(AudioHandle handle, DWORD flags) {
  Voice* voice = FindVoice(handle);
  if (voice == nullptr) return Fail(kAudioErrorHandle);
  voice->loop = (flags & kAudioFlagLoop) != 0;
  return true;
}

AudioHandle AudioMixer::SetSync(AudioHandle handle, DWORD type, AudioSyncProc proc, DWORD user) {
  Voice* voice = FindVoice(handle);
  if (voice == nullptr) return Fail(kAudioErrorHandle);
  if (type != kAudioSyncEnd || proc == nullptr) return Fail(kAudioErrorParameter);
  const AudioHandle sync = NewHandle();
  voice->syncs.push_back(Sync{sync, type, proc, user});
  return sync;
}

void AudioMixer::SetOutputVolume(DWORD volume) {
  volume = std::min<DWORD>(volume, 100);
  // The ramp starts from the gain last applied, so a change in the middle of a ramp goes on from
  // there without a jump. Setting the same volume again leaves a running ramp alone.
  if (volume != outputVolume_ && appliedGain_ >= 0) {
    rampFrom_ = appliedGain_;
    rampFrames_ = rampLeft_ = volume > outputVolume_ ? kRiseFrames : kFadeFrames;
  }
  outputVolume_ = volume;
}

// Reads the next kFadeFrames frames at once and adds them, already weighted, to tail_, which later
// chunks play. This moves the voice's position on, so a Play without restart continues after the
// faded part.
void AudioMixer::FadeOut(Voice& voice) {
  const bool wasPlaying = voice.playing && !voice.released;
  voice.playing = false;
  if (!wasPlaying) return;
  // What the voice would have played next, going on round its loop.
  std::vector<float> next(kFadeFrames * 2, 0.0f);
  std::size_t got = 0;
  // One empty read may only mean that the voice stood exactly at its end; a second in a row, after
  // the rewind, means it has no frames. A loop of 100 frames is read five times to fill 441.
  for (int emptyEnds = 0; got < kFadeFrames && emptyEnds < 2;) {
    const std::size_t n = Read(voice, next.data() + got * 2, kFadeFrames - got);
    got += n;
    if (got == kFadeFrames) break;
    emptyEnds = n == 0 ? emptyEnds + 1 : 0;
    if (!voice.loop) break;
    Rewind(voice);
  }
  // Fades that overlap are summed from the same start; the tail only grows when it is shorter than
  // this fade.
  if (tail_.size() < next.size()) tail_.resize(next.size(), 0.0f);
  const float gain = static_cast<float>(voice.stream ? streamVolume_ : sampleVolume_) / 255.0f;
  for (std::size_t i = 0; i < got; ++i) {
    const float x = static_cast<float>(i + 1) / kFadeFrames;
    const float g = gain * 0.5f * (1 + std::cos(3.14159265f * x));  // from the voice's own gain down to 0
    tail_[2 * i] += next[2 * i] * g;
    tail_[2 * i + 1] += next[2 * i + 1] * g;
  }
}
void AudioMixer::SetStreamVolume(DWORD volume) { streamVolume_ = std::min<DWORD>(volume, 255); }
void AudioMixer::SetSampleVolume(DWORD volume) { sampleVolume_ = std::min<DWORD>(volume, 255); }

void AudioMixer::Rewind(Voice& voice) {
  if (voice.stream) {
    voice.stream->Rewind();
  } else {
    voice.position = 0;
  }
}

std::size_t AudioMixer::Read(Voice& voice, float* out, std::size_t frames) {
  if (voice.stream) return voice.stream->Read(out, frames);
  const std::vector<float>& data = voice.sample->frames;
  const std::size_t left = data.size() / 2 - voice.position;
  const std::size_t n = std::min(left, frames);
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(voice.position * 2), n * 2, out);
  voice.position += n;
  return n;
}

// Adds one voice to mix_ from its offset to the end of the chunk, going round its loop as often as
// needed and calling its syncs at each end.
void AudioMixer::Render(Voice& voice, std::size_t frames) {
  const float gain = static_cast<float>(voice.stream ? streamVolume_ : sampleVolume_) / 255.0f;
  int emptyEnds = 0;
  while (voice.playing && !voice.released && voice.offset < frames) {
    const std::size_t wanted = frames - voice.offset;
    const std::size_t got = Read(voice, scratch_.data(), wanted);
    float* to = mix_.data() + voice.offset * 2;
    for (std::size_t i = 0; i < got * 2; ++i) to[i] += scratch_[i] * gain;
    voice.offset += got;
    // A voice whose last frame fills the chunk exactly is not yet known to have ended; its next
    // read returns 0 and the syncs run then.
    if (got == wanted) break;
    // The end: a looping voice goes on from its beginning in the same
    // buffer, unless it holds nothing at all.
    emptyEnds = got == 0 ? emptyEnds + 1 : 0;
    if (voice.loop && emptyEnds < 2) {
      Rewind(voice);
    } else {
      voice.playing = false;
    }
    // Play gives this frame to a voice started by a sync. If a stream ends at frame 200 of 512,
    // the next track fills the remaining 312 without a gap.
    cursor_ = voice.offset;
    for (std::size_t i = 0; i < voice.syncs.size() && !voice.released; ++i) {
      // Copied because the procedure may add a sync to this voice and so move the vector's
      // elements.
      const Sync sync = voice.syncs[i];
      if (sync.type == kAudioSyncEnd) sync.proc(sync.handle, voice.handle, 0, sync.user);
    }
  }
}

void AudioMixer::MixChunk(std::size_t frames) {
  std::fill_n(mix_.begin(), frames * 2, 0.0f);
  if (!tail_.empty()) {
    // Counted in floats: a full fade is 882, so a chunk of 256 frames takes 512 and leaves 370 for
    // the next.
    const std::size_t n = std::min(tail_.size(), frames * 2);
    std::copy_n(tail_.begin(), n, mix_.begin());
    tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  for (const auto& voice : voices_) voice->offset = 0;
  mixing_ = true;
  // A sync procedure may start a voice that this pass has already gone by;
  // another pass picks it up from the frame it was started at.
  for (int pass = 0; pass < 8; ++pass) {
    bool pending = false;
    // By index, with the size read anew each time, because a sync procedure may append to voices_.
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      Voice& voice = *voices_[i];
      if (voice.playing && !voice.released && voice.offset < frames) {
        Render(voice, frames);
        pending = true;
      }
    }
    if (!pending) break;
  }
  mixing_ = false;
  RemoveReleased();
}

void AudioMixer::Mix(std::int16_t* out, std::size_t frames) {
  const std::size_t capacity = mix_.size() / 2;
  const float master = static_cast<float>(outputVolume_) / 100.0f * kOutputGain * 32767.0f;
  if (appliedGain_ < 0) appliedGain_ = master;
  while (frames > 0) {
    const std::size_t n = std::min(frames, capacity);
    MixChunk(n);
    for (std::size_t i = 0; i < n * 2; i += 2) {
      float gain = master;
      if (rampLeft_ > 0) {
        // Linear from rampFrom_ to master: with rampLeft_ at 441 of 441 the gain is still the old
        // one, and at 1 only 1/441 of the difference remains.
        gain = master + (rampFrom_ - master) * static_cast<float>(rampLeft_) / static_cast<float>(rampFrames_);
        --rampLeft_;
      }
      appliedGain_ = gain;
      for (std::size_t c = 0; c < 2; ++c) {
        // Voices are summed as floats without a limit, so clamping comes after the gain and before
        // the narrowing to 16 bits.
        const float v = std::clamp(mix_[i + c] * gain, -32768.0f, 32767.0f);
        out[i + c] = static_cast<std::int16_t>(std::lrint(v));
      }
    }
    out += n * 2;
    frames -= n;
  }
}
