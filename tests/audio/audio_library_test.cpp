// The audio library as the program meets it: the shared object loaded by
// name, playing through SDL's disk driver into a file.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "audio/sound_fixtures.h"
#include "platform/audio/audio_library.h"

namespace {

// Gives each test its own copy of the output file and resolves functions with dlsym, so the tests
// call the library through its exported names alone. The output is redirected in SetUp, before a
// test opens the device.
class AudioLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output = folder.path() + "/out.raw";
    fixtures::CaptureOutput(output);
    module = dlopen(OCELOFT_AUDIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // A failed assertion here skips the test body, but TearDown still runs, which is why it checks
    // module for null.
    ASSERT_NE(module, nullptr) << dlerror();
  }
  void TearDown() override {
    if (module != nullptr) {
      // The device is closed before dlclose unmaps the code. A test that has closed it already is
      // no problem: the second call just returns false.
      Get<AudioFreeFn>("BASS_Free")();
      dlclose(module);
    }
  }
  template <typename Fn>
  Fn Get(const char* name) {
    auto fn = reinterpret_cast<Fn>(dlsym(module, name));
    // A missing name is recorded as a failure, but the null pointer is still returned to the
    // caller.
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }

  fixtures::TempFolder folder;
  std::string output;
  void* module = nullptr;
};

TEST_F(AudioLibraryTest, OpensPlaysAndClosesTheDevice) {
  auto init = Get<AudioInitFn>("BASS_Init");
  auto error = Get<AudioErrorGetCodeFn>("BASS_ErrorGetCode");
  auto getVolume = Get<AudioGetVolumeFn>("BASS_GetVolume");
  auto setVolume = Get<AudioSetVolumeFn>("BASS_SetVolume");
  auto create = Get<AudioStreamCreateFileFn>("BASS_StreamCreateFile");
  auto play = Get<AudioChannelPlayFn>("BASS_ChannelPlay");
  auto active = Get<AudioChannelIsActiveFn>("BASS_ChannelIsActive");
  auto freeDevice = Get<AudioFreeFn>("BASS_Free");
  const auto ogg = fixtures::OggTone(440, 0.2);

  // Nothing works before the device is open.
  EXPECT_EQ(getVolume(), 0xFFFFFFFFu);
  EXPECT_EQ(error(), kAudioErrorNotInitialised);
  EXPECT_EQ(create(TRUE, ogg.data(), 0, static_cast<DWORD>(ogg.size()), 0), 0u);
  EXPECT_EQ(error(), kAudioErrorNotInitialised);
  // Device number 5 is refused as a bad parameter, and the refusal must leave the library ready
  // for the proper call below.
  EXPECT_FALSE(init(5, 44100, 0, 0, nullptr));
  EXPECT_EQ(error(), kAudioErrorParameter);

  ASSERT_TRUE(init(1, 44100, kAudioInit3D, 0, nullptr));
  EXPECT_FALSE(init(1, 44100, kAudioInit3D, 0, nullptr));
  EXPECT_EQ(error(), kAudioErrorAlreadyInitialised);
  EXPECT_EQ(getVolume(), 100u);
  EXPECT_TRUE(setVolume(70));
  EXPECT_EQ(getVolume(), 70u);
  EXPECT_TRUE(Get<AudioSet3DFactorsFn>("BASS_Set3DFactors")(-1, 1, -1));
  // The call returns the value now in force; this 40 comes back in the level expected at the end.
  EXPECT_EQ(Get<AudioSetConfigFn>("BASS_SetConfig")(kAudioConfigStreamVolume, 40), 40u);

  const AudioHandle stream = create(TRUE, ogg.data(), 0, static_cast<DWORD>(ogg.size()), 0);
  ASSERT_NE(stream, 0u);
  // The stream reads ogg in place, so that buffer has to outlive it; the device is freed before
  // the test returns.
  ASSERT_TRUE(play(stream, TRUE));
  // Until the stream has played to its end (a minute's deadline for a loaded machine).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (active(stream) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(active(stream));
  EXPECT_TRUE(freeDevice());
  EXPECT_FALSE(freeDevice());

  const auto out = fixtures::ReadPcm(output);
  const std::size_t start = fixtures::FirstSound(out);
  // The 0.2 s tone is 8820 frames at 44100 Hz, and the file holds two values a frame, hence the
  // halving. This keeps the windows measured below inside the recording.
  ASSERT_LT(start + 8820, out.size() / 2);
  EXPECT_NEAR(fixtures::Frequency(fixtures::Left(out, start, 8000)), 440, 3);
  // The tone's 0.8 at 40 of 255, made up six times by the output stage,
  // at 70 %: a peak near 0.53 of full scale.
  EXPECT_NEAR(fixtures::Rms(fixtures::Left(out, start + 500, 7000)) * std::sqrt(2.0), 0.8 * 40 / 255 * 6 * 0.7, 0.03);
}

// A refused device must leave the other calls failing with plain return values, as the sound
// system goes on calling the library after a failed init.
TEST_F(AudioLibraryTest, WithoutAnOutputDeviceItRefusesQuietly) {
  // The driver name has to be changed before BASS_Init, the call that opens the device.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto init = Get<AudioInitFn>("BASS_Init");
  EXPECT_FALSE(init(1, 44100, kAudioInit3D, 0, nullptr));
  EXPECT_EQ(Get<AudioErrorGetCodeFn>("BASS_ErrorGetCode")(), kAudioErrorNoDevice);
  // The WAV data is well formed, so the 0 returned for it comes from the device that is not open.
  const auto wav = fixtures::WavTone(300, 0.1, 8100, 2, 8);
  EXPECT_EQ(Get<AudioSampleLoadFn>("BASS_SampleLoad")(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0), 0u);
  EXPECT_FALSE(Get<AudioSetVolumeFn>("BASS_SetVolume")(50));
  EXPECT_FALSE(Get<AudioStopFn>("BASS_Stop")());
}

}  // namespace
