// The mixer without an output device: buffers are pulled from it directly,
// so every frame of the result can be checked.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "audio/sound_fixtures.h"

namespace {

constexpr std::size_t kBuffer = 1024;

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mixer.Reset(44100, kBuffer);
    mixer.SetStreamVolume(255);
    mixer.SetSampleVolume(255);
  }

  // Mixes frames frames, buffer by buffer as the device would ask.
  std::vector<std::int16_t> Pull(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t at = 0; at < frames; at += kBuffer) {
      std::lock_guard lock(mixer.Mutex());
      mixer.Mix(out.data() + at * 2, std::min(kBuffer, frames - at));
    }
    return out;
  }

  AudioHandle Stream(const std::vector<std::uint8_t>& ogg, DWORD flags = 0) {
    const AudioHandle handle = mixer.CreateStream(ogg.data(), ogg.size(), flags);
    EXPECT_NE(handle, 0u);
    return handle;
  }

  AudioMixer mixer;
};

double FrequencyAt(const std::vector<std::int16_t>& out, double fromSeconds, double seconds) {
  return fixtures::Frequency(
      fixtures::Left(out, static_cast<std::size_t>(fromSeconds * 44100), static_cast<std::size_t>(seconds * 44100)));
}

TEST_F(MixerTest, StreamPlaysOnceAtItsOwnLengthAndRate) {
  const auto ogg = fixtures::OggTone(440, 0.3);
  const AudioHandle stream = Stream(ogg);
  ASSERT_TRUE(mixer.Play(stream, true));
  const auto out = Pull(44100);
  EXPECT_NEAR(FrequencyAt(out, 0.05, 0.2), 440, 3);
  EXPECT_FALSE(mixer.IsActive(stream));
  // Sound up to 0.3 s, silence after.
  EXPECT_GT(fixtures::Rms(fixtures::Left(out, 13000, 200)), 0.3);
  EXPECT_EQ(fixtures::Rms(fixtures::Left(out, 13300, 30000)), 0);
}

TEST_F(MixerTest, StreamAtAnotherRateOrMonoIsConverted) {
  const auto ogg = fixtures::OggTone(500, 0.4, 22050, 1);
  const AudioHandle stream = Stream(ogg);
  mixer.Play(stream, true);
  const auto out = Pull(44100);
  EXPECT_NEAR(FrequencyAt(out, 0.05, 0.3), 500, 4);
  // The mono source sounds on both sides.
  EXPECT_NEAR(out[10000 * 2], out[10000 * 2 + 1], 1);
  EXPECT_GT(fixtures::Rms(fixtures::Left(out, 17000, 300)), 0.3);  // 0.39 s at the device's rate
}

// The end-of-stream sync starts the next stream at the frame the first one
// ended on, in the same buffer: no gap between the two.
std::atomic<AudioMixer*> syncMixer;
std::atomic<AudioHandle> nextStream;
void StartNext(DWORD, DWORD, DWORD, DWORD) {
  syncMixer.load()->Play(nextStream, true);
  syncMixer.load()->SetFlags(nextStream, kAudioFlagLoop);
}

// What a stream alone sounds like from its start, and its length in frames.
std::vector<std::int16_t> Solo(const std::vector<std::uint8_t>& ogg, std::size_t frames) {
  AudioMixer mixer;
  mixer.Reset(44100, kBuffer);
  mixer.SetStreamVolume(255);
  const AudioHandle stream = mixer.CreateStream(ogg.data(), ogg.size(), 0);
  mixer.Play(stream, true);
  std::vector<std::int16_t> out(frames * 2);
  std::lock_guard lock(mixer.Mutex());
  mixer.Mix(out.data(), frames);
  return out;
}

std::size_t LengthOf(const std::vector<std::uint8_t>& ogg) {
  auto source = VorbisStreamSource::Open(ogg.data(), ogg.size(), 44100);
  std::vector<float> buffer(2 * 4096);
  std::size_t length = 0;
  for (std::size_t got = 4096; got == 4096; length += got) got = source->Read(buffer.data(), 4096);
  return length;
}

bool SameFrames(const std::vector<std::int16_t>& a, std::size_t atA, const std::vector<std::int16_t>& b,
                std::size_t atB, std::size_t frames) {
  return std::equal(a.begin() + atA * 2, a.begin() + (atA + frames) * 2, b.begin() + atB * 2);
}

TEST_F(MixerTest, SyncAtTheEndJoinsTheNextStreamOnTheSameFrame) {
  const auto first = fixtures::OggTone(440, 0.25);
  const auto second = fixtures::OggTone(660, 0.2);
  const std::size_t firstLength = LengthOf(first);
  const std::size_t secondLength = LengthOf(second);
  ASSERT_NE(firstLength % kBuffer, 0u) << "the join should fall inside a buffer";
  const auto firstAlone = Solo(first, firstLength);
  const auto secondAlone = Solo(second, secondLength);

  // Either order in the channel list: the second stream may come before the
  // first, so that the mix has gone past it when the sync starts it.
  for (const bool secondListedFirst : {false, true}) {
    SetUp();
    const AudioHandle b = secondListedFirst ? Stream(second) : 0;
    const AudioHandle a = Stream(first);
    nextStream = secondListedFirst ? b : Stream(second);
    syncMixer = &mixer;
    ASSERT_NE(mixer.SetSync(a, kAudioSyncEnd, StartNext, 0), 0u);
    mixer.Play(a, true);
    const auto out = Pull(firstLength + 2 * secondLength + 100);
    EXPECT_TRUE(SameFrames(out, 0, firstAlone, 0, firstLength));
    EXPECT_TRUE(SameFrames(out, firstLength, secondAlone, 0, secondLength));
    EXPECT_TRUE(SameFrames(out, firstLength + secondLength, secondAlone, 0, secondLength));  // looped
    EXPECT_TRUE(mixer.IsActive(nextStream));
  }
}

TEST_F(MixerTest, PlayWithRestartStartsAPlayingStreamOver) {
  // 0.2 s of tone; a restart after 4096 frames plays the whole 0.2 s again
  // from there.
  const auto ogg = fixtures::OggTone(400, 0.2);
  const AudioHandle stream = Stream(ogg);
  mixer.Play(stream, true);
  Pull(4096);
  mixer.Play(stream, true);
  const auto out = Pull(44100 / 2);
  // From the restart the full 0.2 s sound again.
  EXPECT_GT(fixtures::Rms(fixtures::Left(out, 8500, 200)), 0.3);
  EXPECT_EQ(fixtures::Rms(fixtures::Left(out, 9000, 2000)), 0);
}

TEST_F(MixerTest, VolumesScaleAndTheSumSaturatesInsteadOfWrapping) {
  const auto ogg = fixtures::OggTone(440, 0.5, 44100, 2, 0.5);
  const AudioHandle stream = Stream(ogg);
  auto levelWith = [&](DWORD output, DWORD streams) {
    mixer.SetOutputVolume(output);
    mixer.SetStreamVolume(streams);
    mixer.Play(stream, true);
    // Measured once the gain has moved to the new volume.
    return fixtures::Rms(fixtures::Left(Pull(16384), 12000, 4096));
  };
  // The global volume attenuates (40 of 255), the output stage makes it up.
  const double full = levelWith(100, 40);
  EXPECT_NEAR(full, 0.5 * 40 / 255 * AudioMixer::kOutputGain / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(levelWith(50, 40) / full, 0.5, 0.01);
  EXPECT_NEAR(levelWith(100, 8) / full, 0.2, 0.01);
  EXPECT_NEAR(levelWith(300, 40) / full, 1.0, 0.001);  // beyond 100 is 100

  // Three loud copies together exceed full scale: the peaks flatten at the
  // 16-bit limits and never fold over to the other sign.
  mixer.SetOutputVolume(100);
  mixer.SetStreamVolume(255);
  std::vector<AudioHandle> copies;
  for (int i = 0; i < 3; ++i) copies.push_back(Stream(ogg));
  for (AudioHandle h : copies) mixer.Play(h, true);
  const auto out = Pull(8192);
  int highest = 0;
  for (std::size_t f = 1000; f < 8000; ++f) {
    highest = std::max<int>(highest, out[f * 2]);
    const double expected = std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(f) / 44100);
    if (expected > 0.95) {
      EXPECT_GT(out[f * 2], 30000) << f;
    }
  }
  EXPECT_EQ(highest, 32767);
}

// The largest change from one frame to the next in the left channel.
int MaxStep(const std::vector<std::int16_t>& out, std::size_t from, std::size_t to) {
  int step = 0;
  for (std::size_t f = std::max<std::size_t>(from, 1); f < to; ++f)
    step = std::max(step, std::abs(out[f * 2] - out[f * 2 - 2]));
  return step;
}

TEST_F(MixerTest, ChannelsStopAndTheVolumeMovesWithoutAStep) {
  mixer.SetStreamVolume(40);
  mixer.SetSampleVolume(40);
  const auto wav = fixtures::WavTone(300, 1.0, 44100, 2, 16, 0.5);
  const auto ogg = fixtures::OggTone(300, 1.0, 44100, 2, 0.5);
  struct Case {
    const char* what;
    bool stream;
    bool freed;
  };
  for (const Case& c :
       {Case{"sample stopped", false, false}, Case{"sample freed", false, true}, Case{"stream freed", true, true}}) {
    SCOPED_TRACE(c.what);
    mixer.Reset(44100, kBuffer);
    AudioHandle handle = 0, channel = 0;
    if (c.stream) {
      handle = channel = Stream(ogg);
    } else {
      handle = mixer.LoadSample(wav.data(), wav.size(), 1, kAudioFlagLoop);
      channel = mixer.GetSampleChannel(handle, false);
    }
    ASSERT_TRUE(mixer.Play(channel, true));
    const auto playing = Pull(4096);
    {
      std::lock_guard lock(mixer.Mutex());
      if (c.stream) mixer.FreeStream(handle);
      else if (c.freed) mixer.FreeSample(handle);
      else mixer.StopSample(handle);
    }
    const auto after = Pull(2048);
    // Across the stop, and as it fades, no step larger than the tone's own.
    std::vector<std::int16_t> joined(playing);
    joined.insert(joined.end(), after.begin(), after.end());
    EXPECT_LE(MaxStep(joined, 4000, 4096 + AudioMixer::kFadeFrames + 8), MaxStep(playing, 1000, 4096));
    EXPECT_GT(fixtures::Rms(fixtures::Left(after, 0, 100)), 0.05);  // it fades, it does not vanish
    EXPECT_EQ(fixtures::Rms(fixtures::Left(after, AudioMixer::kFadeFrames, 1000)), 0);
    std::lock_guard lock(mixer.Mutex());
    EXPECT_FALSE(mixer.Fading());
  }

  // The output volume falls within the fade, and rises over 200 ms.
  mixer.Reset(44100, kBuffer);
  const AudioHandle sample = mixer.LoadSample(wav.data(), wav.size(), 1, kAudioFlagLoop);
  ASSERT_TRUE(mixer.Play(mixer.GetSampleChannel(sample, false), true));
  mixer.SetOutputVolume(100);
  const double full = fixtures::Rms(fixtures::Left(Pull(4096), 2048, 2048));
  mixer.SetOutputVolume(25);
  auto down = Pull(4096);
  EXPECT_NEAR(fixtures::Rms(fixtures::Left(down, AudioMixer::kFadeFrames, 2048)) / full, 0.25, 0.01);
  mixer.SetOutputVolume(100);
  const auto up = Pull(AudioMixer::kRiseFrames + 4096);
  EXPECT_LT(fixtures::Rms(fixtures::Left(up, 0, 2048)) / full, 0.4);
  EXPECT_NEAR(fixtures::Rms(fixtures::Left(up, AudioMixer::kRiseFrames, 2048)) / full, 1.0, 0.01);
  down.insert(down.end(), up.begin(), up.end());
  EXPECT_LE(MaxStep(down, 1, down.size() / 2), MaxStep(up, AudioMixer::kRiseFrames, up.size() / 2) + 2);
}

TEST_F(MixerTest, SampleChannelsAreLimitedAndReusedOnceIdle) {
  const auto wav = fixtures::WavTone(300, 0.05, 8100, 2, 8);
  const AudioHandle sample = mixer.LoadSample(wav.data(), wav.size(), 1, 0);
  ASSERT_NE(sample, 0u);
  const AudioHandle channel = mixer.GetSampleChannel(sample, false);
  ASSERT_NE(channel, 0u);
  mixer.Play(channel, true);
  EXPECT_TRUE(mixer.IsActive(channel));
  // The only playback is busy: a new one is refused, or the busy one given.
  EXPECT_EQ(mixer.GetSampleChannel(sample, true), 0u);
  EXPECT_EQ(mixer.error(), kAudioErrorNotAvailable);
  EXPECT_EQ(mixer.GetSampleChannel(sample, false), channel);
  mixer.Play(channel, true);
  const auto out = Pull(4410);
  EXPECT_NEAR(FrequencyAt(out, 0.005, 0.04), 300, 8);
  EXPECT_EQ(fixtures::Rms(fixtures::Left(out, 2300, 2000)), 0);  // 0.05 s resampled to 44.1 kHz
  EXPECT_FALSE(mixer.IsActive(channel));
  EXPECT_EQ(mixer.GetSampleChannel(sample, true), channel);
}

TEST_F(MixerTest, LoopingSampleRepeatsSeamlessly) {
  // Ten whole periods, so the loop joins in phase.
  const auto wav = fixtures::WavTone(441, 10 / 441.0, 44100, 1, 16);
  const AudioHandle sample = mixer.LoadSample(wav.data(), wav.size(), 1, kAudioFlagLoop);
  const AudioHandle channel = mixer.GetSampleChannel(sample, false);
  mixer.Play(channel, true);
  const auto out = Pull(20000);
  EXPECT_NEAR(FrequencyAt(out, 0.0, 0.45), 441, 2);
  EXPECT_LE(fixtures::LongestQuiet(out, 0, 20000, 300), 4u);
  EXPECT_TRUE(mixer.IsActive(channel));
}

// Releasing the stream from its own end sync must not pull it from under
// the mix that is calling.
std::atomic<AudioHandle> streamToFree;
void FreeIt(DWORD, DWORD, DWORD, DWORD) { syncMixer.load()->FreeStream(streamToFree); }

TEST_F(MixerTest, StreamFreedInItsSyncGoesAway) {
  const auto ogg = fixtures::OggTone(440, 0.05);
  const AudioHandle stream = Stream(ogg);
  syncMixer = &mixer;
  streamToFree = stream;
  mixer.SetSync(stream, kAudioSyncEnd, FreeIt, 0);
  mixer.Play(stream, true);
  Pull(8192);
  EXPECT_FALSE(mixer.Play(stream, true));
  EXPECT_EQ(mixer.error(), kAudioErrorHandle);
}

TEST_F(MixerTest, RefusesDataItCannotDecodeAndUnknownHandles) {
  const std::vector<std::uint8_t> junk(4096, 0x4F);
  EXPECT_EQ(mixer.CreateStream(junk.data(), junk.size(), 0), 0u);
  EXPECT_EQ(mixer.error(), kAudioErrorFormat);
  const auto ogg = fixtures::OggTone(440, 0.1);
  EXPECT_EQ(mixer.CreateStream(ogg.data(), ogg.size() / 50, 0), 0u);  // cut inside its headers
  EXPECT_EQ(mixer.LoadSample(junk.data(), junk.size(), 1, 0), 0u);
  EXPECT_EQ(mixer.error(), kAudioErrorFormat);
  // 1000 frames at 1 Hz would be 44.1 million frames at the device's rate.
  const auto slow = fixtures::Wav(1, 1, 8, std::vector<std::uint8_t>(1000, 128));
  EXPECT_EQ(mixer.LoadSample(slow.data(), slow.size(), 1, 0), 0u);
  EXPECT_EQ(mixer.error(), kAudioErrorMemory);
  EXPECT_FALSE(mixer.Play(12345, true));
  EXPECT_EQ(mixer.error(), kAudioErrorHandle);
  EXPECT_FALSE(mixer.IsActive(0));
}

}  // namespace
