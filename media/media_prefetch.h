// Media read ahead of the loading that needs it. A loading that goes file
// by file leaves the processors idle while one thread extracts an entry,
// decodes its picture and packs its mip chain; here worker threads do that
// for the entries asked for, the most urgent first, while the loading
// thread builds what it has. Each entry is extracted once and each picture
// prepared once, however often it is asked for.
//
//   MediaPrefetch ahead(fetch, g_textureManager);
//   ahead.AskPicture("Texture\\stone2.jpg", "stone2.jpg", 1);  // 1: after the work of 0
//   ahead.Run(0, [&] { ... });                    // any other work of the load
//   ...
//   ahead.LoadTexture("Texture\\stone2.jpg", "stone2.jpg", "Texture\\", &ref);  // waits for it
//
// The fetch must answer from several threads at once. The textures'
// device must be set (InitTextureDevice) before the first picture is
// asked for; textures are created only by the thread that calls
// LoadTexture. The destructor waits for the work already begun and drops
// what was never taken.
#pragma once

#include "media/media_fetch.h"
#include "media/texture_manager.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MediaPrefetch {
 public:
  // `threads` 0: one fewer than the processors, at most 3 (each worker
  // holds a heap of its own while it lives).
  MediaPrefetch(MediaFetch fetch, TextureManager& textures, unsigned threads = 0);
  ~MediaPrefetch();
  MediaPrefetch(const MediaPrefetch&) = delete;
  MediaPrefetch& operator=(const MediaPrefetch&) = delete;

  // Work of any kind, run on a worker; lower `order` runs first (ties in
  // the order asked). A job may ask for more.
  void Run(int order, std::function<void()> job);
  // Extraction of `entry`, for Fetch.
  void AskEntry(const char* entry, int order);
  // Extraction of `entry` and the preparing of its texture, for LoadTexture.
  // `name` decides the texture's format, as in LoadTextureFromMemory.
  void AskPicture(const char* entry, const char* name, int order);

  // The entry asked for with AskEntry, when extracted (the caller frees
  // it); one not asked for is extracted here. Answers as the fetch does.
  bool Fetch(const char* entry, void** data, std::size_t* size);
  // LoadPreparedTexture of the picture asked for with AskPicture, when
  // prepared, as `name` in `folder` with reuse on; one not asked for is
  // extracted and loaded here. False, leaving *ref alone, when the entry
  // cannot be had.
  bool LoadTexture(const char* entry, const char* name, const char* folder, TextureRef* ref);

 private:
  struct Item;
  void Ask(const char* entry, const char* pictureName, int order);
  // Waits for the item of `entry`, null when none was asked for; *last:
  // no other take of it is to come.
  std::shared_ptr<Item> Take(const char* entry, bool* last);
  void Work();

  MediaFetch fetch_;
  TextureManager& textures_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<int, std::function<void()>> queue_;  // by order, then as asked
  std::map<std::string, std::shared_ptr<Item>> items_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
