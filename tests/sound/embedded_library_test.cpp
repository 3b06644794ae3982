// The audio library as the executable carries it: resource "BASS" 471.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "sound/sound_resources.h"
#include "sound/sound_system.h"
#include "sound/sound_test_support.h"

namespace {

TEST(EmbeddedAudioLibrary, IsTheBuiltLibraryAndOpensTheDevice) {
  const LockedResource embedded = LockSoundResource(kAudioLibraryResourceType, kAudioLibraryResourceId);
  const auto built = sound_test::ReadFile(OCELOFT_AUDIO_LIBRARY);
  ASSERT_EQ(embedded.size, built.size());
  EXPECT_EQ(std::memcmp(embedded.data, built.data(), built.size()), 0);

  sound_test::TemporaryFolderScope folder;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundSystem sound;
  sound.Init(0);
  EXPECT_TRUE(sound.library().loaded());
  EXPECT_EQ(sound.enabled, 1);
  EXPECT_EQ(sound.savedVolume, 100);
  sound.Shutdown();
  EXPECT_TRUE(folder.LibraryFiles().empty());
}

}  // namespace
