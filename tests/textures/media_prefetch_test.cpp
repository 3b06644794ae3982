/*
 * Runs MediaPrefetch on files held in memory, so the tests can count how often a name is really
 * fetched. Files hands out a fetch function that copies an entry into a malloc'd buffer, and Taken
 * turns such a buffer into a vector and frees it. One test checks single fetching, one compares a
 * prefetched texture load with a direct one, and one checks the order in which queued jobs run.
 * Fetches can come from worker threads, so the counter is locked, while the file table is filled
 * before a prefetch exists and stays unchanged.
 */
#include "media/media_prefetch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/recording_device.h"

namespace {

// Files by name, and how often each was asked for, from any thread.
struct Files {
  std::map<std::string, std::vector<BYTE>> bytes;
  std::mutex mutex;
  std::map<std::string, int> asked;

  // The returned function keeps a pointer to this object, so a Files must outlive the
  // MediaPrefetch that uses it. The tests declare it first for that reason.
  MediaFetch Fetch() {
    return [this](const char* name, void** data, std::size_t* size) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        // Counted before the lookup, so a request for a missing name shows up in the counts too.
        ++asked[name];
      }
      *data = nullptr;
      *size = 0;
      const auto found = bytes.find(name);
      if (found == bytes.end()) return false;
      *data = std::malloc(found->second.size());
      std::memcpy(*data, found->second.data(), found->second.size());
      *size = found->second.size();
      return true;
    };
  }
};

// Takes ownership of the buffer. Two takes of one entry are both freed here, so they must be
// separate allocations.
std::vector<BYTE> Taken(void* data, std::size_t size) {
  std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
  std::free(data);
  return bytes;
}

TEST(MediaPrefetch, EachEntryIsFetchedOnceHoweverOftenItIsTaken) {
  Files files;
  files.bytes = {{"Meshes\\a.EMD", {1, 2, 3}}, {"Meshes\\b.ESA", {4}}, {"Data\\late.emp", {5, 6}}};
  TextureManager textures;
  MediaPrefetch ahead(files.Fetch(), textures, 2);
  ahead.AskEntry("Meshes\\a.EMD", 0);
  ahead.AskEntry("Meshes\\b.ESA", 1);
  // The same entry under another order: the repeat must not cause a second fetch.
  ahead.AskEntry("Meshes\\a.EMD", 2);
  ahead.AskEntry("Meshes\\gone.EMD", 0);

  void* data = nullptr;
  std::size_t size = 0;
  for (int take = 0; take < 2; ++take) {
    ASSERT_TRUE(ahead.Fetch("Meshes\\a.EMD", &data, &size));
    EXPECT_EQ(Taken(data, size), (std::vector<BYTE>{1, 2, 3}));
  }
  ASSERT_TRUE(ahead.Fetch("Meshes\\b.ESA", &data, &size));
  EXPECT_EQ(Taken(data, size), std::vector<BYTE>{4});
  // After the previous take, data still holds a freed address and size is 1, so the next two
  // checks prove that a failed fetch resets both.
  EXPECT_FALSE(ahead.Fetch("Meshes\\gone.EMD", &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  // Not asked for: fetched on the spot.
  ASSERT_TRUE(ahead.Fetch("Data\\late.emp", &data, &size));
  EXPECT_EQ(Taken(data, size), (std::vector<BYTE>{5, 6}));

  const std::map<std::string, int> once = {
      {"Data\\late.emp", 1}, {"Meshes\\a.EMD", 1}, {"Meshes\\b.ESA", 1}, {"Meshes\\gone.EMD", 1}};
  // Comparing the whole map also fails on a name that should not have been asked for.
  EXPECT_EQ(files.asked, once);
}

// The textures of one load through the prefetch and of the same load file
// by file: the same table, the same formats, the same bytes, the same box.
TEST(MediaPrefetch, PreparedPicturesLoadAsTheFileByFileLoadDoes) {
  Files files;
  // x * 4 reaches 252 and y * 8 reaches 248, so neither spills out of its colour byte and no two
  // texels of the stone are equal.
  files.bytes = {
      {"Texture\\stone.jpg", TgaFile(64, 32, [](int x, int y) { return D3DCOLOR(0xFF000000 | x * 4 << 8 | y * 8); })},
      {"Texture\\fish.tga", SolidTga(16, 16, 0x80FF8040, 32)},
      {"Texture\\broken.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x01}}};
  struct Load {
    const char* entry;
    const char* name;
  };
  const Load loads[] = {{"Texture\\stone.jpg", "stone.jpg"},
                        {"Texture\\fish.tga", "fish.tga"},
                        {"Texture\\missing.jpg", "missing.jpg"},
                        {"Texture\\broken.jpg", "broken.jpg"},
                        {"Texture\\stone.jpg", "stone.jpg"}};

  d3d8::ScopedRecordingDirect3D scoped{d3d8::RecordingSetup{}};
  IDirect3DDevice8* device = MakeRecordingDevice(scoped, 800, 600);
  ASSERT_NE(device, nullptr);
  struct Outcome {
    std::vector<bool> found;
    std::vector<int> indices;
    std::string boxes;
    // Held by pointer, so the manager keeps its address when the Outcome leaves run() and its
    // textures can be compared afterwards.
    std::unique_ptr<TextureManager> textures = std::make_unique<TextureManager>();
  };
  const auto run = [&](bool prefetched) {
    Outcome outcome;
    outcome.textures->InitTextureDevice(scoped.object, device, D3DFMT_X8R8G8B8, 0);
    const MediaFetch fetch = files.Fetch();
    MediaPrefetch ahead(fetch, *outcome.textures, prefetched ? 3 : 1);
    if (prefetched) {
      for (const Load& load : loads) ahead.AskPicture(load.entry, load.name, 0);
    }
    testing::internal::CaptureStderr();
    for (const Load& load : loads) {
      TextureRef ref;
      outcome.found.push_back(ahead.LoadTexture(load.entry, load.name, "Texture\\", &ref));
      outcome.indices.push_back(ref.index);
    }
    outcome.boxes = testing::internal::GetCapturedStderr();
    return outcome;
  };
  const Outcome direct = run(false);
  // Drops the counts of the direct run; the check on stone.jpg below is about the prefetched run
  // alone.
  files.asked.clear();
  const Outcome prefetched = run(true);

  // broken.jpg counts as found although it does not load; only the captured message tells.
  // missing.jpg is the one false.
  EXPECT_EQ(prefetched.found, (std::vector<bool>{true, true, false, true, true}));
  EXPECT_EQ(prefetched.found, direct.found);
  EXPECT_EQ(prefetched.indices, direct.indices);
  EXPECT_EQ(prefetched.boxes, direct.boxes);
  EXPECT_NE(prefetched.boxes.find("Texture broken.jpg not loaded"), std::string::npos);
  EXPECT_EQ(files.asked["Texture\\stone.jpg"], 1);
  // Fatal on mismatch, because the loop indexes both tables with one counter.
  ASSERT_EQ(prefetched.textures->count(), direct.textures->count());
  for (int i = 0; i < direct.textures->count(); ++i) {
    IDirect3DTexture8* a = direct.textures->Entry(i).texture;
    IDirect3DTexture8* b = prefetched.textures->Entry(i).texture;
    ASSERT_EQ(a == nullptr, b == nullptr) << i;
    if (!a) continue;
    ASSERT_EQ(a->GetLevelCount(), b->GetLevelCount());
    for (UINT level = 0; level < a->GetLevelCount(); ++level) {
      D3DSURFACE_DESC da{}, db{};
      a->GetLevelDesc(level, &da);
      b->GetLevelDesc(level, &db);
      EXPECT_EQ(da.Format, db.Format);
      D3DLOCKED_RECT la{}, lb{};
      a->LockRect(level, &la, nullptr, D3DLOCK_READONLY);
      b->LockRect(level, &lb, nullptr, D3DLOCK_READONLY);
      EXPECT_EQ(std::memcmp(la.pBits, lb.pBits, da.Size), 0) << "texture " << i << " level " << level;
      a->UnlockRect(level);
      b->UnlockRect(level);
    }
  }
  direct.textures->ReleaseAllTextures();
  prefetched.textures->ReleaseAllTextures();
  device->Release();
}

TEST(MediaPrefetch, TheLowestOrderRunsFirst) {
  TextureManager textures;
  MediaPrefetch ahead(nullptr, textures, 1);
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::string> ran;
  // The one worker waits at the gate while the rest is queued.
  ahead.Run(0, [&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return open; });
  });
  const auto record = [&](const char* name) {
    return [&, name] {
      const std::lock_guard<std::mutex> lock(mutex);
      ran.push_back(name);
      changed.notify_all();
    };
  };
  ahead.Run(5, record("5"));
  ahead.Run(1, record("1"));
  ahead.Run(3, record("3"));
  // Shares order 1 with an earlier job, to show that equal orders run in the order they were
  // queued.
  ahead.Run(1, record("1 again"));
  std::unique_lock<std::mutex> lock(mutex);
  open = true;
  changed.notify_all();
  // Waiting releases the mutex, which the gate and the recording jobs need; it is held again when
  // ran is read.
  changed.wait(lock, [&] { return ran.size() == 4; });
  EXPECT_EQ(ran, (std::vector<std::string>{"1", "1 again", "3", "5"}));
}

}  // namespace
