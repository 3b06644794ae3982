// The aquarium's music and effect played by the real audio library into
// SDL's disk driver, and the output file analysed.
#include "sound/aquarium_sound.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "sound/sound_test_support.h"

namespace {

using Lines = std::vector<std::string>;
constexpr double kRate = 44100;

class AquariumSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output = folder.path() + "/out.raw";
    fixtures::CaptureOutput(output);
    resources.Serve(kAudioLibraryResourceType, kAudioLibraryResourceId, sound_test::ReadFile(OCELOFT_AUDIO_LIBRARY));
  }

  void ServeMusic(double firstSeconds, double secondSeconds, double amplitude = 0.8) {
    resources.Serve(kSoundResourceType, kFirstTrackId, fixtures::OggTone(440, firstSeconds, 44100, 2, amplitude));
    resources.Serve(kSoundResourceType, kSecondTrackId, fixtures::OggTone(660, secondSeconds, 44100, 2, amplitude));
  }
  // The effect as the saver has it: 8-bit stereo at 8,100 Hz; 30 whole
  // periods, so that its loop joins in phase.
  void ServeEffect(double amplitude = 0.8) {
    resources.Serve(kSoundResourceType, kBubblingEffectId, fixtures::WavTone(270, 30 / 270.0, 8100, 2, 8, amplitude));
  }

  void Start(const SoundSwitches& switches) {
    StartAquariumSound(
        switches, 0, [this](const char* line) { log.push_back(line); }, sound);
  }

  // Lets the output run until it holds the given time of sound, then stops
  // the sound and returns what was played from its first audible frame on.
  std::vector<std::int16_t> PlayFor(double seconds, const SoundSwitches& switches) {
    EXPECT_TRUE(fixtures::WaitForSound(output, static_cast<std::size_t>(seconds * 44100)))
        << seconds << " s of sound never came out";
    StopAquariumSound(switches, sound);
    const auto out = fixtures::ReadPcm(output);
    const std::size_t start = fixtures::FirstSound(out);
    return std::vector<std::int16_t>(out.begin() + static_cast<std::ptrdiff_t>(start * 2), out.end());
  }

  sound_test::TemporaryFolderScope folder;
  sound_test::ServedResources resources;
  std::string output;
  SoundSystem sound;
  Lines log;
};

double FrequencyAt(const std::vector<std::int16_t>& out, double from, double seconds) {
  return fixtures::Frequency(
      fixtures::Left(out, static_cast<std::size_t>(from * kRate), static_cast<std::size_t>(seconds * kRate)));
}

double LevelAt(const std::vector<std::int16_t>& out, double from, double seconds) {
  return fixtures::Rms(
      fixtures::Left(out, static_cast<std::size_t>(from * kRate), static_cast<std::size_t>(seconds * kRate)));
}

TEST_F(AquariumSoundTest, TheFirstTrackPlaysOnceThenTheSecondLoops) {
  // At the device's own pace, so that the first track cannot end before its
  // end-of-stream callback is in place.
  unsetenv("SDL_DISKAUDIODELAY");
  ServeMusic(0.25, 0.2);
  ServeEffect();
  const SoundSwitches switches{true, false, 100, false};
  Start(switches);
  EXPECT_TRUE(sound.samples.empty());
  const auto out = PlayFor(0.75, switches);
  ASSERT_GT(out.size() / 2, 0.7 * kRate);
  EXPECT_NEAR(FrequencyAt(out, 0.02, 0.2), 440, 3);
  EXPECT_NEAR(FrequencyAt(out, 0.27, 0.16), 660, 3);
  EXPECT_NEAR(FrequencyAt(out, 0.47, 0.16), 660, 3);
  EXPECT_NEAR(FrequencyAt(out, 0.67, 0.03), 660, 3);
  // The joins leave no gap: the tone only passes zero between its peaks.
  EXPECT_LE(fixtures::LongestQuiet(out, 0, static_cast<std::size_t>(0.7 * kRate), 300), 4u);
  EXPECT_EQ(log, Lines{"SoundSys Init Comlete."});
}

TEST_F(AquariumSoundTest, TheEffectLoopsWhenTheAquariumHasItsOwnBackground) {
  ServeMusic(0.25, 0.2);
  ServeEffect();
  const SoundSwitches switches{false, true, 100, false};
  Start(switches);
  EXPECT_TRUE(sound.streams.empty());
  ASSERT_EQ(sound.samples.size(), 1u);
  const auto out = PlayFor(0.55, switches);
  ASSERT_GT(out.size() / 2, 0.5 * kRate);
  EXPECT_NEAR(FrequencyAt(out, 0.0, 0.5), 270, 3);
  EXPECT_LE(fixtures::LongestQuiet(out, 0, static_cast<std::size_t>(0.5 * kRate), 300), 4u);
  EXPECT_EQ(log, Lines{"SoundSys Init Comlete."});
  EXPECT_TRUE(folder.LibraryFiles().empty());
}

TEST_F(AquariumSoundTest, SwitchesThatPlayNothing) {
  ServeMusic(0.25, 0.2);
  ServeEffect();
  struct Case {
    const char* what;
    SoundSwitches switches;
    bool libraryLoaded;
  };
  const std::vector<Case> cases = {
      {"effect over the desktop", {false, true, 100, true}, true},
      {"music and effect off", {false, false, 100, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundSystem system;
    log.clear();
    StartAquariumSound(
        c.switches, 0, [this](const char* line) { log.push_back(line); }, system);
    EXPECT_EQ(system.library().loaded(), c.libraryLoaded);
    EXPECT_TRUE(folder.LibraryFiles().empty());  // bound, or never written: no file either way
    EXPECT_TRUE(system.samples.empty());
    EXPECT_TRUE(system.streams.empty());
    EXPECT_EQ(system.streamVolume, c.libraryLoaded ? 40 : 100);
    EXPECT_EQ(system.sampleVolume, c.libraryLoaded ? 120 : 100);
    EXPECT_EQ(log, Lines{"SoundSys Init Comlete."});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    StopAquariumSound(c.switches, system);
    const auto out = fixtures::ReadPcm(output);
    EXPECT_EQ(fixtures::FirstSound(out, 0), out.size() / 2);  // silence, or no output at all
    EXPECT_TRUE(folder.LibraryFiles().empty());
  }
}

TEST_F(AquariumSoundTest, MusicVolumeScalesTheOutputWhichNeverClips) {
  // Tones as loud as the saver's media are mastered: the music's peaks at
  // 0.78, the effect's at 0.044. The fixed stream and sample volumes and
  // the library's output stage keep their sum below the 16-bit limit.
  ServeMusic(2.0, 2.0, 0.78);
  ServeEffect(0.044);
  auto levelAt = [&](DWORD musicVolume, BYTE expectedMaster) {
    const SoundSwitches switches{false, true, musicVolume, false};
    SoundSystem system;
    StartAquariumSound(switches, 0, nullptr, system);
    EXPECT_EQ(system.masterVolume, expectedMaster);
    EXPECT_TRUE(fixtures::WaitForSound(output, static_cast<std::size_t>(0.45 * kRate)));
    StopAquariumSound(switches, system);
    // From the first audible frame on: the silence the device writes before
    // the effect starts is as long as the machine is slow.
    const auto out = fixtures::ReadPcm(output);
    std::remove(output.c_str());
    const std::size_t start = fixtures::FirstSound(out);
    return LevelAt(std::vector<std::int16_t>(out.begin() + static_cast<std::ptrdiff_t>(start * 2), out.end()), 0.1,
                   0.3);
  };
  const double full = levelAt(100, 100);
  EXPECT_NEAR(full, 0.044 * 120 / 255 * 6 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(levelAt(50, 50) / full, 0.5, 0.02);
  EXPECT_NEAR(levelAt(300, 44) / full, 0.44, 0.02);  // only the low 8 bits of 300

  const SoundSwitches both{true, true, 100, false};
  Start(both);
  const auto out = PlayFor(0.5, both);
  int peak = 0;
  for (const std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 0.5 * 32767);
  EXPECT_LT(peak, (0.78 * 40 + 0.044 * 120) / 255 * 6 * 32767 * 1.05);
}

TEST_F(AquariumSoundTest, NoLibraryFileOutlivesTheSaver) {
  ServeMusic(0.25, 0.2);
  ServeEffect();
  const SoundSwitches switches{true, true, 30, false};
  // Killed outright with the output running: the file went when the
  // library was bound, so nothing was left to clean up.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must share this temporary folder
  EXPECT_EXIT(
      {
        StartAquariumSound(switches, 0, nullptr);
        if (!folder.LibraryFiles().empty()) std::_Exit(3);
        raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_TRUE(folder.LibraryFiles().empty());

  // A stopped saver, stopped again.
  Start(switches);
  StopAquariumSound(switches, sound);
  StopAquariumSound(switches, sound);
  EXPECT_EQ(sound.enabled, 0);
  EXPECT_TRUE(folder.LibraryFiles().empty());

  // A library that does not load: the saver goes on, silent.
  resources.Serve(kAudioLibraryResourceType, kAudioLibraryResourceId, std::vector<std::uint8_t>(1000, 0));
  SoundSystem broken;
  log.clear();
  StartAquariumSound(
      switches, 0, [this](const char* line) { log.push_back(line); }, broken);
  EXPECT_EQ(broken.enabled, 0);
  EXPECT_EQ(log, Lines{"SoundSys Init Comlete."});
  StopAquariumSound(switches, broken);
  EXPECT_TRUE(folder.LibraryFiles().empty());
}

}  // namespace
