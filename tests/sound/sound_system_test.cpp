// The sound system's calls into the library, observed through a stand-in
// library that records them.
#include "sound/sound_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/audio_library_module.h"

#include "sound/sound_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// An empty callback: the tests look only at whether SetStreamSync passes one on, not at what it
// does.
void NoSync(DWORD, DWORD, DWORD, DWORD) {}

// Gives each test an empty trace in a private folder, the recording library served as the embedded
// resource, and a SoundSystem not yet initialised. The order of the members matters: `sound` comes
// after `folder` and `resources`, so it is destroyed first, while the folder and the served bytes
// still exist.
class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace = folder.path() + "/trace.txt";
    setenv("FAKE_AUDIO_TRACE", trace.c_str(), 1);
    // Environment variables outlive a test, so whatever an earlier test in this process set is
    // cleared.
    unsetenv("FAKE_AUDIO_INIT_ERROR");
    unsetenv("FAKE_AUDIO_ACTIVE");
    setenv("FAKE_AUDIO_VOLUME", "0x150", 1);  // only the low 8 bits count: 80
    resources.Serve(kAudioLibraryResourceType, kAudioLibraryResourceId,
                    sound_test::ReadFile(OCELOFT_FAKE_AUDIO_LIBRARY));
  }

  // The calls recorded since the last time this was asked.
  Lines Calls() {
    // The whole trace is read again at each call and `seen` skips the lines already handed out. A
    // test that drops the result thereby skips the calls of its setup.
    const auto bytes = sound_test::ReadFile(trace);
    Lines lines;
    std::string line;
    for (const std::uint8_t c : bytes) {
      // Only lines ended by a newline count; an unfinished one is left for the next call, which
      // reads the file afresh.
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    // This relies on the trace only growing: with fewer lines than `seen` the range would run
    // backwards.
    Lines fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end());
    seen = lines.size();
    return fresh;
  }

  sound_test::TemporaryFolderScope folder;
  sound_test::ServedResources resources;
  std::string trace;
  std::size_t seen = 0;
  SoundSystem sound;
  const std::uint8_t data[16] = {};
};

TEST_F(SoundSystemTest, InitOpensTheDeviceAndShutdownPutsEverythingBack) {
  // Set before Init, which applies it to the device as the "SetVolume 50" below.
  sound.masterVolume = 50;
  sound.Init(4242);
  // The old volume is read before the new one is set, so that Shutdown can give it back: 0x150 is
  // cut to 0x50, the 80 in savedVolume.
  EXPECT_EQ(Calls(),
            (Lines{"Init 1 44100 4 4242", "Start", "GetVolume", "SetVolume 50", "Set3DFactors -1 1 -1", "Apply3D"}));
  EXPECT_EQ(sound.enabled, 1);
  EXPECT_EQ(sound.savedVolume, 80);

  // The library was loaded from a private "bas..." file of the temporary
  // folder, which went as soon as the library was bound.
  EXPECT_TRUE(sound.library().loaded());
  EXPECT_TRUE(folder.LibraryFiles().empty());

  sound.SetStreamVolume(40);
  sound.SetSampleVolume(120);
  // The results are places in the two lists, not error codes: the failed stream gives 1 because it
  // comes second. Failure shows in `loaded`.
  EXPECT_EQ(sound.LoadSampleFromMemory(data, sizeof data, 0), 0);
  EXPECT_EQ(sound.LoadStreamFromMemory(data, sizeof data, 0), 0);
  EXPECT_EQ(sound.LoadStreamFromMemory(data, 2, 0), 1);  // fails, still listed
  // The handles in the trace share one counter, on top of 200 for samples and 100 for streams: the
  // sample loaded first is 201, the stream after it 102.
  EXPECT_EQ(Calls(), (Lines{"SetConfig 5 40", "SetConfig 4 120", "SampleLoad 1 0 16 1 0 -> 201",
                            "StreamCreateFile 1 0 16 0 -> 102", "StreamCreateFile 1 0 2 0 -> 0"}));
  EXPECT_STREQ(sound.samples[0].name, "Sample");
  EXPECT_STREQ(sound.streams[0].name, "Stream");
  EXPECT_TRUE(sound.streams[0].loaded);
  EXPECT_FALSE(sound.streams[1].loaded);

  sound.Shutdown();
  // The volume goes back while the device is still open, and Free comes last. The failed stream is
  // released too, with its handle 0.
  EXPECT_EQ(Calls(), (Lines{"SetVolume 80", "SampleStop 201", "SampleFree 201", "StreamFree 102", "StreamFree 0",
                            "Stop", "Free"}));
  EXPECT_EQ(sound.enabled, 0);
  EXPECT_TRUE(folder.LibraryFiles().empty());
  EXPECT_EQ(sound.streams.size(), 2u);  // the lists stay

  // Stream 0 is still listed, but once the device is freed neither a second Shutdown nor playing
  // it may reach the library.
  sound.Shutdown();
  sound.PlayStream(0, false);
  EXPECT_TRUE(Calls().empty());
}

// Right before the process ends (a quit signal) the orderly steps stay,
// the output's volume given back and everything stopped, but the device is
// not closed: the kernel does that at the exit, without SDL's drain.
TEST_F(SoundSystemTest, AnEndBeforeTheProcessEndsStopsEverythingButLeavesTheDeviceOpen) {
  {
    // A system of its own in an inner block, so that its destructor has run before the last check.
    SoundSystem ending;
    ending.Init(4242);
    ending.LoadSampleFromMemory(data, sizeof data, 0);
    ending.LoadStreamFromMemory(data, sizeof data, 0);
    Calls();
    ending.Shutdown(SoundSystem::Ending::kProcessEnds);
    EXPECT_EQ(Calls(), (Lines{"SetVolume 80", "SampleStop 201", "SampleFree 201", "StreamFree 102", "Stop"}));
    EXPECT_EQ(ending.enabled, 0);
    // The library has to stay loaded, since the destructor still calls Free through it.
    EXPECT_TRUE(ending.library().loaded());
    EXPECT_TRUE(folder.LibraryFiles().empty());
  }
  // Should the process live on after all, its end still closes the device.
  EXPECT_EQ(Calls(), (Lines{"Free"}));
}

TEST_F(SoundSystemTest, StreamsPlayFromTheStartAndOnlyWhenLoaded) {
  sound.Init(0);
  sound.LoadStreamFromMemory(data, sizeof data, 0);
  sound.LoadStreamFromMemory(data, 2, 0);
  Calls();
  // With two entries, -1 lies before the list, 1 is the one that failed to load and 2 lies just
  // past the end.
  for (const int index : {-1, 1, 2}) {
    sound.PlayStream(index, true);
    sound.SetStreamSync(index, kAudioSyncEnd, NoSync);
  }
  EXPECT_TRUE(Calls().empty());
  sound.PlayStream(0, true);
  sound.PlayStream(0, false);
  sound.SetStreamSync(0, kAudioSyncEnd, NoSync);
  // The second argument of ChannelPlay stays 1 whether or not the stream loops, which makes it
  // start from the beginning; looping shows only in the flags, 4 or 0.
  EXPECT_EQ(Calls(), (Lines{"ChannelPlay 101 1", "ChannelSetFlags 101 4", "ChannelPlay 101 1", "ChannelSetFlags 101 0",
                            "ChannelSetSync 101 2 0 proc 0"}));
}

TEST_F(SoundSystemTest, ASampleStillPlayingIsNotStartedAgain) {
  sound.Init(0);
  sound.LoadSampleFromMemory(data, sizeof data, 0);
  Calls();
  sound.PlaySample(0, true);
  // The entry's last channel is asked about first. It is 0 before the first play, and a channel is
  // then taken from the sample.
  EXPECT_EQ(Calls(), (Lines{"ChannelIsActive 0", "SampleGetChannel 201 0 -> 302", "ChannelPlay 302 1",
                            "ChannelSetFlags 302 4"}));
  EXPECT_EQ(sound.samples[0].channel, 302u);
  setenv("FAKE_AUDIO_ACTIVE", "1", 1);
  sound.PlaySample(0, true);
  // Channel 302 is still active, so the call ends there and takes no new channel.
  EXPECT_EQ(Calls(), (Lines{"ChannelIsActive 302"}));
  setenv("FAKE_AUDIO_ACTIVE", "0", 1);
  sound.PlaySample(0, false);
  EXPECT_EQ(Calls(), (Lines{"ChannelIsActive 302", "SampleGetChannel 201 0 -> 303", "ChannelPlay 303 1",
                            "ChannelSetFlags 303 0"}));
}

TEST_F(SoundSystemTest, ADeviceWithout3DStillPlaysAnyOtherFailureSilences) {
  struct Case {
    const char* error;
    INT enabled;
    Lines init, volume, shutdown;
  };
  // Both errors skip Start and the volume calls of Init but still set up the 3D factors. Error 21
  // leaves sound enabled; as no volume was read, Shutdown gives back 0. Error 2 turns sound off,
  // and neither the volume nor Shutdown reaches the library.
  const std::vector<Case> cases = {
      {"21",
       1,
       {"Init 1 44100 4 0", "Set3DFactors -1 1 -1", "Apply3D"},
       {"SetVolume 60"},
       {"SetVolume 0", "Stop", "Free"}},
      {"2", 0, {"Init 1 44100 4 0", "Set3DFactors -1 1 -1", "Apply3D"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    setenv("FAKE_AUDIO_INIT_ERROR", c.error, 1);
    // The destructor runs at the end of each pass; a call it made would turn up in the next pass's
    // first Calls().
    SoundSystem system;
    system.Init(0);
    EXPECT_EQ(Calls(), c.init);
    EXPECT_EQ(system.enabled, c.enabled);
    system.SetMasterVolume(60);
    EXPECT_EQ(Calls(), c.volume);
    system.Shutdown();
    EXPECT_EQ(Calls(), c.shutdown);
    EXPECT_TRUE(folder.LibraryFiles().empty());
  }
}

TEST_F(SoundSystemTest, ALibraryThatCannotBeBoundLeavesSoundOffAndNothingBehind) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    bool temporaryFolderMissing;
  };
  // Each case stops the binding at another point: nothing to write out, a file that cannot be
  // loaded, a library lacking a function, and no place for the file.
  const std::vector<Case> cases = {
      {"no resource", {}, false},
      {"not a library", std::vector<std::uint8_t>(4096, 0x90), false},
      {"an export missing", sound_test::ReadFile(OCELOFT_FAKE_AUDIO_LIBRARY_INCOMPLETE), false},
      {"no temporary folder", sound_test::ReadFile(OCELOFT_FAKE_AUDIO_LIBRARY), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resources.Serve(kAudioLibraryResourceType, kAudioLibraryResourceId, c.image);
    if (c.temporaryFolderMissing) setenv("TMPDIR", (folder.path() + "/missing").c_str(), 1);
    SoundSystem system;
    system.Init(0);
    EXPECT_EQ(system.enabled, 0);
    EXPECT_FALSE(system.library().loaded());
    // The entry is listed even without a library, so indices stay valid and playing it is simply
    // ignored.
    EXPECT_EQ(system.LoadStreamFromMemory(data, sizeof data, 0), 0);
    EXPECT_EQ(system.LoadSampleFromMemory(data, sizeof data, 0), 0);
    EXPECT_FALSE(system.streams[0].loaded);
    EXPECT_FALSE(system.samples[0].loaded);
    system.SetStreamVolume(40);
    system.PlayStream(0, true);
    system.PlaySample(0, true);
    system.Shutdown();
    EXPECT_TRUE(Calls().empty());
    // Undoes the change of the last case, so that nothing run later inherits the missing folder.
    setenv("TMPDIR", folder.path().c_str(), 1);
    EXPECT_TRUE(folder.LibraryFiles().empty());
  }
}

// Files a killed instance left: only ours (exact name, this user, a
// regular file) whose process is gone are removed.
TEST(StaleAudioLibraryFiles, OnlyOursOfProcessesThatAreGoneAreRemoved) {
  sound_test::TemporaryFolderScope folder;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the destructors and exit handlers, which in the child would act on the parent's
  // folder and test state.
  if (child == 0) _exit(0);
  // Without this wait the child would linger as a zombie whose process id still counts as
  // existing.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child), alive = std::to_string(getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  // The accepted form is "bas", the process id, a dash and six letters or digits. The other names
  // break one part each: a living process, five or seven characters, no dash, no id, a leading
  // zero, a prefix, a dot.
  const std::vector<Case> cases = {
      {"bas" + gone + "-aB3dE9", true},   {"bas" + alive + "-aB3dE9", false}, {"bas" + gone + "-aB3dE", false},
      {"bas" + gone + "-aB3dE9x", false}, {"bas" + gone + "aB3dE9", false},   {"basaB3dE9", false},
      {"bas0" + gone + "-aB3dE9", false}, {"xbas" + gone + "-aB3dE9", false}, {"bas" + gone + "-aB3.E9", false},
  };
  for (const Case& c : cases) {
    std::FILE* file = std::fopen((folder.path() + "/" + c.name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  // Both names have the accepted form with a dead process, so only the file type can spare them.
  const std::string directory = "bas" + gone + "-dIrEct", link = "bas" + gone + "-sYmLnk";
  ASSERT_EQ(mkdir((folder.path() + "/" + directory).c_str(), 0700), 0);
  ASSERT_EQ(symlink("/nonexistent", (folder.path() + "/" + link).c_str()), 0);

  RemoveStaleAudioLibraryFiles();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat info {};
    EXPECT_EQ(lstat((folder.path() + "/" + c.name).c_str(), &info) != 0, c.removed);
  }
  struct stat info {};
  EXPECT_EQ(lstat((folder.path() + "/" + directory).c_str(), &info), 0);
  // The link points nowhere, so lstat is needed: stat would follow it and fail as if the link had
  // been removed.
  EXPECT_EQ(lstat((folder.path() + "/" + link).c_str(), &info), 0);
}

}  // namespace
