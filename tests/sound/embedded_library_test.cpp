// The audio library as the executable carries it: resource "BASS" 471.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "sound/aquarium_sound.h"
#include "sound/sound_resources.h"
#include "sound/sound_system.h"
#include "sound/sound_test_support.h"

namespace {

TEST(EmbeddedAudioLibrary, IsTheBuiltLibraryAndOpensTheDevice) {
  const LockedResource embedded = LockSoundResource(kAudioLibraryResourceType, kAudioLibraryResourceId);
  const auto built = sound_test::ReadFile(OCELOFT_AUDIO_LIBRARY);
  // Must stop the test on failure: memcmp reads built.size() bytes from both sides and would run
  // past the end of a shorter resource.
  ASSERT_EQ(embedded.size, built.size());
  EXPECT_EQ(std::memcmp(embedded.data, built.data(), built.size()), 0);

  sound_test::TemporaryFolderScope folder;
  // SDL's dummy driver needs no sound hardware, so Init can open a device on any machine.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundSystem sound;
  sound.Init(0);
  EXPECT_TRUE(sound.library().loaded());
  EXPECT_EQ(sound.enabled, 1);
  EXPECT_EQ(sound.savedVolume, 100);
  sound.Shutdown();
  EXPECT_TRUE(folder.LibraryFiles().empty());
}

// Serves no resources of its own, so the tracks and the effect are those embedded in the
// executable.
TEST(EmbeddedAudioLibrary, PlaysTheSaversOwnTracksAndEffect) {
  sound_test::TemporaryFolderScope folder;
  const std::string output = folder.path() + "/out.raw";
  fixtures::CaptureOutput(output);
  SoundSystem sound;
  const SoundSwitches switches{true, true, 100, false};
  StartAquariumSound(switches, 0, nullptr, sound);
  ASSERT_EQ(sound.streams.size(), 2u);
  ASSERT_EQ(sound.samples.size(), 1u);
  EXPECT_TRUE(sound.streams[0].loaded);
  EXPECT_TRUE(sound.streams[1].loaded);
  EXPECT_TRUE(sound.samples[0].loaded);
  // 1.1 seconds at 44,100 frames per second: the full second measured below and a tenth to spare.
  EXPECT_TRUE(fixtures::WaitForSound(output, 44100 + 4410));
  StopAquariumSound(switches, sound);
  const auto out = fixtures::ReadPcm(output);
  const std::size_t start = fixtures::FirstSound(out);
  // The samples of two channels alternate, so half the size is the number of frames. A start too
  // close to the end fails here, before Left reads a second from it.
  ASSERT_LT(start + 44100, out.size() / 2);
  EXPECT_GT(fixtures::Rms(fixtures::Left(out, start, 44100)), 0.01);
}

}  // namespace
