// The audio library's channels and the mix of them: streams, samples and
// the channels samples play on, their loop flags and end-of-stream syncs,
// the three volumes, and the rendering of one device buffer. It knows
// nothing of the output device, so tests can pull buffers from it directly.
//
// Every operation, Mix included, runs with Mutex() held. The mutex is
// recursive because a sync procedure runs inside Mix and may call back into
// the library (to start the next track, for instance).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/audio/sources.h"

class AudioMixer {
 public:
  AudioMixer();
  ~AudioMixer();

  std::recursive_mutex& Mutex() { return mutex_; }

  // Drops every stream and sample and prepares for buffers of up to
  // maxFrames frames at deviceRate. The volumes are kept.
  void Reset(std::uint32_t deviceRate, std::size_t maxFrames);

  // The reason the last failing operation failed (kAudioError...).
  INT error() const { return error_; }

  AudioHandle CreateStream(const std::uint8_t* data, std::size_t size, DWORD flags);
  AudioHandle LoadSample(const std::uint8_t* data, std::size_t size, DWORD maxPlaybacks, DWORD flags);
  AudioHandle GetSampleChannel(AudioHandle sample, bool onlyNew);
  bool StopSample(AudioHandle sample);
  bool FreeSample(AudioHandle sample);
  bool FreeStream(AudioHandle stream);
  bool IsActive(AudioHandle channel) const;
  bool Play(AudioHandle channel, bool restart);
  bool SetFlags(AudioHandle channel, DWORD flags);
  AudioHandle SetSync(AudioHandle channel, DWORD type, AudioSyncProc proc, DWORD user);

  void SetOutputVolume(DWORD volume);
  DWORD OutputVolume() const { return outputVolume_; }
  void SetStreamVolume(DWORD volume);
  void SetSampleVolume(DWORD volume);
  DWORD StreamVolume() const { return streamVolume_; }
  DWORD SampleVolume() const { return sampleVolume_; }

  // The gain of the output stage at output volume 100. Channels are
  // attenuated by their global volume (volume / 255), and the saver plays
  // streams at 40 and samples at 120: the output stage makes that up, so
  // that a stream at 40 comes out at 94 % of its own level and a sample at
  // 120 at 2.8 times its own. Media for the saver are mastered for this.
  static constexpr float kOutputGain = 6.0f;

  // Renders frames stereo frames, saturated to 16 bits.
  void Mix(std::int16_t* out, std::size_t frames);

  // Nothing stops with a step: a channel stopped or freed while it plays
  // fades out over its next kFadeFrames frames (rendered at once, so that
  // nothing is read after the call), and a change of the output volume
  // moves the gain there over as many frames, or over kRiseFrames when it
  // rises: an application that gives the volume back before it stops its
  // channels (as the saver does at its end) is not heard louder for the
  // moment in between.
  static constexpr std::size_t kFadeFrames = 441;   // 10 ms at 44.1 kHz
  static constexpr std::size_t kRiseFrames = 8820;  // 200 ms
  // Whether some of that fading is still to be mixed.
  bool Fading() const { return !tail_.empty(); }

 private:
  struct Sample;
  struct Voice;
  struct Sync {
    AudioHandle handle;
    DWORD type;
    AudioSyncProc proc;
    DWORD user;
  };

  AudioHandle NewHandle();
  Voice* FindVoice(AudioHandle handle) const;
  Voice* FindStream(AudioHandle handle) const;
  Sample* FindSample(AudioHandle handle) const;
  bool Fail(INT code);
  void MixChunk(std::size_t frames);
  void Render(Voice& voice, std::size_t frames);
  std::size_t Read(Voice& voice, float* out, std::size_t frames);
  void Rewind(Voice& voice);
  void RemoveReleased();
  void FadeOut(Voice& voice);

  std::recursive_mutex mutex_;
  std::uint32_t deviceRate_ = 44100;
  INT error_ = kAudioOk;
  AudioHandle lastHandle_ = 0;
  std::uint64_t starts_ = 0;
  DWORD outputVolume_ = 100;
  DWORD streamVolume_ = 100;
  DWORD sampleVolume_ = 100;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<std::unique_ptr<Sample>> samples_;
  std::vector<float> mix_;
  std::vector<float> scratch_;
  std::vector<float> tail_;  // stereo frames still to be added, from the next one mixed on
  float appliedGain_ = -1;   // the output gain of the last frame mixed (-1: none yet)
  float rampFrom_ = 0;
  std::size_t rampLeft_ = 0, rampFrames_ = 1;
  // While Mix runs: the frame of the buffer a sync procedure is called at,
  // so that a channel it starts begins right there.
  bool mixing_ = false;
  std::size_t cursor_ = 0;
};
