// The cost of one device buffer (1024 frames, 23 ms of sound) as the saver
// fills it: music decoding, the looping effect, and the mix, beside the
// decoding of the music alone as the reference.
#include <benchmark/benchmark.h>

#include "audio/sound_fixtures.h"
#include "platform/audio/mixer.h"

namespace {

constexpr std::size_t kBuffer = 1024;

const std::vector<std::uint8_t>& Music() {
  static const auto ogg = fixtures::OggTone(440, 5.0);
  return ogg;
}

// Reference: decoding the music, nothing else.
void BM_DecodeMusicOnly(benchmark::State& state) {
  auto source = VorbisStreamSource::Open(Music().data(), Music().size(), 44100);
  std::vector<float> out(kBuffer * 2);
  for (auto _ : state) {
    if (source->Read(out.data(), kBuffer) < kBuffer) source->Rewind();
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DecodeMusicOnly);

// The saver's buffer: the music stream and the 8,100 Hz effect, mixed.
void BM_MixMusicAndEffect(benchmark::State& state) {
  static const auto wav = fixtures::WavTone(270, 4.9, 8100, 2, 8);
  AudioMixer mixer;
  mixer.Reset(44100, kBuffer);
  std::lock_guard lock(mixer.Mutex());
  const AudioHandle stream = mixer.CreateStream(Music().data(), Music().size(), kAudioFlagLoop);
  const AudioHandle sample = mixer.LoadSample(wav.data(), wav.size(), 1, kAudioFlagLoop);
  mixer.Play(stream, true);
  mixer.Play(mixer.GetSampleChannel(sample, false), true);
  std::vector<std::int16_t> out(kBuffer * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixMusicAndEffect);

// Opening the saver's effect: reading it and converting it to the device's
// rate. The filter's table is kept from the first iteration on; the saver
// opens the effect once a run, as the first iteration does.
void BM_LoadEffect(benchmark::State& state) {
  static const auto wav = fixtures::WavTone(270, 4.9, 8100, 2, 8);
  AudioMixer mixer;
  mixer.Reset(44100, kBuffer);
  std::lock_guard lock(mixer.Mutex());
  for (auto _ : state) {
    const AudioHandle sample = mixer.LoadSample(wav.data(), wav.size(), 1, 0);
    mixer.FreeSample(sample);
  }
}
BENCHMARK(BM_LoadEffect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
