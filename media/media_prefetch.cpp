#include "media/media_prefetch.h"

#include <malloc.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

// One entry asked for: filled in by a worker, taken by the loading.
struct MediaPrefetch::Item {
  std::string name;  // the texture's name, for a picture
  bool picture = false;
  int asked = 1;  // the takes still to come
  bool done = false;
  bool found = false;
  void* data = nullptr;
  std::size_t size = 0;
  PreparedTexture prepared;
  ~Item() { std::free(data); }
};

MediaPrefetch::MediaPrefetch(MediaFetch fetch, TextureManager& textures, unsigned threads)
    : fetch_(std::move(fetch)), textures_(textures) {
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back(&MediaPrefetch::Work, this);
  } catch (const std::system_error&) {
    // Fewer workers, or none: then each job runs where it is asked for.
  }
}

MediaPrefetch::~MediaPrefetch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  // What the workers allocated came from heaps of their own, which keep
  // freed memory mapped for threads to come (15 MB for the scene); no
  // worker comes again, so it goes back now.
  if (!workers_.empty()) malloc_trim(0);
}

void MediaPrefetch::Run(int order, std::function<void()> job) {
  if (workers_.empty()) {
    job();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.emplace(order, std::move(job));
  }
  changed_.notify_one();
}

void MediaPrefetch::AskEntry(const char* entry, int order) { Ask(entry, nullptr, order); }

void MediaPrefetch::AskPicture(const char* entry, const char* name, int order) { Ask(entry, name, order); }

void MediaPrefetch::Ask(const char* entry, const char* pictureName, int order) {
  std::shared_ptr<Item> item;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = items_[entry];
    if (slot) {
      ++slot->asked;
      return;
    }
    slot = item = std::make_shared<Item>();
    item->picture = pictureName != nullptr;
    if (pictureName) item->name = pictureName;
  }
  Run(order, [this, item, entry = std::string(entry)] {
    void* data = nullptr;
    std::size_t size = 0;
    bool found = false;
    PreparedTexture prepared;
    try {
      found = fetch_ && fetch_(entry.c_str(), &data, &size);
      if (found && item->picture)
        prepared = textures_.PrepareTexture(data, static_cast<UINT>(size), item->name.c_str());
    } catch (...) {
      // Whatever went wrong, the loading must not wait for it forever: as
      // if the entry were missing.
      std::free(data);
      data = nullptr;
      found = false;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      item->found = found;
      item->data = data;
      item->size = size;
      item->prepared = std::move(prepared);
      item->done = true;
    }
    changed_.notify_all();
  });
}

std::shared_ptr<MediaPrefetch::Item> MediaPrefetch::Take(const char* entry, bool* last) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto found = items_.find(entry);
  if (found == items_.end()) return nullptr;
  std::shared_ptr<Item> item = found->second;
  changed_.wait(lock, [&] { return item->done; });
  // The last take drops it from the table; the caller's copy keeps it.
  *last = --item->asked == 0;
  if (*last) items_.erase(found);
  return item;
}

bool MediaPrefetch::Fetch(const char* entry, void** data, std::size_t* size) {
  bool last = false;
  const std::shared_ptr<Item> item = Take(entry, &last);
  if (!item) return fetch_ && fetch_(entry, data, size);
  *data = nullptr;
  *size = 0;
  if (!item->found) return false;
  if (last) {
    // No other take is to come: the buffer changes hands.
    std::swap(*data, item->data);
  } else {
    *data = std::malloc(item->size == 0 ? 1 : item->size);
    if (*data == nullptr) return false;
    std::memcpy(*data, item->data, item->size);
  }
  *size = item->size;
  return true;
}

bool MediaPrefetch::LoadTexture(const char* entry, const char* name, const char* folder, TextureRef* ref) {
  bool last = false;
  const std::shared_ptr<Item> item = Take(entry, &last);
  if (!item) {
    void* data = nullptr;
    std::size_t size = 0;
    if (!fetch_ || !fetch_(entry, &data, &size)) return false;
    *ref = textures_.LoadTextureFromMemory(data, static_cast<UINT>(size), name, folder, true);
    std::free(data);
    return true;
  }
  if (!item->found) return false;
  const auto size = static_cast<UINT>(item->size);
  *ref = item->picture ? textures_.LoadPreparedTexture(item->prepared, item->data, size, name, folder, true)
                       : textures_.LoadTextureFromMemory(item->data, size, name, folder, true);
  return true;
}

void MediaPrefetch::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.begin()->second);
      queue_.erase(queue_.begin());
    }
    job();
  }
}
